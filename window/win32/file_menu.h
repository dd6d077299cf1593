// The trace window's File menu and Run: New, Open..., Save and Save as... on
// the student's own code, and Run, which runs what the code view holds
// through the main window, as a button does; with their keys.
#pragma once

#include "code_file.h"
#include "file_dialogs.h"

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

namespace tarvelo::win32 {

// The ways out to the file system, which a test replaces.
struct FileSeams {
    ChooseCodeFile choose = ChooseWithSystemDialog;
    ReplaceCodeFile replace = ReplaceWithMoveFile;
};

// The menu's commands, clear of the trace window's controls' ids.
enum FileCommand : int { newCode = 301, openCode, saveCode, saveCodeAs, runCode };

// The menu bar of `window`: File, with New, Open..., Save, Save as... and Run.
void AddFileMenu(HWND window);
// Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S and F5, as accelerator rows.
std::array<ACCEL, 5> FileKeys();

} // namespace tarvelo::win32
