#include "text_control.h"

#include "font.h"

#include <commctrl.h>

#include <algorithm>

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

void ScrollOnlyWhenNeeded(HWND edit)
{
    const auto linesShown = [edit] {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
        RECT text{};
        SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
        return (text.bottom - text.top) / std::max(1L, MetricsOf(edit, font).tmHeight);
    };
    // Measured without the bar, whose width would wrap the text sooner.
    ShowScrollBar(edit, SB_VERT, FALSE);
    const auto lines = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    if (lines > linesShown())
        ShowScrollBar(edit, SB_VERT, TRUE);
    else
        SendMessageW(edit, WM_VSCROLL, SB_TOP, 0);
}

} // namespace tarvelo::win32
