#include "win32_dialogue.h"

#include "boxes.h"
#include "results_panel.h"

namespace tarvelo::win32 {

Win32Dialogue::Win32Dialogue(HWND window, ResultsPanel &panel, Annotations &annotations)
    : panel_(panel), annotations_(annotations)
{
    place_.window = window;
    place_.panel = panel.hwnd();
}

void Win32Dialogue::ClearResults()
{
    panel_.Clear();
    unheard_.Cleared();
}

void Win32Dialogue::PrintLine(std::string_view text)
{
    panel_.PrintLine(text);
    unheard_.Printed(text);
}

std::string Win32Dialogue::AskText(std::string_view prompt)
{
    const std::string unheard = unheard_.Take();
    return AskInPromptBox(place_, {prompt, unheard, exerciseName_}, annotations_);
}

void Win32Dialogue::ShowMessage(std::string_view text)
{
    ShowMessageBox(place_, text);
}

void Win32Dialogue::EndProgram()
{
    // As closing the window does: unsaved code is asked about first, and the
    // window's end posts the quit message that ends the message loop.
    SendMessageW(place_.window, WM_CLOSE, 0, 0);
    // Kept open (Cancel): the run ends here, rather than ask again at its
    // next call.
    if (IsWindow(place_.window))
        throw RunEnded{};
}

} // namespace tarvelo::win32
