// Where a prompt or message box opens over the main window.
#pragma once

#include <windows.h>

namespace tarvelo::win32 {

// Moves `box`, a prompt or message box over `window`, to where PlaceBox
// puts it: clear of `panel`, on the screen.
void PlaceBoxClearOfPanel(HWND box, HWND window, HWND panel);

} // namespace tarvelo::win32
