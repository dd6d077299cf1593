// The trace table of the loop a TraceBrowser shows, as an owner-data list
// view: one row per pass, one column per variable, its cells read from the
// trace as they are drawn.
#pragma once

#include "trace_browser.h"

#include <windows.h>

#include <commctrl.h>

namespace tarvelo::win32 {

class TraceTableView {
public:
    // Made as a child of `parent` with the id `id`; `browser` must outlive it.
    TraceTableView(HWND parent, int id, const TraceBrowser &browser);
    TraceTableView(const TraceTableView &) = delete;
    TraceTableView &operator=(const TraceTableView &) = delete;

    HWND hwnd() const { return list_; }

    // Columns and rows anew for the table the browser shows: each column
    // as wide as its widest cell in `font`, the last taking the rest.
    void Fill(HFONT font, UINT dpi);
    // After the list's width changed: the last column takes what the others
    // leave, no more, so that no scroll bar comes for nothing.
    void FitLastColumn();
    // Selects, focuses and scrolls to `row`; -1 selects none.
    void SelectRow(int row);
    int SelectedRow() const;

    // For WM_NOTIFY from the list: answers LVN_GETDISPINFO, and returns the
    // row activated (Enter, a double click) on LVN_ITEMACTIVATE, else -1.
    int Notify(const NMHDR &header);

private:
    const TraceTable *shown() const;

    HWND list_;
    const TraceBrowser &browser_;
};

} // namespace tarvelo::win32
