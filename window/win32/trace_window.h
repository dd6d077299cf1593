// The "Loop trace" window: the running exercise's code with the line that
// runs marked, its steps one by one in a list, the variables after the
// chosen step and a trace table per loop. It opens beside the main window,
// which owns it and the code session it draws; while it is shown, each
// exercise runs with its trace recorded, and the trace can be read while a
// prompt waits. Edit code lets the student change the code of the exercise
// shown, which its button then runs, shown or not, until Restore. What it
// shows, what can be pressed and where the user's keys take it is the
// core's TraceBrowser; this is its Win32 skin.
#pragma once

#include "box_layout.h"
#include "file_commands.h"
#include "file_menu.h"
#include "font.h"
#include "prediction_view.h"
#include "trace_browser.h"
#include "trace_geometry.h"
#include "trace_table_view.h"
#include "zoomed_menus.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvelo::win32 {

class Annotations;

class TraceWindow {
public:
    // The controls' ids, in the order they are made.
    using Id = TraceGeometry::Id;
    using enum TraceGeometry::Id;

    // Created hidden; `owner` is the main window, and `annotations` and
    // `session` must outlive this window.
    TraceWindow(HWND owner, Annotations &annotations, CodeSession &session);
    ~TraceWindow();
    TraceWindow(const TraceWindow &) = delete;
    TraceWindow &operator=(const TraceWindow &) = delete;

    HWND hwnd() const { return hwnd_; }
    HWND control(Id id) const { return GetDlgItem(hwnd_, id); }
    bool Shown() const { return hwnd_ && IsWindowVisible(hwnd_); }
    // Beside the owner the first time, where it was left afterwards; in front.
    // The first time the owner may move too, so that it, its prompts and
    // this window share the screen without covering one another.
    void Show();
    // Shows its texts again in the current language, and what the browser
    // says made anew; a trace already recorded keeps its own.
    void Relabel();
    // Places the owner and this window as Show does the first time, sharing
    // the work area `work`: the owner at its size, this window at the size
    // it wants for the text step, made narrower or shorter to fit.
    void Place(const ScreenRect &work);
    bool Placed() const { return placed_; }
    // The least width of its visible frame beside the owner, and the least
    // height below it.
    int Narrowest() const;
    int Shortest() const;
    // The text a student reads (the code, the steps and the step shown, the
    // tables) at `step` of text_size.h; the buttons keep their size. Hidden,
    // the window is placed anew as it shows again.
    void SetTextStep(int step);
    int TextStep() const { return textStep_; }
    // Where Show puts the owner and this window the first time, for the
    // owner's frame `owner` on a screen whose work area is `work` (see
    // PlaceSideBySide): this window no smaller than the least size a user
    // may drag it to. Gives the window its wanted size on the way, to learn
    // the borders Windows adds.
    SideBySide FirstFrame(const ScreenRect &owner, const ScreenRect &work);

    // What the window shows, and the session it shows.
    const TraceBrowser &browser() const { return browser_; }
    // The trace shown, or none before the first traced run.
    const LoopTrace *trace() const { return browser_.Trace(); }
    // The index of the step shown, -1 for none.
    int CurrentStep() const;
    void ShowStep(int step);

    // The File menu's ways out to the file system; a test's own.
    void SetFileSeams(FileSeams seams) { seams_ = std::move(seams); }
    // Run (F5) runs the code shown through the main window, which says how.
    void OnRun(std::function<void()> running) { run_ = std::move(running); }
    // Stops the run that goes on, if one does (true then): Escape calls it.
    void OnStop(std::function<bool()> stop) { stop_ = std::move(stop); }
    // Run reads Stop while its run works on.
    void ShowRunAsStop(bool stop);
    // After a crash: the code kept, shown to edit.
    void RestoreKept(const recovery::Kept &kept);
    // Whether the student's own code may go, as the program closes: asked
    // first where it has unsaved changes; false when the student cancels.
    bool MayDiscardOwnCode()
    {
        TakeTypedCode();
        return !files_ || files_->MayDiscard();
    }
    // Hands the browser what was typed in the code view and not checked yet
    // (TraceBrowser::CodeTyped): first thing wherever the code is read, the
    // main window's buttons too.
    void TakeTypedCode();

    // The keyboard of a dialog box for this window's messages: Tab, access
    // keys, Enter, Escape, Alt+Left and Alt+Right, Ctrl+C. True when the
    // message was handled.
    bool HandleMessage(MSG &message);

    // Predicting the chosen exercise's loop, on the prediction page.
    bool Predicting() const { return predicting_; }
    const PredictionView &predictionView() const { return *prediction_; }

private:
    template<typename Window>
    friend LRESULT CALLBACK RouteMessages(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK filterMessage(int source, WPARAM wParam, LPARAM lParam);
    bool handling(const MSG &message) const;
    // The code's EDIT's messages, after it has handled them.
    static LRESULT CALLBACK followCode(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR window);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Names and hints in the current language, for screen readers and the pointer.
    void nameControls();
    // File and View, in the current language.
    void addMenus();
    void createControls();
    void createControl(Id id);
    void applyDpi(UINT dpi);
    // The least outer size a user may drag the window to.
    SIZE leastSize() const;
    // The least visible frame, as Narrowest and Shortest give it.
    SIZE leastFrame() const;
    TraceMetrics metrics() const;
    // How many lines the text of `id` takes wrapped within `width`.
    int wrappedLines(Id id, int width) const;
    void layOut();
    // Beside the code, where the column is too high for the window: whether
    // it scrolls now, a scroll bar's request, and a scroll to `to` pixels
    // from its top.
    bool columnScrolls() const;
    void scrolled(WPARAM request);
    void scrollColumn(int to);
    // Scrolls the column so that the control the keyboard has just gone to
    // is seen whole.
    void followFocus();
    void command(int id, int notification);
    // The whole trace anew: its steps, its loops, and the step shown.
    void fill();
    // The steps, the loops and the table, the code view left as it is.
    void fillTrace();
    // What follows from the step shown, the table chosen and the state.
    void showStep();
    void markLine(int line);
    // Puts the code's `line` in the middle of its view, with the caret at its
    // start or the line selected.
    void showLine(int line, bool select);
    // Edit code on or off: the code view editable, with the source alone and
    // its line numbers beside it, or read-only with its lines marked.
    void setEditing(bool editing);
    // The browser's source to edit, put in the view without counting as a
    // change.
    void showCodeText();
    void showHeading();
    void showState();
    void fitHeadingAndState();
    // The step in full and its variables, scrolled only where they must be.
    void showStepScrollBars();
    // Edit code and Restore, enabled as the browser says.
    void showEditButtons();
    // What the browser says to draw again after a request.
    void redraw(const TraceBrowser::Redraw &redraw);
    // The line numbers follow the code's first visible line and its count.
    void codeScrolled();
    void drawCodeLines(const DRAWITEMSTRUCT &item);
    void drawCodeLabel(const DRAWITEMSTRUCT &item);
    // Draws the code's label at `place`'s top left in `format`, or measures it
    // with DT_CALCRECT; its width either way.
    int drawCodeLabelText(HDC dc, RECT place, UINT format) const;
    // The code's label broken into lines no wider than `width`, at spaces.
    std::vector<std::wstring> codeLabelLines(HDC dc, int width) const;
    // The width of a line of the code's label in `dc`, its mark in the mark's font.
    int drawCodeLabelLine(HDC dc, const std::wstring &text, RECT place, UINT format) const;
    void goToPassNumber();
    void copyText();
    // The exercises to choose from, the chosen one selected.
    void fillExercises();
    // The page the browser is on: the watched trace or the prediction.
    void syncPage();
    // Predict: the chosen loop of the exercise shown, blank, on the
    // prediction page, the keyboard in the answers.
    // Predict pressed: starts predicting, or puts the table away.
    void pressPredict();
    // Show the trace: the prediction's silent run, or the trace as it was.
    void showPredictedTrace();

    // New, Open..., Save, Save as... and Run, from the menu or their keys.
    void fileCommand(int id);

    HWND owner_;
    Annotations &annotations_;
    FileSeams seams_;
    std::unique_ptr<FileCommands> files_;
    std::function<void()> run_;
    std::function<bool()> stop_;
    bool runShowsStop_ = false;
    // The buttons' hints, shown as the pointer rests on them.
    HWND tips_ = nullptr;
    TraceBrowser browser_;
    HWND hwnd_ = nullptr;
    std::unique_ptr<TraceTableView> table_;
    HACCEL keys_ = nullptr;
    HHOOK filter_ = nullptr;
    // The message HandleMessage is handling, which the filter leaves to it.
    std::optional<MSG> handling_;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    Font font_;
    Font headingFont_;
    Font codeFont_;
    // The font of the text a student reads, grown with the text step.
    Font textFont_;
    // The code's face at the dialog font's size, for the code label's mark.
    Font markCodeFont_;
    HFONT markFont_ = nullptr; // the dialog font, or the code's where that has no mark
    int textStep_ = 0;
    bool placed_ = false;
    int leastWidth_ = 0; // of the client area: the row of buttons
    int leastHeight_ = 0; // of the client area with the text grown: the code's lines
    int columnScroll_ = 0; // how far the column beside the code is scrolled
    std::optional<ScreenRect> workArea_; // where it was last placed
    bool layingOut_ = false;
    HWND followed_ = nullptr; // the control that had the keyboard when last looked
    // The control that gets focus when the window is activated again.
    HWND focus_ = nullptr;
    // Until when (GetTickCount64) the keyboard comes back here, should the
    // system give it to the main window as a File menu dialog closes; 0 once
    // the student has pressed a key or a button.
    ULONGLONG keyboardBackUntil_ = 0;
    int tableShown_ = -1; // the table the list view was filled for
    int markedLine_ = -1;
    bool settingCode_ = false; // the text is the browser's, not typed
    // Runs out once the student pauses typing, to check the code.
    static constexpr UINT_PTR typingTimer = 1;
    // Since the last key, until the unsaved code is kept for a crash.
    static constexpr UINT_PTR keepTimer = 2;
    int codeFirstLine_ = -1; // where the line numbers were drawn for
    int codeLineCount_ = -1;
    std::unique_ptr<PredictionView> prediction_;
    bool predicting_ = false; // the page shown
    // File and View, grown with the text.
    ZoomedMenus menus_;
};

} // namespace tarvelo::win32
