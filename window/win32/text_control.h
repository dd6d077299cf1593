// Read-only multi-line EDITs (the results panel, the trace window's code)
// that take focus like any other control.
#pragma once

#include <windows.h>

namespace tarvelo::win32 {

// Tab, Enter and Escape stay with the window, as on a button: a multi-line
// EDIT would keep Tab, and close its window on Escape. Enter makes a new
// line in one that is not read-only (given ES_WANTRETURN). And Tab does not
// select all its text: the caret stays where it was, which a screen reader
// then reads.
void KeepDialogKeys(HWND edit);

// A multi-line EDIT made with WS_VSCROLL shows its scroll bar only while it
// has more lines than it shows: short text reads without one, and large
// text is never cut off. Called again as its text or its size changes.
void ScrollOnlyWhenNeeded(HWND edit);

} // namespace tarvelo::win32
