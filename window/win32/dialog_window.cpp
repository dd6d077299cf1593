/*
 * Lends top-level windows the keyboard and focus behaviour that the system gives dialog boxes. A
 * message loop offers each message to HandleDialogKeys before dispatching it; IsDialogMessageW may
 * then send the window DM_GETDEFID or WM_NEXTDLGCTL, which FocusedButtonAsDefault and
 * MoveFocusAsDialogsDo answer. No state is kept here: the remembered focus lives in the caller's
 * variable.
 */
#include "dialog_window.h"

#include <iterator>

namespace tarvelo::win32 {

void RegisterWindowClass(HINSTANCE instance, const wchar_t *className, WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    // A class already registered for this instance is left as it is, so a second window of the
    // class can call this again.
    if (GetClassInfoExW(instance, className, &windowClass))
        return;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    // A class takes a system colour's index plus one in place of a brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}

bool HandleDialogKeys(HWND window, HACCEL keys, MSG &message)
{
    if (!window || (message.hwnd != window && !IsChild(window, message.hwnd)))
        return false;
    // Shortcuts come first: IsDialogMessageW dispatches what it handles, and the key would be
    // gone.
    if (keys && TranslateAcceleratorW(window, keys, &message))
        return true;
    return IsDialogMessageW(window, &message) != FALSE;
}

LRESULT FocusedButtonAsDefault(HWND window)
{
    HWND focused = GetFocus();
    wchar_t type[16]{};
    if (focused && IsChild(window, focused))
        GetClassNameW(focused, type, int(std::size(type)));
    // With the focus elsewhere `type` is still empty, and the answer is 0.
    if (lstrcmpiW(type, L"Button") == 0)
        return MAKELRESULT(GetDlgCtrlID(focused), DC_HASDEFID);
    return 0;
}

void MoveFocusAsDialogsDo(HWND window, WPARAM wParam, LPARAM lParam)
{
    HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                               : GetNextDlgTabItem(window, GetFocus(), wParam != 0);
    if (next)
        SetFocus(next);
}

void KeepFocusedControl(HWND window, HWND &kept)
{
    HWND focused = GetFocus();
    // Focus outside the window leaves the control kept earlier.
    if (focused && IsChild(window, focused))
        kept = focused;
}

LRESULT ReadOnlyTextColours(WPARAM deviceContext)
{
    HDC dc = reinterpret_cast<HDC>(deviceContext);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

} // namespace tarvelo::win32
