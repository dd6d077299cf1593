/*
 * Wraps the C runtime's file calls for Windows and POSIX behind one set of functions that report
 * failure as a std::error_code, an empty optional or a plain default, with no exceptions of their
 * own. Together they give the steps of replacing a file whole: resolve a link, create a new file
 * beside the old one, write, flush and close it, set its owner and mode, rename it over the old
 * one and flush the folder. The order is left to the caller. Paths start as UTF-8 and are
 * converted once to the platform's form.
 */
#include "file_system.h"

#include "plain_text.h"

#include <algorithm>
#include <cerrno>

// On Windows the runtime's wide-character calls take the path as the file
// system spells it.
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#else
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace tarvelo::file_system {

namespace {

// Reads errno, so it must come right after the failed call, before another call can overwrite it.
// The generic category lets the result be compared with std::errc values.
std::error_code lastError()
{
    return {errno, std::generic_category()};
}

} // namespace

std::optional<FilePath> PathFromUtf8(std::string_view path)
{
#ifdef _WIN32
    FilePath units;
    units.reserve(path.size());
    for (std::size_t i = 0; i < path.size();) {
        // A length of 0 marks bytes that aren't well-formed UTF-8, and the whole path is then
        // refused rather than altered to name some other file.
        const std::size_t length = WellFormedLength(path.substr(i));
        if (length == 0)
            return std::nullopt;
        const auto byte = [&](std::size_t k) {
            return static_cast<unsigned char>(path[i + k]);
        };
        // The first byte's mask drops its length bits, and each later byte adds six bits. C3 A9
        // gives 3, then 3 << 6 | 0x29 = 0xE9.
        char32_t code = length == 1 ? byte(0)
            : length == 2           ? byte(0) & 0x1Fu
            : length == 3           ? byte(0) & 0x0Fu
                                    : byte(0) & 0x07u;
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (byte(k) & 0x3Fu);
        // Windows' wchar_t holds 16 bits, so higher code points need two units. For 0x1F600 the
        // remainder is 0xF600, which gives 0xD83D and 0xDE00.
        if (code >= 0x10000) { // a surrogate pair
            units += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            units += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            units += static_cast<wchar_t>(code);
        }
        i += length;
    }
    return units;
#else
    return FilePath(path);
#endif
}

// ---- The file descriptors ----------------------------------------------------------

Descriptor &Descriptor::operator=(Descriptor &&other) noexcept
{
    // Closes the descriptor held before taking over the other's, and leaves the other at -1 so
    // that just one object closes it. Any error from that close is dropped.
    if (this != &other) {
        if (fd_ >= 0)
            Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

// An error from this close is lost. A writer who needs to know that the data arrived calls Close
// itself first.
Descriptor::~Descriptor()
{
    if (fd_ >= 0)
        Close();
}

// Returns 0 both at the end of the file and on failure; `error` tells them apart. It may return
// fewer bytes than asked for, so a caller wanting the whole file reads until 0. A call interrupted
// by a signal is repeated.
std::size_t Descriptor::Read(char *buffer, std::size_t size, std::error_code &error)
{
    error.clear();
    while (true) {
#ifdef _WIN32
        const long got = _read(fd_, buffer, static_cast<unsigned>(size));
#else
        const long got = static_cast<long>(::read(fd_, buffer, size));
#endif
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR) {
            error = lastError();
            return 0;
        }
    }
}

std::error_code Descriptor::WriteAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        // At most 1 MiB goes out per call, which also fits the unsigned count Windows takes.
        // 2,500,000 bytes go as two full chunks and one of 402,848 if each is taken whole; after a
        // partial write the loop goes on from the first byte not taken. On an error, earlier
        // chunks are already in the file.
        const std::size_t chunk = std::min<std::size_t>(bytes.size(), 1 << 20);
#ifdef _WIN32
        const long wrote = _write(fd_, bytes.data(), static_cast<unsigned>(chunk));
#else
        const long wrote = static_cast<long>(::write(fd_, bytes.data(), chunk));
#endif
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return lastError();
        if (wrote == 0) // a file system that takes no more says so this way too
            return std::make_error_code(std::errc::no_space_on_device);
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return {};
}

// Asks the system to put the file's data on the disk, not just in its cache. Call it before Close,
// while the descriptor is still valid.
std::error_code Descriptor::Flush()
{
#ifdef _WIN32
    return _commit(fd_) == 0 ? std::error_code() : lastError();
#else
    return ::fsync(fd_) == 0 ? std::error_code() : lastError();
#endif
}

std::error_code Descriptor::Close()
{
#ifdef _WIN32
    const int closed = _close(fd_);
#else
    const int closed = ::close(fd_);
#endif
    // Cleared even when closing failed: the system may already have given the number to another
    // file, which a second close would hit.
    fd_ = -1;
    return closed == 0 ? std::error_code() : lastError();
}

Descriptor OpenForReading(const FilePath &path, std::error_code &error)
{
#ifdef _WIN32
    Descriptor file(_wopen(path.c_str(), _O_RDONLY | _O_BINARY));
#else
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
#endif
    error = file.Valid() ? std::error_code() : lastError();
    return file;
}

// Fails if the name already exists, so an existing file is never opened or truncated. On POSIX the
// new file is readable and writable by its owner alone until KeepOwnerAndMode or GiveUsualMode
// changes that.
Descriptor CreateNew(const FilePath &path, std::error_code &error)
{
#ifdef _WIN32
    Descriptor file(
        _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE));
#else
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
#endif
    error = file.Valid() ? std::error_code() : lastError();
    return file;
}

// On POSIX a rename is a change to the folder, so the folder needs its own fsync for the new name
// to last through a power cut. This is best effort: failures aren't reported.
void FlushFolder([[maybe_unused]] const FilePath &folder)
{
#ifndef _WIN32
    const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

// ---- What a path names ---------------------------------------------------------------

FileStatus StatusOf(const FilePath &path)
{
#ifdef _WIN32
    struct _stat64 info;
    const int failed = _wstat64(path.c_str(), &info);
#else
    struct stat info;
    const int failed = ::stat(path.c_str(), &info);
#endif
    if (failed != 0) {
        const std::error_code error = lastError();
        // A missing file is an answer, not a failure: the default status comes back without an
        // error. Other failures, such as a folder that can't be searched, carry theirs.
        if (error == std::errc::no_such_file_or_directory)
            return {};
        return {FileType::none, 0, 0, error};
    }
    const FileType type = (info.st_mode & S_IFMT) == S_IFREG ? FileType::regular
        : (info.st_mode & S_IFMT) == S_IFDIR                 ? FileType::folder
                                                             : FileType::other;
    FileStatus status{type,
                      static_cast<std::uint64_t>(info.st_size),
                      static_cast<unsigned>(info.st_mode & 07777),
                      {}};
#ifndef _WIN32
    status.owner = info.st_uid;
    status.group = info.st_gid;
#endif
    status.changed = info.st_mtime;
    return status;
}

// Renaming onto a symbolic link would replace the link itself, so a caller who wants to replace
// the file behind it needs this path. A path that isn't a link, or doesn't exist, comes back
// unchanged; a link whose target can't be resolved gives nothing.
std::optional<FilePath> LinkTarget(const FilePath &path)
{
#ifndef _WIN32
    if (struct stat link; ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char *target = ::realpath(path.c_str(), nullptr);
        if (target == nullptr)
            return std::nullopt;
        FilePath resolved = target;
        ::free(target);
        return resolved;
    }
#endif
    return path;
}

std::error_code RemoveFile(const FilePath &path)
{
#ifdef _WIN32
    const int failed = _wremove(path.c_str());
#else
    const int failed = ::unlink(path.c_str());
#endif
    return failed == 0 ? std::error_code() : lastError();
}

std::error_code Rename(const FilePath &from, const FilePath &to)
{
#ifdef _WIN32
    // The Windows call refuses a target that exists, so this succeeds only when `to` is free.
    // Otherwise a regular file at `to` is first moved aside: for "a.tmp" onto "a.cpp", the old
    // file waits as "a.tmp.old".
    if (_wrename(from.c_str(), to.c_str()) == 0)
        return {};
    if (StatusOf(to).type != FileType::regular)
        return lastError();
    // At every moment the old file or the new one is whole under a name.
    const FilePath aside = from + L".old";
    if (_wrename(to.c_str(), aside.c_str()) != 0)
        return lastError();
    if (_wrename(from.c_str(), to.c_str()) != 0) {
        // Saved before the old file is moved back, since that call may change errno.
        const std::error_code error = lastError();
        _wrename(aside.c_str(), to.c_str());
        return error;
    }
    _wremove(aside.c_str());
    return {};
#else
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
#endif
}

// ---- Who owns a file -------------------------------------------------------------------

bool OnlyItsOwnerMayReplace([[maybe_unused]] const FilePath &folder,
                            [[maybe_unused]] const FileStatus &file)
{
#ifdef _WIN32
    return false;
#else
    struct stat folderInfo {};
    // The sticky bit, as on a /tmp of mode 1777, keeps users from replacing one another's files
    // even where they may write to the folder. An empty folder means the current one, and a folder
    // that can't be examined gives false.
    return ::stat(folder.empty() ? "." : folder.c_str(), &folderInfo) == 0
        && (folderInfo.st_mode & S_ISVTX) != 0 && file.owner != ::geteuid();
#endif
}

// The owner is set before the mode because chown may clear the set-user-ID and set-group-ID bits,
// which chmod then restores. An id of -1 leaves that id as it is.
void KeepOwnerAndMode([[maybe_unused]] const FilePath &path, [[maybe_unused]] const FileStatus &old)
{
#ifndef _WIN32
    // Root gives it back to its owner; anyone else keeps at least the group.
    if (::chown(path.c_str(), uid_t(old.owner), gid_t(old.group)) != 0)
        (void)::chown(path.c_str(), uid_t(-1), gid_t(old.group));
    ::chmod(path.c_str(), old.mode);
#endif
}

void GiveUsualMode([[maybe_unused]] const FilePath &path)
{
#ifndef _WIN32
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives 0666
    // & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(path.c_str(), 0666 & ~mask);
#endif
}

// ---- A folder's names ------------------------------------------------------------------

std::vector<std::string> NamesIn(const FilePath &folder, std::string_view start,
                                 std::string_view end)
{
    // The names come without their folder and in no particular order. A folder that can't be read
    // gives an empty list, the same as one with no match.
    std::vector<std::string> names;
#ifdef _WIN32
    FilePath pattern = folder;
    if (!pattern.empty() && !IsSeparator(pattern.back()))
        pattern += L'/';
    for (const char c : std::string(start) + "*" + std::string(end)) // ASCII alone
        pattern += static_cast<wchar_t>(c);
    _wfinddata64_t found;
    const intptr_t search = _wfindfirst64(pattern.c_str(), &found);
    if (search == -1)
        return names;
    do {
        std::string name;
        for (const wchar_t c : std::wstring_view(found.name))
            name += c < 0x80 ? char(c) : '?';
        // Checked again because the Windows search ignores case and can also match a file's short
        // 8.3 name.
        if (name.starts_with(start) && name.ends_with(end))
            names.push_back(std::move(name));
    } while (_wfindnext64(search, &found) == 0);
    _findclose(search);
#else
    DIR *entries = ::opendir(folder.empty() ? "." : folder.c_str());
    if (entries == nullptr)
        return names;
    while (const dirent *entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name.starts_with(start) && name.ends_with(end))
            names.emplace_back(name);
    }
    ::closedir(entries);
#endif
    return names;
}

// Only works out the path; the folder may not exist yet, and MakeFolders can create it.
std::optional<FilePath> StateFolder()
{
#ifdef _WIN32
    const wchar_t *local = _wgetenv(L"LOCALAPPDATA");
    if (local == nullptr || *local == 0)
        return std::nullopt;
    return FilePath(local) + L"\\Tarvelo";
#else
    // A relative path there is ignored: it would depend on where the program started.
    if (const char *state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
        return FilePath(state) + "/tarvelo";
    if (const char *home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return FilePath(home) + "/.local/state/tarvelo";
    return std::nullopt;
#endif
}

std::error_code MakeFolders(const FilePath &path)
{
    // Makes each parent before its child: "/a/b" gives "/a", then "/a/b". Starting at 1 keeps a
    // leading separator from yielding an empty name.
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end < path.size() && !IsSeparator(path[end]))
            continue;
        const FilePath folder = path.substr(0, end);
#ifdef _WIN32
        if (folder.size() == 2 && folder[1] == L':')
            continue; // a drive
        const int made = _wmkdir(folder.c_str());
#else
        const int made = ::mkdir(folder.c_str(), 0700);
#endif
        // A folder that already exists is expected here, so repeated calls succeed. Folders made
        // before a failure stay.
        if (made != 0 && errno != EEXIST)
            return lastError();
    }
    return {};
}

bool OverQuota([[maybe_unused]] const std::error_code &error)
{
#ifdef EDQUOT
    // std::errc has no name for this error, so it is compared by number, and only on platforms
    // that define it.
    return error.default_error_condition() == std::error_condition(EDQUOT, std::generic_category());
#else
    return false;
#endif
}

} // namespace tarvelo::file_system
