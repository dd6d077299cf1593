#include "trace_window.h"

#include "annotations.h"
#include "box_layout.h"
#include "boxes.h"
#include "captions.h"
#include "clipboard.h"
#include "code_editor.h"
#include "controls.h"
#include "dialog_window.h"
#include "dpi.h"
#include "form_layout.h"
#include "own_code.h"
#include "run_control.h"
#include "text_control.h"
#include "text_size.h"
#include "text_size_menu.h"
#include "trace_text.h"
#include "wide_text.h"
#include "window_frame.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tarvelo::win32 {

namespace {

constexpr wchar_t className[] = L"TarveloLoopTrace";

// How short a user may make it, in pixels at 96 DPI.
constexpr int leastHeight = 400;

// The longest code that may be typed, far beyond an exercise's.
constexpr WPARAM longestCode = 1 << 20;

// Posted to take the keyboard back from the main window after a dialog.
constexpr UINT takeKeyboardBack = WM_APP + 1;
// How long after a dialog closes the system may still hand the keyboard to
// the main window on its own, in milliseconds.
constexpr ULONGLONG dialogAftermath = 1000;

// Whether `message` is the student doing something: a key or a button
// pressed, not one let go.
bool isUserAction(const MSG &message)
{
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

// The messages of a modal box's own loop come here first (WH_MSGFILTER), so
// that the trace window keeps its keyboard while a prompt waits.
thread_local TraceWindow *filtering = nullptr;

// Whether `font` draws the sign that marks the line of the step.
bool hasMark(HWND window, HFONT font)
{
    WORD glyph = 0;
    const WindowDC dc(window, font);
    const DWORD found
        = GetGlyphIndicesW(dc.get(), L"\u25BA", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    return found == 1 && glyph != 0xFFFF;
}

using Control = TraceBrowser::Control;
using trace_controls::Describe;
using trace_controls::Kind;

// The browser's keys as an accelerator table's rows.
ACCEL acceleratorOf(const TraceBrowser::Shortcut &shortcut)
{
    using Key = TraceBrowser::Key;
    const BYTE modifier = shortcut.modifier == TraceBrowser::Modifier::alt ? FALT : FCONTROL;
    const WORD key = shortcut.key == Key::left ? VK_LEFT
        : shortcut.key == Key::right           ? VK_RIGHT
                                               : 'C';
    return {BYTE(FVIRTKEY | modifier), key, WORD(shortcut.button)};
}

// The code view's text as the browser gives it, lines ending in LF, from
// the EDIT's, which breaks them at CR LF.
std::string codeViewText(HWND edit)
{
    return WithLf(Narrow(TextOf(edit)));
}

// Sets `window`'s text where it differs: a STATIC given its text again is
// drawn again, which flickers, and the heading's and the state's fit would be
// measured anew.
bool setChangedText(HWND window, const std::wstring &text)
{
    if (TextOf(window) == text)
        return false;
    SetWindowTextW(window, text.c_str());
    return true;
}

} // namespace

TraceWindow::TraceWindow(HWND owner, Annotations &annotations, CodeSession &session)
    : owner_(owner), annotations_(annotations), browser_(session)
{
    auto *instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    RegisterWindowClass(instance, className, RouteMessages<TraceWindow>);
    CreateWindowExW(0, className, Translated(trace_text::windowTitle).c_str(),
                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance, this);
    if (!hwnd_)
        return;
    addMenus();
    files_ = std::make_unique<FileCommands>(hwnd_, browser_, seams_);
    createControls();
    SetWindowSubclass(control(code), followCode, 0, reinterpret_cast<DWORD_PTR>(this));
    browser_.OnTraceChanged([this] { fill(); });
    applyDpi(GetDpiForWindow(hwnd_));

    std::vector<ACCEL> keys(TraceBrowser::shortcuts.size());
    std::transform(TraceBrowser::shortcuts.begin(), TraceBrowser::shortcuts.end(), keys.begin(),
                   acceleratorOf);
    const std::array<ACCEL, 5> fileKeys = FileKeys();
    keys.insert(keys.end(), fileKeys.begin(), fileKeys.end());
    const auto sizeKeys = TextSizeKeys();
    keys.insert(keys.end(), sizeKeys.begin(), sizeKeys.end());
    keys_ = CreateAcceleratorTableW(keys.data(), int(keys.size()));
    filtering = this;
    filter_ = SetWindowsHookExW(WH_MSGFILTER, filterMessage, nullptr, GetCurrentThreadId());
}

TraceWindow::~TraceWindow()
{
    if (filter_)
        UnhookWindowsHookEx(filter_);
    if (filtering == this)
        filtering = nullptr;
    if (keys_)
        DestroyAcceleratorTable(keys_);
    if (hwnd_)
        DestroyWindow(hwnd_);
}

void TraceWindow::createControls()
{
    // In the table's order, each label just before what it names; the
    // prediction page's are PredictionView's.
    for (const trace_controls::Description &made : trace_controls::descriptions)
        if (trace_controls::Shows(trace_controls::Page::trace, made.page))
            createControl(made.id);
    prediction_ = std::make_unique<PredictionView>(
        hwnd_, annotations_, browser_,
        [this](const TraceBrowser::Redraw &redraw) { this->redraw(redraw); });
    prediction_->OnRowChosen([this](std::size_t row) {
        if (!browser_.ShowCheckedRow(row))
            return false;
        showStep();
        SetFocus(control(steps));
        return true;
    });

    auto *instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd_, GWLP_HINSTANCE));
    tips_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                            nullptr, instance, nullptr);
    for (const trace_controls::Description &made : trace_controls::descriptions) {
        if (made.hint.empty() || made.kind == Kind::field
            || !trace_controls::Shows(trace_controls::Page::trace, made.page))
            continue;
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(control(made.id));
        tool.lpszText = const_cast<wchar_t *>(L"");
        Send(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    nameControls();
}

void TraceWindow::addMenus()
{
    AddFileMenu(hwnd_);
    // View, beside File: the text size, which the main window keeps for both.
    HMENU view = CreatePopupMenu();
    AppendTextSizeCommands(view);
    AppendMenuW(GetMenu(hwnd_), MF_POPUP, reinterpret_cast<UINT_PTR>(view),
                Translated(layout::viewMenu).c_str());
    DrawMenuBar(hwnd_);
}

void TraceWindow::nameControls()
{
    for (const trace_controls::Description &made : trace_controls::descriptions) {
        if (!trace_controls::Shows(trace_controls::Page::trace, made.page))
            continue;
        if (!made.accessibleName.empty())
            annotations_.SetName(control(made.id), Translate(made.accessibleName));
        if (made.hint.empty())
            continue;
        std::wstring hint = Translated(made.hint);
        if (made.kind == Kind::field) {
            Send(control(made.id), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(hint.c_str()));
            continue;
        }
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(control(made.id));
        tool.lpszText = hint.data();
        Send(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void TraceWindow::Relabel()
{
    SetWindowTextW(hwnd_, Translated(trace_text::windowTitle).c_str());
    win32::Relabel(hwnd_);
    nameControls();
    prediction_->Relabel();
    HMENU old = GetMenu(hwnd_);
    addMenus();
    DestroyMenu(old);
    menus_.Apply(hwnd_, text_size::Zoom(textStep_));
    fillExercises();
    fill();
}

void TraceWindow::createControl(Id id)
{
    const trace_controls::Description &made = Describe(id);
    const auto add = [&](const wchar_t *type, DWORD style, DWORD extended = 0) {
        return CreateCaptioned(hwnd_, id, type, made.caption,
                               style | (made.takesKeyboard ? WS_TABSTOP : 0), extended);
    };
    // Labels wrap where a narrow column has no room for them on one line, a
    // word longer than the line too.
    const DWORD wraps = SS_LEFT | SS_EDITCONTROL;
    switch (made.kind) {
    case Kind::heading:
    case Kind::note:
        add(L"STATIC", wraps | SS_NOPREFIX);
        break;
    case Kind::label:
        // Drawn here, in the dialog font with the mark in the code's font
        // where the dialog font has no such sign (Wine's Tahoma).
        add(L"STATIC", id == codeLabel ? SS_LEFT | SS_OWNERDRAW : wraps);
        break;
    case Kind::unseenLabel:
        ShowWindow(add(L"STATIC", wraps | SS_NOPREFIX), SW_HIDE);
        break;
    case Kind::steps:
        add(L"LISTBOX", WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
            WS_EX_CLIENTEDGE);
        break;
    // The step in full and its variables scroll where large text leaves
    // them too little room.
    case Kind::reading:
        KeepDialogKeys(add(L"EDIT", ES_MULTILINE | ES_READONLY | WS_VSCROLL));
        break;
    // A caption wraps where a narrow column has no room for it on one line.
    case Kind::button:
        add(L"BUTTON", BS_PUSHBUTTON | BS_MULTILINE);
        break;
    // A toggle checked from the browser's state rather than by itself: Enter
    // on it clicks without checking, and would leave an automatic check box
    // out of step.
    case Kind::toggle:
        add(L"BUTTON", BS_CHECKBOX | BS_PUSHLIKE | BS_MULTILINE);
        break;
    case Kind::field:
        Send(add(L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE), EM_LIMITTEXT, 32);
        break;
    case Kind::dropDown:
        add(L"COMBOBOX", WS_VSCROLL | CBS_DROPDOWNLIST);
        break;
    case Kind::table:
        table_ = std::make_unique<TraceTableView>(hwnd_, id, browser_);
        break;
    case Kind::code: {
        // Enter makes a new line once it can be edited (KeepDialogKeys).
        HWND edit = add(L"EDIT",
                        WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL
                            | ES_AUTOHSCROLL | ES_NOHIDESEL | ES_WANTRETURN,
                        WS_EX_CLIENTEDGE);
        KeepDialogKeys(edit);
        IndentAsCodeEditorsDo(edit);
        Send(edit, EM_SETLIMITTEXT, longestCode);
        break;
    }
    case Kind::lineNumbers:
        ShowWindow(add(L"STATIC", SS_OWNERDRAW), SW_HIDE);
        break;
    }
}

void TraceWindow::applyDpi(UINT dpi)
{
    dpi_ = dpi;
    // Everything grows with the text, as a browser's zoom has it.
    menus_.Apply(hwnd_, text_size::Zoom(textStep_));
    LOGFONTW font = Zoomed(MessageFont(dpi), text_size::Zoom(textStep_));
    font_ = Font(font);
    LOGFONTW bold = font;
    bold.lfWeight = FW_BOLD;
    bold.lfHeight = bold.lfHeight * 5 / 4;
    headingFont_ = Font(bold);
    // Consolas where there is one, else the fixed-pitch face Windows picks.
    LOGFONTW fixed = font;
    fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynW(fixed.lfFaceName, L"Consolas", LF_FACESIZE);
    markCodeFont_ = Font(fixed);
    codeFont_ = Font(fixed);
    const LOGFONTW text = font;
    textFont_ = Font(text);

    markFont_ = hasMark(hwnd_, font_.get()) ? font_.get() : markCodeFont_.get();
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        HFONT chosen = id == heading ? headingFont_.get()
            : id == code             ? codeFont_.get()
            : id == steps || id == currentStep || id == variables || id == table || id == predicted
            ? textFont_.get()
            : font_.get();
        Send(child, WM_SETFONT, reinterpret_cast<WPARAM>(chosen), FALSE);
    }
    if (prediction_)
        prediction_->SetFont(text, textFont_.get(), dpi);
    // The list's rows as high as its font's, which changes with the DPI.
    Send(control(steps), LB_SETITEMHEIGHT, 0, MetricsOf(hwnd_, textFont_.get()).tmHeight);
    layOut();
    // Filled again for the new font's widths, at the step that was shown.
    fill();
}

void TraceWindow::Show()
{
    if (!hwnd_)
        return;
    if (!placed_)
        Place(ToScreenRect(WorkArea(owner_)));
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
}

void TraceWindow::Place(const ScreenRect &work)
{
    if (!hwnd_)
        return;
    placed_ = true;
    workArea_ = work;
    const ScreenRect owner = ToScreenRect(VisibleFrame(owner_));
    const SideBySide placed = FirstFrame(owner, work);
    // The main window keeps its size; it moves only where the rule says.
    if (placed.window != owner)
        SetVisibleFrame(owner_, placed.window, SWP_NOSIZE);
    SetVisibleFrame(hwnd_, placed.beside);
}

void TraceWindow::SetTextStep(int step)
{
    if (!hwnd_ || step == textStep_)
        return;
    textStep_ = step;
    files_->SetZoom(text_size::Zoom(step));
    applyDpi(dpi_);
    // Its size may stay as it was, which draws nothing anew by itself.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if (!Shown())
        placed_ = false;
}

SideBySide TraceWindow::FirstFrame(const ScreenRect &owner, const ScreenRect &work)
{
    // Sized first, so that the invisible borders Windows adds are known; as
    // large as the text wants, up to the work area.
    const ScreenSize wanted = text_size::Grown(
        {Scale(TraceBrowser::wantedWidth, dpi_), Scale(TraceBrowser::wantedHeight, dpi_)},
        textStep_, {work.width, work.height});
    SetWindowPos(hwnd_, nullptr, 0, 0, wanted.width, wanted.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const ScreenRect frame = ToScreenRect(VisibleFrame(hwnd_));
    const SIZE box = PromptFrameSize(owner_, text_size::Zoom(textStep_), work);
    return PlaceSideBySide(owner, {frame.width, frame.height, Narrowest(), Shortest()},
                           {int(box.cx), int(box.cy)}, work);
}

int TraceWindow::Narrowest() const
{
    return int(leastFrame().cx);
}

int TraceWindow::Shortest() const
{
    return int(leastFrame().cy);
}

SIZE TraceWindow::leastFrame() const
{
    // Never smaller than Windows lets it be, so that it stays on the screen;
    // the invisible borders are no part of what is seen.
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    const RECT frame = VisibleFrame(hwnd_);
    const SIZE least = leastSize();
    const LONG lessWide = (outer.right - outer.left) - (frame.right - frame.left);
    const LONG lessTall = (outer.bottom - outer.top) - (frame.bottom - frame.top);
    return {std::max(LONG(Scale(TraceBrowser::narrowest, dpi_)), least.cx - lessWide),
            std::max(LONG(Scale(TraceBrowser::shortest, dpi_)), least.cy - lessTall)};
}

SIZE TraceWindow::leastSize() const
{
    RECT least{0, 0, leastWidth_, Scale(leastHeight, dpi_)};
    const DWORD style = DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)) & ~DWORD(WS_VSCROLL);
    AdjustWindowRectExForDpi(&least, style, FALSE, 0, dpi_);
    SIZE size{least.right - least.left, least.bottom - least.top};
    if (leastHeight_ > 0) {
        // With the text grown, the room the code's lines need below the
        // menu bar as it is.
        RECT outer{};
        RECT client{};
        GetWindowRect(hwnd_, &outer);
        GetClientRect(hwnd_, &client);
        size.cy
            = std::max(size.cy, LONG(leastHeight_) + (outer.bottom - outer.top) - client.bottom);
    }
    if (textStep_ == text_size::normalStep)
        return size;
    // Never more than the work area it was placed on has, large as the text
    // may be: the rows of controls flow onto more rows then.
    const ScreenRect work = workArea_ ? *workArea_ : ToScreenRect(WorkArea(hwnd_));
    return {std::min(size.cx, LONG(work.width)), std::min(size.cy, LONG(work.height))};
}

bool TraceWindow::handling(const MSG &message) const
{
    return handling_ && handling_->hwnd == message.hwnd && handling_->message == message.message
        && handling_->wParam == message.wParam && handling_->lParam == message.lParam
        && handling_->time == message.time;
}

int TraceWindow::CurrentStep() const
{
    return browser_.Step() ? int(*browser_.Step()) : -1;
}

void TraceWindow::ShowStep(int step)
{
    if (!hwnd_ || step < 0)
        return;
    browser_.ShowStep(std::size_t(step));
    showStep();
}

bool TraceWindow::HandleMessage(MSG &message)
{
    // The student's own move from here on decides where the keyboard goes.
    if (isUserAction(message))
        keyboardBackUntil_ = 0;
    // A box opened meanwhile hands the filter messages of its own.
    const std::optional<MSG> outer = std::exchange(handling_, message);
    const bool handled = HandleDialogKeys(hwnd_, keys_, message);
    handling_ = outer;
    // Tab or an access key may have gone to a control scrolled out of sight.
    if (handled)
        followFocus();
    return handled;
}

LRESULT CALLBACK TraceWindow::filterMessage(int source, WPARAM wParam, LPARAM lParam)
{
    // IsDialogMessageW hands the filter the message it is handling for this
    // window: left alone, Wine calls the filter within itself as deep as
    // hooks go (25), and every message to the window, each key typed too,
    // was handled 26 times over.
    MSG &message = *reinterpret_cast<MSG *>(lParam);
    if (source == MSGF_DIALOGBOX && filtering && !filtering->handling(message)
        && filtering->HandleMessage(message))
        return TRUE;
    return CallNextHookEx(nullptr, source, wParam, lParam);
}

LRESULT TraceWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (LRESULT result = 0; menus_.Handle(hwnd_, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        followFocus();
        return 0;
    case WM_DRAWITEM: {
        const auto &item = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (item.CtlID == UINT(codeLines)) {
            drawCodeLines(item);
            return TRUE;
        }
        if (item.CtlID == UINT(codeLabel)) {
            drawCodeLabel(item);
            return TRUE;
        }
        break;
    }
    case WM_NOTIFY: {
        if (reinterpret_cast<const NMHDR *>(lParam)->code == NM_SETFOCUS)
            followFocus();
        LRESULT result = 0;
        if (prediction_ && prediction_->Notify(*reinterpret_cast<const NMHDR *>(lParam), result))
            return result;
        // A row of the table, chosen with Enter or a double click, goes to its pass.
        if (const int row = table_->Notify(*reinterpret_cast<const NMHDR *>(lParam)); row >= 0) {
            browser_.ShowRow(row);
            showStep();
        }
        return 0;
    }
    case DM_GETDEFID:
        return FocusedButtonAsDefault(hwnd_);
    case WM_NEXTDLGCTL:
        MoveFocusAsDialogsDo(hwnd_, wParam, lParam);
        followFocus();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            KeepFocusedControl(hwnd_, focus_);
            // A window manager may give the main window the keyboard as a
            // dialog of this one closes (openbox under Wine does): taken
            // back, once the main window has it.
            if (reinterpret_cast<HWND>(lParam) == owner_ && GetTickCount64() < keyboardBackUntil_)
                PostMessageW(hwnd_, takeKeyboardBack, 0, 0);
        } else
            SetFocus(focus_ && IsChild(hwnd_, focus_) && IsWindowVisible(focus_)
                         ? focus_
                         : control(predicting_ ? answers : steps));
        return 0;
    case takeKeyboardBack:
        if (GetTickCount64() < keyboardBackUntil_ && Shown() && GetActiveWindow() == owner_) {
            keyboardBackUntil_ = 0;
            SetActiveWindow(hwnd_);
        }
        return 0;
    case WM_CTLCOLORSTATIC: {
        // The code and the variables are text to read.
        const auto from = reinterpret_cast<HWND>(lParam);
        if (from == control(code) || from == control(variables))
            return ReadOnlyTextColours(wParam);
        break;
    }
    case WM_TIMER:
        if (wParam == typingTimer) {
            TakeTypedCode();
            return 0;
        }
        if (wParam == keepTimer) {
            KillTimer(hwnd_, keepTimer);
            TakeTypedCode();
            browser_.Session().KeepUnsaved();
            return 0;
        }
        break;
    case WM_SIZE:
        layOut();
        return 0;
    case WM_VSCROLL:
        scrolled(wParam);
        return 0;
    case WM_MOUSEWHEEL:
        // What the controls do not scroll themselves scrolls the column.
        if (columnScrolls()) {
            const int line = int(MetricsOf(hwnd_, textFont_.get()).tmHeight);
            scrollColumn(columnScroll_ - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * line / WHEEL_DELTA);
            return 0;
        }
        break;
    case WM_GETMINMAXINFO: {
        const SIZE least = leastSize();
        reinterpret_cast<MINMAXINFO *>(lParam)->ptMinTrackSize = {least.cx, least.cy};
        return 0;
    }
    case WM_DPICHANGED: {
        applyDpi(HIWORD(wParam));
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETNONCLIENTMETRICS)
            applyDpi(dpi_);
        break;
    case WM_CLOSE:
        // Hidden, not destroyed: a run may still be recording into its trace.
        ShowWindow(hwnd_, SW_HIDE);
        return 0;
    case WM_DESTROY:
        for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            annotations_.ClearAll(child);
        return 0;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

TraceMetrics TraceWindow::metrics() const
{
    RECT client{};
    GetClientRect(hwnd_, &client);
    TraceMetrics m;
    m.step = textStep_;
    // The layout makes room for the scroll bar itself where it needs one.
    m.scrollBarWidth = GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_);
    m.width = client.right + (columnScrolls() ? m.scrollBarWidth : 0);
    m.height = client.bottom;
    m.columnScroll = columnScroll_;
    m.dpi = dpi_;
    m.line = int(MetricsOf(hwnd_, font_.get()).tmHeight);
    m.textLine = int(MetricsOf(hwnd_, textFont_.get()).tmHeight);
    const TEXTMETRICW codeMetrics = MetricsOf(hwnd_, codeFont_.get());
    m.codeLine = int(codeMetrics.tmHeight);
    // A character of the code as wide as 40 of them take, rounded up, so
    // that 40 of them fit where the layout makes room for them.
    const int forty = int(TextSize(hwnd_, codeFont_.get(), std::wstring(40, L'0').c_str()).cx);
    m.codeCharWidth = std::max(int(codeMetrics.tmAveCharWidth), (forty + 39) / 40);
    // A view's frame, its margins, and the scroll bars it may show; an
    // EDIT keeps a pixel more clear inside its margins.
    const LRESULT margins = Send(control(Id::code), EM_GETMARGINS);
    m.viewFrame = {2 * GetSystemMetricsForDpi(SM_CXEDGE, dpi_) + LOWORD(margins) + HIWORD(margins)
                       + GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_) + Scale(2, dpi_),
                   2 * GetSystemMetricsForDpi(SM_CYEDGE, dpi_)
                       + GetSystemMetricsForDpi(SM_CYHSCROLL, dpi_) + Scale(2, dpi_)};
    m.wrappedLines = [this](Id id, int width) {
        return wrappedLines(id, width);
    };
    m.headingLine = int(MetricsOf(hwnd_, headingFont_.get()).tmHeight);
    // A drop-down list is as high as its font makes it, whatever it is given.
    RECT box{};
    GetWindowRect(control(loops), &box);
    m.comboHeight = box.bottom - box.top;
    for (Id id : {back, forward, startOfPass, endOfPass, endOfLoop, passLabel, goToPass, copy,
                  loopLabel, editCode, restore, run})
        m.textWidth(id) = int(TextSize(hwnd_, font_.get(), TextOf(control(id)).c_str()).cx);
    for (Id id :
         {exerciseLabel, predict, answersLabel, newAnswers, check, showTrace, removeRow, state})
        m.textWidth(id) = int(TextSize(hwnd_, font_.get(), TextOf(control(id)).c_str()).cx);
    m.textWidth(heading)
        = int(TextSize(hwnd_, headingFont_.get(), TextOf(control(heading)).c_str()).cx);
    int widest = 0;
    for (const std::string &name : browser_.ExerciseNames())
        widest = std::max(widest, int(TextSize(hwnd_, font_.get(), Widen(name).c_str()).cx));
    const double zoom = text_size::Zoom(textStep_);
    m.textWidth(exercise)
        = widest + GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_) + Scale(12, dpi_, zoom);
    m.predicting = predicting_;
    m.passWidth = int(
        TextSize(hwnd_, font_.get(), (Widen(Translate(trace_text::passHint)) + L"000").c_str()).cx);
    {
        const WindowDC dc(hwnd_, font_.get());
        m.textWidth(codeLabel) = drawCodeLabelText(dc.get(), {}, DT_CALCRECT);
    }
    // Room for the mark and a number of four digits.
    if (browser_.EditingCode())
        m.codeLinesWidth
            = int(TextSize(hwnd_, codeFont_.get(), L"\u25BA 0000").cx) + Scale(6, dpi_, zoom);
    return m;
}

int TraceWindow::wrappedLines(Id id, int width) const
{
    HWND shown = control(id);
    const auto font = reinterpret_cast<HFONT>(Send(shown, WM_GETFONT));
    const WindowDC dc(shown, font);
    if (id == codeLabel)
        return int(codeLabelLines(dc.get(), width).size());
    const std::wstring text = TextOf(shown);
    if (text.empty())
        return 1;
    RECT room{0, 0, width, 0};
    // A label's "&" marks its access key, not a character to show.
    const UINT prefix = id == heading || id == state ? DT_NOPREFIX : 0;
    DrawTextW(dc.get(), text.c_str(), int(text.size()), &room,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | prefix);
    const int line = int(MetricsOf(shown, font).tmHeight);
    return line > 0 ? std::max(1, int((room.bottom + line - 1) / line)) : 1;
}

bool TraceWindow::columnScrolls() const
{
    return (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VSCROLL) != 0;
}

void TraceWindow::scrollColumn(int to)
{
    if (to == columnScroll_)
        return;
    columnScroll_ = std::max(to, 0);
    layOut();
}

void TraceWindow::scrolled(WPARAM request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(hwnd_, SB_VERT, &info))
        return;
    const int line = 3 * int(MetricsOf(hwnd_, textFont_.get()).tmHeight);
    const int page = std::max(int(info.nPage) - line, line);
    switch (LOWORD(request)) {
    case SB_LINEUP:
        scrollColumn(info.nPos - line);
        break;
    case SB_LINEDOWN:
        scrollColumn(info.nPos + line);
        break;
    case SB_PAGEUP:
        scrollColumn(info.nPos - page);
        break;
    case SB_PAGEDOWN:
        scrollColumn(info.nPos + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        scrollColumn(info.nTrackPos);
        break;
    case SB_TOP:
        scrollColumn(0);
        break;
    case SB_BOTTOM:
        scrollColumn(info.nMax);
        break;
    }
}

void TraceWindow::followFocus()
{
    HWND focused = GetFocus();
    if (focused == followed_)
        return;
    followed_ = focused;
    if (!focused || !columnScrolls())
        return;
    // The control itself, not a part of it such as a drop-down list's field.
    while (focused && GetParent(focused) != hwnd_)
        focused = GetParent(focused);
    if (!focused)
        return;
    const TraceGeometry geometry = LayOutTrace(metrics());
    const auto placeOf = [this](HWND control) {
        RECT place{};
        GetWindowRect(control, &place);
        MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT *>(&place), 2);
        return place;
    };
    RECT place = placeOf(focused);
    const RECT &band = geometry.column;
    if (place.left < band.left || (place.top >= band.top && place.bottom <= band.bottom))
        return;
    // With the label above it that names it.
    wchar_t type[16]{};
    HWND before = GetWindow(focused, GW_HWNDPREV);
    if (before && IsWindowVisible(before))
        GetClassNameW(before, type, int(std::size(type)));
    if (lstrcmpiW(type, L"Static") == 0) {
        const RECT label = placeOf(before);
        if (label.bottom <= place.top && label.left >= band.left)
            place.top = label.top;
    }
    // Scrolled just as far as shows it whole, or its top where it is higher
    // than the column.
    const int height = int(place.bottom - place.top);
    const int by = place.top < band.top || height > band.bottom - band.top
        ? int(place.top - band.top)
        : int(place.bottom - band.bottom);
    scrollColumn(geometry.columnScroll + by);
}

void TraceWindow::layOut()
{
    if (layingOut_)
        return;
    const TraceGeometry geometry = LayOutTrace(metrics());
    leastWidth_ = geometry.leastWidth;
    leastHeight_ = geometry.leastHeight;
    columnScroll_ = geometry.columnScroll;
    // The scroll bar first: where it comes or goes, the client area changes,
    // which the geometry has made room for already.
    layingOut_ = true;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nPage = 1; // a page larger than the range hides the bar
    if (geometry.ColumnScrolls()) {
        info.nMax = geometry.columnHeight - 1;
        info.nPage = UINT(geometry.column.bottom - geometry.column.top);
        info.nPos = geometry.columnScroll;
    }
    if (geometry.ColumnScrolls() || columnScrolls())
        SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
    layingOut_ = false;
    // All moved at once and none drawn until all are in place: moved one by
    // one, each would draw itself over places the others have not left yet,
    // and what they left behind would stay on the screen.
    HDWP moves = BeginDeferWindowPos(TraceGeometry::count);
    for (int id = heading; id < heading + TraceGeometry::count; ++id) {
        if (id == variablesLabel || id == tableLabel)
            continue;
        const RECT &place = geometry[Id(id)];
        const int height = id == loops ? geometry.loopsDropped
            : id == exercise           ? geometry.exerciseDropped
                                       : place.bottom - place.top;
        HWND child = control(Id(id));
        constexpr UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS;
        if (moves)
            moves = DeferWindowPos(moves, child, nullptr, place.left, place.top,
                                   place.right - place.left, height, flags);
        if (!moves)
            SetWindowPos(child, nullptr, place.left, place.top, place.right - place.left, height,
                         flags);
    }
    if (moves)
        EndDeferWindowPos(moves);
    for (int id = heading; id < heading + TraceGeometry::count; ++id) {
        // The page not shown is hidden, so that its access keys do not count.
        HWND child = control(Id(id));
        const bool shown = TraceGeometry::Shown(Id(id), predicting_)
            && (id != codeLines || browser_.EditingCode());
        const bool visible = (GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE) != 0;
        if (id != variablesLabel && id != tableLabel && shown != visible)
            ShowWindow(child, shown ? SW_SHOWNA : SW_HIDE);
    }
    showStepScrollBars();
    if (table_)
        table_->FitLastColumn();
    if (prediction_ && predicting_)
        prediction_->FitColumns();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TraceWindow::command(int id, int notification)
{
    // Whatever else the window is asked to do reads the code as typed.
    if (id != code)
        TakeTypedCode();
    if (prediction_ && prediction_->Command(id, notification))
        return;
    // The main window keeps the text size for both, on either page.
    if (id == biggerText || id == smallerText || id == normalSize) {
        Send(owner_, WM_COMMAND, WPARAM(id));
        return;
    }
    // The watched trace's buttons and keys do nothing while it is hidden,
    // but Ctrl+C, which copies what is selected in a field.
    if (predicting_ && !TraceGeometry::Shown(Id(id), true) && id != IDOK && id != IDCANCEL
        && id != copy)
        return;
    switch (id) {
    case exercise:
        // Its code and loops, or while predicting its table; the keyboard
        // stays in the list, which may go on to another.
        if (notification == CBN_SELCHANGE)
            browser_.ChooseExercise(int(Send(control(exercise), CB_GETCURSEL)));
        break;
    case predict:
        if (notification == BN_CLICKED)
            pressPredict();
        break;
    case showTrace:
        if (notification == BN_CLICKED)
            showPredictedTrace();
        break;
    case newCode:
    case openCode:
    case saveCode:
    case saveCodeAs:
    case runCode:
        fileCommand(id);
        break;
    case steps:
        if (notification == LBN_SELCHANGE) {
            const LRESULT chosen = Send(control(steps), LB_GETCURSEL);
            if (chosen >= 0)
                browser_.ShowStep(std::size_t(chosen));
            showStep();
        }
        break;
    case back:
    case forward:
    case startOfPass:
    case endOfPass:
    case endOfLoop:
        browser_.Go(*TraceBrowser::MoveOf(Control(id)));
        showStep();
        break;
    case goToPass:
        goToPassNumber();
        break;
    case copy: {
        // Ctrl+C copies what is selected in a text, else the whole trace.
        HWND focused = GetFocus();
        wchar_t type[16]{};
        if (notification == 1 && focused && IsChild(hwnd_, focused))
            GetClassNameW(focused, type, int(std::size(type)));
        if (lstrcmpiW(type, L"Edit") == 0)
            Send(focused, WM_COPY);
        else
            copyText();
        break;
    }
    case loops:
        if (notification == CBN_SELCHANGE) {
            browser_.ChooseTable(int(Send(control(loops), CB_GETCURSEL)));
            syncPage();
            showStep();
        }
        break;
    case editCode:
        if (notification == BN_CLICKED)
            setEditing(!browser_.EditingCode());
        break;
    case restore:
        if (notification == BN_CLICKED)
            redraw(browser_.Restore());
        break;
    case run:
        if (notification == BN_CLICKED)
            fileCommand(runCode);
        break;
    case code:
        // Checked once the keys stop for a moment, each one waiting anew: the
        // state line then says what is wrong.
        if (notification == EN_CHANGE && browser_.EditingCode() && !settingCode_) {
            browser_.CodeTyped();
            SetTimer(hwnd_, typingTimer, UINT(TraceBrowser::typingPauseMs), nullptr);
            SetTimer(hwnd_, keepTimer, UINT(TraceBrowser::keepPauseMs), nullptr);
        }
        break;
    case IDOK: {
        // Enter in the pass number goes there; on a row of the table, to its pass.
        HWND focused = GetFocus();
        if (focused == control(passNumber)) {
            goToPassNumber();
        } else if (focused == control(table) && !predicting_) {
            browser_.ShowRow(table_->SelectedRow());
            showStep();
        }
        break;
    }
    case IDCANCEL:
        // While a run works on, Escape stops it instead.
        if (!stop_ || !stop_())
            ShowWindow(hwnd_, SW_HIDE);
        break;
    }
}

void TraceWindow::RestoreKept(const recovery::Kept &kept)
{
    browser_.RestoreKept(kept);
    showHeading();
    setEditing(true);
    SetFocus(control(code));
}

void TraceWindow::ShowRunAsStop(bool stop)
{
    if (stop == runShowsStop_)
        return;
    runShowsStop_ = stop;
    SetWindowTextW(control(run),
                   stop ? Translated(stopCaption).c_str()
                        : Translated(Describe(run).caption).c_str());
    layOut();
}

void TraceWindow::fileCommand(int id)
{
    HWND focused = GetFocus();
    bool shownAnew = false;
    switch (id) {
    case newCode:
        shownAnew = files_->New();
        break;
    case openCode:
        shownAnew = files_->Open();
        break;
    case saveCode:
        files_->Save();
        break;
    case saveCodeAs:
        shownAnew = files_->SaveAs();
        break;
    case runCode:
        if (run_)
            run_();
        return;
    }
    // The heading names the file and whether its changes are saved; what is
    // kept for a crash follows.
    showHeading();
    browser_.Session().KeepUnsaved();
    if (shownAnew) {
        // The student's own code, to edit at once: after New, at the end of
        // the blank procedure's body, where the student writes.
        setEditing(true);
        focused = control(code);
        if (const std::string text = codeViewText(control(code)); text == BlankOwnCode()) {
            const std::string before = text.substr(0, BlankOwnCodeCaret(text));
            std::size_t caret = Widen(before).size();
            caret += std::size_t(std::count(before.begin(), before.end(), '\n')); // CR LF
            Send(control(code), EM_SETSEL, caret, LPARAM(caret));
            Send(control(code), EM_SCROLLCARET);
        }
    }
    // The keyboard back where it was, here, whichever window the system
    // made active as the dialogs closed, now or soon after.
    if (focused && IsChild(hwnd_, focused) && IsWindowVisible(focused))
        focus_ = focused;
    keyboardBackUntil_ = GetTickCount64() + dialogAftermath;
    if (GetActiveWindow() != hwnd_)
        SetActiveWindow(hwnd_);
    else if (focus_ && IsChild(hwnd_, focus_) && IsWindowVisible(focus_))
        SetFocus(focus_);
}

void TraceWindow::fill()
{
    if (!hwnd_)
        return;
    // A run ends predicting; choosing another exercise predicts that one.
    syncPage();
    Send(control(exercise), CB_SETCURSEL, WPARAM(browser_.ChosenExercise()));
    showHeading();
    // The code to edit is that of the exercise the trace shows.
    showEditButtons();
    fillTrace();
    showStep();
}

void TraceWindow::fillTrace()
{
    const LoopTrace *trace = browser_.Trace();
    HWND list = control(steps);
    Send(list, WM_SETREDRAW, FALSE);
    Send(list, LB_RESETCONTENT);
    int widest = 0;
    if (trace) {
        const WindowDC dc(list, textFont_.get());
        for (const TraceStep &step : trace->Steps()) {
            const std::wstring text = Widen(trace_text::Step(step));
            Send(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            SIZE size{};
            GetTextExtentPoint32W(dc.get(), text.c_str(), int(text.size()), &size);
            widest = std::max(widest, int(size.cx));
        }
    }
    // Scrolled sideways to read a long step; the step shown below has it whole.
    Send(list, LB_SETHORIZONTALEXTENT, WPARAM(widest + Scale(8, dpi_)));
    Send(list, WM_SETREDRAW, TRUE);
    InvalidateRect(list, nullptr, TRUE);

    HWND box = control(loops);
    Send(box, CB_RESETCONTENT);
    for (const std::string &name : browser_.LoopNames())
        Send(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(name).c_str()));
    table_->Fill(textFont_.get(), dpi_);
    tableShown_ = browser_.Table();
    markedLine_ = -1;
}

void TraceWindow::showHeading()
{
    // The names follow the heading: the student's own code comes and is
    // renamed with its procedure.
    if (setChangedText(control(heading), Widen(browser_.Heading()))) {
        fillExercises();
        fitHeadingAndState();
    }
}

void TraceWindow::showState()
{
    if (setChangedText(control(state), Widen(browser_.State())))
        fitHeadingAndState();
}

void TraceWindow::TakeTypedCode()
{
    if (!hwnd_)
        return;
    KillTimer(hwnd_, typingTimer);
    if (browser_.TypedAhead())
        redraw(browser_.CodeChanged(codeViewText(control(code))));
}

void TraceWindow::fitHeadingAndState()
{
    // Where the window is short the two share a line as their texts need:
    // a new text may need it shared anew, or a line of its own.
    if (!hwnd_ || predicting_)
        return;
    const TraceGeometry geometry = LayOutTrace(metrics());
    for (Id id : {heading, state}) {
        RECT now{};
        GetWindowRect(control(id), &now);
        MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT *>(&now), 2);
        if (!EqualRect(&now, &geometry[id])) {
            layOut();
            return;
        }
    }
}

void TraceWindow::showStepScrollBars()
{
    ScrollOnlyWhenNeeded(control(currentStep));
    ScrollOnlyWhenNeeded(control(variables));
}

void TraceWindow::showEditButtons()
{
    // Focus leaves Restore as it is disabled, on to the code, as Qt does.
    if (!browser_.CanRestore() && GetFocus() == control(restore))
        Send(hwnd_, WM_NEXTDLGCTL, 0, FALSE);
    EnableWindow(control(editCode), browser_.CanEdit());
    EnableWindow(control(restore), browser_.CanRestore());
    EnableWindow(control(run), browser_.Session().ShownExercise() != nullptr);
    // Editing as the browser has it: another exercise run turns it off, and
    // the line numbers beside the source to edit go with it.
    const bool editing = browser_.EditingCode();
    if ((Send(control(editCode), BM_GETCHECK) == BST_CHECKED) != editing) {
        Send(control(editCode), BM_SETCHECK, editing ? BST_CHECKED : BST_UNCHECKED);
        Send(control(code), EM_SETREADONLY, !editing);
        layOut();
    }
}

void TraceWindow::redraw(const TraceBrowser::Redraw &redraw)
{
    // The steps anew; the student's text stays as typed.
    if (redraw.trace) {
        fillTrace();
        if (browser_.EditingCode()) {
            SetWindowTextW(control(currentStep), L"");
            SetWindowTextW(control(variables), L"");
            InvalidateRect(control(codeLines), nullptr, FALSE);
        } else {
            showStep(); // the code shown follows
        }
    }
    if (redraw.source && browser_.EditingCode())
        showCodeText();
    if (redraw.step)
        showStep(); // with the state line
    else if (redraw.state)
        showState();
    if (redraw.buttons)
        showEditButtons();
    if (redraw.heading)
        showHeading();
    if (redraw.focusSteps)
        SetFocus(control(steps));
}

void TraceWindow::showStep()
{
    const LoopTrace *trace = browser_.Trace();
    showState();
    const int step = CurrentStep();
    Send(control(steps), LB_SETCURSEL, WPARAM(step));
    Send(control(loops), CB_SETCURSEL, WPARAM(browser_.Table()));
    if (browser_.Table() != tableShown_) {
        table_->Fill(textFont_.get(), dpi_);
        tableShown_ = browser_.Table();
    }
    table_->SelectRow(browser_.Row());
    const bool shown = trace && step >= 0;
    if (browser_.EditingCode()) {
        // The student's text stays as typed, unless another exercise's trace
        // came in; the mark beside it follows the step.
        if (browser_.SourceMustBeReplaced(codeViewText(control(code))))
            showCodeText();
        InvalidateRect(control(codeLines), nullptr, FALSE);
    } else if (shown) {
        markLine(browser_.MarkedLine());
    } else {
        markedLine_ = -1;
        SetWindowTextW(control(code), WidenLines(browser_.CodeViewText()).c_str());
        // The loop predicted, in view.
        showLine(browser_.LineInView(), false);
    }
    SetWindowTextW(control(currentStep),
                   shown ? Widen(trace_text::Position(*trace, std::size_t(step))).c_str() : L"");
    SetWindowTextW(control(variables),
                   shown ? Widen(trace_text::Variables(*trace, std::size_t(step))).c_str() : L"");
    showStepScrollBars();
}

void TraceWindow::setEditing(bool editing)
{
    browser_.SetEditingCode(editing);
    editing = browser_.EditingCode();
    Send(control(editCode), BM_SETCHECK, editing ? BST_CHECKED : BST_UNCHECKED);
    Send(control(code), EM_SETREADONLY, !editing);
    layOut();
    markedLine_ = -1;
    if (editing) {
        // Where the step's line was, with the caret at its start.
        showCodeText();
        showLine(browser_.MarkedLine(), false);
    } else {
        showStep();
    }
    // Its colours change with it: a page to read, or a field to type in.
    InvalidateRect(control(code), nullptr, TRUE);
}

void TraceWindow::showCodeText()
{
    settingCode_ = true;
    SetWindowTextW(control(code), WidenLines(browser_.CodeViewText()).c_str());
    settingCode_ = false;
    codeFirstLine_ = -1;
    codeScrolled();
}

void TraceWindow::codeScrolled()
{
    if (!browser_.EditingCode())
        return;
    HWND edit = control(code);
    const int first = int(Send(edit, EM_GETFIRSTVISIBLELINE));
    const int count = int(Send(edit, EM_GETLINECOUNT));
    if (first == codeFirstLine_ && count == codeLineCount_)
        return;
    codeFirstLine_ = first;
    codeLineCount_ = count;
    InvalidateRect(control(codeLines), nullptr, FALSE);
}

LRESULT CALLBACK TraceWindow::followCode(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR window)
{
    // Ctrl+A selects all of it, which not every EDIT does by itself.
    if (message == WM_KEYDOWN && wParam == 'A' && GetKeyState(VK_CONTROL) < 0
        && GetKeyState(VK_MENU) >= 0) {
        Send(edit, EM_SETSEL, 0, -1);
        return 0;
    }
    const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    switch (message) {
    // Whatever may scroll the text or change its lines: the numbers beside
    // it follow.
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_SETTEXT:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
    case EM_LINESCROLL:
    case EM_SCROLLCARET:
    case EM_SETSEL:
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_TIMER:
    case WM_SIZE:
        reinterpret_cast<TraceWindow *>(window)->codeScrolled();
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, followCode, 0);
        break;
    }
    return result;
}

void TraceWindow::drawCodeLines(const DRAWITEMSTRUCT &item)
{
    HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    HWND edit = control(code);
    RECT text{};
    Send(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
    // The EDIT's lines, in this control's pixels.
    MapWindowPoints(edit, item.hwndItem, reinterpret_cast<POINT *>(&text), 2);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, item.rcItem.left, text.top, item.rcItem.right, text.bottom);
    SelectObject(dc, codeFont_.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const int height = int(MetricsOf(edit, codeFont_.get()).tmHeight);
    const int first = int(Send(edit, EM_GETFIRSTVISIBLELINE));
    const int count = int(Send(edit, EM_GETLINECOUNT));
    const int marked = browser_.MarkedLine();
    const int pad = Scale(3, dpi_);
    for (int line = first; line < count && height > 0; ++line) {
        RECT row{item.rcItem.left + pad, text.top + (line - first) * height,
                 item.rcItem.right - pad, text.top + (line - first + 1) * height};
        if (row.top >= text.bottom)
            break;
        const std::wstring number = std::to_wstring(line + 1);
        DrawTextW(dc, number.c_str(), int(number.size()), &row,
                  DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        if (line + 1 == marked)
            DrawTextW(dc, L"\u25BA", 1, &row, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    RestoreDC(dc, saved);
}

int TraceWindow::drawCodeLabelLine(HDC dc, const std::wstring &text, RECT place, UINT format) const
{
    // The label's text in runs: the mark in its own font, the rest in the dialog font, on
    // one baseline.
    const int saved = SaveDC(dc);
    TEXTMETRICW metrics{};
    SelectObject(dc, markFont_);
    GetTextMetricsW(dc, &metrics);
    const int markAscent = int(metrics.tmAscent);
    SelectObject(dc, font_.get());
    GetTextMetricsW(dc, &metrics);
    const int ascent = int(metrics.tmAscent);
    int x = place.left;
    for (std::size_t start = 0; start < text.size();) {
        const bool mark = text[start] == L'\u25BA';
        const std::size_t end
            = mark ? start + 1 : std::min(text.find(L'\u25BA', start), text.size());
        SelectObject(dc, mark ? markFont_ : font_.get());
        RECT piece{x, place.top + (mark ? ascent - markAscent : 0), place.right, place.bottom};
        RECT size = piece;
        DrawTextW(dc, text.c_str() + start, int(end - start), &size,
                  DT_CALCRECT | DT_SINGLELINE | (format & DT_HIDEPREFIX));
        if (!(format & DT_CALCRECT))
            DrawTextW(dc, text.c_str() + start, int(end - start), &piece,
                      DT_LEFT | DT_SINGLELINE | format);
        x += size.right - size.left;
        start = end;
    }
    RestoreDC(dc, saved);
    return x - place.left;
}

std::vector<std::wstring> TraceWindow::codeLabelLines(HDC dc, int width) const
{
    const std::wstring text = TextOf(control(codeLabel));
    std::vector<std::wstring> lines;
    std::wstring line;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(L' ', start), text.size());
        const std::wstring word = text.substr(start, end - start);
        const std::wstring longer = line.empty() ? word : line + L' ' + word;
        if (line.empty() || drawCodeLabelLine(dc, longer, {}, DT_CALCRECT) <= width) {
            line = longer;
        } else {
            lines.push_back(line);
            line = word;
        }
        start = end + 1;
    }
    lines.push_back(line);
    return lines;
}

int TraceWindow::drawCodeLabelText(HDC dc, RECT place, UINT format) const
{
    if (format & DT_CALCRECT)
        return drawCodeLabelLine(dc, TextOf(control(codeLabel)), place, format);
    // Where the label is narrower than its text, on more lines.
    const int saved = SaveDC(dc);
    SelectObject(dc, font_.get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RestoreDC(dc, saved);
    int widest = 0;
    int top = place.top;
    for (const std::wstring &line : codeLabelLines(dc, place.right - place.left)) {
        widest = std::max(
            widest,
            drawCodeLabelLine(dc, line, {place.left, top, place.right, place.bottom}, format));
        top += int(metrics.tmHeight);
    }
    return widest;
}

void TraceWindow::drawCodeLabel(const DRAWITEMSTRUCT &item)
{
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
    // The access key underlined as Windows shows it: hidden until Alt is pressed.
    drawCodeLabelText(item.hDC, item.rcItem, item.itemState & ODS_NOACCEL ? DT_HIDEPREFIX : 0);
}

void TraceWindow::markLine(int line)
{
    HWND edit = control(code);
    if (line != markedLine_) {
        markedLine_ = line;
        SetWindowTextW(edit, WidenLines(browser_.CodeViewText()).c_str());
    }
    // The line selected as well as marked.
    showLine(line, true);
}

void TraceWindow::showLine(int line, bool select)
{
    HWND edit = control(code);
    if (line <= 0)
        return;
    const auto start = Send(edit, EM_LINEINDEX, WPARAM(line - 1));
    if (start < 0)
        return;
    const auto length = select ? Send(edit, EM_LINELENGTH, WPARAM(start)) : 0;
    // The caret at the line's start, so that the view keeps the line numbers
    // in sight rather than scrolling to the end of a long line.
    Send(edit, EM_SETSEL, WPARAM(start + length), start);
    RECT rect{};
    Send(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    const int rowHeight = int(MetricsOf(edit, codeFont_.get()).tmHeight);
    const int rows = rowHeight > 0 ? (rect.bottom - rect.top) / rowHeight : 1;
    const auto first = Send(edit, EM_GETFIRSTVISIBLELINE);
    Send(edit, EM_LINESCROLL, 0, LPARAM(std::max(line - 1 - rows / 2, 0) - first));
}

void TraceWindow::goToPassNumber()
{
    redraw(browser_.GoToPass(Narrow(TextOf(control(passNumber)))));
}

void TraceWindow::copyText()
{
    if (!browser_.Trace())
        return;
    browser_.Copied(CopyToClipboard(hwnd_, browser_.TextToCopy()));
    showState();
}

void TraceWindow::fillExercises()
{
    HWND box = control(exercise);
    const std::vector<std::string> names = browser_.ExerciseNames();
    bool same = Send(box, CB_GETCOUNT) == LRESULT(names.size());
    for (std::size_t i = 0; same && i < names.size(); ++i) {
        std::wstring item(std::size_t(Send(box, CB_GETLBTEXTLEN, i)) + 1, L'\0');
        item.resize(std::size_t(Send(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        same = item == Widen(names[i]);
    }
    if (!same) {
        Send(box, CB_RESETCONTENT);
        for (const std::string &name : names)
            Send(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(name).c_str()));
        // As wide as its longest name now is.
        layOut();
    }
    if (Send(box, CB_GETCURSEL) != LRESULT(browser_.ChosenExercise()))
        Send(box, CB_SETCURSEL, WPARAM(browser_.ChosenExercise()));
}

void TraceWindow::syncPage()
{
    const bool predicting = browser_.Predicting() != nullptr;
    if (predicting != predicting_) {
        predicting_ = predicting;
        layOut();
    }
    if (prediction_)
        prediction_->Sync();
    EnableWindow(control(predict), browser_.CanPressPredict());
    Send(control(predict), BM_SETCHECK, browser_.PredictDown() ? BST_CHECKED : BST_UNCHECKED);
}

void TraceWindow::pressPredict()
{
    // What is being typed into the code view is the session's already.
    if (!browser_.PredictDown() && browser_.EditingCode())
        setEditing(false);
    browser_.PressPredict(std::random_device{}());
    if (!browser_.PredictDown()) {
        // Back to the trace as it was, the keyboard on its steps.
        fill();
        SetFocus(control(steps));
        return;
    }
    syncPage();
    showHeading();
    showStep(); // the state line, the loop and the code predicted
    if (predicting_)
        SetFocus(control(answers));
}

void TraceWindow::showPredictedTrace()
{
    // At the pass of the first wrong row, else from the end; without
    // answers, back to the trace as it was.
    if (!browser_.ShowPredictedTrace()) {
        browser_.StopPredicting();
        fill();
    }
    showStep();
    SetFocus(control(steps));
}

} // namespace tarvelo::win32
