/*
 * Draws a window's menu items in an enlarged font while the zoom is above 1, and hands them back
 * to the system at the normal size. Apply sets the font, zoom and DPI, then walks the menu bar and
 * gives each popup item a record that items_ owns and the menu points to. The window passes its
 * messages to Handle, which recognises those records by address and uses them to measure, draw and
 * match access keys. Measuring and drawing read what the last Apply set, so a rebuilt menu or
 * another DPI needs a new Apply.
 */
#include "zoomed_menus.h"

#include "controls.h"
#include "dpi.h"

#include <algorithm>
#include <cwctype>
#include <string_view>
#include <utility>

namespace tarvelo::win32 {

namespace {

// The caption before the tab, and the key after it.
std::pair<std::wstring_view, std::wstring_view> captionAndKey(std::wstring_view text)
{
    // "Save\tCtrl+S" gives "Save" and "Ctrl+S"; without a tab the key is empty. Both views point
    // into the caller's text, which must outlive them.
    const std::size_t tab = text.find(L'\t');
    if (tab == std::wstring_view::npos)
        return {text, {}};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

// The character after the "&" that marks the access key, 0 for none.
wchar_t accessKey(std::wstring_view text)
{
    // Stopping one short of the end keeps text[i + 1] in range, for an empty text or one ending in
    // "&" too.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] != L'&')
            return text[i + 1];
        // "&&" stands for a literal ampersand, so both are passed over: "Cut && &Paste" gives P.
        ++i;
    }
    return 0;
}

int widthOf(HDC dc, std::wstring_view text, UINT format)
{
    // DT_CALCRECT only widens the rectangle to fit the text and draws nothing. The format decides
    // whether "&" counts as a character or as a prefix.
    RECT room{};
    DrawTextW(dc, text.data(), int(text.size()), &room, DT_CALCRECT | DT_SINGLELINE | format);
    return int(room.right - room.left);
}

} // namespace

void ZoomedMenus::Apply(HWND window, double zoom)
{
    // Back at 1.0 after a larger zoom, items_ is not empty yet, so the walk runs once more to take
    // the owner drawing off.
    const bool drawnHere = zoom > 1.0;
    // At the normal size, as long as nothing was drawn here, the menus are
    // left as they were made.
    if (!drawnHere && items_.empty())
        return;
    zoom_ = zoom;
    dpi_ = GetDpiForWindow(window);
    if (drawnHere) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        const LOGFONTW menu
            = SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, dpi_)
            ? metrics.lfMenuFont
            : MessageFont(dpi_);
        font_ = Font(Zoomed(menu, zoom));
    }
    // The items' data stays until no menu points to it.
    const std::vector<std::unique_ptr<Item>> drawn = std::exchange(items_, {});
    if (HMENU bar = GetMenu(window))
        walk(bar, true, drawnHere);
}

// Recurses into submenus first. Items on the bar itself stay drawn by the system; only what opens
// below them is changed.
void ZoomedMenus::walk(HMENU menu, bool bar, bool drawnHere)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[256]{};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = UINT(std::size(text) - 1);
        // Separators have no caption to enlarge and keep the system's drawing.
        if (!GetMenuItemInfoW(menu, UINT(i), TRUE, &info) || (info.fType & MFT_SEPARATOR))
            continue;
        if (info.hSubMenu)
            walk(info.hSubMenu, false, drawnHere);
        if (bar)
            continue;
        // The string is not in the mask, so the menu keeps its caption for the next walk to read.
        // At the normal size the data is set to 0, which drops the pointer to a record about to be
        // freed.
        MENUITEMINFOW changed{};
        changed.cbSize = sizeof changed;
        changed.fMask = MIIM_FTYPE | MIIM_DATA;
        changed.fType = drawnHere ? info.fType | MFT_OWNERDRAW : info.fType & ~UINT(MFT_OWNERDRAW);
        if (drawnHere) {
            // Each record is allocated on its own, so its address holds while items_ grows. The
            // text is set before accessible, which points into it and gives screen readers the
            // name of an item the system does not draw.
            auto item = std::make_unique<Item>();
            item->text = text;
            item->radio = (info.fType & MFT_RADIOCHECK) != 0;
            item->popup = info.hSubMenu != nullptr;
            item->accessible = {MSAA_MENU_SIG, DWORD(item->text.size()), item->text.data()};
            changed.dwItemData = reinterpret_cast<ULONG_PTR>(item.get());
            items_.push_back(std::move(item));
        }
        SetMenuItemInfoW(menu, UINT(i), TRUE, &changed);
    }
}

bool ZoomedMenus::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    // Only compares addresses, so data that belongs to someone else is never dereferenced.
    const auto ours = [this](ULONG_PTR data) {
        return data && std::any_of(items_.begin(), items_.end(), [data](const auto &item) {
                   return reinterpret_cast<ULONG_PTR>(item.get()) == data;
               });
    };
    switch (message) {
    case WM_MEASUREITEM: {
        auto &item = *reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
        // The same message comes for owner-drawn controls, which are left to the window; result is
        // set only when true is returned.
        if (item.CtlType != ODT_MENU || !ours(item.itemData))
            return false;
        measure(window, item);
        result = TRUE;
        return true;
    }
    case WM_DRAWITEM: {
        const auto &item = *reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (item.CtlType != ODT_MENU || !ours(item.itemData))
            return false;
        draw(item);
        result = TRUE;
        return true;
    }
    case WM_MENUCHAR: {
        // The system knows no access key of an item it does not draw.
        const auto menu = reinterpret_cast<HMENU>(lParam);
        const wint_t pressed = std::towupper(LOWORD(wParam));
        for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_DATA | MIIM_FTYPE;
            if (!GetMenuItemInfoW(menu, UINT(i), TRUE, &info) || !(info.fType & MFT_OWNERDRAW)
                || !ours(info.dwItemData))
                continue;
            const auto &item = *reinterpret_cast<const Item *>(info.dwItemData);
            // Both sides are upper-cased, so "s" finds "&Save". Where two items share a key, the
            // first in the menu is executed.
            if (std::towupper(accessKey(captionAndKey(item.text).first)) == pressed) {
                result = MAKELRESULT(i, MNC_EXECUTE);
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

void ZoomedMenus::measure(HWND window, MEASUREITEMSTRUCT &measured) const
{
    const auto &item = *reinterpret_cast<const Item *>(measured.itemData);
    const WindowDC dc(window, font_.get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    // The padding of 3 units, scaled by DPI and zoom, goes above and below the text.
    const int height = int(metrics.tmHeight) + 2 * Scale(3, dpi_, zoom_);
    const auto [caption, key] = captionAndKey(item.text);
    // A column for the check as wide as the item is high, the caption, the
    // key a gap of two of those further, and a column for the arrow.
    const int keyWidth = key.empty() ? 0 : height + widthOf(dc.get(), key, DT_NOPREFIX);
    // With a height of 20, a caption of 100 and a key of 50, the width is 20 + 100 + (20 + 50) +
    // 20 = 210, or 140 without a key.
    measured.itemWidth = UINT(height + widthOf(dc.get(), caption, 0) + keyWidth + height);
    measured.itemHeight = UINT(height);
}

void ZoomedMenus::draw(const DRAWITEMSTRUCT &drawn) const
{
    const auto &item = *reinterpret_cast<const Item *>(drawn.itemData);
    HDC dc = drawn.hDC;
    const RECT &place = drawn.rcItem;
    const bool chosen = (drawn.itemState & ODS_SELECTED) != 0;
    const bool greyed = (drawn.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    BOOL flat = FALSE;
    SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0);
    FillRect(dc, &place,
             GetSysColorBrush(chosen ? (flat ? COLOR_MENUHILIGHT : COLOR_HIGHLIGHT) : COLOR_MENU));
    // Grey wins over the selection, so a disabled item still looks disabled while highlighted.
    const COLORREF ink = GetSysColor(greyed       ? COLOR_GRAYTEXT
                                         : chosen ? COLOR_HIGHLIGHTTEXT
                                                  : COLOR_MENUTEXT);
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    SelectObject(dc, font_.get());
    // Hides the underline of the access key until the system wants it shown; the "&" itself is not
    // drawn either way.
    const UINT prefix = (drawn.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
    const auto [caption, key] = captionAndKey(item.text);
    const int column = int(place.bottom - place.top);
    // The side columns are as wide as the item is high, matching measure. Caption and key share
    // this rectangle, one from each edge, so the keys line up on the right.
    RECT text{place.left + column, place.top, place.right - column, place.bottom};
    DrawTextW(dc, caption.data(), int(caption.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | prefix);
    if (!key.empty())
        DrawTextW(dc, key.data(), int(key.size()), &text,
                  DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

    // The check, the dot and the arrow drawn at the text's size, in its ink.
    const HBRUSH brush = CreateSolidBrush(ink);
    const HPEN pen = CreatePen(PS_SOLID, std::max(1, column / 10), ink);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    const int mid = (place.top + place.bottom) / 2;
    // The marks scale with the item: a height of 24 gives a unit of 3 and a pen 2 pixels wide.
    const int unit = column / 8;
    if (drawn.itemState & ODS_CHECKED) {
        const int x = place.left + column / 2;
        if (item.radio) {
            // Ellipse leaves out its right and bottom edges, hence the + 1: a unit of 3 gives a
            // dot 7 pixels across, centred on x.
            Ellipse(dc, x - unit, mid - unit, x + unit + 1, mid + unit + 1);
        } else {
            const POINT tick[] = {{x - 2 * unit, mid},
                                  {x - unit / 2, mid + 3 * unit / 2},
                                  {x + 2 * unit, mid - 2 * unit}};
            Polyline(dc, tick, 3);
        }
    }
    if (item.popup) {
        // Without an outline the arrow is just the filled triangle, still in the ink's brush.
        SelectObject(dc, GetStockObject(NULL_PEN));
        const int x = place.right - column / 2;
        const POINT head[]
            = {{x - unit, mid - 2 * unit}, {x + unit, mid}, {x - unit, mid + 2 * unit}};
        Polygon(dc, head, 3);
    }
    // Takes the brush and pen out of the DC before they are deleted, as GDI objects must not be
    // deleted while selected. It also restores the clipping, so the exclusion below has to come
    // after it.
    RestoreDC(dc, saved);
    DeleteObject(pen);
    DeleteObject(brush);
    // The system draws no arrow of its own over it.
    if (item.popup)
        ExcludeClipRect(dc, place.left, place.top, place.right, place.bottom);
}

} // namespace tarvelo::win32
