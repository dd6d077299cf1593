#include "results_panel.h"

#include "text_control.h"
#include "wide_text.h"

#include <commctrl.h>

#include <numeric>
#include <string>

namespace tarvelo::win32 {

namespace {

LRESULT send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessageW(window, message, wParam, lParam);
}

} // namespace

ResultsPanel::ResultsPanel(HWND parent, int id)
    : edit_(CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE
                                | ES_READONLY | ES_AUTOVSCROLL,
                            0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                            nullptr))
{
    KeepDialogKeys(edit_);
    // The default limit, 32,767 characters, holds a few thousand lines only.
    send(edit_, EM_SETLIMITTEXT, 0);
    ShowScrollBar(edit_, SB_VERT, FALSE);
}

void ResultsPanel::Clear()
{
    lineLengths_.clear();
    SetWindowTextW(edit_, L"");
    showNewest();
}

void ResultsPanel::PrintLine(std::string_view text)
{
    std::wstring added;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        const std::wstring line
            = Widen(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (!lineLengths_.empty())
            added += L"\r\n";
        added += line;
        lineLengths_.push_back(line.size());
        if (end == std::string_view::npos)
            break;
        start = end + 2;
    }
    appendText(added);
    dropOldestLines();
    showNewest();
}

void ResultsPanel::Place(const RECT &rect, HFONT font)
{
    send(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MoveWindow(edit_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    showNewest();
}

void ResultsPanel::appendText(const std::wstring &text)
{
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit_));
    send(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
    send(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void ResultsPanel::dropOldestLines()
{
    if (lineLengths_.size() <= maxKeptLines)
        return;
    const std::size_t dropped = lineLengths_.size() - maxKeptLines;
    // Each dropped line with the CR LF that ended it.
    const std::size_t length = std::accumulate(
        lineLengths_.begin(), lineLengths_.begin() + std::ptrdiff_t(dropped), dropped * 2);
    lineLengths_.erase(lineLengths_.begin(), lineLengths_.begin() + std::ptrdiff_t(dropped));
    send(edit_, EM_SETSEL, 0, static_cast<LPARAM>(length));
    send(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
}

void ResultsPanel::showNewest()
{
    // The scroll bar only when the lines do not fit without it. Each line
    // takes a row at least, so more lines than rows need it for certain;
    // otherwise the rows are counted where the lines wrap without the bar.
    bool shown = (GetWindowLongPtrW(edit_, GWL_STYLE) & WS_VSCROLL) != 0;
    const LRESULT rows = visibleRows();
    bool needed = true;
    if (!shown || LRESULT(lineLengths_.size()) <= rows) {
        if (shown) {
            ShowScrollBar(edit_, SB_VERT, FALSE);
            shown = false;
        }
        needed = send(edit_, EM_GETLINECOUNT) > rows;
    }
    if (needed != shown)
        ShowScrollBar(edit_, SB_VERT, needed);

    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit_));
    send(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
    send(edit_, EM_SCROLLCARET);
}

LRESULT ResultsPanel::visibleRows() const
{
    RECT text{};
    send(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    HDC dc = GetDC(edit_);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(send(edit_, WM_GETFONT)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(edit_, dc);
    return metrics.tmHeight > 0 ? (text.bottom - text.top) / metrics.tmHeight : 0;
}

} // namespace tarvelo::win32
