#include "text_control.h"

#include <commctrl.h>

namespace tarvelo::win32 {

namespace {

LRESULT CALLBACK behaveAsAControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR)
{
    if (message == WM_GETDLGCODE)
        return DefSubclassProc(window, message, wParam, lParam)
            & ~LRESULT(DLGC_HASSETSEL | DLGC_WANTALLKEYS);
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
