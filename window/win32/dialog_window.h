// What the program's own top-level windows (the main window and the loop
// trace) do alike: each message goes to the C++ object made with the
// window, and the keyboard works as in a dialog box.
#pragma once

#include <windows.h>

namespace tarvelo::win32 {

// The window procedure for the windows of a `Window`, which passes `this`
// as CreateWindowExW's last argument. Each message goes to its `handle`;
// its `hwnd_` holds the window's handle, and null again once it is gone.
template<typename Window>
LRESULT CALLBACK RouteMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self
            = static_cast<Window *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->hwnd_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = self->handle(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

// Registers, once, the class `className` of a top-level window whose
// messages go to `procedure`: the program's icon, an arrow and the dialog
// colour behind the controls.
void RegisterWindowClass(HINSTANCE instance, const wchar_t *className, WNDPROC procedure);

// Tab, Shift+Tab, access keys, Enter and Escape as in a dialog box, after
// the window's own shortcuts (`keys`, may be null), for a message to
// `window` or one of its controls. True when the message was handled.
bool HandleDialogKeys(HWND window, HACCEL keys, MSG &message);

// The answer to DM_GETDEFID: Enter presses the focused button, as Space
// does; with no button focused, Enter is IDOK.
LRESULT FocusedButtonAsDefault(HWND window);

// WM_NEXTDLGCTL, as a dialog box does it, for controls that move focus
// themselves.
void MoveFocusAsDialogsDo(HWND window, WPARAM wParam, LPARAM lParam);

// On WM_ACTIVATE as `window` loses activation: keeps in `kept` the control
// that has the focus, to give it back when the window is active again.
void KeepFocusedControl(HWND window, HWND &kept);

// The answer to WM_CTLCOLORSTATIC for a read-only EDIT, which is grey by
// default: drawn in the window colours, as text to read.
LRESULT ReadOnlyTextColours(WPARAM deviceContext);

} // namespace tarvelo::win32
