#include "box_placement.h"

#include "window_frame.h"

namespace tarvelo::win32 {

ScreenRect BoxPlace::WorkArea() const
{
    return work ? *work : ToScreenRect(win32::WorkArea(window));
}

void PlaceBoxClearOfPanel(HWND box, const BoxPlace &place)
{
    const ScreenRect clearOf
        = place.keepClear && IsWindowVisible(place.keepClear) && !IsIconic(place.keepClear)
        ? ToScreenRect(VisibleFrame(place.keepClear))
        : ScreenRect{};
    const ScreenRect frame = ToScreenRect(VisibleFrame(box));
    RECT panelRect{};
    GetWindowRect(place.panel, &panelRect);
    const ScreenPoint at
        = PlaceBox(ToScreenRect(VisibleFrame(place.window)), ToScreenRect(panelRect), frame.width,
                   frame.height, place.WorkArea(), clearOf);
    SetVisibleFrame(box, {at.x, at.y, frame.width, frame.height}, SWP_NOSIZE);
}

} // namespace tarvelo::win32
