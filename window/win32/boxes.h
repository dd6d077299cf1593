// The two modal boxes of the dialogue: a prompt with a one-line field, OK
// and Cancel, and a message with OK alone. Both are titled "Tarvelo", have
// no minimise or maximise button, and open clear of the results panel.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tarvelo::win32 {

class Annotations;

struct Prompt {
    std::string_view text;
    // What a screen reader hears about the field beyond its name (the
    // prompt): the results it has not heard yet.
    std::string_view fieldDescription;
    // ... and about the box: the caption of the button that opened it.
    std::string_view boxDescription;
};

// The typed text when the user confirms (OK or Enter), the empty text when
// the user cancels or closes the box. Each box keeps clear of `keepClear`
// as well, where that is a visible window (the loop trace). Both boxes grow
// with the text by `zoom` (View > Bigger text), their fonts and the room
// their parts take, but never beyond the work area.
std::string AskInPromptBox(HWND window, HWND panel, HWND keepClear, const Prompt &prompt,
                           Annotations &annotations, double zoom = 1.0);

// Waits until the user dismisses the box. A text too long for the screen is
// shortened in the middle (FitBoxText), so that OK stays in reach.
void ShowMessageBox(HWND window, HWND panel, HWND keepClear, std::string_view text,
                    double zoom = 1.0);

// The frame of a prompt of one line as it opens over `window`, at its DPI
// and `zoom`: the room the boxes take beside the main window.
SIZE PromptFrameSize(HWND window, double zoom = 1.0);

} // namespace tarvelo::win32
