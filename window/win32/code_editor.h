// What the trace window's code view does as a code editor, beyond the
// EDIT's own typing: Enter keeps the line's indentation, four more after a
// line that opens a block with `{`, and a `}` typed where the line holds
// only its indentation goes back four. Ctrl+Z is the EDIT's own undo, one
// step deep. Tab still moves on (KeepDialogKeys).
#pragma once

#include <windows.h>

namespace tarvelo::win32 {

// How far each block indents the code, in spaces.
inline constexpr int indentWidth = 4;

// Gives the multi-line EDIT `edit` the editor's keys while it is not read-only.
void IndentAsCodeEditorsDo(HWND edit);

} // namespace tarvelo::win32
