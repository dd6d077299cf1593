#include "file_menu.h"

#include "wide_text.h"

namespace tarvelo::win32 {

namespace {

// Its access key is the menu bar's: Alt, then F (Alt+F is Forward, a
// button's), or F10.
constexpr std::string_view fileMenu = "&File";

struct Item {
    FileCommand command;
    std::string_view caption;
};

constexpr std::array<Item, 4> fileItems{{
    {newCode, "&New\tCtrl+N"},
    {openCode, "&Open...\tCtrl+O"},
    {saveCode, "&Save\tCtrl+S"},
    {saveCodeAs, "Save &as...\tCtrl+Shift+S"},
}};
constexpr Item runItem{runCode, "&Run\tF5"};

} // namespace

void AddFileMenu(HWND window)
{
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    for (const Item &item : fileItems)
        AppendMenuW(file, MF_STRING, UINT_PTR(item.command), Widen(item.caption).c_str());
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, UINT_PTR(runItem.command), Widen(runItem.caption).c_str());
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), Widen(fileMenu).c_str());
    SetMenu(window, bar);
}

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
