#include "code_file.h"

#include "file_system.h"
#include "plain_text.h"
#include "translation.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <ctime>
#include <exception>
#include <random>
#include <string>

namespace tarvelo {

using file_system::FileStatus;
using file_system::FileType;

namespace {

bool is(const std::error_code &error, std::errc condition)
{
    return error == condition;
}

// ---- Paths -------------------------------------------------------------------------

// The folder a path's file is in, "." for a bare name; and a name in it.
FilePath folderOf(const FilePath &path)
{
    std::size_t end = path.size();
    while (end > 0 && !file_system::IsSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return FilePath(1, '.');
    // "/loop.cpp" is in "/", and "C:\\loop.cpp" in "C:\\".
    const std::size_t kept = end > 1 && !(end == 3 && path[1] == ':') ? end - 1 : end;
    return path.substr(0, kept);
}

FilePath inFolder(const FilePath &folder, std::string_view name)
{
    FilePath path = folder;
    if (!path.empty() && !file_system::IsSeparator(path.back()))
        path += FilePath::value_type('/');
    for (const char c : name) // ASCII alone
        path += static_cast<FilePath::value_type>(c);
    return path;
}

// ---- The bytes of a code file ------------------------------------------------------

// The line that byte `offset` stands on, as an editor numbers them.
int lineAt(std::string_view bytes, std::size_t offset)
{
    int line = 1;
    for (std::size_t i = 0; i < offset; ++i)
        if (bytes[i] == '\n'
            || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    return line;
}

// "loop.cpp cannot be opened: there is no such file."
std::string cannotOpen(std::string_view name, std::string_view why)
{
    if (name.empty())
        return FormatText(Translate("The file cannot be opened: {0}."), {why});
    // TRANSLATORS: {0} is a file's name, such as loop.cpp; {1} is why, such
    // as "there is no such file".
    return FormatText(Translate("{0} cannot be opened: {1}."), {name, why});
}

// The code in `bytes`, or why they are none.
OpenedCode codeFromBytes(std::string_view bytes, const std::string &name)
{
    const auto refuse = [&](const std::string &why) {
        return OpenedCode{{}, cannotOpen(name, why)};
    };
    CodeFileForm form;
    form.byteOrderMark = bytes.starts_with("\xEF\xBB\xBF");
    if (const std::size_t end = bytes.find_first_of("\r\n"); end != std::string_view::npos)
        form.crLf = bytes.substr(end).starts_with("\r\n");
    if (form.byteOrderMark)
        bytes.remove_prefix(3);
    else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return refuse(std::string(
            Translate("it is saved in UTF-16, not UTF-8; save it as UTF-8 and open it again")));
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        return refuse(FormatText(Translate("line {0} holds a NUL byte, so it is not a text file"),
                                 {std::to_string(lineAt(bytes, nul))}));
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = WellFormedLength(bytes.substr(i));
        if (length == 0)
            return refuse(FormatText(
                Translate("line {0} is not UTF-8 text; save the file as UTF-8 and open it again"),
                {std::to_string(lineAt(bytes, i))}));
        i += length;
    }
    return {WithLfLineEnds(bytes), std::nullopt, form};
}

std::string openingReason(const std::error_code &error)
{
    if (is(error, std::errc::no_such_file_or_directory) || is(error, std::errc::not_a_directory))
        return std::string(Translate("there is no such file"));
    if (is(error, std::errc::permission_denied) || is(error, std::errc::operation_not_permitted))
        return std::string(Translate("you are not allowed to read it"));
    if (is(error, std::errc::is_a_directory))
        return std::string(Translate("it is a folder, not a file"));
    if (is(error, std::errc::filename_too_long))
        return std::string(Translate("its name is too long"));
    // TRANSLATORS: {0} is the system's own description of the error, in English.
    return FormatText(Translate("it could not be read ({0})"), {error.message()});
}

std::string savingReason(const std::error_code &error)
{
    if (is(error, std::errc::permission_denied) || is(error, std::errc::operation_not_permitted))
        return std::string(Translate("its folder is read-only; save in another folder"));
    if (is(error, std::errc::read_only_file_system))
        return std::string(Translate("the disk is read-only; save in another folder"));
    if (is(error, std::errc::no_space_on_device) || is(error, std::errc::file_too_large)
        || file_system::OverQuota(error))
        return std::string(
            Translate("the disk is full; make room on it or save in another folder"));
    if (is(error, std::errc::no_such_file_or_directory) || is(error, std::errc::not_a_directory))
        return std::string(Translate("its folder is not there any more; save in another folder"));
    if (is(error, std::errc::is_a_directory))
        return std::string(Translate("there is a folder of that name; choose another name"));
    if (is(error, std::errc::filename_too_long))
        return std::string(Translate("its name is too long; choose a shorter one"));
    if (is(error, std::errc::device_or_resource_busy) || is(error, std::errc::text_file_busy))
        return std::string(
            Translate("another program is using the file; close it there and save again"));
    // TRANSLATORS: {0} is the system's own description of the error, in English.
    return FormatText(Translate("the computer reported an error ({0})"), {error.message()});
}

std::string hexadecimal(unsigned value)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(8, '0');
    for (std::size_t i = text.size(); i-- > 0; value >>= 4)
        text[i] = digits[value & 0xF];
    return text;
}

// The temporary files of saves that never finished (the program was killed,
// the power went) in `folder`: named as a save names them, and older than any
// save takes, so that another program's save there is left alone.
void removeStaleTemporaryFiles(const FilePath &folder)
{
    const std::time_t now = std::time(nullptr);
    const auto stale = [&](const std::string &name) {
        if (name.size() != 21 || !name.starts_with(".tarvelo-") || !name.ends_with(".tmp"))
            return false;
        return std::all_of(name.begin() + 9, name.begin() + 17,
                           [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    };
    const auto removeIfOld = [&](const FilePath &path) {
        const FileStatus status = file_system::StatusOf(path);
        if (status.type == FileType::regular && now - status.changed > 60)
            file_system::RemoveFile(path);
    };
    for (const std::string &name : file_system::NamesIn(folder, ".tarvelo-", ".tmp"))
        if (stale(name))
            removeIfOld(inFolder(folder, name));
}

} // namespace

std::optional<FilePath> PathFromUtf8(std::string_view path)
{
    return file_system::PathFromUtf8(path);
}

std::string CodeFileName(std::string_view path)
{
    const std::size_t folderEnd = path.find_last_of(file_system::folderSeparators);
    return std::string(folderEnd == std::string_view::npos ? path : path.substr(folderEnd + 1));
}

std::string CodeFolder(std::string_view path)
{
    const std::size_t folderEnd = path.find_last_of(file_system::folderSeparators);
    if (folderEnd == std::string_view::npos)
        return {};
    // The root keeps its separator: "/" for "/loop.cpp", "C:\\" for "C:\\loop.cpp".
    const bool root = folderEnd == 0 || (folderEnd == 2 && path[1] == ':');
    return std::string(path.substr(0, root ? folderEnd + 1 : folderEnd));
}

std::string PathInFolder(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.empty() && file_system::folderSeparators.find(path.back()) == std::string_view::npos)
        path += file_system::folderSeparator;
    return path += name;
}

std::string WithLfLineEnds(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            plain += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n')
            plain += '\n';
    }
    return plain;
}

OpenedCode OpenCodeFile(std::string_view pathText)
{
    const std::string name = CodeFileName(pathText);
    const auto refuse = [&](std::string_view why) {
        return OpenedCode{{}, cannotOpen(name, why)};
    };
    const std::string_view tooLarge
        = Translate("it is larger than 256 KiB, too large for a Tarvelo program");
    const std::optional<FilePath> path = PathFromUtf8(pathText);
    if (!path)
        return refuse(Translate("there is no such file"));
    const FileStatus status = file_system::StatusOf(*path);
    if (status.error)
        return refuse(openingReason(status.error));
    if (status.type == FileType::none)
        return refuse(Translate("there is no such file"));
    if (status.type == FileType::folder)
        return refuse(Translate("it is a folder, not a file"));
    // A device or a pipe could block the program or never end.
    if (status.type != FileType::regular)
        return refuse(Translate("it is not a plain file"));
    if (status.size > largestCodeFile)
        return refuse(tooLarge);

    std::error_code error;
    file_system::Descriptor file = file_system::OpenForReading(*path, error);
    if (error)
        return refuse(openingReason(error));
    // Until one byte more than may open, whatever its size was a moment ago.
    std::string bytes;
    char chunk[64 * 1024];
    while (bytes.size() <= largestCodeFile) {
        const std::size_t got = file.Read(chunk, sizeof chunk, error);
        if (error)
            return refuse(openingReason(error));
        if (got == 0)
            break;
        bytes.append(chunk, got);
    }
    if (bytes.size() > largestCodeFile)
        return refuse(tooLarge);
    return codeFromBytes(bytes, name);
}

std::error_code RenameOver(const FilePath &temporary, const FilePath &file)
{
    return file_system::Rename(temporary, file);
}

std::optional<std::string> ForbiddenFileName(std::string_view fileName)
{
    if (fileName.empty())
        return std::string(Translate("the file has no name"));
    for (const char c : fileName) {
        if (static_cast<unsigned char>(c) < 0x20)
            return std::string(Translate("a file name cannot hold a control character"));
        if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            // TRANSLATORS: {0} is one character, such as ':'.
            return FormatText(Translate("a file name cannot hold '{0}'"), {std::string(1, c)});
    }
    if (fileName.ends_with('.') || fileName.ends_with(' '))
        return std::string(Translate("a file name cannot end in a dot or a blank"));
    // The device names count with any extension, and with blanks before it.
    std::string_view stem = fileName.substr(0, fileName.find('.'));
    while (stem.ends_with(' '))
        stem.remove_suffix(1);
    std::string upper(stem);
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    bool device = upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL";
    if (upper.starts_with("COM") || upper.starts_with("LPT")) {
        const std::string_view number = std::string_view(upper).substr(3);
        device = (number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\u00B9"
            || number == "\u00B2" || number == "\u00B3";
    }
    if (device)
        // TRANSLATORS: {0} is a name such as CON or LPT1.
        return FormatText(Translate("Windows keeps the name {0} for a device"), {stem});
    return std::nullopt;
}

std::string InForm(std::string_view text, const CodeFileForm &form)
{
    std::string lines = WithLfLineEnds(text);
    if (!lines.empty() && !lines.ends_with('\n'))
        lines += '\n';
    std::string out = form.byteOrderMark ? "\xEF\xBB\xBF" : "";
    out.reserve(out.size() + lines.size() + (form.crLf ? lines.size() / 8 : 0));
    for (const char c : lines) {
        if (c == '\n' && form.crLf)
            out += '\r';
        out += c;
    }
    return out;
}

std::optional<std::string> SaveCodeFile(std::string_view pathText, std::string_view text,
                                        const ReplaceCodeFile &replace, const CodeFileForm &form)
{
    const std::string name = CodeFileName(pathText);
    const auto refuse = [&](const std::string &why) {
        return name.empty()
            ? FormatText(Translate("Your code was not saved: {0}."), {why})
            // TRANSLATORS: {0} is a file's name, such as loop.cpp; {1} is why,
            // such as "the disk is full; make room on it or save in another folder".
            : FormatText(Translate("{0} was not saved: {1}."), {name, why});
    };
    if (const auto forbidden = ForbiddenFileName(name))
        return refuse(FormatText(Translate("{0}; choose another name"), {*forbidden}));
    std::optional<FilePath> path = PathFromUtf8(pathText);
    if (!path)
        return refuse(std::string(Translate("its name is not valid text; choose another name")));
    // A link stays a link: the file it points at is the one saved.
    path = file_system::LinkTarget(*path);
    if (!path)
        return refuse(std::string(
            Translate("it is a link to a file that is not there; choose another name")));
    const FileStatus old = file_system::StatusOf(*path);
    if (old.type == FileType::folder)
        return refuse(savingReason(std::make_error_code(std::errc::is_a_directory)));
    // A pipe, a device: saving must not put a file in its place.
    if (old.type == FileType::other)
        return refuse(std::string(Translate("it is not a plain file; choose another name")));
    // As careful editors do: a file nobody may write is not replaced.
    if (old.type == FileType::regular && (old.mode & 0222) == 0)
        return refuse(std::string(
            Translate("the file is read-only; save your code under another name with Save as")));

    const FilePath folder = folderOf(*path);
    removeStaleTemporaryFiles(folder);
    FilePath temporary;
    file_system::Descriptor file;
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = inFolder(folder, ".tarvelo-" + hexadecimal(random()) + ".tmp");
        std::error_code error;
        file = file_system::CreateNew(temporary, error);
        if (file.Valid())
            break;
        if (!is(error, std::errc::file_exists))
            return refuse(savingReason(error));
    }
    if (!file.Valid())
        return refuse(savingReason(std::make_error_code(std::errc::file_exists)));

    const auto abandon = [&](const std::error_code &why) {
        file = {};
        file_system::RemoveFile(temporary);
        return refuse(savingReason(why));
    };
    if (const auto failed = file.WriteAll(InForm(text, form)))
        return abandon(failed);
    if (const auto failed = file.Flush())
        return abandon(failed);
    if (const auto failed = file.Close())
        return abandon(failed);

    std::error_code replaced;
    try {
        replaced = replace(temporary, *path);
    } catch (const std::system_error &failure) {
        replaced = failure.code();
    } catch (const std::exception &) {
        replaced = std::make_error_code(std::errc::io_error);
    }
    // A folder such as /tmp (sticky) lets only a file's owner replace it.
    if (replaced && old.type == FileType::regular
        && (is(replaced, std::errc::permission_denied)
            || is(replaced, std::errc::operation_not_permitted))
        && file_system::OnlyItsOwnerMayReplace(folder, old)) {
        file_system::RemoveFile(temporary);
        return refuse(std::string(
            Translate("the file is another user's, and only they may replace it in this folder; "
                      "save your code under another name")));
    }
    if (replaced)
        return abandon(replaced);
    // Once in its place, the file saved takes its old owner, group and mode
    // where the user may keep them, or the mode any new file of the user's
    // gets; until then it is the user's alone.
    if (old.type == FileType::regular)
        file_system::KeepOwnerAndMode(*path, old);
    else
        file_system::GiveUsualMode(*path);
    file_system::FlushFolder(folder);
    return std::nullopt;
}

std::string SaveChangesQuestion(std::string_view path)
{
    const std::string name = CodeFileName(path);
    return name.empty() ? std::string(Translate("Save the changes to your code?"))
                        // TRANSLATORS: {0} is a file's name, such as loop.cpp.
                        : FormatText(Translate("Save the changes to {0}?"), {name});
}

} // namespace tarvelo
