// The main window: five exercise buttons, Quit and the results panel, at
// fixed places given in twips and scaled to the monitor's DPI. A click runs
// its exercise to the end through the code session, as the student changed
// it, traced while the trace window is shown; the exercise talks to the user
// through the dialogue, which prints on the panel.
#pragma once

#include "annotations.h"
#include "code_session.h"
#include "font.h"
#include "form_layout.h"
#include "results_panel.h"
#include "text_size.h"
#include "trace_window.h"
#include "win32_dialogue.h"
#include "zoomed_menus.h"

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace tarvelo::win32 {

// The window and its controls keep the names they have always had (Form1,
// cmdEj1 to cmdEj5, pctRes, cmdSalir), on purpose, so that the code, its tests
// and every note about the program speak of the same controls. `cmd` names a
// command (push) button, `pct` a picture box: here the results panel.
class Form1 {
public:
    // The controls' ids follow their focus order, from this one.
    static constexpr int firstControlId = 101;
    // The menu's commands: View > Loop trace (F2), Help > About Tarvelo.
    static constexpr int showTraceId = 11;
    static constexpr int aboutId = 12;
    // View > Language: one command per language, in the order of Languages().
    static constexpr int firstLanguageId = 20;
    // The id of the control named `name` in form_layout.h; 0 for none.
    static int ControlId(std::string_view name);

    // Creates the window, hidden. The calling thread's message loop then
    // runs it (RunMessageLoop).
    explicit Form1(HINSTANCE instance);
    ~Form1();
    Form1(const Form1 &) = delete;
    Form1 &operator=(const Form1 &) = delete;

    // Null once the window has closed.
    HWND hwnd() const { return hwnd_; }
    HWND control(std::string_view name) const;
    UINT dpi() const { return dpi_; }
    Win32Dialogue &dialogue() { return *dialogue_; }
    // What screen readers are told beyond what the controls say themselves.
    const Annotations &annotations() const { return annotations_; }
    // Once the window is up and drawn, what can wait until then: hands the
    // annotations to Windows (see Annotations::Connect) and gives the window
    // its icons drawn for its DPI.
    void FinishStart();
    // At the start: code that a crash left unsaved, offered back. Restore
    // shows it in the trace window, unsaved; Discard lets it go. Posted, so
    // that the window is up and its message loop runs the question.
    void OfferKeptCode();
    static constexpr UINT offerKeptMessage = WM_APP + 7;
    // What each button runs, and the trace the trace window shows.
    const CodeSession &codeSession() const { return session_; }
    // The loop trace window, made when first asked for (View > Loop trace).
    TraceWindow *traceWindow() const { return trace_.get(); }

    // The text size of both windows, a step of text_size.h: View > Bigger
    // text, Smaller text and Normal size, in either window.
    int TextStep() const { return textStep_; }
    // The work area the windows share as they grow with their text: the
    // monitor's, unless a test gives its own.
    void SetWorkArea(const ScreenRect &work)
    {
        workArea_ = work;
        dialogue_->SetWorkArea(work);
    }

    // Translates the keys of both windows: F2 here, and the trace window's
    // own; true when `message` was handled.
    bool HandleMessage(MSG &message);

private:
    template<typename Window>
    friend LRESULT CALLBACK RouteMessages(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    // Fonts, places and sizes for `dpi`; the icons too, unless they wait
    // for FinishStart.
    void applyDpi(UINT dpi, bool icons = true);
    void setIcons();
    // The frame of a window whose client area is `client` at `dpi`.
    static SIZE frameSize(UINT dpi, SIZE client);
    // The client area at `dpi` for the text step: grown with the text where
    // the work area has room beside the trace and the prompts.
    SIZE clientSize(UINT dpi) const;
    // How much the controls grow with the text: as far as their least client
    // area still fits the work area (arrangement::ControlsZoom).
    double controlsZoom(UINT dpi) const;
    ScreenRect workArea() const;
    // Both windows' text at `step`; the windows grow or shrink with it and
    // share the work area as when the trace first opens.
    void setTextStep(int step);
    void fitCaptions();
    HMENU createMenu();
    void command(int id, int code, HWND control);
    void showTrace();
    void about();
    // Shows every text of both windows in the language `code`.
    void switchLanguage(std::string_view code);
    void run(std::size_t index);
    // Run in the trace window: the code it shows, through this window's
    // panel and prompts, as a button runs its exercise.
    void runShown();
    // Whether the program may end: the student's own code saved, or given
    // up when asked.
    bool mayClose();
    std::size_t indexOf(HWND control) const;
    bool isButton(HWND control) const;

    HWND hwnd_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    std::array<HWND, layout::controls.size()> controls_{};
    Annotations annotations_;
    std::unique_ptr<ResultsPanel> panel_;
    std::unique_ptr<Win32Dialogue> dialogue_;
    CodeSession session_;
    // Draws the session, so made after it and destroyed before it.
    std::unique_ptr<TraceWindow> trace_;
    HACCEL keys_ = nullptr;
    int textStep_ = 0;
    double controlsZoom_ = 1.0;
    // The menu bar and its menus, grown with the text.
    ZoomedMenus menus_;
    text_size::NormalPlaces normalPlaces_;
    std::optional<ScreenRect> workArea_;
    Font buttonFont_;
    Font panelFont_;
    // The control that gets focus when the window is activated again.
    HWND focus_ = nullptr;
    // The button whose exercise runs; null between exercises.
    HWND running_ = nullptr;
    // `work`, a run that `started` (an exercise's button, numbered `button`
    // from 1, or the trace window, 0) began, which its button, Escape or
    // closing the window stops meanwhile.
    void runStoppable(HWND started, int button, const std::function<void()> &work);
    // Only a window the user closed ends the program; one that its owner
    // destroys, as a test does, leaves the message loop running.
    bool quitOnDestroy_ = true;
};

// Runs the thread's messages until the program ends, with the keyboard of a
// dialog box in `form`: Tab and Shift+Tab move between the controls, Space
// and Enter press the focused button. Finishes the window's start
// (FinishStart) once it is drawn and the thread has first waited for input,
// before it takes any. Returns the program's exit code.
int RunMessageLoop(Form1 &form);

} // namespace tarvelo::win32
