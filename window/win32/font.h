// The fonts the windows draw in, and their sizes.
#pragma once

#include <windows.h>

namespace tarvelo::win32 {

// The font Windows uses for message boxes (Segoe UI on Windows 10 and 11),
// at `dpi`.
LOGFONTW MessageFont(UINT dpi);
// `font` grown by `zoom` (View > Bigger text): its height, em or whole line,
// rounded to the nearest pixel.
LOGFONTW Zoomed(LOGFONTW font, double zoom);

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

} // namespace tarvelo::win32
