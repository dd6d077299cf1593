// The small Win32 chores every window here does: messages to a control, its
// text, a device context with a font in it, and a child control made.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tarvelo::win32 {

inline LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessageW(window, message, wParam, lParam);
}

// The window's text, whole.
std::wstring TextOf(HWND window);

// A child control of `parent`, visible, with the id `id` (0 for none) and
// `style` beside WS_CHILD and WS_VISIBLE; placed later.
HWND CreateControl(HWND parent, int id, const wchar_t *type, std::wstring_view text, DWORD style,
                   DWORD extendedStyle = 0);

// The device context of `window` with `object` (a font) selected into it;
// both given back when it goes.
class WindowDC {
public:
    WindowDC(HWND window, HGDIOBJ object)
        : window_(window), dc_(GetDC(window)), old_(SelectObject(dc_, object))
    {
    }
    ~WindowDC()
    {
        SelectObject(dc_, old_);
        ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC &) = delete;
    WindowDC &operator=(const WindowDC &) = delete;

    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ old_;
};

} // namespace tarvelo::win32
