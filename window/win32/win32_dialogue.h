// The dialogue as the user sees it on Windows: modal prompts and message
// boxes over the main window, and the results panel.
#pragma once

#include "dialogue.h"
#include "unheard_lines.h"

#include <windows.h>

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

    // The name of the exercise that runs, as its button says it, which a
    // screen reader hears as the description of each prompt it opens.
    void SetExerciseName(std::string_view name) { exerciseName_ = name; }
    // A window the boxes keep clear of while it is shown (the loop trace).
    void KeepClearOf(HWND window) { keepClear_ = window; }
    // How much the boxes grow with the text (View > Bigger text).
    void SetBoxZoom(double zoom) { zoom_ = zoom; }
    double BoxZoom() const { return zoom_; }
    // The lines printed that no prompt has passed on to a screen reader yet.
    std::string TakeUnheardLines() { return unheard_.Take(); }

private:
    HWND window_;
    ResultsPanel &panel_;
    Annotations &annotations_;
    UnheardLines unheard_;
    std::string exerciseName_;
    HWND keepClear_ = nullptr;
    double zoom_ = 1.0;
};

} // namespace tarvelo::win32
