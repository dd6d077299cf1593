// A window's menus with the text grown (View > Bigger text): every menu
// below the menu bar drawn by the window, in the menu font grown by the
// text's zoom, so that they grow with the rest of it. At the normal size
// they are the system's own again. The items keep their texts, which
// GetMenuString reads, and screen readers hear their names through
// MSAAMENUINFO. The menu bar's own items stay the system's: Wine gives an
// item of the bar drawn by its window the bar's standard height whatever it
// asks for, so that a grown caption there would be cut.
#pragma once

#include "font.h"

#include <windows.h>

#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvelo::win32 {

class ZoomedMenus {
public:
    // The menus of `window` as they now are (after SetMenu too) at `zoom`,
    // drawn here where it is more than 1.
    void Apply(HWND window, double zoom);

    // WM_MEASUREITEM and WM_DRAWITEM of a menu item, and WM_MENUCHAR, the
    // access keys of the items drawn here: true with `result` when the
    // message was one of theirs.
    bool Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

private:
    // What an item drawn here needs; MSAAMENUINFO first, as screen readers
    // look for it.
    struct Item {
        MSAAMENUINFO accessible{};
        std::wstring text; // the caption, "&" before its access key, a tab before its key
        bool radio = false; // a choice of one, checked with a dot
        bool popup = false; // opens a menu of its own
    };

    // The items of `menu` and of the menus below it; `bar` its own, which
    // stay the system's.
    void walk(HMENU menu, bool bar, bool drawnHere);
    void measure(HWND window, MEASUREITEMSTRUCT &item) const;
    void draw(const DRAWITEMSTRUCT &item) const;

    std::vector<std::unique_ptr<Item>> items_;
    Font font_;
    double zoom_ = 1.0;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
};

} // namespace tarvelo::win32
