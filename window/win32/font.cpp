/*
 * Finds the desktop's message font, scales it for larger text, and measures text in a given font
 * through a window's device context.
 */
#include "font.h"

#include "controls.h"

#include <cstdlib>

namespace tarvelo::win32 {

LOGFONTW MessageFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, dpi))
        return metrics.lfMessageFont;
    // Windows' own choice when the setting cannot be read: 9 points.
    LOGFONTW font{};
    // Negative asks for the em height: at 96 DPI, 9 points give -12.
    font.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    lstrcpynW(font.lfFaceName, L"Segoe UI", LF_FACESIZE);
    return font;
}

// Rounds the size without its sign, so both kinds of height round alike: -15 at 1.25 is 18.75 and
// becomes -19. A width of 0, Windows' own choice, stays 0.
LOGFONTW Zoomed(LOGFONTW font, double zoom)
{
    // Negative for the em, positive for the whole line: the sign stays.
    const LONG size = static_cast<LONG>(std::abs(font.lfHeight) * zoom + 0.5);
    font.lfHeight = font.lfHeight < 0 ? -size : size;
    font.lfWidth = static_cast<LONG>(font.lfWidth * zoom + 0.5);
    return font;
}

TEXTMETRICW MetricsOf(HWND window, HFONT font)
{
    TEXTMETRICW metrics{};
    const WindowDC dc(window, font);
    GetTextMetricsW(dc.get(), &metrics);
    return metrics;
}

SIZE TextSize(HWND window, HFONT font, const wchar_t *text)
{
    SIZE size{};
    const WindowDC dc(window, font);
    GetTextExtentPoint32W(dc.get(), text, lstrlenW(text), &size);
    return size;
}

} // namespace tarvelo::win32
