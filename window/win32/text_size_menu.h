// View > Bigger text, Smaller text and Normal size, in both windows' menus,
// with their keys: one text size for the whole program (text_size.h).
#pragma once

#include "text_size.h"

#include <windows.h>

#include <array>

namespace tarvelo::win32 {

// The commands, clear of both windows' other ids.
enum TextSizeCommand : int { biggerText = 311, smallerText, normalSize };

// The three commands at the end of `menu`, after a separator where the menu
// has items already.
void AppendTextSizeCommands(HMENU menu);
// text_size::keyBindings as accelerator rows.
std::array<ACCEL, text_size::keyBindings.size()> TextSizeKeys();
// The step `command` leads to from `step`; `step` for any other id.
int StepAfter(int command, int step);

} // namespace tarvelo::win32
