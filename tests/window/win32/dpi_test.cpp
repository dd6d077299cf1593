// The main window's size, controls and fonts at 96 and 192 DPI, and as the
// monitor's DPI changes under it.
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <oleauto.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tarvelo::win32;
using namespace tarvelo::win32::testing;

namespace {

// ---- The window and its controls -----------------------------------------------

struct Place {
    const char *name;
    const char *caption;
    RECT at96; // twips divided by 15
};

const std::vector<Place> places{
    {"cmdEj1", "1: Prime", {8, 24, 113, 49}},
    {"cmdEj2", "2: Square", {8, 64, 113, 89}},
    {"cmdEj3", "3: Add even", {8, 104, 113, 129}},
    {"cmdEj4", "4: Mutiplying table", {128, 24, 241, 49}},
    {"cmdEj5", "5: Number of digits", {128, 64, 241, 89}},
    {"pctRes", "", {264, 8, 449, 153}},
    {"cmdSalir", "Quit", {128, 104, 241, 129}},
};

TEST_P(WindowAtDpi, HasItsTitleSizeAndControlsInTheirPlaces)
{
    const int factor = GetParam();
    if (factor != 1)
        changeDpi(form->hwnd(), UINT(96 * factor));
    HWND window = form->hwnd();

    EXPECT_EQ(Driver(*form).text(window), "Tarvelo: While and Do-Loop");
    const SIZE client = clientSize(window);
    EXPECT_EQ(client.cx, 460 * factor);
    EXPECT_EQ(client.cy, 165 * factor);
    // A fixed size: no frame to drag, no maximise button.
    const auto style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    // Its window menu (Alt+Space) offers neither, and asked to maximise all
    // the same, it keeps its size.
    HMENU menu = GetSystemMenu(window, FALSE);
    SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
    for (UINT command : {UINT(SC_MAXIMIZE), UINT(SC_SIZE)})
        EXPECT_TRUE(GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) << command;
    SendMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_EQ(clientSize(window).cx, 460 * factor);

    // The focus order is the order of the controls.
    HWND previous = nullptr;
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        HWND control = form->control(place.name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE);
        EXPECT_EQ(clientRectOf(control), scaled(place.at96, factor));
        EXPECT_EQ(GetNextDlgTabItem(window, previous, FALSE), control);
        previous = control;
        if (place.name == std::string("pctRes"))
            continue;
        EXPECT_EQ(Driver(*form).text(control), place.caption);
        // The whole caption shows, in a font still easy to read.
        const SIZE caption
            = TextSize(control, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)),
                       Widen(place.caption).c_str());
        EXPECT_LE(caption.cx, (place.at96.right - place.at96.left - 4) * factor);
        EXPECT_GE(fontHeight(control), 8 * factor);
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, WindowAtDpi, ::testing::Values(1, 2), dpiName);

TEST_F(Win32Window, FollowsTheMonitorsDpiBothWays)
{
    HWND window = form->hwnd();
    HWND button = form->control("cmdEj4");
    HWND panel = form->control("pctRes");
    const LONG buttonText = fontHeight(button);
    const LONG panelText = fontHeight(panel);

    changeDpi(window, 192);
    EXPECT_EQ(form->dpi(), 192u);
    EXPECT_NEAR(double(fontHeight(button)) / buttonText, 2.0, 0.25);
    EXPECT_NEAR(double(fontHeight(panel)) / panelText, 2.0, 0.25);

    changeDpi(window, 96);
    EXPECT_EQ(clientRectOf(button), places[3].at96);
    EXPECT_EQ(fontHeight(button), buttonText);
    EXPECT_EQ(fontHeight(panel), panelText);
    const SIZE client = clientSize(window);
    EXPECT_EQ(client.cx, 460);
    EXPECT_EQ(client.cy, 165);
}

TEST_F(Win32Window, IsPerMonitorDpiAwareThroughItsManifest)
{
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(form->hwnd())),
              DPI_AWARENESS_PER_MONITOR_AWARE);
}

TEST_F(Win32Window, HasTheProgramsIconDrawnForItsDpi)
{
    changeDpi(form->hwnd(), 192);
    for (WPARAM kind : {WPARAM(ICON_BIG), WPARAM(ICON_SMALL)}) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(form->hwnd(), WM_GETICON, kind, 0));
        ICONINFO info{};
        ASSERT_TRUE(icon && GetIconInfo(icon, &info)) << "no icon of kind " << kind;
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        // 32 and 16 pixels at 96 DPI, twice that here: not scaled up from the small ones.
        EXPECT_EQ(colour.bmWidth, kind == ICON_BIG ? 64 : 32);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

} // namespace
