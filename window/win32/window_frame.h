// Top-level windows' frames on the screen, as the user sees them.
#pragma once

#include "box_layout.h"

#include <windows.h>

namespace tarvelo::win32 {

ScreenRect ToScreenRect(const RECT &rect);
// The frame of a top-level window as the user sees it: Windows 10 adds
// invisible borders around it, which may overlap other windows.
RECT VisibleFrame(HWND window);
// Gives `window` the visible frame `place`: its place, and its size unless
// `flags` holds SWP_NOSIZE. The invisible borders go round it.
void SetVisibleFrame(HWND window, const ScreenRect &place, UINT flags = 0);
// The part of the window's monitor that is not taken by the taskbar.
RECT WorkArea(HWND window);

} // namespace tarvelo::win32
