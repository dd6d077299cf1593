// What the trace window's File menu does: New, Open..., Save and Save as...
// on the student's own code, with the system's file dialogs. Changes are
// never lost unasked: New, Open and closing the program first ask "Save the
// changes to loop.cpp?". What each command does to the code is the core's
// (TraceBrowser, CodeSession); this is the dialogs, the question and the
// messages.
#pragma once

#include "file_menu.h"

#include <windows.h>

#include <string_view>

namespace tarvelo {
class TraceBrowser;
}

namespace tarvelo::win32 {

class FileCommands {
public:
    // `window` owns the boxes; `browser` and `seams` must outlive this.
    FileCommands(HWND window, TraceBrowser &browser, const FileSeams &seams)
        : window_(window), browser_(browser), seams_(seams)
    {
    }

    // Each true when done, false when the user cancelled or it failed (one
    // message shown, nothing changed).
    bool New();
    bool Open();
    bool Save();
    bool SaveAs();
    // Whether the student's unsaved changes may go: none, or asked and
    // saved or given up; false on Cancel or a failed save.
    bool MayDiscard();
    // How much its messages grow with the text (View > Bigger text).
    void SetZoom(double zoom) { zoom_ = zoom; }

private:
    void showMessage(std::string_view text) const;

    HWND window_;
    TraceBrowser &browser_;
    const FileSeams &seams_;
    double zoom_ = 1.0;
};

} // namespace tarvelo::win32
