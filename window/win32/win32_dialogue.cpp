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

namespace tarvelo::win32 {

bool Win32Dialogue::StopAsked()
{
    if (control_.StartsWorking() && onWorking_)
        onWorking_();
    lookingUp_ = true;
    // What waits now, for a fiftieth of a second at the most.
    const ULONGLONG until = GetTickCount64() + 20;
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the loop that waits for it, once the run has stopped.
            PostQuitMessage(int(message.wParam));
            control_.AskToStop();
            break;
        }
        if (!handle_ || !handle_(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (GetTickCount64() >= until)
            break;
    }
    lookingUp_ = false;
    return control_.StopAsked();
}

} // namespace tarvelo::win32
