// The dialogue as the user sees it on Windows: modal prompts and message
// boxes over the main window, and the results panel.
#pragma once

#include "box_placement.h"
#include "dialogue.h"
#include "run_control.h"
#include "unheard_lines.h"

#include <windows.h>

#include <functional>
#include <string>

namespace tarvelo::win32 {

class Annotations;
class ResultsPanel;

class Win32Dialogue final : public Dialogue {
public:
    // All three must outlive the dialogue; `window` owns its boxes.
    Win32Dialogue(HWND window, ResultsPanel &panel, Annotations &annotations);

    void ClearResults() override;
    void PrintLine(std::string_view text) override;
    std::string AskText(std::string_view prompt) override;
    void ShowMessage(std::string_view text) override;
    void EndProgram() override;
    // The window draws itself and takes its keys, Stop among them.
    bool StopAsked() override;

    RunControl &Control() { return control_; }
    // Whether the window's messages are being taken now, in the middle of
    // a run, rather than in a call the run made.
    bool LookingUp() const { return lookingUp_; }
    // What takes a message first meanwhile (the windows' keys), as in the
    // message loop; and what to show as the run first works on between
    // its prompts.
    void HandleMessagesWith(std::function<bool(MSG &)> handle) { handle_ = std::move(handle); }
    void OnWorking(std::function<void()> show) { onWorking_ = std::move(show); }

    // The name of the exercise that runs, as its button says it, which a
    // screen reader hears as the description of each prompt it opens.
    void SetExerciseName(std::string_view name) { exerciseName_ = name; }
    // A window the boxes keep clear of while it is shown (the loop trace),
    // and the part of it they cover least where they cannot.
    void KeepClearOf(HWND window, HWND inSight = nullptr)
    {
        place_.keepClear = window;
        place_.inSight = inSight;
    }
    // How much the boxes grow with the text (View > Bigger text).
    void SetBoxZoom(double zoom) { place_.zoom = zoom; }
    // The work area they stay on, where a test gives one.
    void SetWorkArea(const ScreenRect &work) { place_.work = work; }
    const BoxPlace &Place() const { return place_; }
    // The lines printed that no prompt has passed on to a screen reader yet.
    std::string TakeUnheardLines() { return unheard_.Take(); }

private:
    ResultsPanel &panel_;
    Annotations &annotations_;
    UnheardLines unheard_;
    std::string exerciseName_;
    BoxPlace place_;
    RunControl control_;
    bool lookingUp_ = false;
    std::function<bool(MSG &)> handle_;
    std::function<void()> onWorking_;
};

} // namespace tarvelo::win32
