/*
 * Measures and places windows by the frame the user sees, converting to and from the outer
 * rectangle that SetWindowPos works in.
 */
#include "window_frame.h"

#include <dwmapi.h>

namespace tarvelo::win32 {

ScreenRect ToScreenRect(const RECT &rect)
{
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

RECT VisibleFrame(HWND window)
{
    // Loaded when a box first opens rather than with the program, which
    // then starts a little sooner.
    using GetAttribute = HRESULT(WINAPI *)(HWND, DWORD, PVOID, DWORD);
    // Looked up once, on the first call; a failed lookup is kept too. The library is never freed,
    // so the pointer stays valid.
    static const auto getAttribute = [] {
        HMODULE dwm = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return dwm ? reinterpret_cast<GetAttribute>(
                   reinterpret_cast<void *>(GetProcAddress(dwm, "DwmGetWindowAttribute")))
                   : nullptr;
    }();
    RECT frame{};
    if (!getAttribute
        || FAILED(getAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame))
        || IsRectEmpty(&frame))
        GetWindowRect(window, &frame);
    return frame;
}

RECT WorkArea(HWND window)
{
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is set beforehand.
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

void SetVisibleFrame(HWND window, const ScreenRect &place, UINT flags)
{
    RECT outer{};
    GetWindowRect(window, &outer);
    // The difference between the two rectangles is the border to add back. With outer 100 to 900
    // and frame 107 to 893, a place at left 0, 600 wide, becomes left -7, width 614.
    const RECT frame = VisibleFrame(window);
    // The window moves by its whole outer rectangle, invisible borders included.
    SetWindowPos(window, nullptr, place.left - (frame.left - outer.left),
                 place.top - (frame.top - outer.top),
                 place.width + (outer.right - outer.left) - (frame.right - frame.left),
                 place.height + (outer.bottom - outer.top) - (frame.bottom - frame.top),
                 flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace tarvelo::win32
