// The few calls on files that Windows and the rest make differently, so that
// code_file.cpp holds only the rules of opening and saving. Each platform's
// calls are in file_system.cpp; here, only what a path is, its separators and
// how the platform's text files end their lines. The C runtime's calls alone:
// no windows.h, and not std::filesystem, whose library would add about
// 850 KiB to tarvelo.exe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace tarvelo {

// A path as the file system spells it: UTF-16 on Windows, bytes elsewhere.
#ifdef _WIN32
using FilePath = std::wstring;
#else
using FilePath = std::string;
#endif

namespace file_system {

#ifdef _WIN32
inline constexpr std::string_view folderSeparators = "/\\";
inline constexpr char folderSeparator = '\\';
// How the platform's own text files end their lines.
inline constexpr bool crLfLineEnds = true;
#else
inline constexpr std::string_view folderSeparators = "/";
inline constexpr char folderSeparator = '/';
inline constexpr bool crLfLineEnds = false;
#endif

constexpr bool IsSeparator(FilePath::value_type c)
{
    // Unsigned, so that no wide character beyond ASCII passes for one.
    const auto unit = static_cast<std::make_unsigned_t<FilePath::value_type>>(c);
    return unit < 0x80 && folderSeparators.find(static_cast<char>(unit)) != std::string_view::npos;
}

// A UTF-8 path as the file system's own; nothing for bytes that are not
// UTF-8 where the file system needs them to be (Windows).
std::optional<FilePath> PathFromUtf8(std::string_view path);

// One of the C runtime's file descriptors, closed when it goes. Unlike a
// stream it says why a call failed, and it can flush a file to the disk.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor &&other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor &operator=(Descriptor &&other) noexcept;
    ~Descriptor();

    bool Valid() const { return fd_ >= 0; }

    // Up to `size` bytes into `buffer`: the number read, 0 at the end or on
    // an error, which `error` then holds.
    std::size_t Read(char *buffer, std::size_t size, std::error_code &error);
    std::error_code WriteAll(std::string_view bytes);
    // Until the disk has it, a crash could leave the renamed file empty.
    std::error_code Flush();
    // Some file systems report a failed write only here.
    std::error_code Close();

private:
    int fd_ = -1;
};

// Invalid on failure, and `error` says why (std::errc::file_exists, for
// CreateNew, when there is a file of that name already).
Descriptor OpenForReading(const FilePath &path, std::error_code &error);
// A file that did not exist before, readable by its owner alone where files
// have modes, until it is the file saved: a temporary file left by a crash
// shows nobody else the student's code.
Descriptor CreateNew(const FilePath &path, std::error_code &error);

// So that a rename in `folder` survives a crash. Windows has no such call: its
// front end's replace writes through.
void FlushFolder(const FilePath &folder);

enum class FileType { none, regular, folder, other };

struct FileStatus {
    FileType type = FileType::none;
    std::uint64_t size = 0;
    unsigned mode = 0; // who may read and write it, where the platform says
    std::error_code error; // why it could not be looked at, but for not being there
    long long owner = -1; // its user and group, where the platform has them
    long long group = -1;
    std::time_t changed = 0; // when it was last written
};

// What `path` names, a link followed.
FileStatus StatusOf(const FilePath &path);
// The file a symbolic link at `path` points at, `path` itself when it is no
// link; nothing for a link to a file that is not there.
std::optional<FilePath> LinkTarget(const FilePath &path);

std::error_code RemoveFile(const FilePath &path);
// The folder where Tarvelo keeps what it must between runs, the user's own:
// tarvelo in XDG_STATE_HOME (else ~/.local/state), Tarvelo in
// %LOCALAPPDATA% on Windows. Nothing where the environment names none.
std::optional<FilePath> StateFolder();
// Makes `path` and each folder above it that is missing, for the user alone.
std::error_code MakeFolders(const FilePath &path);
// Puts `from` in the place of `to`, replacing a file there whole. Windows'
// C runtime does not rename over a file: the old one is renamed aside first,
// and put back should the second rename fail.
std::error_code Rename(const FilePath &from, const FilePath &to);

// Whether `folder` lets only a file's owner replace it (a sticky folder such
// as /tmp) and `file`, in it, is not the user's.
bool OnlyItsOwnerMayReplace(const FilePath &folder, const FileStatus &file);
// The file at `path` takes the owner, group and mode that `old` had, as far
// as the user may give them; or the mode any new file of the user's gets.
void KeepOwnerAndMode(const FilePath &path, const FileStatus &old);
void GiveUsualMode(const FilePath &path);

// The names in `folder` that start with `start` and end with `end`, as bytes;
// on Windows a character beyond ASCII reads as '?'.
std::vector<std::string> NamesIn(const FilePath &folder, std::string_view start,
                                 std::string_view end);

// Whether `error` says the user's share of the disk is used up (EDQUOT),
// where the platform has such an error.
bool OverQuota(const std::error_code &error);

} // namespace file_system
} // namespace tarvelo
