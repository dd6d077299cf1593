#include "win32_dialogue.h"

#include "boxes.h"
#include "results_panel.h"

namespace tarvelo::win32 {

Win32Dialogue::Win32Dialogue(HWND window, ResultsPanel &panel, Annotations &annotations)
    : window_(window), panel_(panel), annotations_(annotations)
{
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
    return AskInPromptBox(window_, panel_.hwnd(), keepClear_, {prompt, unheard, exerciseName_},
                          annotations_, zoom_);
}

void Win32Dialogue::ShowMessage(std::string_view text)
{
    ShowMessageBox(window_, panel_.hwnd(), keepClear_, text, zoom_);
}

void Win32Dialogue::EndProgram()
{
    // As closing the window does: unsaved code is asked about first, and the
    // window's end posts the quit message that ends the message loop.
    SendMessageW(window_, WM_CLOSE, 0, 0);
    // Kept open (Cancel): the run ends here, rather than ask again at its
    // next call.
    if (IsWindow(window_))
        throw RunEnded{};
}

} // namespace tarvelo::win32
