// The panel the exercises print on: a read-only multi-line EDIT, so that
// lines wrap, scroll back, select and copy as anywhere in Windows and screen
// readers read it as text. It follows the newest line and shows a scroll bar
// only when the lines no longer fit. It keeps the newest
// layout::panelKeptLines lines, so that memory does not grow with every answer,
// below a first line that says how many it left out.
#pragma once

#include <windows.h>

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace tarvelo::win32 {

class ResultsPanel {
public:
    // A child of `parent` with the control id `id`, placed later by Place.
    ResultsPanel(HWND parent, int id);
    ~ResultsPanel();
    ResultsPanel(const ResultsPanel &) = delete;
    ResultsPanel &operator=(const ResultsPanel &) = delete;

    HWND hwnd() const { return edit_; }

    void Clear();
    // Adds the text below the last line; a CR LF inside it starts a new line.
    void PrintLine(std::string_view text);

    // After a change of place or font, which changes where lines wrap.
    void Place(const RECT &rect, HFONT font);

private:
    static LRESULT CALLBACK copyWhole(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR panel);
    // The selection as Copy gives it: a line drawn cut short goes whole.
    std::string selectedText() const;
    void appendText(const std::wstring &text);
    void dropOldestLines();
    void showNewest();
    LRESULT visibleRows() const;

    HWND edit_;
    // The length of each line kept as drawn, in UTF-16 units and without
    // its CR LF; and for a line drawn cut short (DrawnPanelLine), the line.
    std::deque<std::size_t> lineLengths_;
    std::deque<std::string> wholeLines_;
    // The oldest lines printed since the panel was last cleared that it no
    // longer keeps; the first line says how many, where there are any.
    std::size_t leftOut_ = 0;
};

} // namespace tarvelo::win32
