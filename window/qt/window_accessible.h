// The program's windows are plain QWidgets, which Qt announces as panes of
// some other window; screen readers look for a frame to name a window by its
// title.
#pragma once

namespace tarvelo::qt {

// Has the main window and the loop trace announced as windows, from the
// first call on. True, so that a window can call it to initialise its first
// member, before any child is made: a child's accessibility can ask for its
// window's, which Qt then keeps.
bool AnnounceAsWindows();

} // namespace tarvelo::qt
