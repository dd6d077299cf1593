// The student's code in a file of its own: opening one, checked completely
// before the editor's text is replaced, and saving one so that no failure can
// cost the student the file they had. Paths come from the front ends' file
// dialogs as UTF-8; each message names the file by its name alone, in one
// sentence a student understands. Whether the text holds a procedure that can
// run is the caller's question, as it is for an edit.
#pragma once

#include "file_system.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tarvelo {

// The largest file that opens: far beyond any loop a student writes, small
// enough that a wrong file (a picture, a program) is refused at once.
inline constexpr std::uintmax_t largestCodeFile = 256 * 1024;

// A UTF-8 path as the file system's own, so that a name such as
// "schleife-ä.cpp" is the same file on Windows too; nothing for bytes that
// are not UTF-8 where the file system needs them to be.
std::optional<FilePath> PathFromUtf8(std::string_view path);
// The file's name without its folders, as the messages and the heading show
// it: "loop.cpp" for "/home/ana/loop.cpp".
std::string CodeFileName(std::string_view path);
// The folder of a path ("/home/ana" for "/home/ana/loop.cpp"), "" for a name
// alone; and a name in a folder, with the platform's separator.
std::string CodeFolder(std::string_view path);
std::string PathInFolder(std::string_view folder, std::string_view name);

// The text with every line ending in LF: a CR LF, and a CR alone as old
// editors end a line, become LF.
std::string WithLfLineEnds(std::string_view text);

// How a file writes its lines, beyond the text: its line ends and whether it
// begins with a byte order mark. A file opened keeps its own through Save; a
// new one has the platform's line ends (CR LF on Windows) and no mark.
struct CodeFileForm {
    bool crLf = file_system::crLfLineEnds;
    bool byteOrderMark = false;
    bool operator==(const CodeFileForm &) const = default;
};

struct OpenedCode {
    // The code: UTF-8 without a byte order mark, each line ended by LF.
    std::string text;
    // Why it cannot be opened, e.g. "loop.cpp cannot be opened: it is larger
    // than 256 KiB, too large for a Tarvelo program."; then text is empty.
    std::optional<std::string> problem;
    // How the file wrote it: its first line end (or the platform's, for a
    // file of one line), and its byte order mark.
    CodeFileForm form = {};
};

// Reads a code file: UTF-8 (a byte order mark is dropped), with LF or CR LF
// line ends. Refused with one message: a folder, anything but a plain file,
// a missing or unreadable file, more than largestCodeFile bytes, a NUL byte,
// bytes that are not UTF-8.
OpenedCode OpenCodeFile(std::string_view path);

// Puts the finished temporary file in the place of the file saved, replacing
// it whole. The Windows front end passes MoveFileExW with write-through; a
// test can fail it. An error code on failure.
using ReplaceCodeFile
    = std::function<std::error_code(const FilePath &temporary, const FilePath &file)>;
// rename(); on Windows, whose C runtime does not rename over a file, the old
// file is first renamed aside and put back should the second rename fail.
std::error_code RenameOver(const FilePath &temporary, const FilePath &file);

// Why Windows would refuse `fileName` (a name without folders), checked on
// every platform so that a file saved here can be handed to anyone: a name
// Windows keeps for a device (CON, PRN, AUX, NUL, COM0-COM9, LPT0-LPT9, with
// any extension), one of < > : " / \ | ? * or a control character, an end in
// a dot or a blank, no name at all. The reason, e.g. "a file name cannot hold
// ':'"; nothing when the name is fine.
std::optional<std::string> ForbiddenFileName(std::string_view fileName);

// Saves `text` at `path` so that no failure loses the file there: the text
// goes into a new temporary file in the same folder, which is flushed to the
// disk and then put in the old file's place by `replace`. Lines end as `form`
// says, whatever the editor gives back, and the last one ends too; the byte
// order mark is written where `form` has one. Nothing when saved. On failure the old file is as it
// was, the temporary file is gone, and the message names the file and the reason: "loop.cpp was not
// saved: the disk is full; make room on it or save in another folder."
std::optional<std::string> SaveCodeFile(std::string_view path, std::string_view text,
                                        const ReplaceCodeFile &replace = RenameOver,
                                        const CodeFileForm &form = {});
// `text` as a file of `form` holds it: its line ends, a last one, the mark.
std::string InForm(std::string_view text, const CodeFileForm &form);

// What New, Open and closing ask before unsaved changes would go: "Save the
// changes to loop.cpp?"; for code never saved (an empty path), "Save the
// changes to your code?".
std::string SaveChangesQuestion(std::string_view path);

} // namespace tarvelo
