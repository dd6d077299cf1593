// Files on Windows: the system's own Open and Save As dialogs, the rename
// that puts a saved file in the old one's place, and the question asked
// before unsaved changes would go. Each dialog is reached through a seam
// (ChooseCodeFile), so that a test drives the window without one.
#pragma once

#include "code_file.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tarvelo::win32 {

enum class FileDialog { open, saveAs };

// The file the user chose, as a UTF-8 path; nothing when they cancelled.
// `suggested` is where the dialog starts: Open's folder, or the path Save As
// offers (CodeSession::OpenFolder and SuggestedSavePath).
using ChooseCodeFile = std::function<std::optional<std::string>(HWND owner, FileDialog dialog,
                                                                std::string_view suggested)>;

// The user's Documents folder as UTF-8, "" where Windows has none.
std::string DocumentsFolder();

// The common Open and Save As dialogs for C++ files (*.cpp), comdlg32
// loaded when first needed, so that the program does not import it.
std::optional<std::string> ChooseWithSystemDialog(HWND owner, FileDialog dialog,
                                                  std::string_view suggested);

// The saved temporary file in the old file's place: MoveFileExW, replacing
// the old file and flushed through to the disk before it returns. Windows'
// reasons become the portable ones that SaveCodeFile puts into words.
std::error_code ReplaceWithMoveFile(const FilePath &temporary, const FilePath &file);
// A Windows error as that portable reason, where there is one.
std::error_code PortableError(DWORD error);

enum class SaveChoice { save, dontSave, cancel };

// "Save the changes to loop.cpp?" with Save, Don't Save and Cancel
// (trace_text's answers), in a task dialog titled "Tarvelo"; Escape and the
// close box are Cancel.
SaveChoice AskToSaveChanges(HWND owner, std::string_view question);

// At the start, code a crash left unsaved: "Tarvelo closed before your code
// was saved: restore it, or discard it?" with Restore and Discard. Whether
// to restore it: Escape and the close box lose nothing, and restore it too.
bool AskToRestoreKept(HWND owner);

} // namespace tarvelo::win32
