// Where a prompt or message box opens over the main window.
#pragma once

#include <windows.h>

namespace tarvelo::win32 {

// Moves `box`, a prompt or message box over `window`, to where PlaceBox
// puts it: clear of `panel` and of `keepClear` where that is a visible
// window (null for none), on the screen.
void PlaceBoxClearOfPanel(HWND box, HWND window, HWND panel, HWND keepClear = nullptr);

} // namespace tarvelo::win32
