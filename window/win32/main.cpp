// Tarvelo for Windows: a small program that teaches loops.
//
// How it fits together: wWinMain shows Form1 (form1.h). A click on one of its
// buttons runs that exercise (exercises/) to the end. The exercise asks for
// numbers and prints its results only through the Dialogue interface
// (services/dialogue.h); here that is Win32Dialogue, which opens the modal
// prompts and message boxes and prints on the ResultsPanel.
#include "captions.h"
#include "form1.h"

#include <windows.h>

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // The buttons and the panel from Common Controls 6, which the manifest asks for.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // The language of the user's Windows; English where the program has no
    // catalog for it.
    tarvelo::win32::UseUserLanguage();

    int exitCode = 1;
    {
        tarvelo::win32::Form1 window(instance);
        if (window.hwnd()) {
            ShowWindow(window.hwnd(), showCommand);
            UpdateWindow(window.hwnd());
            // Once the window is up: code a crash left unsaved, offered back.
            PostMessageW(window.hwnd(), tarvelo::win32::Form1::offerKeptMessage, 0, 0);
            exitCode = tarvelo::win32::RunMessageLoop(window);
        }
    }
    return exitCode;
}
