/*
 * Moves a box by its visible frame to where PlaceBox puts it, then changes only its height on the
 * screen if it still overlaps the window to keep clear of.
 */
#include "box_placement.h"

#include "window_frame.h"

namespace tarvelo::win32 {

ScreenRect BoxPlace::WorkArea() const
{
    return work ? *work : ToScreenRect(win32::WorkArea(window));
}

void PlaceBoxClearOfPanel(HWND box, const BoxPlace &place)
{
    // A hidden or minimised window takes no room, so it counts as an empty rectangle.
    const ScreenRect clearOf
        = place.keepClear && IsWindowVisible(place.keepClear) && !IsIconic(place.keepClear)
        ? ToScreenRect(VisibleFrame(place.keepClear))
        : ScreenRect{};
    const ScreenRect frame = ToScreenRect(VisibleFrame(box));
    RECT panelRect{};
    GetWindowRect(place.panel, &panelRect);
    const ScreenRect work = place.WorkArea();
    ScreenPoint at = PlaceBox(ToScreenRect(VisibleFrame(place.window)), ToScreenRect(panelRect),
                              frame.width, frame.height, work, clearOf);
    const ScreenRect placed{at.x, at.y, frame.width, frame.height};
    if (place.inSight && placed.intersects(clearOf)) {
        // At the top or the bottom of the work area, whichever covers less.
        RECT sight{};
        GetWindowRect(place.inSight, &sight);
        const auto covered = [&](int top) {
            const RECT there{placed.left, top, placed.right(), top + placed.height};
            RECT common{};
            return IntersectRect(&common, &there, &sight)
                ? (common.right - common.left) * (common.bottom - common.top)
                : 0;
        };
        // The less-than keeps the earlier place on a tie. With a work area from 0 to 1000, a box
        // 200 high and `sight` from 100 to 600, top 0 covers 100 rows and top 800 none, so 800
        // wins.
        for (const int top : {work.top, work.bottom() - placed.height})
            if (covered(top) < covered(at.y))
                at.y = top;
    }
    SetVisibleFrame(box, {at.x, at.y, frame.width, frame.height}, SWP_NOSIZE);
}

} // namespace tarvelo::win32
