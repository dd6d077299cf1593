// Pixels, fonts and places on the screen, for a window at a given DPI.
#pragma once

#include "box_layout.h"

#include <windows.h>

namespace tarvelo::win32 {

// `length` device-independent pixels (1/96 inch) at `dpi`.
inline int Scale(int length, UINT dpi)
{
    return MulDiv(length, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

// The font Windows uses for message boxes (Segoe UI on Windows 10 and 11),
// at `dpi`.
LOGFONTW MessageFont(UINT dpi);

// A font handle that deletes itself.
class Font {
public:
    Font() = default;
    explicit Font(const LOGFONTW &font) : handle_(CreateFontIndirectW(&font)) {}
    ~Font() { reset(); }
    Font(Font &&other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Font &operator=(Font &&other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = other.handle_;
            other.handle_ = nullptr;
        }
        return *this;
    }
    HFONT get() const { return handle_; }

private:
    void reset()
    {
        if (handle_)
            DeleteObject(handle_);
        handle_ = nullptr;
    }
    HFONT handle_ = nullptr;
};

// The text metrics of `font` as drawn in `window`.
TEXTMETRICW MetricsOf(HWND window, HFONT font);
// The width and height of `text` in `font`, on one line.
SIZE TextSize(HWND window, HFONT font, const wchar_t *text);

ScreenRect ToScreenRect(const RECT &rect);
// The frame of a top-level window as the user sees it: Windows 10 adds
// invisible borders around it, which may overlap other windows.
RECT VisibleFrame(HWND window);
// Gives `window` the visible frame `place`: its place, and its size unless
// `flags` holds SWP_NOSIZE. The invisible borders go round it.
void SetVisibleFrame(HWND window, const ScreenRect &place, UINT flags = 0);
// The part of the window's monitor that is not taken by the taskbar.
RECT WorkArea(HWND window);

// Moves `box`, a prompt or message box over `window`, to where PlaceBox
// puts it: clear of `panel`, on the screen.
void PlaceBoxClearOfPanel(HWND box, HWND window, HWND panel);

} // namespace tarvelo::win32
