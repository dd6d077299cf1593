/*
 * Prints lines at the end of a read-only EDIT and trims them from the top. Two deques run in step
 * with the EDIT's lines, one with their lengths and one with the full text of lines drawn cut
 * short. Every place in the EDIT is worked out from those lengths plus 2 for each CR LF, so the
 * text and both deques must change together. Printing appends, drops the oldest lines, then
 * scrolls to the newest; copying walks the same lengths to find what is selected.
 */
#include "results_panel.h"

#include "clipboard.h"
#include "controls.h"
#include "font.h"
#include "form_layout.h"
#include "panel_text.h"
#include "plain_text.h"
#include "text_control.h"
#include "wide_text.h"

#include <commctrl.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

namespace tarvelo::win32 {

ResultsPanel::ResultsPanel(HWND parent, int id)
    : edit_(CreateControl(parent, id, L"EDIT", L"",
                          WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                          WS_EX_CLIENTEDGE))
{
    KeepDialogKeys(edit_);
    // The EDIT holds a bare pointer to this object from here on, so the destructor has to take the
    // subclass off.
    SetWindowSubclass(edit_, copyWhole, 0, reinterpret_cast<DWORD_PTR>(this));
    // The default limit, 32,767 characters, holds a few thousand lines only.
    Send(edit_, EM_SETLIMITTEXT, 0);
    ShowScrollBar(edit_, SB_VERT, FALSE);
}

ResultsPanel::~ResultsPanel()
{
    // The parent may have destroyed the EDIT before the panel goes.
    if (IsWindow(edit_))
        RemoveWindowSubclass(edit_, copyWhole, 0);
}

LRESULT CALLBACK ResultsPanel::copyWhole(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR panel)
{
    if (message == WM_COPY) {
        const auto &self = *reinterpret_cast<const ResultsPanel *>(panel);
        if (const std::string text = self.selectedText(); !text.empty())
            CopyToClipboard(edit, text);
        // The EDIT's own copy is skipped, as it would put the shortened text on the clipboard;
        // with nothing selected the clipboard stays as it was.
        return 0;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

// Walks the lines by their lengths and joins the selected parts with a bare LF. With lines of 5
// and 3 characters the second starts at 7, so a selection from 3 to 8 gives the last two
// characters of the first and one of the second.
std::string ResultsPanel::selectedText() const
{
    DWORD from = 0;
    DWORD to = 0;
    Send(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    if (from >= to)
        return {};
    const std::wstring shown = TextOf(edit_);
    std::string copied;
    bool first = true;
    std::size_t start = 0; // of each line, in the EDIT's text
    for (std::size_t line = 0; line < lineLengths_.size() && start < to; ++line) {
        const std::size_t end = start + lineLengths_[line];
        // A selection that starts right at a line's end takes that line as empty, which keeps the
        // line break after it.
        if (end >= from) {
            if (!std::exchange(first, false))
                copied += '\n';
            if (!wholeLines_[line].empty()) {
                copied += wholeLines_[line];
            } else {
                const std::size_t a = std::max<std::size_t>(start, from);
                const std::size_t b = std::min<std::size_t>(end, to);
                copied += Narrow(shown.substr(a, b > a ? b - a : 0));
            }
        }
        start = end + 2; // its CR LF
    }
    return copied;
}

void ResultsPanel::Clear()
{
    leftOut_ = 0;
    lineLengths_.clear();
    wholeLines_.clear();
    SetWindowTextW(edit_, L"");
    showNewest();
}

void ResultsPanel::PrintLine(std::string_view text)
{
    std::wstring added;
    for (std::string_view printed : PanelLines(text)) {
        const std::string drawn = DrawnPanelLine(printed);
        const std::wstring line = Widen(drawn);
        // The break goes before a line, not after it, so the text never ends in an empty row.
        if (!lineLengths_.empty())
            added += L"\r\n";
        added += line;
        lineLengths_.push_back(line.size());
        // An empty entry means that the EDIT shows the line as it was printed.
        wholeLines_.push_back(drawn.size() != printed.size() ? std::string(printed)
                                                             : std::string());
    }
    // The text has to be in the EDIT before the trim, which selects by lengths that already count
    // the new lines.
    appendText(added);
    dropOldestLines();
    showNewest();
}

void ResultsPanel::Place(const RECT &rect, HFONT font)
{
    Send(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    MoveWindow(edit_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    showNewest();
}

void ResultsPanel::appendText(const std::wstring &text)
{
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit_));
    Send(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
    Send(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void ResultsPanel::dropOldestLines()
{
    // The first line says how many went, once some have.
    constexpr auto kept = std::size_t(layout::panelKeptLines);
    const std::size_t header = leftOut_ > 0 ? 1 : 0;
    // The first line with the count is not one of the kept lines, so the deques may hold one entry
    // more than `kept`.
    if (lineLengths_.size() - header <= kept)
        return;
    const std::size_t dropped = lineLengths_.size() - header - kept;
    const auto oldest = lineLengths_.begin() + std::ptrdiff_t(header);
    // Each dropped line with the CR LF that ended it.
    const std::size_t length
        = std::accumulate(oldest, oldest + std::ptrdiff_t(dropped), dropped * 2);
    const std::size_t start = header != 0 ? lineLengths_.front() + 2 : 0;
    lineLengths_.erase(oldest, oldest + std::ptrdiff_t(dropped));
    wholeLines_.erase(wholeLines_.begin() + std::ptrdiff_t(header),
                      wholeLines_.begin() + std::ptrdiff_t(header + dropped));
    Send(edit_, EM_SETSEL, start, static_cast<LPARAM>(start + length));
    Send(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));

    leftOut_ += dropped;
    const std::wstring said = Widen(LeftOutLine(leftOut_));
    if (header != 0) {
        // Only the old count is selected, so its CR LF stays; the new one may be longer, as when 9
        // becomes 10.
        Send(edit_, EM_SETSEL, 0, static_cast<LPARAM>(lineLengths_.front()));
        Send(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(said.c_str()));
        lineLengths_.front() = said.size();
    } else {
        const std::wstring line = said + L"\r\n";
        Send(edit_, EM_SETSEL, 0, 0);
        Send(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
        lineLengths_.push_front(said.size());
        // Keeps the two deques in step for the line just put in front.
        wholeLines_.emplace_front();
    }
}

void ResultsPanel::showNewest()
{
    // The scroll bar only when the lines do not fit without it. Each line
    // takes a row at least, so more lines than rows need it for certain;
    // otherwise the rows are counted where the lines wrap without the bar.
    bool shown = (GetWindowLongPtrW(edit_, GWL_STYLE) & WS_VSCROLL) != 0;
    const LRESULT rows = visibleRows();
    bool needed = true;
    // A bar already up stays when the printed lines alone outnumber the rows. Otherwise it is
    // hidden first, since EM_GETLINECOUNT counts rows as wrapped at the present width.
    if (!shown || LRESULT(lineLengths_.size()) <= rows) {
        if (shown) {
            ShowScrollBar(edit_, SB_VERT, FALSE);
            shown = false;
        }
        needed = Send(edit_, EM_GETLINECOUNT) > rows;
    }
    if (needed != shown)
        ShowScrollBar(edit_, SB_VERT, needed);

    // Comes after the bar is settled, as that moves the wraps; any selection is given up for the
    // caret at the end.
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit_));
    Send(edit_, EM_SETSEL, end, static_cast<LPARAM>(end));
    Send(edit_, EM_SCROLLCARET);
}

LRESULT ResultsPanel::visibleRows() const
{
    RECT text{};
    Send(edit_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    const TEXTMETRICW metrics = MetricsOf(edit_, reinterpret_cast<HFONT>(Send(edit_, WM_GETFONT)));
    // Whole rows only: 205 pixels at 20 a row give 10.
    return metrics.tmHeight > 0 ? (text.bottom - text.top) / metrics.tmHeight : 0;
}

} // namespace tarvelo::win32
