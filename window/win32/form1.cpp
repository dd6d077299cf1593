#include "form1.h"

#include "arrangement.h"
#include "box_placement.h"
#include "boxes.h"
#include "captions.h"
#include "controls.h"
#include "dialog_window.h"
#include "dpi.h"
#include "exercises.h"
#include "file_dialogs.h"
#include "recovery.h"
#include "run_control.h"
#include "text_size.h"
#include "text_size_menu.h"
#include "translation.h"
#include "wide_text.h"
#include "window_frame.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <tuple>
#include <vector>

namespace tarvelo::win32 {

namespace {

constexpr wchar_t className[] = L"Form1";
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The panel's lines are this high at 96 DPI: nine rows of a table fit in
// its 145 pixels with room to spare, in the same face as the buttons.
constexpr int panelLineHeight = 15;
// Captions keep this much room from the button's edges; a smaller font
// before a cut-off caption, but no smaller than this.
constexpr int captionMargin = 4;
constexpr int smallestCaption = 8;

// A length of the layout in pixels at `dpi`, grown by `zoom`.
int zoomedPixels(int twips, UINT dpi, double zoom)
{
    return static_cast<int>(layout::ToPixels(twips, int(dpi)) * zoom + 0.5);
}

RECT toPixels(layout::Twips twips, UINT dpi, double zoom = 1.0)
{
    const int x = zoomedPixels(twips.left, dpi, zoom);
    const int y = zoomedPixels(twips.top, dpi, zoom);
    return {x, y, x + zoomedPixels(twips.width, dpi, zoom),
            y + zoomedPixels(twips.height, dpi, zoom)};
}

constexpr const layout::Control &panelLayout = layout::ControlNamed(layout::panelControl);
// The panel's margins to the client area's right and bottom edges, which
// grow with the controls.
constexpr int panelRight
    = layout::clientArea.width - (panelLayout.place.left + panelLayout.place.width);
constexpr int panelBottom
    = layout::clientArea.height - (panelLayout.place.top + panelLayout.place.height);

} // namespace

int Form1::ControlId(std::string_view name)
{
    for (std::size_t i = 0; i < layout::controls.size(); ++i)
        if (layout::controls[i].name == name)
            return firstControlId + int(i);
    return 0;
}

Form1::Form1(HINSTANCE instance)
{
    RegisterWindowClass(instance, className, RouteMessages<Form1>);
    const std::wstring title = Translated(layout::windowTitle);
    // Made with its menu and at its size for the DPI of the monitor it opens
    // on, the primary one, so that its frame is laid out once.
    HMENU menu = createMenu();
    std::vector<ACCEL> keys{{FVIRTKEY, VK_F2, showTraceId}};
    const auto sizeKeys = TextSizeKeys();
    keys.insert(keys.end(), sizeKeys.begin(), sizeKeys.end());
    keys_ = CreateAcceleratorTableW(keys.data(), int(keys.size()));
    const UINT dpi = GetDpiForSystem();
    const RECT client = toPixels(layout::clientArea, dpi);
    const SIZE size = frameSize(dpi, {client.right, client.bottom});
    CreateWindowExW(0, className, title.c_str(), windowStyle, CW_USEDEFAULT, CW_USEDEFAULT, size.cx,
                    size.cy, nullptr, menu, instance, this);
    if (!hwnd_) {
        DestroyMenu(menu);
        return;
    }
    createControls();
    applyDpi(GetDpiForWindow(hwnd_), false);
}

void Form1::FinishStart()
{
    if (!hwnd_)
        return;
    setIcons();
    annotations_.Connect();
}

Form1::~Form1()
{
    if (hwnd_) {
        quitOnDestroy_ = false;
        DestroyWindow(hwnd_);
    }
    if (keys_)
        DestroyAcceleratorTable(keys_);
}

HMENU Form1::createMenu()
{
    // Above the client area, which keeps its size and controls.
    HMENU bar = CreateMenu();
    HMENU view = CreatePopupMenu();
    AppendMenuW(view, MF_STRING, showTraceId,
                MenuCaption(layout::traceCommand, layout::traceKey).c_str());
    AppendTextSizeCommands(view);
    AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
    // View > Language: each language by its own name, the current one checked.
    HMENU language = CreatePopupMenu();
    const std::vector<Language> languages = Languages();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        AppendMenuW(language, MF_STRING, firstLanguageId + i, Widen(languages[i].name).c_str());
        if (languages[i].code == CurrentLanguage())
            CheckMenuRadioItem(language, firstLanguageId,
                               UINT(firstLanguageId + languages.size() - 1),
                               UINT(firstLanguageId + i), MF_BYCOMMAND);
    }
    AppendMenuW(view, MF_POPUP, reinterpret_cast<UINT_PTR>(language),
                Translated(layout::languageMenu).c_str());
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view),
                Translated(layout::viewMenu).c_str());
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, aboutId, Translated(layout::aboutCommand).c_str());
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help),
                Translated(layout::helpMenu).c_str());
    return bar;
}

HWND Form1::control(std::string_view name) const
{
    const int id = ControlId(name);
    return id ? controls_[std::size_t(id - firstControlId)] : nullptr;
}

void Form1::createControls()
{
    for (std::size_t i = 0; i < layout::controls.size(); ++i) {
        const layout::Control &control = layout::controls[i];
        const int id = firstControlId + int(i);
        if (control.name == layout::panelControl) {
            // Screen readers name a control after the label before it when
            // nothing else names it (Wine has no annotations); it shows nothing.
            ShowWindow(CreateCaptioned(hwnd_, 0, L"STATIC", layout::panelAccessibleName,
                                       SS_LEFT | SS_NOPREFIX),
                       SW_HIDE);
            panel_ = std::make_unique<ResultsPanel>(hwnd_, id);
            controls_[i] = panel_->hwnd();
            continue;
        }
        controls_[i] = CreateCaptioned(hwnd_, id, L"BUTTON", control.caption,
                                       WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY);
    }
    annotations_.SetName(panel_->hwnd(), Translate(layout::panelAccessibleName));
    dialogue_ = std::make_unique<Win32Dialogue>(hwnd_, *panel_, annotations_);
    dialogue_->HandleMessagesWith([this](MSG &message) { return HandleMessage(message); });
    focus_ = controls_[0];
}

void Form1::setIcons()
{
    // The icons drawn for this DPI rather than scaled from the class's.
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd_, GWLP_HINSTANCE));
    for (auto [kind, width, height] : {std::tuple{ICON_BIG, SM_CXICON, SM_CYICON},
                                       std::tuple{ICON_SMALL, SM_CXSMICON, SM_CYSMICON}}) {
        HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                 GetSystemMetricsForDpi(width, dpi_),
                                 GetSystemMetricsForDpi(height, dpi_), LR_SHARED);
        if (icon)
            Send(hwnd_, WM_SETICON, WPARAM(kind), reinterpret_cast<LPARAM>(icon));
    }
}

SIZE Form1::frameSize(UINT dpi, SIZE client)
{
    RECT frame{0, 0, client.cx, client.cy};
    AdjustWindowRectExForDpi(&frame, windowStyle, TRUE, 0, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

ScreenRect Form1::workArea() const
{
    return workArea_ ? *workArea_ : ToScreenRect(WorkArea(hwnd_));
}

double Form1::controlsZoom(UINT dpi) const
{
    if (textStep_ == text_size::normalStep)
        return 1.0;
    // The work area less the frame and the menu bar as they are, in the
    // layout's pixels of 96 DPI.
    RECT client{};
    GetClientRect(hwnd_, &client);
    const RECT frame = VisibleFrame(hwnd_);
    const ScreenRect work = workArea();
    const auto at96 = [dpi](int pixels) {
        return MulDiv(pixels, USER_DEFAULT_SCREEN_DPI, int(dpi));
    };
    return arrangement::ControlsZoom(
        textStep_,
        {at96(work.width - int(frame.right - frame.left - client.right)),
         at96(work.height - int(frame.bottom - frame.top - client.bottom))});
}

SIZE Form1::clientSize(UINT dpi) const
{
    const RECT normal = toPixels(layout::clientArea, dpi);
    if (textStep_ == text_size::normalStep)
        return {normal.right, normal.bottom};
    // The frame's room less what the frame adds round the client area.
    const SIZE frame = frameSize(dpi, {normal.right, normal.bottom});
    const ScreenRect work = workArea();
    const int narrowest = trace_ ? trace_->Narrowest() : Scale(TraceBrowser::narrowest, dpi);
    const int shortest = trace_ ? trace_->Shortest() : Scale(TraceBrowser::shortest, dpi);
    const SIZE box = PromptFrameSize(hwnd_, text_size::Zoom(textStep_), workArea_);
    const ScreenSize around{frame.cx - normal.right, frame.cy - normal.bottom};
    // Never less than the grown controls need, with the panel at its
    // normal width beside them, even where the trace can then no longer
    // stand beside it.
    const double zoom = controlsZoom_;
    const int leastWidth = zoomedPixels(panelLayout.place.left, dpi, zoom)
        + layout::ToPixels(panelLayout.place.width, int(dpi)) + zoomedPixels(panelRight, dpi, zoom);
    const int leastHeight = zoomedPixels(layout::clientArea.height, dpi, zoom);
    // Where the trace at its least has room neither beside nor below the
    // grown controls, it will stand over this window whatever its size:
    // the panel then takes what the text wants of the work area.
    const bool shares = leastWidth + around.width + boxGap + narrowest <= work.width
        || leastHeight + around.height + boxGap + shortest <= work.height;
    const ScreenSize room = shares
        ? text_size::RoomBeside({work.width, work.height}, around, {normal.right, normal.bottom},
                                {narrowest, shortest}, {int(box.cx), int(box.cy)})
        : ScreenSize{work.width - around.width, work.height - around.height};
    const ScreenSize grown = text_size::Grown({normal.right, normal.bottom}, textStep_, room);
    return {std::max(grown.width, leastWidth), std::max(grown.height, leastHeight)};
}

void Form1::applyDpi(UINT dpi, bool icons)
{
    dpi_ = dpi;
    if (icons)
        setIcons();
    // The menu bar first, whose height the client area's room depends on.
    menus_.Apply(hwnd_, text_size::Zoom(textStep_));
    controlsZoom_ = controlsZoom(dpi);
    dialogue_->SetBoxZoom(text_size::Zoom(textStep_));
    buttonFont_ = Font(Zoomed(MessageFont(dpi), controlsZoom_));
    LOGFONTW panelFont = MessageFont(dpi);
    // Positive: the whole line, not the em.
    panelFont.lfHeight = text_size::Scaled(Scale(panelLineHeight, dpi), textStep_);
    panelFont.lfWidth = 0;
    panelFont_ = Font(panelFont);

    for (std::size_t i = 0; i < layout::controls.size(); ++i) {
        const RECT place = toPixels(layout::controls[i].place, dpi, controlsZoom_);
        if (controls_[i] == panel_->hwnd())
            continue;
        Send(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont_.get()), FALSE);
        MoveWindow(controls_[i], place.left, place.top, place.right - place.left,
                   place.bottom - place.top, TRUE);
    }
    fitCaptions();
    // The panel takes what the window grew by beyond the controls' margins.
    const SIZE grown = clientSize(dpi);
    RECT panel = toPixels(panelLayout.place, dpi, controlsZoom_);
    panel.right = grown.cx - zoomedPixels(panelRight, dpi, controlsZoom_);
    panel.bottom = grown.cy - zoomedPixels(panelBottom, dpi, controlsZoom_);
    panel_->Place(panel, panelFont_.get());

    const RECT client{0, 0, grown.cx, grown.cy};
    const SIZE size = frameSize(dpi, grown);
    RECT now{};
    GetWindowRect(hwnd_, &now);
    if (now.right - now.left != size.cx || now.bottom - now.top != size.cy)
        SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Should the frame be drawn at another DPI than asked for, or the menu
    // bar take two rows, the client area still gets its size.
    RECT actual{};
    GetClientRect(hwnd_, &actual);
    if (actual.right != client.right || actual.bottom != client.bottom)
        SetWindowPos(hwnd_, nullptr, 0, 0, size.cx + client.right - actual.right,
                     size.cy + client.bottom - actual.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1::fitCaptions()
{
    // The buttons keep their size; where the desktop's font is too wide for
    // a caption, all six take a smaller one rather than cut a word off.
    LOGFONTW font = Zoomed(MessageFont(dpi_), controlsZoom_);
    const auto allFit = [&](HFONT candidate) {
        return std::all_of(controls_.begin(), controls_.end(), [&](HWND control) {
            if (!isButton(control))
                return true;
            RECT room{};
            GetClientRect(control, &room);
            return TextSize(control, candidate, TextOf(control).c_str()).cx
                <= room.right - 2 * Scale(captionMargin, dpi_, controlsZoom_);
        });
    };
    Font candidate(font);
    while (!allFit(candidate.get())
           && std::abs(font.lfHeight) > Scale(smallestCaption, dpi_, controlsZoom_)) {
        font.lfHeight += font.lfHeight < 0 ? 1 : -1;
        candidate = Font(font);
    }
    buttonFont_ = std::move(candidate);
    for (HWND control : controls_)
        if (isButton(control))
            Send(control, WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont_.get()), TRUE);
}

std::size_t Form1::indexOf(HWND control) const
{
    return std::size_t(std::find(controls_.begin(), controls_.end(), control) - controls_.begin());
}

bool Form1::isButton(HWND control) const
{
    return control && indexOf(control) < controls_.size() && control != panel_->hwnd();
}

LRESULT Form1::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (LRESULT result = 0; menus_.Handle(hwnd_, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case offerKeptMessage:
        OfferKeptCode();
        return 0;
    case DM_GETDEFID:
        return FocusedButtonAsDefault(hwnd_);
    case WM_NEXTDLGCTL:
        MoveFocusAsDialogsDo(hwnd_, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            KeepFocusedControl(hwnd_, focus_);
        else if (!running_ && focus_) {
            // Between the boxes of an exercise nothing here takes focus: the
            // button gets it back when the exercise is over (see run).
            SetFocus(focus_);
        }
        return 0;
    case WM_CTLCOLORSTATIC:
        // The panel is a page to read.
        if (panel_ && reinterpret_cast<HWND>(lParam) == panel_->hwnd())
            return ReadOnlyTextColours(wParam);
        break;
    case WM_DPICHANGED: {
        applyDpi(HIWORD(wParam));
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETNONCLIENTMETRICS)
            applyDpi(dpi_);
        break;
    case WM_SYSCOMMAND:
        // A fixed size: Wine offers Maximize on the window menu all the same,
        // and a window manager may ask for it.
        if ((wParam & 0xFFF0) == SC_MAXIMIZE || (wParam & 0xFFF0) == SC_SIZE)
            return 0;
        break;
    case WM_INITMENUPOPUP:
        if (HIWORD(lParam)) {
            // The window menu, as it opens: Maximize and Size greyed out.
            DefWindowProcW(hwnd_, message, wParam, lParam);
            for (UINT command : {UINT(SC_MAXIMIZE), UINT(SC_SIZE)})
                EnableMenuItem(reinterpret_cast<HMENU>(wParam), command, MF_BYCOMMAND | MF_GRAYED);
            return 0;
        }
        break;
    case WM_CLOSE:
        // Closed by the user while a run works on: the run stops first. A
        // run that ends the program itself (EndProgram) closes it at once.
        if (dialogue_ && dialogue_->Control().Running() && dialogue_->LookingUp()) {
            dialogue_->Control().AskToClose();
            return 0;
        }
        if (!mayClose())
            return 0;
        // Nothing is kept for a crash any more: the code was saved or its
        // changes dropped.
        recovery::Forget();
        break;
    case WM_DESTROY:
        for (HWND control : controls_)
            annotations_.ClearAll(control);
        if (quitOnDestroy_)
            PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void Form1::command(int id, int code, HWND control)
{
    if (id == showTraceId) {
        showTrace();
        return;
    }
    if (id == aboutId) {
        about();
        return;
    }
    if (const std::vector<Language> languages = Languages();
        id >= firstLanguageId && std::size_t(id - firstLanguageId) < languages.size()) {
        switchLanguage(languages[std::size_t(id - firstLanguageId)].code);
        return;
    }
    if (id == biggerText || id == smallerText || id == normalSize) {
        setTextStep(StepAfter(id, textStep_));
        return;
    }
    // Escape stops a run that works on.
    if (id == IDCANCEL) {
        dialogue_->Control().AskToStop();
        return;
    }
    const std::size_t index = std::size_t(id - firstControlId);
    if (id < firstControlId || index >= controls_.size() || control != controls_[index])
        return; // IDOK from Enter with nothing to press
    switch (code) {
    case BN_CLICKED:
        if (layout::controls[index].name == layout::quitControl) {
            try {
                dialogue_->EndProgram(); // which asks about unsaved code
            } catch (const RunEnded &) {
                // Kept open.
            }
        } else if (ExerciseFor(layout::controls[index].name))
            run(index);
        break;
    case BN_SETFOCUS:
        focus_ = control;
        // The focused button is the one Enter presses, and looks it.
        Send(control, BM_SETSTYLE, BS_DEFPUSHBUTTON | BS_NOTIFY, TRUE);
        break;
    case BN_KILLFOCUS:
        Send(control, BM_SETSTYLE, BS_PUSHBUTTON | BS_NOTIFY, TRUE);
        // Each result is heard once.
        annotations_.ClearDescription(control);
        break;
    case EN_SETFOCUS:
        focus_ = control;
        break;
    }
}

void Form1::run(std::size_t index)
{
    HWND button = controls_[index];
    switch (dialogue_->Control().Pressed(int(index) + 1)) {
    case RunControl::Press::stop:
        dialogue_->Control().AskToStop();
        return;
    case RunControl::Press::nothing:
        return;
    case RunControl::Press::run:
        break;
    }
    const Exercise exercise = ExerciseFor(layout::controls[index].name);
    // A screen reader hears on each prompt whether the code runs as changed.
    dialogue_->SetExerciseName(session_.RunName(exercise));
    // Recorded only while the trace window is shown, which draws the run up
    // to each prompt while it waits; its code as last typed.
    if (trace_)
        trace_->TakeTypedCode();
    const bool traced = trace_ && trace_->Shown();
    runStoppable(button, int(index) + 1, [&] { session_.Run(exercise, *dialogue_, traced); });
    if (!hwnd_)
        return;

    // What was printed since the last prompt becomes the button's
    // description before focus comes back to it, so that a screen reader
    // reads the results with the button.
    const std::string unheard = dialogue_->TakeUnheardLines();
    if (!unheard.empty())
        annotations_.SetDescription(button, unheard);
    focus_ = button;
    if (GetActiveWindow() == hwnd_)
        SetFocus(button);
}

void Form1::showTrace()
{
    if (!trace_) {
        trace_ = std::make_unique<TraceWindow>(hwnd_, annotations_, session_);
        dialogue_->KeepClearOf(trace_->hwnd(), trace_->control(TraceWindow::code));
        trace_->OnRun([this] { runShown(); });
        trace_->OnStop([this] {
            dialogue_->Control().AskToStop();
            return dialogue_->Control().Running();
        });
        trace_->SetTextStep(textStep_);
        // Its least width may leave the main window less room than was kept.
        if (textStep_ != text_size::normalStep)
            applyDpi(dpi_, false);
    }
    if (!trace_->Placed())
        trace_->Place(workArea());
    trace_->Show();
}

void Form1::setTextStep(int step)
{
    if (!hwnd_ || step == textStep_)
        return;
    const bool traceShown = trace_ && trace_->Shown();
    const text_size::NormalPlaces::Frames back = normalPlaces_.Change(
        textStep_, step, ToScreenRect(VisibleFrame(hwnd_)),
        traceShown ? std::optional(ToScreenRect(VisibleFrame(trace_->hwnd()))) : std::nullopt);
    textStep_ = step;
    // The trace first: the main window leaves it the room it then needs.
    if (trace_)
        trace_->SetTextStep(step);
    applyDpi(dpi_, false);
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    const ScreenRect work = workArea();
    // Normal size: each window back where it was before the text grew.
    if (back.window)
        SetVisibleFrame(hwnd_, *back.window, SWP_NOSIZE);
    if (traceShown && back.beside) {
        SetVisibleFrame(trace_->hwnd(), *back.beside);
    } else if (traceShown) {
        trace_->Place(work);
    } else {
        // Alone, it stays on the work area as it grows.
        const ScreenRect frame = ToScreenRect(VisibleFrame(hwnd_));
        const ScreenRect kept{std::max(work.left, std::min(frame.left, work.right() - frame.width)),
                              std::max(work.top, std::min(frame.top, work.bottom() - frame.height)),
                              frame.width, frame.height};
        if (kept != frame)
            SetVisibleFrame(hwnd_, kept, SWP_NOSIZE);
    }
    // A prompt or message open meanwhile (the text changed from the trace)
    // moves with the window, clear of the panel and the trace, a prompt at
    // the new size.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND box, LPARAM form) {
            const auto &self = *reinterpret_cast<const Form1 *>(form);
            wchar_t type[16]{};
            GetClassNameW(box, type, int(std::size(type)));
            if (GetWindow(box, GW_OWNER) == self.hwnd_ && IsWindowVisible(box)
                && lstrcmpW(type, L"#32770") == 0) {
                LayOutBoxAgain(box);
                PlaceBoxClearOfPanel(box, self.dialogue_->Place());
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
}

void Form1::runShown()
{
    const Exercise shown = session_.ShownExercise();
    // Run again while its run works on: Stop.
    if (dialogue_->Control().Pressed(0) == RunControl::Press::stop) {
        dialogue_->Control().AskToStop();
        return;
    }
    if (running_ || !shown || !trace_)
        return;
    HWND traceWindow = trace_->hwnd();
    dialogue_->SetExerciseName(session_.ShownRunName());
    runStoppable(traceWindow, 0, [&] { session_.Run(shown, *dialogue_, trace_->Shown()); });
    // Back where Run was pressed, which takes its focus back.
    if (hwnd_ && trace_ && trace_->Shown())
        SetActiveWindow(traceWindow);
}

void Form1::runStoppable(HWND started, int button, const std::function<void()> &work)
{
    RunControl &control = dialogue_->Control();
    running_ = started;
    control.Began(button);
    // Once it works on, the button that started it stops it.
    HWND pressed = button != 0 ? started : nullptr;
    const std::wstring caption = pressed ? TextOf(pressed) : std::wstring();
    dialogue_->OnWorking([this, pressed] {
        if (pressed)
            SetWindowTextW(pressed, Translated(stopCaption).c_str());
        else if (trace_)
            trace_->ShowRunAsStop(true);
    });
    work();
    dialogue_->OnWorking(nullptr);
    running_ = nullptr;
    if (pressed && IsWindow(pressed) && control.Working())
        SetWindowTextW(pressed, caption.c_str());
    if (trace_)
        trace_->ShowRunAsStop(false);
    // Closed while it ran: the window goes once the run has stopped.
    if (control.Ended() && hwnd_)
        PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

bool Form1::mayClose()
{
    return !trace_ || trace_->MayDiscardOwnCode();
}

void Form1::switchLanguage(std::string_view code)
{
    SetLanguage(code);
    SetWindowTextW(hwnd_, Translated(layout::windowTitle).c_str());
    Relabel(hwnd_);
    annotations_.SetName(panel_->hwnd(), Translate(layout::panelAccessibleName));
    HMENU old = GetMenu(hwnd_);
    SetMenu(hwnd_, createMenu());
    DestroyMenu(old);
    // The captions fitted again, and the client area kept should the menu bar
    // now take another number of rows.
    applyDpi(dpi_, false);
    if (trace_)
        trace_->Relabel();
}

void Form1::OfferKeptCode()
{
    const std::optional<recovery::Kept> kept = recovery::Find();
    if (!kept)
        return;
    if (!AskToRestoreKept(hwnd_)) {
        recovery::Forget();
        return;
    }
    showTrace();
    if (trace_)
        trace_->RestoreKept(*kept);
}

void Form1::about()
{
    // Where Windows puts it over this window, grown with the text.
    BoxPlace place;
    place.window = hwnd_;
    place.zoom = text_size::Zoom(textStep_);
    place.work = workArea_;
    ShowMessageBox(place, layout::AboutText(), layout::aboutTitle);
}

bool Form1::HandleMessage(MSG &message)
{
    return (trace_ && trace_->HandleMessage(message)) || HandleDialogKeys(hwnd_, keys_, message);
}

int RunMessageLoop(Form1 &form)
{
    // The window is drawn: the thread waits for input once, without a time to
    // wait (WaitForInputIdle returns then), and finishes the start before it
    // takes any, so that the annotations are in place for the first key.
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
    form.FinishStart();
    MSG message{};
    for (;;) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0)
            break;
        if (form.HandleMessage(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return int(message.wParam);
}

} // namespace tarvelo::win32
