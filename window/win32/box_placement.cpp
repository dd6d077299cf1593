/*
 * Measures the windows' frames on screen, lets PlaceBox choose a position, and moves the box there
 * without resizing it.
 */
#include "box_placement.h"

#include "box_layout.h"
#include "window_frame.h"

namespace tarvelo::win32 {

void PlaceBoxClearOfPanel(HWND box, HWND window, HWND panel, HWND keepClear)
{
    // A null, hidden or minimised window gives an empty rectangle, so that it does not push the
    // box aside.
    const ScreenRect clearOf = keepClear && IsWindowVisible(keepClear) && !IsIconic(keepClear)
        ? ToScreenRect(VisibleFrame(keepClear))
        : ScreenRect{};
    const ScreenRect frame = ToScreenRect(VisibleFrame(box));
    RECT panelRect{};
    GetWindowRect(panel, &panelRect);
    const ScreenPoint place
        = PlaceBox(ToScreenRect(VisibleFrame(window)), ToScreenRect(panelRect), frame.width,
                   frame.height, ToScreenRect(WorkArea(window)), clearOf);
    SetVisibleFrame(box, {place.x, place.y, frame.width, frame.height}, SWP_NOSIZE);
}

} // namespace tarvelo::win32
