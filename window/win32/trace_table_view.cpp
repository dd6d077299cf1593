/*
 * Puts the passes of one loop into a report list that is given only columns and a row count, never
 * the cells. When the list needs a cell's text it sends a notification, which Notify answers from
 * the browser's current table. That table is looked up anew on each call and not remembered, so
 * Fill has to run again whenever the browser turns to another table; otherwise the new cells would
 * appear under the old columns.
 */
#include "trace_table_view.h"

#include "controls.h"
#include "dpi.h"
#include "font.h"
#include "trace_text.h"
#include "wide_text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tarvelo::win32 {

TraceTableView::TraceTableView(HWND parent, int id, const TraceBrowser &browser)
    : list_(
        CreateControl(parent, id, WC_LISTVIEWW, L"",
                      WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                      WS_EX_CLIENTEDGE)),
      browser_(browser)
{
    // These styles have their own message, as window creation does not take them; a mask of 0 sets
    // the whole group at once.
    Send(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

const TraceTable *TraceTableView::shown() const
{
    // The result points into the trace's own tables, so use it at once and do not keep it across a
    // change of trace.
    const LoopTrace *trace = browser_.Trace();
    const int table = browser_.Table();
    return trace && table >= 0 && std::size_t(table) < trace->Tables().size()
        ? &trace->Tables()[std::size_t(table)]
        : nullptr;
}

void TraceTableView::Fill(HFONT font, UINT dpi)
{
    Send(list_, WM_SETREDRAW, FALSE);
    // With no rows left, the list has no cells to ask for while its columns are replaced.
    Send(list_, LVM_SETITEMCOUNT, 0);
    // Deleting column 0 moves the others down, so the loop ends when none is left and the message
    // returns FALSE.
    while (Send(list_, LVM_DELETECOLUMN, 0)) {}
    const TraceTable *table = shown();
    // No table, no header: a header without columns is not drawn again
    // (Wine), and would go on showing the columns of the table before.
    const LONG_PTR style = GetWindowLongPtrW(list_, GWL_STYLE);
    const LONG_PTR wanted
        = table ? style & ~LONG_PTR(LVS_NOCOLUMNHEADER) : style | LONG_PTR(LVS_NOCOLUMNHEADER);
    if (wanted != style)
        SetWindowLongPtrW(list_, GWL_STYLE, wanted);
    if (table) {
        const std::vector<std::string> columns = trace_text::Columns(*table);
        const auto widthOf = [&](const std::string &text) {
            return int(TextSize(list_, font, Widen(text).c_str()).cx);
        };
        // Starts from the header names, then grows with the cells: a name of 40 pixels over cells
        // of 25 and 62 gives 62, and 78 with the padding at 96 DPI. A row must not have more cells
        // than there are columns.
        std::vector<int> widest;
        for (const std::string &name : columns)
            widest.push_back(widthOf(name));
        for (const TraceRow &row : table->rows) {
            const std::vector<std::string> cells = trace_text::Cells(*table, row);
            for (std::size_t c = 0; c < cells.size(); ++c)
                widest[c] = std::max(widest[c], widthOf(cells[c]));
        }
        const int padding = Scale(16, dpi);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            std::wstring name = Widen(columns[c]);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            column.pszText = name.data();
            column.cx = widest[c] + padding;
            // Comes back as iSubItem in Notify, where it picks the cell.
            column.iSubItem = int(c);
            Send(list_, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
        }
        Send(list_, LVM_SETITEMCOUNT, table->rows.size());
        FitLastColumn();
    }
    Send(list_, WM_SETREDRAW, TRUE);
    // The header with it, which is a window of its own.
    RedrawWindow(list_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TraceTableView::FitLastColumn()
{
    const auto header = reinterpret_cast<HWND>(Send(list_, LVM_GETHEADER));
    const LRESULT columns = Send(header, HDM_GETITEMCOUNT);
    // Without columns the index would be -1. For the last column, this width means the rest of the
    // list.
    if (columns > 0)
        Send(list_, LVM_SETCOLUMNWIDTH, WPARAM(columns - 1), LVSCW_AUTOSIZE_USEHEADER);
}

void TraceTableView::SelectRow(int row)
{
    LVITEMW selected{};
    selected.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Item -1 stands for all rows, and the state left at zero clears both bits in the mask.
    Send(list_, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&selected));
    if (row < 0)
        return;
    selected.state = LVIS_SELECTED | LVIS_FOCUSED;
    Send(list_, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&selected));
    Send(list_, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
}

int TraceTableView::SelectedRow() const
{
    return int(Send(list_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

int TraceTableView::Notify(const NMHDR &header)
{
    const TraceTable *table = shown();
    if (header.hwndFrom != list_ || table == nullptr)
        return -1;
    if (header.code == LVN_ITEMACTIVATE)
        return reinterpret_cast<const NMITEMACTIVATE &>(header).iItem;
    if (header.code != LVN_GETDISPINFOW)
        return -1;
    // The answer goes back in the list's own structure, hence the cast from const.
    auto &item = reinterpret_cast<NMLVDISPINFOW &>(const_cast<NMHDR &>(header)).item;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        std::wstring text;
        if (item.iItem >= 0 && std::size_t(item.iItem) < table->rows.size()) {
            const auto cells = trace_text::Cells(*table, table->rows[std::size_t(item.iItem)]);
            if (item.iSubItem >= 0 && std::size_t(item.iSubItem) < cells.size())
                text = Widen(cells[std::size_t(item.iSubItem)]);
        }
        // Cuts a long text to fit, ending zero included: a buffer of 260 takes 259 characters. A
        // row or column out of range gives an empty cell.
        lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
    }
    return -1;
}

} // namespace tarvelo::win32
