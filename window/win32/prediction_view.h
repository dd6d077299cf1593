// The prediction page of the "Loop trace" window: the Answers field, New
// answers, the blank trace table the student fills in, Check, Show the
// trace and Remove last row. The table is the standard report list view,
// which screen readers read row by row, with an EDIT put over the cell
// being written; the chosen cell is drawn in the selection's colours and
// its text, with its correction after Check, is its row's description.
// What the cells hold and what is said about them is the core's: the
// browser's Prediction, changed through the browser.
#pragma once

#include "font.h"
#include "prediction.h"
#include "trace_browser.h"
#include "trace_geometry.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelo::win32 {

class Annotations;

class PredictionView {
public:
    using Id = TraceGeometry::Id;

    // Makes the page's controls in `window`, in their Tab order, hidden;
    // `annotations` and `browser` must outlive the view. `redraw` draws
    // what the browser says to after a request (the state line; the table
    // comes back here through Sync).
    PredictionView(HWND window, Annotations &annotations, TraceBrowser &browser,
                   std::function<void(const TraceBrowser::Redraw &)> redraw);
    ~PredictionView();
    PredictionView(const PredictionView &) = delete;
    PredictionView &operator=(const PredictionView &) = delete;

    HWND control(Id id) const { return GetDlgItem(window_, id); }
    HWND editor() const { return editor_; }

    // The table as the browser's prediction has it now; for a prediction
    // other than the one shown, its answers and a blank table from its
    // first cell.
    void Sync();
    // Names its controls again in the current language.
    void Relabel();
    const Prediction *prediction() const { return browser_.Predicting(); }

    // The font the window's controls use (`font`, made from `face`), at its
    // DPI: the columns anew. The marks are drawn in it, or where it has none
    // (Wine's Tahoma) in a face of its size that has them.
    void SetFont(const LOGFONTW &face, HFONT font, UINT dpi);

    // Each column as wide as its cells, the last one taking the room left,
    // as after the list's width changed.
    void FitColumns();

    // The cell chosen: its row and column of the list.
    int Row() const { return row_; }
    int Column() const { return column_; }

    // Enter or a double click on a row: the window shows the trace at that
    // row's pass when the browser takes it (ShowCheckedRow), true then;
    // otherwise the key writes the cell.
    void OnRowChosen(std::function<bool(std::size_t)> chosen) { rowChosen_ = std::move(chosen); }

    // A WM_COMMAND from one of the page's controls, IDOK (Enter) while the
    // focus is on one of them; false when it is none of them. Show the
    // trace is the window's to handle.
    bool Command(int id, int notification);
    // A WM_NOTIFY from the table; false when it is not from there.
    bool Notify(const NMHDR &header, LRESULT &result);

private:
    static LRESULT CALLBACK tableKeys(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR view);
    static LRESULT CALLBACK editorKeys(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR view);
    // Whether the answers were taken; says why not otherwise.
    bool giveAnswers();
    void newAnswers();
    void check();
    void removeLastRow();
    // The rows and columns anew, the chosen cell kept where it can be.
    void fill();
    void refreshRows();
    // Chooses the cell, scrolled into view, its text and any correction
    // given to screen readers.
    void choose(int row, int column);
    // Moves by one cell in reading order, on to the next row (added) past
    // the last cell.
    void next(bool back);
    void beginEditing(const std::wstring &typed, bool keepText);
    // The EDIT's text into the cell; whether a cell was being written.
    bool commit();
    void cancelEditing();
    std::wstring cellText(int row, int column) const;
    // What a screen reader says for the chosen cell.
    std::string spokenCell() const;
    void describe();
    int rowCount() const;
    void request(const TraceBrowser::Redraw &redraw);

    HWND window_;
    Annotations &annotations_;
    TraceBrowser &browser_;
    std::function<void(const TraceBrowser::Redraw &)> redraw_;
    std::function<bool(std::size_t)> rowChosen_;
    const Prediction *shown_ = nullptr; // the prediction the table was made for
    HWND list_ = nullptr;
    HWND editor_ = nullptr;
    HFONT font_ = nullptr;
    HFONT markFont_ = nullptr; // one that draws the marks
    Font ownMarkFont_;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    int row_ = 0;
    int column_ = 1;
    bool editing_ = false;
    long describedRow_ = 0; // the item annotated, from 1; 0 for none
};

} // namespace tarvelo::win32
