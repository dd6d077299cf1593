#include "trace_window.h"

#include "annotations.h"
#include "box_layout.h"
#include "dialog_window.h"
#include "text_control.h"
#include "trace_browser.h"
#include "trace_text.h"
#include "traced_run.h"
#include "wide_text.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace tarvelo::win32 {

namespace {

constexpr wchar_t className[] = L"TarveloLoopTrace";

// In pixels at 96 DPI: the size it asks for; how narrow it may be made to
// fit beside the main window, and how short below or above it; how short a
// user may make it.
constexpr int wantedWidth = 1100;
constexpr int wantedHeight = 720;
constexpr int narrowest = 900;
constexpr int shortest = 240;
constexpr int leastHeight = 400;

// The messages of a modal box's own loop come here first (WH_MSGFILTER), so
// that the trace window keeps its keyboard while a prompt waits.
thread_local TraceWindow *filtering = nullptr;

LRESULT send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessageW(window, message, wParam, lParam);
}

std::wstring textOf(HWND control)
{
    std::wstring text(std::size_t(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(control, text.data(), int(text.size()))));
    return text;
}

// The code's lines for an EDIT, which breaks lines at CR LF.
std::wstring codeText(const LoopTrace &trace, int line)
{
    std::wstring text;
    for (const std::string &marked : trace_text::MarkedCode(trace, line))
        text += (text.empty() ? L"" : L"\r\n") + Widen(marked);
    return text;
}

// Whether `font` draws the sign that marks the line of the step.
bool hasMark(HWND window, HFONT font)
{
    WORD glyph = 0;
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    const DWORD found = GetGlyphIndicesW(dc, L"\u25BA", 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return found == 1 && glyph != 0xFFFF;
}

} // namespace

TraceWindow::TraceWindow(HWND owner, Annotations &annotations)
    : owner_(owner), annotations_(annotations)
{
    auto *instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    RegisterWindowClass(instance, className, RouteMessages<TraceWindow>);
    CreateWindowExW(0, className, Widen(trace_text::windowTitle).c_str(),
                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance, this);
    if (!hwnd_)
        return;
    createControls();
    applyDpi(GetDpiForWindow(hwnd_));

    std::array<ACCEL, 3> keys{{
        {FALT | FVIRTKEY, VK_LEFT, back},
        {FALT | FVIRTKEY, VK_RIGHT, forward},
        {FCONTROL | FVIRTKEY, 'C', copy},
    }};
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
    auto *instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd_, GWLP_HINSTANCE));
    const auto add = [&](Id id, const wchar_t *type, std::string_view text, DWORD style,
                         DWORD extended = 0) {
        return CreateWindowExW(extended, type, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                               0, 0, 0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               instance, nullptr);
    };
    const DWORD label = SS_LEFT | SS_NOPREFIX;
    const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    // Made in the Tab order, each label just before what it names: screen
    // readers name a control after the label before it, and its access key
    // moves to that control. The labels of the variables and the table show
    // nothing; they name them where annotations are missing (Wine).
    add(heading, L"STATIC", "", label);
    add(state, L"STATIC", "", label);
    add(stepsLabel, L"STATIC", trace_text::stepsLabel, SS_LEFT);
    add(steps, L"LISTBOX", "",
        WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE);
    add(currentStep, L"STATIC", "", label | SS_EDITCONTROL);
    HWND variablesName = add(variablesLabel, L"STATIC", trace_text::variablesName, label);
    ShowWindow(variablesName, SW_HIDE);
    KeepDialogKeys(add(variables, L"EDIT", "", WS_TABSTOP | ES_MULTILINE | ES_READONLY));
    add(back, L"BUTTON", trace_text::back, button);
    add(forward, L"BUTTON", trace_text::forward, button);
    add(startOfPass, L"BUTTON", trace_text::startOfPass, button);
    add(endOfPass, L"BUTTON", trace_text::endOfPass, button);
    add(endOfLoop, L"BUTTON", trace_text::endOfLoop, button);
    add(passLabel, L"STATIC", trace_text::passLabel, SS_LEFT);
    HWND pass = add(passNumber, L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
    send(pass, EM_SETCUEBANNER, TRUE,
         reinterpret_cast<LPARAM>(Widen(trace_text::passHint).c_str()));
    send(pass, EM_LIMITTEXT, 32);
    add(goToPass, L"BUTTON", trace_text::goToPass, button);
    add(copy, L"BUTTON", trace_text::copy, button);
    add(loopLabel, L"STATIC", trace_text::loopLabel, SS_LEFT);
    add(loops, L"COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    HWND tableName = add(tableLabel, L"STATIC", trace_text::tableName, label);
    ShowWindow(tableName, SW_HIDE);
    // Its rows come from the trace as they are drawn (LVN_GETDISPINFO).
    HWND list = add(table, WC_LISTVIEWW, "",
                    WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                    WS_EX_CLIENTEDGE);
    send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    add(codeLabel, L"STATIC", trace_text::codeLabel, SS_LEFT);
    HWND source = add(code, L"EDIT", "",
                      WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY
                          | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL,
                      WS_EX_CLIENTEDGE);
    KeepDialogKeys(source);

    for (auto [id, name] :
         {std::pair{code, trace_text::codeName}, std::pair{steps, trace_text::stepsName},
          std::pair{currentStep, trace_text::currentStepName},
          std::pair{variables, trace_text::variablesName},
          std::pair{passNumber, trace_text::passName}, std::pair{loops, trace_text::loopName},
          std::pair{table, trace_text::tableName}})
        annotations_.SetName(control(id), name);

    HWND tips = CreateWindowExW(
        0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance, nullptr);
    for (auto [id, hint] :
         {std::pair{back, trace_text::backHint}, std::pair{forward, trace_text::forwardHint},
          std::pair{copy, trace_text::copyHint}}) {
        std::wstring text = Widen(hint);
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(control(id));
        tool.lpszText = text.data();
        send(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void TraceWindow::applyDpi(UINT dpi)
{
    dpi_ = dpi;
    LOGFONTW font = MessageFont(dpi);
    font_ = Font(font);
    LOGFONTW bold = font;
    bold.lfWeight = FW_BOLD;
    bold.lfHeight = bold.lfHeight * 5 / 4;
    headingFont_ = Font(bold);
    // Consolas where there is one, else the fixed-pitch face Windows picks.
    LOGFONTW fixed = font;
    fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynW(fixed.lfFaceName, L"Consolas", LF_FACESIZE);
    codeFont_ = Font(fixed);

    // The code's label shows its mark as the code does, in the code's font
    // where the desktop's has no such sign (Wine's Tahoma).
    HFONT labelFont = hasMark(hwnd_, font_.get()) ? font_.get() : codeFont_.get();
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        HFONT chosen = child == control(heading) ? headingFont_.get()
            : child == control(code)             ? codeFont_.get()
            : child == control(codeLabel)        ? labelFont
                                                 : font_.get();
        send(child, WM_SETFONT, reinterpret_cast<WPARAM>(chosen), FALSE);
    }
    // The list's rows as high as its font's, which changes with the DPI.
    send(control(steps), LB_SETITEMHEIGHT, 0, MetricsOf(hwnd_, font_.get()).tmHeight);
    layOut();
    // Filled again for the new font's widths, at the step that was shown.
    const int shown = CurrentStep();
    refresh();
    if (shown >= 0)
        ShowStep(shown);
}

void TraceWindow::Show()
{
    if (!hwnd_)
        return;
    if (!placed_) {
        placed_ = true;
        // Sized first, so that the invisible borders Windows adds are known.
        SetWindowPos(hwnd_, nullptr, 0, 0, Scale(wantedWidth, dpi_), Scale(wantedHeight, dpi_),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT outer{};
        GetWindowRect(hwnd_, &outer);
        const ScreenRect frame = ToScreenRect(VisibleFrame(hwnd_));
        // Never smaller than Windows lets it be, so that it stays on the screen.
        const SIZE least = leastSize();
        const int lessWide = (outer.right - outer.left) - frame.width;
        const int lessTall = (outer.bottom - outer.top) - frame.height;
        SetVisibleFrame(hwnd_,
                        PlaceBeside(ToScreenRect(VisibleFrame(owner_)),
                                    {frame.width, frame.height,
                                     std::max(Scale(narrowest, dpi_), int(least.cx) - lessWide),
                                     std::max(Scale(shortest, dpi_), int(least.cy) - lessTall)},
                                    ToScreenRect(WorkArea(owner_))));
    }
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
}

SIZE TraceWindow::leastSize() const
{
    RECT least{0, 0, minimumWidth_, Scale(leastHeight, dpi_)};
    AdjustWindowRectExForDpi(&least, DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE, 0, dpi_);
    return {least.right - least.left, least.bottom - least.top};
}

void TraceWindow::Run(Exercise exercise, Dialogue &dialogue)
{
    const ExerciseCode *source = CodeOf(exercise);
    if (!Shown() || source == nullptr) {
        RunExercise(exercise, dialogue);
        return;
    }
    trace_ = std::make_unique<LoopTrace>(*source);
    // Brought up to date as each prompt or message opens, and at the end.
    trace_->OnPause([this] { refresh(); });
    refresh();
    RunTraced(exercise, dialogue, *trace_);
}

int TraceWindow::CurrentStep() const
{
    return hwnd_ ? int(send(control(steps), LB_GETCURSEL)) : -1;
}

void TraceWindow::ShowStep(int step)
{
    if (!hwnd_ || !trace_ || step < 0 || step >= int(trace_->Steps().size()))
        return;
    send(control(steps), LB_SETCURSEL, WPARAM(step));
    stepChanged();
}

bool TraceWindow::HandleMessage(MSG &message)
{
    return HandleDialogKeys(hwnd_, keys_, message);
}

LRESULT CALLBACK TraceWindow::filterMessage(int source, WPARAM wParam, LPARAM lParam)
{
    if (source == MSGF_DIALOGBOX && filtering
        && filtering->HandleMessage(*reinterpret_cast<MSG *>(lParam)))
        return TRUE;
    return CallNextHookEx(nullptr, source, wParam, lParam);
}

LRESULT TraceWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY:
        return notify(*reinterpret_cast<const NMHDR *>(lParam));
    case DM_GETDEFID:
        return FocusedButtonAsDefault(hwnd_);
    case WM_NEXTDLGCTL:
        MoveFocusAsDialogsDo(hwnd_, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            KeepFocusedControl(hwnd_, focus_);
        else
            SetFocus(focus_ && IsChild(hwnd_, focus_) ? focus_ : control(steps));
        return 0;
    case WM_CTLCOLORSTATIC: {
        // The code and the variables are text to read.
        const auto from = reinterpret_cast<HWND>(lParam);
        if (from == control(code) || from == control(variables))
            return ReadOnlyTextColours(wParam);
        break;
    }
    case WM_SIZE:
        layOut();
        return 0;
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

void TraceWindow::layOut()
{
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int width = client.right;
    const int height = client.bottom;
    const int line = int(MetricsOf(hwnd_, font_.get()).tmHeight);
    const int margin = Scale(11, dpi_);
    const int gap = Scale(7, dpi_);
    const int small = Scale(3, dpi_);
    const int buttonHeight = std::max(Scale(23, dpi_), line + Scale(7, dpi_));
    const int fieldHeight = line + Scale(7, dpi_);
    const auto place = [&](Id id, int x, int y, int w, int h) {
        MoveWindow(control(id), x, y, std::max(w, 0), std::max(h, 0), TRUE);
    };
    const auto textWidth = [&](Id id) {
        return int(TextSize(hwnd_, font_.get(), textOf(control(id)).c_str()).cx);
    };
    const auto buttonWidth = [&](Id id) {
        return std::max(Scale(75, dpi_), textWidth(id) + Scale(16, dpi_));
    };

    int y = margin;
    const int headingHeight = int(MetricsOf(hwnd_, headingFont_.get()).tmHeight);
    place(heading, margin, y, width - 2 * margin, headingHeight);
    y += headingHeight + small;
    place(state, margin, y, width - 2 * margin, line);
    y += line + gap;

    // The ways through the steps along the bottom, Copy at the right.
    const int row = height - margin - buttonHeight;
    int x = margin;
    for (Id id : {back, forward, startOfPass, endOfPass, endOfLoop}) {
        place(id, x, row, buttonWidth(id), buttonHeight);
        x += buttonWidth(id) + gap;
    }
    place(passLabel, x, row + (buttonHeight - line) / 2, textWidth(passLabel), line);
    x += textWidth(passLabel) + small;
    const int passWidth
        = int(TextSize(hwnd_, font_.get(), (Widen(trace_text::passHint) + L"00").c_str()).cx);
    place(passNumber, x, row + (buttonHeight - fieldHeight) / 2, passWidth, fieldHeight);
    x += passWidth + small;
    const int goWidth = std::max(Scale(40, dpi_), textWidth(goToPass) + Scale(16, dpi_));
    place(goToPass, x, row, goWidth, buttonHeight);
    x += goWidth + gap;
    place(copy, std::max(x, width - margin - buttonWidth(copy)), row, buttonWidth(copy),
          buttonHeight);
    minimumWidth_ = x + buttonWidth(copy) + margin;

    // The code at the left and the steps at the right above, the trace
    // table below.
    const int top = y;
    const int bottom = row - gap;
    const int upper = (bottom - top) * 11 / 20;
    const int codeWidth = (width - 2 * margin - gap) * 3 / 5; // its longest line
    const int stepsX = margin + codeWidth + gap;
    const int stepsWidth = width - margin - stepsX;
    place(codeLabel, margin, top, codeWidth, line);
    place(code, margin, top + line + small, codeWidth, upper - line - small);

    const int currentHeight = 3 * line;
    const int variablesHeight = 2 * line;
    const int listTop = top + line + small;
    const int listHeight = upper - line - currentHeight - variablesHeight - 3 * small;
    place(stepsLabel, stepsX, top, stepsWidth, line);
    place(steps, stepsX, listTop, stepsWidth, listHeight);
    place(currentStep, stepsX, listTop + listHeight + small, stepsWidth, currentHeight);
    place(variables, stepsX, listTop + listHeight + currentHeight + 2 * small, stepsWidth,
          variablesHeight);

    y = top + upper + gap;
    const int loopWidth = textWidth(loopLabel);
    // A drop-down list's height includes its list, which opens below.
    place(loops, margin + loopWidth + small, y, width - 2 * margin - loopWidth - small,
          fieldHeight + 12 * line);
    RECT box{};
    GetWindowRect(control(loops), &box);
    const int boxHeight = box.bottom - box.top;
    place(loopLabel, margin, y + (boxHeight - line) / 2, loopWidth, line);
    y += boxHeight + small;
    place(table, margin, y, width - 2 * margin, bottom - y);
}

void TraceWindow::command(int id, int notification)
{
    switch (id) {
    case steps:
        if (notification == LBN_SELCHANGE)
            stepChanged();
        break;
    case back:
    case forward:
    case startOfPass:
    case endOfPass:
    case endOfLoop:
        move(id);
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
            send(focused, WM_COPY);
        else
            copyText();
        break;
    }
    case loops:
        if (notification == CBN_SELCHANGE) {
            showTable(int(send(control(loops), CB_GETCURSEL)));
            stepChanged();
        }
        break;
    case IDOK: {
        // Enter in the pass number goes there; on a row of the table, to its pass.
        HWND focused = GetFocus();
        if (focused == control(passNumber)) {
            goToPassNumber();
        } else if (focused == control(table)) {
            showRow(int(send(control(table), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)));
        }
        break;
    }
    case IDCANCEL:
        ShowWindow(hwnd_, SW_HIDE);
        break;
    }
}

void TraceWindow::move(int id)
{
    if (!trace_ || trace_->Steps().empty())
        return;
    const std::size_t from = std::size_t(std::max(CurrentStep(), 0));
    std::size_t to = from;
    switch (id) {
    case back:
        to = from == 0 ? 0 : from - 1;
        break;
    case forward:
        to = std::min(from + 1, trace_->Steps().size() - 1);
        break;
    case startOfPass:
        to = StartOfPass(*trace_, from);
        break;
    case endOfPass:
        to = EndOfPass(*trace_, from);
        break;
    case endOfLoop:
        to = EndOfLoop(*trace_, from);
        break;
    }
    ShowStep(int(to));
}

void TraceWindow::refresh()
{
    if (!hwnd_)
        return;
    SetWindowTextW(control(heading), Widen(trace_text::Heading(trace_.get())).c_str());
    SetWindowTextW(control(state), Widen(trace_text::State(trace_.get())).c_str());

    HWND list = control(steps);
    send(list, WM_SETREDRAW, FALSE);
    send(list, LB_RESETCONTENT);
    int widest = 0;
    if (trace_) {
        HDC dc = GetDC(list);
        HGDIOBJ old = SelectObject(dc, font_.get());
        for (const TraceStep &step : trace_->Steps()) {
            const std::wstring text = Widen(trace_text::Step(step));
            send(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
            widest = std::max(widest, int(size.cx));
        }
        SelectObject(dc, old);
        ReleaseDC(list, dc);
    }
    // Scrolled sideways to read a long step; the step shown below has it whole.
    send(list, LB_SETHORIZONTALEXTENT, WPARAM(widest + Scale(8, dpi_)));
    send(list, WM_SETREDRAW, TRUE);
    InvalidateRect(list, nullptr, TRUE);

    HWND box = control(loops);
    send(box, CB_RESETCONTENT);
    int chosen = -1;
    if (trace_ && !trace_->Tables().empty()) {
        for (const TraceTable &t : trace_->Tables())
            send(box, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(Widen(trace_text::LoopName(t)).c_str()));
        chosen = std::clamp(table_, 0, int(trace_->Tables().size()) - 1);
        send(box, CB_SETCURSEL, WPARAM(chosen));
    }
    showTable(chosen);

    markedLine_ = -1;
    // Follow the run: the step shown is the latest.
    if (trace_ && !trace_->Steps().empty())
        ShowStep(int(trace_->Steps().size()) - 1);
    else
        stepChanged();
}

void TraceWindow::stepChanged()
{
    const int step = CurrentStep();
    if (!trace_ || step < 0 || step >= int(trace_->Steps().size())) {
        SetWindowTextW(control(code), trace_ ? codeText(*trace_, 0).c_str() : L"");
        SetWindowTextW(control(currentStep), L"");
        SetWindowTextW(control(variables), L"");
        return;
    }
    const TraceStep &shown = trace_->Steps()[std::size_t(step)];
    markLine(shown.line);
    SetWindowTextW(control(currentStep),
                   Widen(trace_text::Position(*trace_, std::size_t(step))).c_str());
    SetWindowTextW(control(variables),
                   Widen(trace_text::Variables(*trace_, std::size_t(step))).c_str());

    // The table of the loop this step is in, and the row of its pass.
    if (shown.table >= 0 && shown.table != table_) {
        send(control(loops), CB_SETCURSEL, WPARAM(shown.table));
        showTable(shown.table);
    }
    HWND list = control(table);
    const int row = shown.table >= 0 && shown.table == table_
        ? trace_text::RowOf(trace_->Tables()[std::size_t(table_)], std::size_t(step))
        : -1;
    LVITEMW selected{};
    selected.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    send(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&selected));
    if (row >= 0) {
        selected.state = LVIS_SELECTED | LVIS_FOCUSED;
        send(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&selected));
        send(list, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
    }
}

void TraceWindow::showTable(int index)
{
    HWND list = control(table);
    table_ = trace_ && index >= 0 && index < int(trace_->Tables().size()) ? index : -1;
    send(list, WM_SETREDRAW, FALSE);
    send(list, LVM_SETITEMCOUNT, 0);
    while (send(list, LVM_DELETECOLUMN, 0)) {}
    if (table_ >= 0) {
        const TraceTable &shown = trace_->Tables()[std::size_t(table_)];
        const std::vector<std::string> columns = trace_text::Columns(shown);
        // Each column as wide as its widest cell; the last takes the rest.
        const auto widthOf = [&](const std::string &text) {
            return int(TextSize(list, font_.get(), Widen(text).c_str()).cx);
        };
        std::vector<int> widest;
        for (const std::string &name : columns)
            widest.push_back(widthOf(name));
        for (const TraceRow &row : shown.rows) {
            const std::vector<std::string> cells = trace_text::Cells(shown, row);
            for (std::size_t c = 0; c < cells.size(); ++c)
                widest[c] = std::max(widest[c], widthOf(cells[c]));
        }
        const int padding = Scale(16, dpi_);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            std::wstring name = Widen(columns[c]);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            column.pszText = name.data();
            column.cx = widest[c] + padding;
            column.iSubItem = int(c);
            send(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
        }
        send(list, LVM_SETCOLUMNWIDTH, columns.size() - 1, LVSCW_AUTOSIZE_USEHEADER);
        send(list, LVM_SETITEMCOUNT, shown.rows.size());
    }
    send(list, WM_SETREDRAW, TRUE);
    InvalidateRect(list, nullptr, TRUE);
}

LRESULT TraceWindow::notify(const NMHDR &header)
{
    if (header.idFrom != table || !trace_ || table_ < 0
        || std::size_t(table_) >= trace_->Tables().size())
        return 0;
    const TraceTable &shown = trace_->Tables()[std::size_t(table_)];
    if (header.code == LVN_GETDISPINFOW) {
        auto &item = reinterpret_cast<NMLVDISPINFOW &>(const_cast<NMHDR &>(header)).item;
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            std::wstring text;
            if (item.iItem >= 0 && std::size_t(item.iItem) < shown.rows.size()) {
                const auto cells = trace_text::Cells(shown, shown.rows[std::size_t(item.iItem)]);
                if (item.iSubItem >= 0 && std::size_t(item.iSubItem) < cells.size())
                    text = Widen(cells[std::size_t(item.iSubItem)]);
            }
            lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
        }
    } else if (header.code == LVN_ITEMACTIVATE) {
        showRow(reinterpret_cast<const NMITEMACTIVATE &>(header).iItem);
    }
    return 0;
}

void TraceWindow::showRow(int row)
{
    if (!trace_ || table_ < 0 || std::size_t(table_) >= trace_->Tables().size())
        return;
    const TraceTable &shown = trace_->Tables()[std::size_t(table_)];
    if (row >= 0 && std::size_t(row) < shown.rows.size())
        ShowStep(int(shown.rows[std::size_t(row)].firstStep));
}

void TraceWindow::markLine(int line)
{
    HWND edit = control(code);
    if (line != markedLine_) {
        markedLine_ = line;
        SetWindowTextW(edit, codeText(*trace_, line).c_str());
    }
    if (line <= 0)
        return;
    // The line selected as well as marked, and in the middle of the view.
    const auto start = send(edit, EM_LINEINDEX, WPARAM(line - 1));
    if (start < 0)
        return;
    const auto length = send(edit, EM_LINELENGTH, WPARAM(start));
    send(edit, EM_SETSEL, WPARAM(start), start + length);
    RECT rect{};
    send(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
    const int rowHeight = int(MetricsOf(edit, codeFont_.get()).tmHeight);
    const int rows = rowHeight > 0 ? (rect.bottom - rect.top) / rowHeight : 1;
    const auto first = send(edit, EM_GETFIRSTVISIBLELINE);
    send(edit, EM_LINESCROLL, 0, LPARAM(std::max(line - 1 - rows / 2, 0) - first));
}

void TraceWindow::goToPassNumber()
{
    if (!trace_)
        return;
    const std::string label = Narrow(textOf(control(passNumber)));
    const auto step = FindPass(*trace_, label);
    if (!step) {
        SetWindowTextW(control(state), Widen(trace_text::NoSuchPass(label)).c_str());
        return;
    }
    SetWindowTextW(control(state), Widen(trace_text::State(trace_.get())).c_str());
    ShowStep(int(*step));
    SetFocus(control(steps));
}

void TraceWindow::copyText()
{
    if (!trace_)
        return;
    // Another program may hold the clipboard for a moment.
    bool opened = false;
    for (int attempt = 0; attempt < 20 && !(opened = OpenClipboard(hwnd_)); ++attempt)
        Sleep(10);
    if (!opened) {
        SetWindowTextW(control(state), Widen(trace_text::clipboardBusy).c_str());
        return;
    }
    // Windows' text has CR LF between lines.
    std::wstring text;
    for (wchar_t c : Widen(trace_text::Text(*trace_)))
        text += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
    SetWindowTextW(control(state), Widen(trace_text::State(trace_.get())).c_str());
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (void *locked = memory ? GlobalLock(memory) : nullptr) {
        std::memcpy(locked, text.c_str(), bytes);
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory))
            memory = nullptr; // the clipboard's now
    }
    if (memory)
        GlobalFree(memory);
    CloseClipboard();
}

} // namespace tarvelo::win32
