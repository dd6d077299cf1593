// Where a prompt or message box opens over the main window.
#pragma once

#include "box_layout.h"

#include <windows.h>

#include <optional>

namespace tarvelo::win32 {

// Where the boxes open and how large they are: over `window`, which owns
// them, clear of `panel` and of `keepClear` where that is a visible window
// (the loop trace; null for none), grown by `zoom` (View > Bigger text), on
// `work`, or the work area of the window's monitor where that is empty.
// Where a box finds no place clear of `keepClear`, it covers as little as
// it can of `inSight`, a part of it (the trace's code, with the line that
// waits for the answer).
struct BoxPlace {
    HWND window = nullptr;
    HWND panel = nullptr;
    HWND keepClear = nullptr;
    HWND inSight = nullptr;
    double zoom = 1.0;
    std::optional<ScreenRect> work;

    ScreenRect WorkArea() const;
};

// Moves `box`, a prompt or message box, to where PlaceBox puts it: clear of
// the panel and the window to keep clear of, on the work area.
void PlaceBoxClearOfPanel(HWND box, const BoxPlace &place);

} // namespace tarvelo::win32
