/*
 * Builds the File menu from one table of commands and gives the matching accelerator rows. The
 * table's key text is only shown beside the caption; the keys themselves work through FileKeys, so
 * a changed shortcut must be changed in both.
 */
#include "file_menu.h"

#include "captions.h"
#include "trace_text.h"
#include "wide_text.h"

#include <string>

namespace tarvelo::win32 {

namespace {

struct Item {
    FileCommand command;
    std::string_view caption; // looked up in the catalog where the menu is made
    std::string_view key;
};

constexpr std::array<Item, 5> fileItems{{
    {newCode, trace_text::newCode, "Ctrl+N"},
    {openCode, trace_text::openCode, "Ctrl+O"},
    {saveCode, trace_text::saveCode, "Ctrl+S"},
    {saveCodeAs, trace_text::saveCodeAs, "Ctrl+Shift+S"},
    {runCode, trace_text::run, "F5"},
}};

} // namespace

void AddFileMenu(HWND window)
{
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    for (const Item &item : fileItems) {
        // Run stands apart from the file commands, below a line.
        if (item.command == runCode)
            AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(file, MF_STRING, UINT_PTR(item.command),
                    MenuCaption(item.caption, item.key).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file),
                Translated(trace_text::fileMenu).c_str());
    // The window now owns the bar, and the popup inside it goes with it.
    SetMenu(window, bar);
}

// Modifiers must match exactly, so Ctrl+Shift+S does not also set off the Ctrl+S row.
std::array<ACCEL, 5> FileKeys()
{
    return {{
        {FVIRTKEY | FCONTROL, 'N', WORD(newCode)},
        {FVIRTKEY | FCONTROL, 'O', WORD(openCode)},
        {FVIRTKEY | FCONTROL, 'S', WORD(saveCode)},
        {FVIRTKEY | FCONTROL | FSHIFT, 'S', WORD(saveCodeAs)},
        {FVIRTKEY, VK_F5, WORD(runCode)},
    }};
}

} // namespace tarvelo::win32
