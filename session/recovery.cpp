#include "recovery.h"

#include "code_file.h"
#include "file_system.h"

namespace tarvelo::recovery {

namespace {

// The first line of the file says whose code it is, as a comment, so that
// the file reads as code wherever it is opened.
constexpr std::string_view ofFile = "// Tarvelo kept this code, not saved, of: ";
constexpr std::string_view ofNoFile = "// Tarvelo kept this code, not saved.";

// A name of ASCII letters as the file system spells it.
FilePath ascii(std::string_view name)
{
    return FilePath(name.begin(), name.end());
}

std::optional<FilePath> keptFile()
{
    std::optional<FilePath> folder = file_system::StateFolder();
    if (!folder)
        return std::nullopt;
    return *folder + FilePath::value_type(file_system::folderSeparator) + ascii("unsaved-code.cpp");
}

} // namespace

bool Keep(std::string_view text, std::string_view path)
{
    const std::optional<FilePath> folder = file_system::StateFolder();
    const std::optional<FilePath> file = keptFile();
    if (!folder || !file || file_system::MakeFolders(*folder))
        return false;
    // A path that would end the first line is not kept: the code is.
    const bool named = !path.empty() && path.find_first_of("\r\n") == std::string_view::npos;
    std::string bytes = named ? std::string(ofFile) + std::string(path) : std::string(ofNoFile);
    bytes += '\n';
    bytes += text;
    const FilePath temporary = *file + ascii(".tmp");
    file_system::RemoveFile(temporary);
    std::error_code error;
    file_system::Descriptor out = file_system::CreateNew(temporary, error);
    if (!out.Valid())
        return false;
    if (out.WriteAll(bytes) || out.Flush() || out.Close() || RenameOver(temporary, *file)) {
        out = {};
        file_system::RemoveFile(temporary);
        return false;
    }
    return true;
}

std::optional<Kept> Find()
{
    const std::optional<FilePath> file = keptFile();
    if (!file)
        return std::nullopt;
    std::error_code error;
    file_system::Descriptor in = file_system::OpenForReading(*file, error);
    if (!in.Valid())
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    while (const std::size_t read = in.Read(buffer, sizeof buffer, error)) {
        bytes.append(buffer, read);
        if (bytes.size() > largestCodeFile + 4096)
            return std::nullopt;
    }
    if (error)
        return std::nullopt;
    const std::string text = WithLfLineEnds(bytes);
    const std::size_t firstEnd = text.find('\n');
    const std::string_view first = std::string_view(text).substr(0, firstEnd);
    Kept kept;
    if (first.starts_with(ofFile))
        kept.path = first.substr(ofFile.size());
    else if (first != ofNoFile)
        return std::nullopt;
    kept.text = firstEnd == std::string::npos ? std::string() : text.substr(firstEnd + 1);
    return kept;
}

void Forget()
{
    if (const std::optional<FilePath> file = keptFile())
        file_system::RemoveFile(*file);
}

} // namespace tarvelo::recovery
