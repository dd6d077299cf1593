/*
 * Lets the student write a loop's table cell by cell and shows it marked once checked. The table's
 * data stays in the browser's prediction: the list view stores no cell text and asks for it as it
 * draws, through Notify and cellText. A change goes to the browser, and the Redraw it returns goes
 * through request, which tells the owner first and then calls Sync. The chosen cell, row_ and
 * column_, is shared by the keys, the mouse, the drawing and what screen readers are told; one
 * edit field is laid over it while it is written. Nothing is measured or given columns until
 * SetFont has supplied a font.
 */
#include "prediction_view.h"

#include "annotations.h"
#include "captions.h"
#include "controls.h"
#include "dpi.h"
#include "wide_text.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tarvelo::win32 {

namespace {

// Whether `font` draws both marks.
bool drawsMarks(HWND window, HFONT font)
{
    // GGI_MARK_NONEXISTING_GLYPHS gives 0xFFFF for a character the font lacks. A failed call
    // returns GDI_ERROR, not 2, and so counts as a font without the marks.
    WORD glyphs[2]{};
    const WindowDC dc(window, font);
    const DWORD found
        = GetGlyphIndicesW(dc.get(), L"\u2713\u2717", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    return found == 2 && glyphs[0] != 0xFFFF && glyphs[1] != 0xFFFF;
}

// The high bit of the key state means the key is down, which makes the signed result negative.
// GetKeyState answers for the moment of the message being handled, so a Shift released since then
// still counts.
bool held(int key)
{
    return GetKeyState(key) < 0;
}

} // namespace

// Makes the controls hidden and empty of data. Both subclass procedures keep `this` as their
// reference data, so the object must stay at its address until the destructor has taken them off.
PredictionView::PredictionView(HWND window, Annotations &annotations, TraceBrowser &browser,
                               std::function<void(const TraceBrowser::Redraw &)> redraw)
    : window_(window), annotations_(annotations), browser_(browser), redraw_(std::move(redraw))
{
    // A caption wraps where a narrow column has no room for it on one line.
    const DWORD button = BS_PUSHBUTTON | BS_MULTILINE;
    // Made as the table of the window's controls has them, in its order,
    // which is the order Tab visits them, each label just before what it
    // names.
    const auto add = [&](Id id, const wchar_t *type, DWORD style, DWORD extended = 0) {
        const trace_controls::Description &made = trace_controls::Describe(id);
        HWND control = CreateCaptioned(window_, id, type, made.caption,
                                       style | (made.takesKeyboard ? WS_TABSTOP : 0), extended);
        ShowWindow(control, SW_HIDE);
        return control;
    };
    add(TraceGeometry::answersLabel, L"STATIC", SS_LEFT | SS_EDITCONTROL);
    Send(add(TraceGeometry::answers, L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE), EM_LIMITTEXT, 200);
    add(TraceGeometry::newAnswers, L"BUTTON", button);
    // LVS_OWNERDATA means the list knows just how many rows there are. Each change of the data
    // therefore needs a new count or a repaint, which refreshRows does.
    list_ = add(TraceGeometry::predicted, WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL,
                WS_EX_CLIENTEDGE);
    Send(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    SetWindowSubclass(list_, tableKeys, 0, reinterpret_cast<DWORD_PTR>(this));
    add(TraceGeometry::check, L"BUTTON", button);
    add(TraceGeometry::showTrace, L"BUTTON", button);
    add(TraceGeometry::removeRow, L"BUTTON", button);

    // The cell being written: over the chosen cell, hidden otherwise.
    editor_ = CreateWindowExW(
        0, L"EDIT", L"", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 0, 0, list_, nullptr,
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE)), nullptr);
    Send(editor_, EM_LIMITTEXT, 200);
    // As a child of the list, the editor sends its notifications to the list and not to the window
    // that calls Command. Its keys and its loss of focus are therefore caught in editorKeys.
    SetWindowSubclass(editor_, editorKeys, 0, reinterpret_cast<DWORD_PTR>(this));

    Relabel();
}

// Sets again the texts that depend on the language and are not captions: the hint and the
// accessible names. The constructor ends with it, once list_ and the answers exist.
void PredictionView::Relabel()
{
    using trace_controls::Describe;
    HWND answers = control(TraceGeometry::answers);
    // TRUE keeps the hint in sight while the empty field has the keyboard; with FALSE it would go
    // as soon as the field got focus.
    Send(answers, EM_SETCUEBANNER, TRUE,
         reinterpret_cast<LPARAM>(Translated(Describe(TraceGeometry::answers).hint).c_str()));
    annotations_.SetName(answers, Translate(Describe(TraceGeometry::answers).accessibleName));
    annotations_.SetName(list_, Translate(Describe(TraceGeometry::predicted).accessibleName));
}

// The controls belong to the parent window and may already be destroyed with it, in which case the
// procedures took themselves off at WM_NCDESTROY. Where they still live, leaving the subclass on
// would have them call into a dead object.
PredictionView::~PredictionView()
{
    if (IsWindow(editor_))
        RemoveWindowSubclass(editor_, editorKeys, 0);
    if (IsWindow(list_))
        RemoveWindowSubclass(list_, tableKeys, 0);
}

void PredictionView::Sync()
{
    // The same prediction as before means that its contents changed, not which one is shown: the
    // chosen cell and the text in the answers field stay as they are.
    if (prediction() == shown_) {
        refreshRows();
        return;
    }
    // Another exercise or loop, or predicting anew: its table from the start.
    cancelEditing();
    // The edit was cancelled and not committed above, because prediction() is already the new one
    // and commit would write the old cell's text into it.
    shown_ = prediction();
    row_ = 0;
    column_ = 1;
    SetWindowTextW(control(TraceGeometry::answers),
                   shown_ ? Widen(shown_->AnswersText()).c_str() : L"");
    annotations_.ClearDescription(control(TraceGeometry::answers));
    annotations_.ClearDescription(control(TraceGeometry::check));
    fill();
}

// Takes the Redraw that a browser call returned, so the browser has changed by now. The owner
// redraws before the table does; without the prediction flag the table is left alone.
void PredictionView::request(const TraceBrowser::Redraw &redraw)
{
    redraw_(redraw);
    if (redraw.prediction)
        Sync();
}

// The given font is kept as a bare handle and has to outlive its use here, until the next SetFont.
// markFont_ is pointed at it before the former own font is replaced, so that it does not go on
// naming that one.
void PredictionView::SetFont(const LOGFONTW &face, HFONT font, UINT dpi)
{
    font_ = font;
    markFont_ = font;
    ownMarkFont_ = Font();
    if (!drawsMarks(list_, font)) {
        for (const wchar_t *name : {L"Segoe UI Symbol", L"DejaVu Sans", L"Liberation Sans"}) {
            LOGFONTW other = face;
            lstrcpynW(other.lfFaceName, name, LF_FACESIZE);
            Font candidate(other);
            // Windows puts another face in place of a name it does not have, so the glyphs are
            // tested and not the name. If no candidate has both marks, markFont_ stays the text
            // font.
            if (candidate.get() && drawsMarks(list_, candidate.get())) {
                ownMarkFont_ = std::move(candidate);
                markFont_ = ownMarkFont_.get();
                break;
            }
        }
    }
    dpi_ = dpi;
    Send(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The column widths were measured with the former fonts and DPI, so the columns are built
    // again.
    fill();
}

// After a check the rows are those of its result, which can go beyond the student's: with 3 rows
// written and 5 in the result it gives 5. Code that writes to a cell has to compare with the
// prediction's own RowCount instead.
int PredictionView::rowCount() const
{
    if (!prediction())
        return 0;
    if (const auto &checked = prediction()->Checked())
        return int(checked->rows.size());
    return int(prediction()->RowCount());
}

// The text as the list shows it: after a check, with its mark. Negative indexes are refused before
// the casts, where -1 would turn into a huge unsigned number.
std::wstring PredictionView::cellText(int row, int column) const
{
    if (!prediction() || row < 0 || column < 0)
        return {};
    if (const auto &checked = prediction()->Checked()) {
        if (std::size_t(row) >= checked->rows.size())
            return {};
        const RowMark &marked = checked->rows[std::size_t(row)];
        if (std::size_t(column) >= marked.cells.size())
            return {};
        return Widen(CheckedCellText(marked.cells[std::size_t(column)], marked.pass));
    }
    return Widen(prediction()->Cell(std::size_t(row), std::size_t(column)));
}

// Builds the columns anew for the current prediction and fonts, with drawing off meanwhile so that
// the half-built table is not seen. Without a prediction or a font the list ends up with no
// columns.
void PredictionView::fill()
{
    Send(list_, WM_SETREDRAW, FALSE);
    Send(list_, LVM_SETITEMCOUNT, 0);
    // Column 0 is deleted until the list answers FALSE, which it does when none is left.
    while (Send(list_, LVM_DELETECOLUMN, 0)) {}
    if (prediction() && font_) {
        const std::vector<std::string> &columns = prediction()->Columns();
        // Room for a number of a few digits and its mark, or the heading.
        const int least = int(TextSize(list_, markFont_, L"0000 \u2717").cx);
        const int padding = Scale(16, dpi_);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            std::wstring name = Widen(columns[c]);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            column.pszText = name.data();
            const int heading = int(TextSize(list_, font_, name.c_str()).cx);
            // The first column starts from its heading alone. With a heading of 20, a least width
            // of 50 and a padding of 16, it gets 36 and another column with the same heading 66.
            // FitColumns widens them later where the cells need it.
            column.cx = (c == 0 ? heading : std::max(heading, least)) + padding;
            column.iSubItem = int(c);
            Send(list_, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
        }
    }
    Send(list_, WM_SETREDRAW, TRUE);
    refreshRows();
}

// Columns just grow here: a width falls back when fill builds them again, so the table does not
// jump about as shorter text replaces longer.
void PredictionView::FitColumns()
{
    if (!prediction() || !font_)
        return;
    const int columns = int(prediction()->Columns().size());
    const int padding = Scale(16, dpi_);
    int used = 0;
    for (int c = 0; c < columns; ++c) {
        // As wide as its widest cell, marks and all, whatever was typed.
        int need = 0;
        for (int r = 0; r < rowCount(); ++r)
            need = std::max(need,
                            int(TextSize(list_, markFont_, cellText(r, c).c_str()).cx) + padding);
        int width = int(Send(list_, LVM_GETCOLUMNWIDTH, WPARAM(c)));
        if (c + 1 == columns) {
            // The last one takes the room left.
            RECT client{};
            GetClientRect(list_, &client);
            // With a client width of 400 and 280 used by the columns before it, the last one gets
            // at least 120. If they already use more than the client has, the difference is
            // negative and the cells' own need stands.
            need = std::max(need, int(client.right) - used);
        }
        if (need > width) {
            Send(list_, LVM_SETCOLUMNWIDTH, WPARAM(c), need);
            width = need;
        }
        used += width;
    }
}

// Brings the list in step after the rows or their texts changed. The count is set first, because
// choose then selects a row that the list must already have.
void PredictionView::refreshRows()
{
    Send(list_, LVM_SETITEMCOUNT, WPARAM(rowCount()), LVSICF_NOSCROLL);
    FitColumns();
    InvalidateRect(list_, nullptr, TRUE);
    choose(std::clamp(row_, 0, std::max(rowCount() - 1, 0)), column_);
}

// Moves the chosen cell, pulling what it is given into the table, so callers may pass a step past
// the edge. With 4 rows and 3 columns, (4, 0) becomes row 3, column 1. Column 0 cannot be chosen,
// and an empty table gives row 0.
void PredictionView::choose(int row, int column)
{
    if (!prediction())
        return;
    const int columns = int(prediction()->Columns().size());
    row_ = std::clamp(row, 0, std::max(rowCount() - 1, 0));
    column_ = std::clamp(column, 1, std::max(columns - 1, 1));
    // The row focused and selected, as screen readers follow it.
    LVITEMW state{};
    // The mask names both bits while the state is still 0, so this first message, with -1 for all
    // rows, clears them; the second sets them on the one row.
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    Send(list_, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
    if (rowCount() > 0) {
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        Send(list_, LVM_SETITEMSTATE, WPARAM(row_), reinterpret_cast<LPARAM>(&state));
        Send(list_, LVM_ENSUREVISIBLE, WPARAM(row_), FALSE);
        // And its column, where a narrow table scrolls sideways, as with
        // the text grown beside the code.
        RECT cell{};
        // LVM_GETSUBITEMRECT reads the column from `top` and the kind of rectangle from `left`,
        // then overwrites the same structure with the answer.
        cell.top = column_;
        cell.left = LVIR_BOUNDS;
        RECT client{};
        GetClientRect(list_, &client);
        if (Send(list_, LVM_GETSUBITEMRECT, WPARAM(row_), reinterpret_cast<LPARAM>(&cell))) {
            // In a client 300 wide, a cell from 280 to 360 scrolls by 60. One from 40 to 400 is
            // too wide to fit and scrolls by 40, not 100, so that its beginning stays in sight.
            // One starting at -30 scrolls back by 30.
            const LONG by = cell.right > client.right
                ? std::min(cell.right - client.right, cell.left)
                : std::min(cell.left, LONG(0));
            if (by != 0)
                Send(list_, LVM_SCROLL, WPARAM(by), 0);
        }
    }
    // The highlight is drawn by Notify from row_ and column_, so both the cell left and the cell
    // entered need painting, even within one row.
    InvalidateRect(list_, nullptr, FALSE);
    describe();
}

// After a check, the words of the cell's mark; before it, what the prediction says of a cell being
// written. Empty when the chosen cell lies outside the data, which describe takes as nothing to
// say.
std::string PredictionView::spokenCell() const
{
    if (!prediction())
        return {};
    if (const auto &checked = prediction()->Checked()) {
        if (std::size_t(row_) < checked->rows.size()
            && std::size_t(column_) < checked->rows[std::size_t(row_)].cells.size())
            return checked->rows[std::size_t(row_)].cells[std::size_t(column_)].spoken;
        return {};
    }
    if (std::size_t(column_) >= prediction()->Columns().size())
        return {};
    return prediction()->SaidWhileWriting(std::size_t(row_), std::size_t(column_));
}

void PredictionView::describe()
{
    // The description of the focused row, said as it gets focus; said again
    // as another cell of it is chosen.
    if (describedRow_ > 0)
        annotations_.ClearItemDescription(list_, describedRow_);
    describedRow_ = 0;
    const std::string spoken = spokenCell();
    if (spoken.empty() || rowCount() == 0)
        return;
    // Accessible children count from 1, so row 0 is child 1, and 0 can stand for no described row.
    // The focus event is raised by hand because moving between cells of one row leaves the list's
    // own focus where it was.
    describedRow_ = row_ + 1;
    annotations_.SetItemDescription(list_, describedRow_, spoken);
    if (GetFocus() == list_)
        NotifyWinEvent(EVENT_OBJECT_FOCUS, list_, OBJID_CLIENT, describedRow_);
}

// Tab and Shift+Tab through the cells that can be chosen; needs a prediction. With 4 columns, Tab
// from row 1, column 3 goes to row 2, column 1, and Shift+Tab goes back the same way. Shift+Tab
// from row 0, column 1 stays put.
void PredictionView::next(bool back)
{
    const int columns = int(prediction()->Columns().size());
    int row = row_;
    int column = column_ + (back ? -1 : 1);
    if (column < 1) {
        if (row == 0)
            return;
        --row;
        column = columns - 1;
    } else if (column >= columns) {
        ++row;
        column = 1;
        // Tab from a row's last cell goes on to the next row, added.
        while (std::size_t(row) >= prediction()->RowCount())
            request(browser_.AddRow());
        refreshRows();
    }
    choose(row, column);
}

// Opens the editor over the chosen cell. With `keepText` it starts from the cell's present text
// and `typed` is ignored; otherwise `typed` replaces that text, and an empty one starts the cell
// afresh.
void PredictionView::beginEditing(const std::wstring &typed, bool keepText)
{
    if (!prediction() || rowCount() == 0)
        return;
    // A row the run had beyond the student's: the rows up to it added.
    while (std::size_t(row_) >= prediction()->RowCount())
        request(browser_.AddRow());
    // Read from the prediction and not through cellText, which after a check would put the mark
    // into the text being edited.
    const std::wstring start
        = keepText ? Widen(prediction()->Cell(std::size_t(row_), std::size_t(column_))) : typed;
    // Scrolled into view before its rectangle is asked for; the other way round, the editor would
    // lie where the row was.
    Send(list_, LVM_ENSUREVISIBLE, WPARAM(row_), FALSE);
    RECT cell{};
    cell.top = column_;
    cell.left = LVIR_BOUNDS;
    Send(list_, LVM_GETSUBITEMRECT, WPARAM(row_), reinterpret_cast<LPARAM>(&cell));
    editing_ = true;
    SetWindowTextW(editor_, start.c_str());
    MoveWindow(editor_, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, TRUE);
    ShowWindow(editor_, SW_SHOW);
    SetFocus(editor_);
    // The caret goes after the text, so that when a typed 7 opened the cell, the next digit
    // follows it.
    Send(editor_, EM_SETSEL, WPARAM(start.size()), LPARAM(start.size()));
    annotations_.SetName(editor_, spokenCell());
}

// Closes the editor and keeps its text. True means that an edit was open, even if its text was
// unchanged; callers move on to another cell only then.
bool PredictionView::commit()
{
    if (!editing_)
        return false;
    // Cleared before the focus moves: SetFocus sends the editor WM_KILLFOCUS, which calls commit
    // again, and that inner call must find nothing to do.
    editing_ = false;
    const std::string text = Narrow(TextOf(editor_));
    // Focus goes to the list only if the editor still has it. When the user has clicked elsewhere,
    // the control clicked keeps the keyboard.
    if (GetFocus() == editor_)
        SetFocus(list_);
    ShowWindow(editor_, SW_HIDE);
    // Text that was not changed makes no request, so opening and closing a cell leaves the check's
    // summary on its button.
    if (prediction() && text != prediction()->Cell(std::size_t(row_), std::size_t(column_))) {
        annotations_.ClearDescription(control(TraceGeometry::check));
        request(browser_.SetCell(std::size_t(row_), std::size_t(column_), text));
        refreshRows();
    } else {
        describe();
    }
    return true;
}

// Closes the editor and drops its text. As in commit, editing_ is cleared first; otherwise the
// loss of focus would commit what is being given up.
void PredictionView::cancelEditing()
{
    if (!editing_)
        return;
    editing_ = false;
    if (GetFocus() == editor_)
        SetFocus(list_);
    ShowWindow(editor_, SW_HIDE);
}

bool PredictionView::giveAnswers()
{
    if (!prediction())
        return false;
    const TraceBrowser::Redraw redraw
        = browser_.GiveAnswers(Narrow(TextOf(control(TraceGeometry::answers))));
    // A redraw of the state alone is a refusal, even if earlier answers still stand, which is why
    // HasAnswers is not enough. No redraw at all means the same answers again, as when leaving the
    // field took them and Check then gives them once more.
    const bool taken = prediction()->HasAnswers()
        && (redraw.prediction || !redraw.state); // taken now, or the same again
    // A refusal is heard where the keyboard stays.
    if (taken)
        annotations_.ClearDescription(control(TraceGeometry::answers));
    else
        annotations_.SetDescription(control(TraceGeometry::answers), browser_.State());
    // Set before request, whose Sync keeps the chosen cell when the prediction is still the same
    // object.
    if (redraw.prediction) {
        row_ = 0;
        column_ = 1;
        annotations_.ClearDescription(control(TraceGeometry::check));
    }
    request(redraw);
    return taken;
}

void PredictionView::newAnswers()
{
    cancelEditing();
    const TraceBrowser::Redraw redraw = browser_.NewAnswers();
    if (redraw.prediction) {
        // Written here because Sync fills the answers field just when the prediction itself is
        // another one.
        SetWindowTextW(control(TraceGeometry::answers), Widen(prediction()->AnswersText()).c_str());
        annotations_.ClearDescription(control(TraceGeometry::answers));
        annotations_.ClearDescription(control(TraceGeometry::check));
        row_ = 0;
        column_ = 1;
    }
    request(redraw);
}

// The open cell is committed first so that it counts in the check. Answers that are refused end it
// there, with the reason left on the answers field, and no summary is set unless the browser has a
// result.
void PredictionView::check()
{
    commit();
    if (!giveAnswers())
        return;
    request(browser_.Check());
    if (!prediction()->Checked())
        return;
    // Heard where the keyboard is: on Check, which the key or the click
    // pressed.
    HWND button = control(TraceGeometry::check);
    annotations_.SetDescription(button, prediction()->Checked()->summary);
    if (GetFocus() == button)
        NotifyWinEvent(EVENT_OBJECT_FOCUS, button, OBJID_CLIENT, CHILDID_SELF);
}

// The edit is dropped first, since its cell may be in the row that goes. If the chosen row goes,
// refreshRows moves the choice to the last one left.
void PredictionView::removeLastRow()
{
    cancelEditing();
    annotations_.ClearDescription(control(TraceGeometry::check));
    request(browser_.RemoveLastRow());
}

// True tells the caller that the command was dealt with, whatever its notification. The ids not
// listed, showTrace among them, and Enter outside the answers field give false and are left to the
// caller.
bool PredictionView::Command(int id, int notification)
{
    if (!prediction())
        return false;
    switch (id) {
    case TraceGeometry::answers:
        // Checked as soon as the keyboard leaves them.
        if (notification == EN_KILLFOCUS)
            giveAnswers();
        return true;
    case TraceGeometry::newAnswers:
        if (notification == BN_CLICKED)
            newAnswers();
        return true;
    case TraceGeometry::check:
        if (notification == BN_CLICKED)
            check();
        return true;
    case TraceGeometry::removeRow:
        if (notification == BN_CLICKED)
            removeLastRow();
        return true;
    case IDOK: {
        // Enter in the answers takes them and goes on to the first cell.
        HWND focused = GetFocus();
        if (focused == control(TraceGeometry::answers)) {
            if (giveAnswers()) {
                SetFocus(list_);
                choose(0, 1);
            }
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Handles what the list sends its parent; `result` is the value to return for the message, which
// matters for the custom drawing.
bool PredictionView::Notify(const NMHDR &header, LRESULT &result)
{
    if (header.hwndFrom != list_)
        return false;
    result = 0;
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        auto &item = reinterpret_cast<NMLVDISPINFOW &>(const_cast<NMHDR &>(header)).item;
        // The buffer is the list's own, cchTextMax characters long; lstrcpynW cuts a longer text
        // and still ends it with a null.
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0)
            lstrcpynW(item.pszText, cellText(item.iItem, item.iSubItem).c_str(), item.cchTextMax);
        break;
    }
    case NM_CLICK:
    case NM_DBLCLK: {
        const auto &activated = reinterpret_cast<const NMITEMACTIVATE &>(header);
        LVHITTESTINFO hit{};
        hit.pt = activated.ptAction;
        if (Send(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) >= 0
            && hit.iItem >= 0) {
            choose(hit.iItem, hit.iSubItem);
            // On a double click rowChosen_ is asked first, and a true answer means the row was
            // taken and no edit opens. Editable is asked about the column really hit, since choose
            // has moved a hit in column 0 to column 1.
            if (header.code == NM_DBLCLK && !(rowChosen_ && rowChosen_(std::size_t(hit.iItem)))
                && Prediction::Editable(std::size_t(hit.iSubItem)))
                beginEditing({}, true);
        }
        break;
    }
    case NM_SETFOCUS:
    case NM_KILLFOCUS:
        InvalidateRect(list_, nullptr, FALSE);
        if (header.code == NM_SETFOCUS)
            describe();
        break;
    case NM_CUSTOMDRAW: {
        auto &draw = reinterpret_cast<NMLVCUSTOMDRAW &>(const_cast<NMHDR &>(header));
        switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            // Each stage has to ask for the next: the whole list for its rows, and each row for
            // its cells. Without these results the cell stage below would not come.
            result = CDRF_NOTIFYITEMDRAW;
            break;
        case CDDS_ITEMPREPAINT:
            // The chosen cell is drawn below, not the whole row.
            draw.nmcd.uItemState &= ~UINT(CDIS_SELECTED | CDIS_FOCUS);
            result = CDRF_NOTIFYSUBITEMDRAW;
            break;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const int row = int(draw.nmcd.dwItemSpec);
            const int column = draw.iSubItem;
            draw.nmcd.uItemState &= ~UINT(CDIS_SELECTED | CDIS_FOCUS);
            bool marked = false;
            bool wrong = false;
            if (const std::optional<CheckResult> *checked
                = prediction() ? &prediction()->Checked() : nullptr;
                checked && *checked && std::size_t(row) < (*checked)->rows.size()
                && std::size_t(column) < (*checked)->rows[std::size_t(row)].cells.size()) {
                const CellMark &cell
                    = (*checked)->rows[std::size_t(row)].cells[std::size_t(column)];
                marked = cell.counted;
                wrong = cell.counted && !cell.right;
            }
            int text = COLOR_WINDOWTEXT;
            int back = COLOR_WINDOW;
            // The chosen cell's colours win over those of a wrong one, whose mark still tells it.
            // Focus in the editor counts as the table's, so the cell keeps its highlight while it
            // is written.
            if (row == row_ && column == column_) {
                const bool focused = GetFocus() == list_ || GetFocus() == editor_;
                text = focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT;
                back = focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
            } else if (wrong) {
                // Beside its ✗, in the colours of a note.
                text = COLOR_INFOTEXT;
                back = COLOR_INFOBK;
            }
            draw.clrText = GetSysColor(text);
            draw.clrTextBk = GetSysColor(back);
            SelectObject(draw.nmcd.hdc, marked ? markFont_ : font_);
            // Tells the list that a font was selected into the device context, so that it draws
            // the cell with that one.
            result = CDRF_NEWFONT;
            break;
        }
        default:
            result = CDRF_DODEFAULT;
        }
        break;
    }
    default:
        break;
    }
    return true;
}

// The table's keyboard, ahead of the list's own handling: a key answered with 0 does not reach the
// list, and one that breaks out of the switch does. The arrows simply pass the next place to
// choose, which keeps it within the table.
LRESULT CALLBACK PredictionView::tableKeys(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR view)
{
    auto &self = *reinterpret_cast<PredictionView *>(view);
    switch (message) {
    case WM_GETDLGCODE: {
        // Tab moves between the cells (Ctrl+Tab leaves the table), Enter
        // writes the chosen one.
        const auto *keyMessage = reinterpret_cast<const MSG *>(lParam);
        LRESULT code
            = DefSubclassProc(list, message, wParam, lParam) | DLGC_WANTARROWS | DLGC_WANTCHARS;
        // All keys are claimed just for Enter and for Tab without Ctrl, so the dialog keyboard
        // still gets the others, Escape among them. lParam is null when the question is not about
        // a certain message.
        if (keyMessage && keyMessage->message == WM_KEYDOWN
            && (keyMessage->wParam == VK_RETURN
                || (keyMessage->wParam == VK_TAB && !held(VK_CONTROL))))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN:
        if (!self.prediction())
            break;
        switch (wParam) {
        case VK_LEFT:
            self.choose(self.row_, self.column_ - 1);
            return 0;
        case VK_RIGHT:
            self.choose(self.row_, self.column_ + 1);
            return 0;
        case VK_UP:
            self.choose(self.row_ - 1, self.column_);
            return 0;
        case VK_DOWN:
            self.choose(self.row_ + 1, self.column_);
            return 0;
        case VK_HOME:
            self.choose(held(VK_CONTROL) ? 0 : self.row_, 1);
            return 0;
        case VK_END:
            // With no rows this passes -1, which choose turns into 0.
            self.choose(held(VK_CONTROL) ? self.rowCount() - 1 : self.row_,
                        int(self.prediction()->Columns().size()) - 1);
            return 0;
        case VK_TAB:
            if (held(VK_CONTROL))
                break;
            // Shift+Tab from the first cell leaves the table backwards.
            if (held(VK_SHIFT) && self.row_ == 0 && self.column_ == 1)
                Send(self.window_, WM_NEXTDLGCTL, 1, FALSE);
            else
                self.next(held(VK_SHIFT));
            return 0;
        case VK_RETURN:
            // Enter offers the row to rowChosen_ first and edits when it is not taken; F2 edits
            // without asking.
            if (self.rowChosen_ && self.rowChosen_(std::size_t(self.row_)))
                return 0;
            self.beginEditing({}, true);
            return 0;
        case VK_F2:
            self.beginEditing({}, true);
            return 0;
        case VK_DELETE:
            if (held(VK_CONTROL)) {
                self.removeLastRow();
            } else if (std::size_t(self.row_) < self.prediction()->RowCount()) {
                self.request(
                    self.browser_.SetCell(std::size_t(self.row_), std::size_t(self.column_), {}));
                self.refreshRows();
            }
            return 0;
        case VK_BACK:
            self.beginEditing({}, false);
            return 0;
        }
        break;
    case WM_CHAR:
        // Typing into a cell starts writing it.
        if (self.prediction() && wParam >= L' ' && wParam != 0x7F) {
            self.beginEditing(std::wstring(1, wchar_t(wParam)), false);
            return 0;
        }
        if (wParam == L'\t' || wParam == L'\r' || wParam == L'\b')
            return 0;
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(list, tableKeys, 0);
        break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

LRESULT CALLBACK PredictionView::editorKeys(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR view)
{
    auto &self = *reinterpret_cast<PredictionView *>(view);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_RETURN:
            self.commit();
            return 0;
        case VK_TAB:
            if (self.commit())
                self.next(held(VK_SHIFT));
            return 0;
        case VK_ESCAPE:
            self.cancelEditing();
            return 0;
        case VK_UP:
        case VK_DOWN:
            if (self.commit())
                self.choose(self.row_ + (wParam == VK_UP ? -1 : 1), self.column_);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == L'\t' || wParam == L'\r' || wParam == L'\n' || wParam == 0x1B)
            return 0;
        break;
    case WM_KILLFOCUS:
        self.commit();
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, editorKeys, 0);
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace tarvelo::win32
