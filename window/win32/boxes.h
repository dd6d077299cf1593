// The two modal boxes of the dialogue: a prompt with a one-line field, OK
// and Cancel, and a message with OK alone. Both are titled "Tarvelo", have
// no minimise or maximise button, and open clear of the results panel.
#pragma once

#include "box_placement.h"

#include <windows.h>

#include <optional>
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
// the user cancels or closes the box. Both boxes grow with the text by the
// place's zoom, their fonts and the room their parts take, but never beyond
// its work area.
std::string AskInPromptBox(const BoxPlace &place, const Prompt &prompt, Annotations &annotations);

// Waits until the user dismisses the box, titled `title` ("Tarvelo" where
// it is empty). A text too long for the screen is shortened in the middle
// (FitBoxText), so that OK stays in reach. Without a panel to keep clear of
// the box stays where Windows puts it, moved onto the work area where it
// has grown beyond it.
void ShowMessageBox(const BoxPlace &place, std::string_view text, std::string_view title = {});

// Lays an open prompt out again for its place's zoom, as the text size
// changes while it waits; a message box keeps its size.
void LayOutBoxAgain(HWND box);

// The frame of a prompt of one line as it opens over `window`, at its DPI
// and `zoom`, on `work` (the monitor's work area where empty): the room the
// boxes take beside the main window.
SIZE PromptFrameSize(HWND window, double zoom = 1.0, const std::optional<ScreenRect> &work = {});

} // namespace tarvelo::win32
