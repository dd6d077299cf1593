// The results panel: what it keeps, how it scrolls and wraps, and how it is
// drawn.
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <oleauto.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tarvelo::win32;
using namespace tarvelo::win32::testing;

namespace {

// ---- The results panel ---------------------------------------------------------

bool scrollBarShown(HWND panel)
{
    // Read from the style bit, which Windows sets and clears as the bar is shown and hidden, so
    // this tells the current state.
    return (GetWindowLongPtrW(panel, GWL_STYLE) & WS_VSCROLL) != 0;
}

// The last line of the panel is inside its text area, not cut off.
bool lastLineInView(HWND panel)
{
    const auto length = GetWindowTextLengthW(panel);
    if (length == 0)
        return true;
    // Character positions count from 0, so the last one is length - 1. The reply packs x in the
    // low word and y in the high word.
    const auto at = SendMessageW(panel, EM_POSFROMCHAR, WPARAM(length - 1), 0);
    RECT area{};
    SendMessageW(panel, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const int top = short(HIWORD(at));
    return top >= area.top && top + fontHeight(panel) <= area.bottom;
}

void printTable(Form1 &form, int rows)
{
    for (int row = 1; row <= rows; ++row)
        form.dialogue().PrintLine("7 x " + std::to_string(row) + " = " + std::to_string(7 * row));
}

// A fixture of its own, so these tests get their own DPI instantiation instead of joining the
// WindowAtDpi suite.
class PanelAtDpi : public WindowAtDpi {};

TEST_P(PanelAtDpi, NineTableRowsFitWithoutAScrollBar)
{
    if (GetParam() != 1)
        changeDpi(form->hwnd(), UINT(96 * GetParam()));
    HWND panel = form->control("pctRes");
    printTable(*form, 9);
    EXPECT_FALSE(scrollBarShown(panel));
    EXPECT_EQ(SendMessageW(panel, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_TRUE(lastLineInView(panel));
}

INSTANTIATE_TEST_SUITE_P(Dpi, PanelAtDpi, ::testing::Values(1, 2), dpiName);

TEST_F(Win32Window, PanelScrollsOnlyWhenTheLinesNoLongerFitAndFollowsTheNewest)
{
    HWND panel = form->control("pctRes");
    printTable(*form, 30);
    EXPECT_TRUE(scrollBarShown(panel));
    EXPECT_GT(SendMessageW(panel, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_TRUE(lastLineInView(panel));
    // Everything stays, to scroll back to and copy.
    const std::string text = Driver(*form).text(panel);
    EXPECT_TRUE(startsWith(text, "7 x 1 = 7\r\n7 x 2 = 14\r\n"));
    EXPECT_TRUE(endsWith(text, "\r\n7 x 29 = 203\r\n7 x 30 = 210"));

    form->dialogue().ClearResults();
    EXPECT_FALSE(scrollBarShown(panel));
    EXPECT_EQ(GetWindowTextLengthW(panel), 0);
}

TEST_F(Win32Window, PanelWrapsALongLineInsteadOfScrollingSideways)
{
    HWND panel = form->control("pctRes");
    std::string line;
    for (int i = 0; i < 12; ++i)
        line += "twelve words ";
    line += "end";
    form->dialogue().PrintLine(line);
    // The text is 12 * 13 + 3 = 159 characters without a line break. EM_GETLINECOUNT counts lines
    // as wrapped, so 3 or more shows that the panel broke it.
    EXPECT_GE(SendMessageW(panel, EM_GETLINECOUNT, 0, 0), 3);
    const auto style = GetWindowLongPtrW(panel, GWL_STYLE);
    // Either style would make a multiline edit control scroll sideways instead of wrapping.
    EXPECT_FALSE(style & (WS_HSCROLL | ES_AUTOHSCROLL));
    EXPECT_EQ(Driver(*form).text(panel), line); // wrapped on screen only
    EXPECT_TRUE(lastLineInView(panel));
}

// Ten lines of 524,288 characters and no blank: drawn quickly, each cut
// short with what follows counted, and copied whole.
TEST_F(Win32Window, PanelDrawsALongLineCutAndCopiesItWhole)
{
    HWND panel = form->control("pctRes");
    const std::string line(524288, '7');
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        form->dialogue().PrintLine(line);
    form->dialogue().PrintLine("short");
    UpdateWindow(panel);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    const std::string drawn = std::string(300, '7') + "\u2026 (523,988 more characters)";
    std::string shown;
    for (int i = 0; i < 10; ++i)
        shown += drawn + "\r\n";
    EXPECT_EQ(Driver(*form).text(panel), shown + "short");

    SendMessageW(panel, EM_SETSEL, 0, -1);
    SendMessageW(panel, WM_COPY, 0, 0);
    const std::string copied = clipboardText();
    std::string whole;
    for (int i = 0; i < 10; ++i)
        whole += line + "\r\n";
    EXPECT_EQ(copied.size(), whole.size() + 5);
    EXPECT_TRUE(copied == whole + "short");
}

TEST_F(Win32Window, PanelKeepsTheNewestTenThousandLines)
{
    // Ten lines a print, as CR LF makes them, so that the oldest go by
    // lines and not by prints.
    for (int i = 1; i <= 10'020; i += 10) {
        std::string lines = "line " + std::to_string(i);
        for (int j = i + 1; j < i + 10; ++j)
            lines += "\r\nline " + std::to_string(j);
        form->dialogue().PrintLine(lines);
    }
    form->dialogue().PrintLine("=\r\nlast");
    const std::string text = Driver(*form).text(form->control("pctRes"));
    std::size_t lines = 1;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        ++lines;
    // The newest 10,000, below a line that says how many went.
    EXPECT_EQ(lines, 10'001u);
    EXPECT_TRUE(startsWith(text, "22 earlier lines left out\r\nline 23\r\nline 24\r\n"))
        << text.substr(0, 40);
    EXPECT_TRUE(endsWith(text, "\r\nline 10020\r\n=\r\nlast"));
    // One more: one more left out, the first line says so.
    form->dialogue().PrintLine("after");
    const std::string after = Driver(*form).text(form->control("pctRes"));
    EXPECT_TRUE(startsWith(after, "23 earlier lines left out\r\nline 24\r\n"))
        << after.substr(0, 40);
    // Emptied: nothing left out any more.
    form->dialogue().ClearResults();
    form->dialogue().PrintLine("fresh");
    EXPECT_EQ(Driver(*form).text(form->control("pctRes")), "fresh");
}

TEST_F(Win32Window, PanelIsDrawnInTheWindowColoursNotGreyedOut)
{
    form->dialogue().PrintLine("8 x 8 = 64");
    drive([&](Driver &driver) {
        HWND panel = driver.control("pctRes");
        RECT client{};
        GetClientRect(panel, &client);
        const int lineHeight = fontHeight(panel);
        COLORREF below = CLR_INVALID;
        int ink = 0;
        // Drawing is asynchronous: wait until the panel shows its line.
        driver.waitFor("the panel to show its line in the window's colours", [&] {
            HDC dc = GetDC(panel);
            // With one short line in the panel, a point near the bottom is background, where the
            // grey of a disabled or read-only field would show.
            below = GetPixel(dc, client.right / 2, client.bottom - 4);
            // Counted afresh on each poll, or a few pixels seen again and again would add up past
            // 20.
            ink = 0;
            for (int y = 0; y < lineHeight; ++y)
                for (int x = 0; x < client.right / 2; ++x)
                    ink += GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT);
            ReleaseDC(panel, dc);
            return below == GetSysColor(COLOR_WINDOW) && ink > 20;
        });
    });
}

} // namespace
