#include "text_control.h"

#include <commctrl.h>

namespace tarvelo::win32 {

namespace {

LRESULT CALLBACK behaveAsAControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR)
{
    if (message == WM_GETDLGCODE) {
        LRESULT code = DefSubclassProc(window, message, wParam, lParam)
            & ~LRESULT(DLGC_HASSETSEL | DLGC_WANTALLKEYS);
        // Once it can be edited, Enter makes a new line rather than press a
        // button; Tab still moves on.
        const auto *key = reinterpret_cast<const MSG *>(lParam);
        if (key && (key->message == WM_KEYDOWN || key->message == WM_CHAR)
            && key->wParam == VK_RETURN && !(GetWindowLongPtrW(window, GWL_STYLE) & ES_READONLY))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, behaveAsAControl, 0);
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

void KeepDialogKeys(HWND edit)
{
    SetWindowSubclass(edit, behaveAsAControl, 0, 0);
}

} // namespace tarvelo::win32
