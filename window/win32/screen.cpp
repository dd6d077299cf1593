/*
 * Measures fonts, texts and windows in pixels, and places a window by the frame the user sees
 * rather than by its outer rectangle. PlaceBoxClearOfPanel gathers the rectangles of the box, its
 * window, the panel and the work area, lets PlaceBox choose the spot, and has SetVisibleFrame turn
 * that into the outer position Windows expects.
 */
#include "screen.h"

#include <dwmapi.h>

namespace tarvelo::win32 {

LOGFONTW MessageFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, dpi))
        return metrics.lfMessageFont;
    // Windows' own choice when the setting cannot be read: 9 points.
    LOGFONTW font{};
    // Negative, so that it sets the height of the characters without their internal leading: -12
    // at 96 DPI, -18 at 144.
    font.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    lstrcpynW(font.lfFaceName, L"Segoe UI", LF_FACESIZE);
    return font;
}

TEXTMETRICW MetricsOf(HWND window, HFONT font)
{
    TEXTMETRICW metrics{};
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetricsW(dc, &metrics);
    // The old font goes back before the DC is released, since a font still selected into a DC
    // cannot be properly deleted by its owner.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return metrics;
}

SIZE TextSize(HWND window, HFONT font, const wchar_t *text)
{
    SIZE size{};
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

ScreenRect ToScreenRect(const RECT &rect)
{
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

RECT VisibleFrame(HWND window)
{
    // Loaded when a box first opens rather than with the program, which
    // then starts a little sooner.
    using GetAttribute = HRESULT(WINAPI *)(HWND, DWORD, PVOID, DWORD);
    // Looked up once and kept for later calls, even when it is null. The library stays loaded
    // because the pointer leads into it.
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
    // After the fallback this is the outer rectangle itself, so SetVisibleFrame finds no borders
    // to allow for.
    return frame;
}

RECT WorkArea(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

void SetVisibleFrame(HWND window, const ScreenRect &place, UINT flags)
{
    RECT outer{};
    GetWindowRect(window, &outer);
    // The difference between the two rectangles is the borders. With an outer left edge at 93 and
    // a visible one at 100, a place at 300 puts the window at 293; with 7 pixels at the right as
    // well, a visible width of 400 becomes 414.
    const RECT frame = VisibleFrame(window);
    // The window moves by its whole outer rectangle, invisible borders included.
    SetWindowPos(window, nullptr, place.left - (frame.left - outer.left),
                 place.top - (frame.top - outer.top),
                 place.width + (outer.right - outer.left) - (frame.right - frame.left),
                 place.height + (outer.bottom - outer.top) - (frame.bottom - frame.top),
                 flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceBoxClearOfPanel(HWND box, HWND window, HWND panel)
{
    const ScreenRect frame = ToScreenRect(VisibleFrame(box));
    RECT panelRect{};
    GetWindowRect(panel, &panelRect);
    const ScreenPoint place = PlaceBox(ToScreenRect(VisibleFrame(window)), ToScreenRect(panelRect),
                                       frame.width, frame.height, ToScreenRect(WorkArea(window)));
    // Only the position changes, as PlaceBox was given the box's present size.
    SetVisibleFrame(box, {place.x, place.y, frame.width, frame.height}, SWP_NOSIZE);
}

} // namespace tarvelo::win32
