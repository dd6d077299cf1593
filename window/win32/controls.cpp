/*
 * Reads a window's text into a string, and creates visible child controls of no size for the
 * caller to place.
 */
#include "controls.h"

namespace tarvelo::win32 {

std::wstring TextOf(HWND window)
{
    // One more for the null that GetWindowTextW writes: "OK" needs 3, and the resize cuts it back
    // to 2.
    std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

HWND CreateControl(HWND parent, int id, const wchar_t *type, std::wstring_view text, DWORD style,
                   DWORD extendedStyle)
{
    const std::wstring caption(text);
    return CreateWindowExW(extendedStyle, type, caption.c_str(), WS_CHILD | WS_VISIBLE | style, 0,
                           0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                           nullptr);
}

} // namespace tarvelo::win32
