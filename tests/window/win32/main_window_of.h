// Another process's main window, as the program check and the start-up
// bench wait for it.
#pragma once

#include <windows.h>

namespace tarvelo::win32::testing {

// The first visible top-level window of `process` that no other window
// owns; null while it has none.
inline HWND MainWindowOf(DWORD process)
{
    struct Search {
        DWORD process;
        HWND window = nullptr;
    } search{process};
    EnumWindows(
        [](HWND window, LPARAM found) {
            auto &s = *reinterpret_cast<Search *>(found);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s.process && IsWindowVisible(window) && !GetWindow(window, GW_OWNER)) {
                s.window = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.window;
}

} // namespace tarvelo::win32::testing
