// The "Loop trace" window: the running exercise's code with the line that
// runs marked, its steps one by one in a list, the variables after the
// chosen step and a trace table per loop. It opens beside the main window,
// which owns it; while it is shown, each exercise runs with its trace
// recorded, and the trace can be read while a prompt waits.
#pragma once

#include "exercises.h"
#include "loop_trace.h"
#include "screen.h"

#include <windows.h>

#include <memory>
#include <string>

namespace tarvelo::win32 {

class Annotations;

class TraceWindow {
public:
    // The controls' ids, in their Tab order.
    enum Id : int {
        heading = 201,
        state,
        stepsLabel,
        steps,
        currentStep,
        variablesLabel,
        variables,
        back,
        forward,
        startOfPass,
        endOfPass,
        endOfLoop,
        passLabel,
        passNumber,
        goToPass,
        copy,
        loopLabel,
        loops,
        tableLabel,
        table,
        codeLabel,
        code,
    };

    // Created hidden; `owner` is the main window and `annotations` must
    // outlive this window.
    TraceWindow(HWND owner, Annotations &annotations);
    ~TraceWindow();
    TraceWindow(const TraceWindow &) = delete;
    TraceWindow &operator=(const TraceWindow &) = delete;

    HWND hwnd() const { return hwnd_; }
    HWND control(Id id) const { return GetDlgItem(hwnd_, id); }
    bool Shown() const { return hwnd_ && IsWindowVisible(hwnd_); }
    // Beside the owner the first time, where it was left afterwards; in front.
    void Show();

    // Runs the exercise as RunExercise does; while this window is shown,
    // with its trace recorded and shown here as it goes.
    void Run(Exercise exercise, Dialogue &dialogue);

    // The trace shown, or none before the first traced run.
    const LoopTrace *trace() const { return trace_.get(); }
    // The index of the step shown, -1 for none.
    int CurrentStep() const;
    void ShowStep(int step);

    // The keyboard of a dialog box for this window's messages: Tab, access
    // keys, Enter, Escape, Alt+Left and Alt+Right, Ctrl+C. True when the
    // message was handled.
    bool HandleMessage(MSG &message);

private:
    template<typename Window>
    friend LRESULT CALLBACK RouteMessages(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK filterMessage(int source, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void applyDpi(UINT dpi);
    // The least outer size a user may drag the window to.
    SIZE leastSize() const;
    void layOut();
    void command(int id, int notification);
    void move(int id);
    void refresh();
    void stepChanged();
    void showTable(int index);
    // Goes to the pass of that row of the table shown.
    void showRow(int row);
    void markLine(int line);
    void goToPassNumber();
    void copyText();
    LRESULT notify(const NMHDR &header);

    HWND owner_;
    Annotations &annotations_;
    HWND hwnd_ = nullptr;
    HACCEL keys_ = nullptr;
    HHOOK filter_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    Font font_;
    Font headingFont_;
    Font codeFont_;
    bool placed_ = false;
    int minimumWidth_ = 0; // of the client area: the row of buttons
    // The control that gets focus when the window is activated again.
    HWND focus_ = nullptr;
    std::unique_ptr<LoopTrace> trace_;
    int table_ = -1; // the trace table shown
    int markedLine_ = -1;
};

} // namespace tarvelo::win32
