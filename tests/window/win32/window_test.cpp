// The real Win32 window, prompts and message boxes under Wine, driven from a
// second thread with clicks and keys while the window's own thread runs the
// program's message loop.
#include "annotations.h"
#include "form1.h"
#include "form_layout.h"
#include "dpi.h"
#include "font.h"
#include "window_frame.h"
#include "ui_driver.h"
#include "wide_text.h"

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
using Lines = std::vector<std::string>;

// RECT is Windows' own, in the global namespace, where lookup finds these.
bool operator==(const RECT &a, const RECT &b)
{
    return EqualRect(&a, &b) != 0;
}

// GoogleTest prints both sides of a failed comparison through this; without it a RECT would appear
// as raw bytes.
std::ostream &operator<<(std::ostream &out, const RECT &rect)
{
    return out << "(" << rect.left << ", " << rect.top << ") to (" << rect.right << ", "
               << rect.bottom << ")";
}

namespace {

// substr clamps the count to the text's length, so a text shorter than the start compares unequal
// instead of failing.
bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// The length is checked first: for a shorter text the subtraction would wrap round and substr
// would throw.
bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Names the cases of both Script and KeyboardRun. GoogleTest accepts only letters, digits and
// underscores here, and each name must be unique within its suite.
template<typename Case>
std::string nameOf(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

RECT clientRectOf(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    // A RECT is two POINTs in a row, hence the count of 2: the top left and bottom right corners
    // go from screen to parent coordinates in one call.
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

// ---- The exercises end to end ------------------------------------------------

enum class Do { Answer, Cancel, Close, Dismiss };

// What to do with one box. Only Do::Answer reads the text; the other actions leave it empty.
struct Step {
    Do action;
    std::string text;
};

Step answer(std::string text)
{
    return {Do::Answer, std::move(text)};
}
const Step cancel{Do::Cancel, {}};
const Step closeBox{Do::Close, {}};
const Step dismiss{Do::Dismiss, {}};

// One run of an exercise. Steps and seen go in pairs, since play takes one box for each step: a
// step too many waits for a box that never opens, and a step too few leaves a box open, so either
// ends in a Timeout.
struct Script {
    std::string name;
    std::string button;
    std::vector<Step> steps;
    Lines seen; // each box as it opened: "prompt: ..." or "message: ..."
    Lines panel; // after the exercise; the panel shows "from before" when it starts
};

// Runs the steps against the boxes as they open; what each box showed.
Lines play(Driver &driver, const std::string &button, const std::vector<Step> &steps)
{
    Lines seen;
    // The click is only posted, so this thread is free to answer the boxes that the exercise
    // opens.
    driver.click(button);
    for (const Step &step : steps) {
        const Box box = driver.nextBox();
        // Recorded before the box is acted on. If the action then times out, the exception loses
        // the whole list, because the caller is given it only on return.
        seen.push_back(box.seen());
        switch (step.action) {
        case Do::Answer:
            driver.answer(box, step.text);
            break;
        case Do::Cancel:
            driver.cancel(box);
            break;
        case Do::Close:
            driver.close(box);
            break;
        case Do::Dismiss:
            driver.dismiss(box);
            break;
        }
    }
    // The last box closes before the exercise has finished its work. Without this wait the caller
    // could read the panel too early, or start the next exercise while the window is still
    // disabled.
    driver.waitUntilIdle(button);
    return seen;
}

class ExerciseScript : public Win32Window, public ::testing::WithParamInterface<Script> {};

TEST_P(ExerciseScript, ShowsTheseBoxesAndLeavesTheseLines)
{
    const Script &script = GetParam();
    // Printed before the exercise starts, so the expected panel also tells whether the exercise
    // cleared it: the table that is ended with 0 at once is the one script that leaves this line
    // standing.
    form->dialogue().PrintLine("from before");
    Lines seen;
    Lines panel;
    drive([&](Driver &driver) {
        seen = play(driver, script.button, script.steps);
        // The panel has to be read inside the script. Drive closes the window once the script
        // returns, and after that there is no control left to ask.
        panel = driver.panelLines();
        EXPECT_TRUE(IsWindowEnabled(driver.window()));
    });
    // Compared here rather than in the script, so both checks run after a Timeout too, with the
    // lists empty or as far as they got.
    EXPECT_EQ(seen, script.seen);
    EXPECT_EQ(panel, script.panel);
}

// With the loop trace open, the exercise still shows the same boxes and
// lines; only the trace window records it.
TEST_P(ExerciseScript, IsTheSameWithTheLoopTraceOpen)
{
    const Script &script = GetParam();
    form->dialogue().PrintLine("from before");
    Lines seen;
    Lines panel;
    std::size_t steps = 0;
    drive([&](Driver &driver) {
        driver.key(VK_F2);
        // The trace must exist, be shown and have focus before the exercise starts; otherwise its
        // late activation could take focus from the first prompt, and nextBox waits for that
        // focus.
        driver.waitFor("the loop trace to open", [&] {
            return form->traceWindow() && form->traceWindow()->Shown()
                && GetAncestor(driver.focus(), GA_ROOT) == form->traceWindow()->hwnd();
        });
        seen = play(driver, script.button, script.steps);
        panel = driver.panelLines();
        // The trace is filled on the window's thread, so its size is taken there too, between
        // messages, rather than while it may be changing.
        driver.onWindowThread([&] { steps = form->traceWindow()->trace()->Steps().size(); });
    });
    EXPECT_EQ(seen, script.seen);
    EXPECT_EQ(panel, script.panel);
    // Holds for even the shortest script, and shows that the trace was recording and not merely
    // open.
    EXPECT_GT(steps, 2u);
}

// These carry the prefix that Box::seen adds, so they compare directly with what play returns. The
// last one ends in a space, which is part of the prompt's text.
const std::string primePrompt = "prompt: Introduce a positive number";
const std::string squarePrompt = "prompt: Introduce a number (0 to finish)";
const std::string sumPrompt = "prompt: Introduce a natural number (0 to finish)";
const std::string tablePrompt = "prompt: The table for which natural number (0 to finish)?";
const std::string digitsPrompt = "prompt: Introduce a natural number ";

// The numbers sit at the edges of the ranges. 32749 is the largest prime that 16 bits with a sign
// can hold, and 40000 is past their 32767. 46341 * 46341 is 2147488281, just over 2147483647,
// while 46340 squared would still fit. A cancelled prime prompt counts as empty text, hence the
// two spaces after "message:". In the sum, 3 is odd and adds no line, so 2 and 4 give 6. A message
// about bad input ends its exercise, but lines printed before it stay.
INSTANTIATE_TEST_SUITE_P(
    Exercises, ExerciseScript,
    ::testing::Values(
        Script{"prime_composite",
               "cmdEj1",
               {answer("9")},
               {primePrompt},
               {"Number 9 is not a prime", "First divisor: 3"}},
        Script{"prime_largest_prime",
               "cmdEj1",
               {answer("32749")},
               {primePrompt},
               {"Number 32749 is a prime"}},
        Script{"prime_word",
               "cmdEj1",
               {answer("abc"), dismiss},
               {primePrompt, "message: abc does not have a numeric value"},
               {}},
        Script{"prime_cancelled",
               "cmdEj1",
               {cancel, dismiss},
               {primePrompt, "message:  does not have a numeric value"},
               {}},
        Script{"prime_not_positive",
               "cmdEj1",
               {answer("-7"), dismiss},
               {primePrompt, "message: -7 is not positive"},
               {}},
        Script{"prime_beyond_16_bits",
               "cmdEj1",
               {answer("40000"), dismiss},
               {primePrompt,
                "message: \"40000\" is beyond the range of whole numbers from -32768 to 32767."},
               {}},
        Script{"squares",
               "cmdEj2",
               {answer("12"), answer("-3"), answer("0")},
               {squarePrompt, squarePrompt, squarePrompt},
               {"12 * 12 = 144", "-3 * -3 = 9"}},
        Script{"square_beyond_32_bits",
               "cmdEj2",
               {answer("5"), answer("46341"), dismiss},
               {squarePrompt, squarePrompt,
                "message: The result of 46341 * 46341 is beyond the range of whole numbers from "
                "-2147483648 to 2147483647."},
               {"5 * 5 = 25"}},
        Script{"squares_cancelled",
               "cmdEj2",
               {answer("8"), cancel, dismiss},
               {squarePrompt, squarePrompt, "message: No number was entered."},
               {"8 * 8 = 64"}},
        Script{"even_sum_cr_lf",
               "cmdEj3",
               {answer("2"), answer("3"), answer("4"), answer("0")},
               {sumPrompt, sumPrompt, sumPrompt, sumPrompt},
               {"+ 2", "+ 4", "=", "6"}},
        Script{"even_sum_box_closed",
               "cmdEj3",
               {answer("8"), closeBox, dismiss},
               {sumPrompt, sumPrompt, "message: No number was entered."},
               {"+ 8"}},
        Script{"table",
               "cmdEj4",
               {answer("7"), answer("0")},
               {tablePrompt, tablePrompt},
               {"7 x 1 = 7", "7 x 2 = 14", "7 x 3 = 21", "7 x 4 = 28", "7 x 5 = 35", "7 x 6 = 42",
                "7 x 7 = 49", "7 x 8 = 56", "7 x 9 = 63"}},
        Script{"table_fraction_replaced_by_negative",
               "cmdEj4",
               {answer("2.5"), answer("-3"), answer("0")},
               {tablePrompt, tablePrompt, tablePrompt},
               {"-3 x 1 = -3", "-3 x 2 = -6", "-3 x 3 = -9", "-3 x 4 = -12", "-3 x 5 = -15",
                "-3 x 6 = -18", "-3 x 7 = -21", "-3 x 8 = -24", "-3 x 9 = -27"}},
        Script{"table_zero_at_once_keeps_the_panel",
               "cmdEj4",
               {answer("0")},
               {tablePrompt},
               {"from before"}},
        Script{
            "digits", "cmdEj5", {answer("12345")}, {digitsPrompt}, {"Number 12345 has 5 digits"}},
        Script{"digits_word",
               "cmdEj5",
               {answer("abc"), dismiss},
               {digitsPrompt, "message: \"abc\" is not a number."},
               {}},
        // UTF-16 in the boxes, UTF-8 in the core, and back, surrogate pairs too.
        Script{"unicode_digits",
               "cmdEj2",
               {answer("\u0663"), dismiss},
               {squarePrompt, "message: \"\u0663\" is not a number."},
               {}},
        Script{"unicode_minus",
               "cmdEj5",
               {answer("\u22127"), dismiss},
               {digitsPrompt, "message: \"\u22127\" is not a number."},
               {}},
        Script{"unicode_emoji",
               "cmdEj1",
               {answer("\U0001F600 x\u00e9"), dismiss},
               {primePrompt, "message: \U0001F600 x\u00e9 does not have a numeric value"},
               {}}),
    nameOf<Script>);

// Runs three exercises in one window, the first two ending in a message. Each expected panel holds
// only its own exercise's lines, so a line left over from the run before, or a window left
// disabled, would show here.
TEST_F(Win32Window, AFailureKeepsEarlierLinesAndTheNextClickWorks)
{
    drive([&](Driver &driver) {
        play(driver, "cmdEj2", {answer("5"), answer("abc"), dismiss});
        EXPECT_EQ(driver.panelLines(), Lines{"5 * 5 = 25"});
        play(driver, "cmdEj3", {answer("8"), cancel, dismiss});
        EXPECT_EQ(driver.panelLines(), Lines{"+ 8"});
        play(driver, "cmdEj5", {answer("7")});
        EXPECT_EQ(driver.panelLines(), Lines{"Number 7 has 1 digits"});
    });
}

// ---- The window and its controls -----------------------------------------------

struct Place {
    // The name the control has in form_layout.h, as Form1::control takes it.
    const char *name;
    const char *caption;
    RECT at96; // twips divided by 15
};

// Listed in focus order, which the placement test follows with GetNextDlgTabItem, and by index:
// the DPI test takes places[3] for cmdEj4. A new control must be put in at its tab position. The
// rectangles are in client pixels at 96 DPI, with right and bottom just outside, so cmdEj1 is 105
// wide and 25 high.
const std::vector<Place> places{
    {"cmdEj1", "1: Prime", {8, 24, 113, 49}},
    {"cmdEj2", "2: Square", {8, 64, 113, 89}},
    {"cmdEj3", "3: Add even", {8, 104, 113, 129}},
    {"cmdEj4", "4: Mutiplying table", {128, 24, 241, 49}},
    {"cmdEj5", "5: Number of digits", {128, 64, 241, 89}},
    {"pctRes", "", {264, 8, 449, 153}},
    {"cmdSalir", "Quit", {128, 104, 241, 129}},
};

// Exact, as the factors are whole numbers: {8, 24, 113, 49} at factor 2 is {16, 48, 226, 98}, with
// no rounding to allow for.
RECT scaled(RECT rect, int factor)
{
    return {rect.left * factor, rect.top * factor, rect.right * factor, rect.bottom * factor};
}

SIZE clientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0, 0, so right and bottom are the width and height.
    return {client.right, client.bottom};
}

// What the monitor's DPI change sends the window: its new DPI and where
// Windows suggests it goes.
void changeDpi(HWND window, UINT dpi)
{
    // The suggestion is the present frame at its old size. A window that did no more than take it
    // would keep a client width of 460 at 192 DPI and fail the size checks, so they test the
    // window's own scaling.
    RECT suggested{};
    GetWindowRect(window, &suggested);
    // The DPI goes in both halves of wParam, for x and y. The message is sent, so the new layout
    // is finished when this returns.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// The height of a whole line in the control's current font, ascent and descent together, in
// pixels. It is asked for anew each time because a DPI change may replace the font.
LONG fontHeight(HWND control)
{
    return MetricsOf(control, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)))
        .tmHeight;
}

// Factor 1 becomes "96" and 2 becomes "192", so the test's name shows the DPI.
std::string dpiName(const ::testing::TestParamInfo<int> &info)
{
    return std::to_string(96 * info.param);
}

// The parameter is the scale over 96 DPI, not the DPI itself.
class WindowAtDpi : public Win32Window, public ::testing::WithParamInterface<int> {};

TEST_P(WindowAtDpi, HasItsTitleSizeAndControlsInTheirPlaces)
{
    const int factor = GetParam();
    // At factor 1 no message is sent, so this case checks the layout as the window was created.
    // Factor 2 checks the one made by a DPI change.
    if (factor != 1)
        changeDpi(form->hwnd(), UINT(96 * factor));
    HWND window = form->hwnd();

    // A Driver needs no second thread for reading: on the window's own thread a sent message goes
    // straight to the window procedure, without a message loop.
    EXPECT_EQ(Driver(*form).text(window), "Tarvelo: While and Do-Loop");
    const SIZE client = clientSize(window);
    EXPECT_EQ(client.cx, 460 * factor);
    EXPECT_EQ(client.cy, 165 * factor);
    // A fixed size: no frame to drag, no maximise button.
    const auto style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);

    // The focus order is the order of the controls.
    HWND previous = nullptr;
    // With previous null, GetNextDlgTabItem gives the first control in tab order; after that each
    // control must follow the one before it. The rounds depend on each other, so one control out
    // of order can fail two of them.
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        HWND control = form->control(place.name);
        // Stops the test here, since the checks below would all work on a null handle.
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE);
        EXPECT_EQ(clientRectOf(control), scaled(place.at96, factor));
        EXPECT_EQ(GetNextDlgTabItem(window, previous, FALSE), control);
        previous = control;
        // The panel's text is its results, not a caption, and the limits on caption width and font
        // height below are meant for buttons.
        if (place.name == std::string("pctRes"))
            continue;
        EXPECT_EQ(Driver(*form).text(control), place.caption);
        // The whole caption shows, in a font still easy to read.
        const SIZE caption
            = TextSize(control, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)),
                       Widen(place.caption).c_str());
        // Four pixels at 96 DPI are kept for the button's edges. The 105 pixels of cmdEj1 leave
        // 101 for its caption, and 202 of 210 at factor 2.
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
    // Both heights are taken before the first change, to serve as the base of the ratios and as
    // the exact values expected on the way back.
    const LONG buttonText = fontHeight(button);
    const LONG panelText = fontHeight(panel);

    changeDpi(window, 192);
    EXPECT_EQ(form->dpi(), 192u);
    // Fonts come in whole pixels, so doubling the DPI need not double the height exactly; anything
    // from 1.75 to 2.25 times passes.
    EXPECT_NEAR(double(fontHeight(button)) / buttonText, 2.0, 0.25);
    EXPECT_NEAR(double(fontHeight(panel)) / panelText, 2.0, 0.25);

    changeDpi(window, 96);
    // Back at 96 DPI the values must match exactly. Scaling from the current size instead of the
    // original one could leave a rounding error that grows with each change.
    EXPECT_EQ(clientRectOf(button), places[3].at96);
    EXPECT_EQ(fontHeight(button), buttonText);
    EXPECT_EQ(fontHeight(panel), panelText);
    const SIZE client = clientSize(window);
    EXPECT_EQ(client.cx, 460);
    EXPECT_EQ(client.cy, 165);
}

TEST_F(Win32Window, IsPerMonitorDpiAwareThroughItsManifest)
{
    // Nothing in main sets the awareness, so it has to come from the manifest linked into this
    // program. Without it Windows would scale the window itself and the DPI tests would mean
    // little.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(form->hwnd())),
              DPI_AWARENESS_PER_MONITOR_AWARE);
}

TEST_F(Win32Window, HasTheProgramsIconDrawnForItsDpi)
{
    changeDpi(form->hwnd(), 192);
    for (WPARAM kind : {WPARAM(ICON_BIG), WPARAM(ICON_SMALL)}) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(form->hwnd(), WM_GETICON, kind, 0));
        ICONINFO info{};
        // The icon is checked first, so GetIconInfo is not asked about a null handle. A failure
        // here names which of the two kinds is missing.
        ASSERT_TRUE(icon && GetIconInfo(icon, &info)) << "no icon of kind " << kind;
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        // 32 and 16 pixels at 96 DPI, twice that here: not scaled up from the small ones.
        EXPECT_EQ(colour.bmWidth, kind == ICON_BIG ? 64 : 32);
        // GetIconInfo makes new bitmaps that the caller has to delete. The icon itself still
        // belongs to the window and is left alone.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

// ---- The results panel ---------------------------------------------------------

bool scrollBarShown(HWND panel)
{
    // The edit control's style bit is set while its vertical bar is shown, so no pixels need
    // reading.
    return (GetWindowLongPtrW(panel, GWL_STYLE) & WS_VSCROLL) != 0;
}

// The last line of the panel is inside its text area, not cut off.
bool lastLineInView(HWND panel)
{
    const auto length = GetWindowTextLengthW(panel);
    if (length == 0)
        return true;
    // Characters count from 0, so the last one is at length - 1. The reply packs the position of
    // its upper left corner, x in the low word and y in the high one.
    const auto at = SendMessageW(panel, EM_POSFROMCHAR, WPARAM(length - 1), 0);
    RECT area{};
    SendMessageW(panel, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    // The high word is signed: a line scrolled off above the top has a negative y. Without the
    // cast to short, -16 would read as 65520.
    const int top = short(HIWORD(at));
    return top >= area.top && top + fontHeight(panel) <= area.bottom;
}

// Prints the lines the table exercise would for 7, from "7 x 1 = 7" on, but with as many rows as a
// test needs.
void printTable(Form1 &form, int rows)
{
    for (int row = 1; row <= rows; ++row)
        form.dialogue().PrintLine("7 x " + std::to_string(row) + " = " + std::to_string(7 * row));
}

// A suite of its own name, so the panel's tests get their own instantiation. It takes the
// parameter from WindowAtDpi but does not run that suite's tests again.
class PanelAtDpi : public WindowAtDpi {};

TEST_P(PanelAtDpi, NineTableRowsFitWithoutAScrollBar)
{
    if (GetParam() != 1)
        changeDpi(form->hwnd(), UINT(96 * GetParam()));
    HWND panel = form->control("pctRes");
    // Nine rows are a full table, the most that a single run of the table exercise leaves on the
    // panel.
    printTable(*form, 9);
    EXPECT_FALSE(scrollBarShown(panel));
    EXPECT_EQ(SendMessageW(panel, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_TRUE(lastLineInView(panel));
}

INSTANTIATE_TEST_SUITE_P(Dpi, PanelAtDpi, ::testing::Values(1, 2), dpiName);

TEST_F(Win32Window, PanelScrollsOnlyWhenTheLinesNoLongerFitAndFollowsTheNewest)
{
    HWND panel = form->control("pctRes");
    // More than three times the nine rows known to fit, so the panel has to scroll at either font
    // height.
    printTable(*form, 30);
    EXPECT_TRUE(scrollBarShown(panel));
    // Some first lines have gone off the top, as they must if the newest is to be in view.
    EXPECT_GT(SendMessageW(panel, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_TRUE(lastLineInView(panel));
    // Everything stays, to scroll back to and copy.
    const std::string text = Driver(*form).text(panel);
    EXPECT_TRUE(startsWith(text, "7 x 1 = 7\r\n7 x 2 = 14\r\n"));
    EXPECT_TRUE(endsWith(text, "\r\n7 x 29 = 203\r\n7 x 30 = 210"));

    // Clearing has to take the bar away again, not just the text; otherwise the next short result
    // would appear beside an idle bar.
    form->dialogue().ClearResults();
    EXPECT_FALSE(scrollBarShown(panel));
    EXPECT_EQ(GetWindowTextLengthW(panel), 0);
}

TEST_F(Win32Window, PanelWrapsALongLineInsteadOfScrollingSideways)
{
    HWND panel = form->control("pctRes");
    std::string line;
    // Twelve times 13 characters and "end" make 159, far more than the panel's 185 pixels can hold
    // on one line.
    for (int i = 0; i < 12; ++i)
        line += "twelve words ";
    line += "end";
    form->dialogue().PrintLine(line);
    // EM_GETLINECOUNT counts lines as wrapped on screen, so one printed line is reported here as
    // several.
    EXPECT_GE(SendMessageW(panel, EM_GETLINECOUNT, 0, 0), 3);
    const auto style = GetWindowLongPtrW(panel, GWL_STYLE);
    EXPECT_FALSE(style & (WS_HSCROLL | ES_AUTOHSCROLL));
    EXPECT_EQ(Driver(*form).text(panel), line); // wrapped on screen only
    EXPECT_TRUE(lastLineInView(panel));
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
    // Separators stand between lines, so there is one line more than there are CR LFs.
    std::size_t lines = 1;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 10'000u);
    EXPECT_TRUE(startsWith(text, "line 23\r\nline 24\r\n")) << text.substr(0, 40);
    EXPECT_TRUE(endsWith(text, "\r\nline 10020\r\n=\r\nlast"));
}

TEST_F(Win32Window, PanelIsDrawnInTheWindowColoursNotGreyedOut)
{
    form->dialogue().PrintLine("8 x 8 = 64");
    drive([&](Driver &driver) {
        HWND panel = driver.control("pctRes");
        RECT client{};
        GetClientRect(panel, &client);
        // Measured before the wait; the rows below, from 0 to this height, are those of the
        // panel's first line.
        const int lineHeight = fontHeight(panel);
        COLORREF below = CLR_INVALID;
        int ink = 0;
        // Drawing is asynchronous: wait until the panel shows its line.
        driver.waitFor("the panel to show its line in the window's colours", [&] {
            HDC dc = GetDC(panel);
            // A point well under the single line and 4 pixels above the bottom edge, where only
            // the background can be.
            below = GetPixel(dc, client.right / 2, client.bottom - 4);
            // The condition runs once for each poll, so the count restarts; otherwise a few pixels
            // from each try would add up to a false success.
            ink = 0;
            for (int y = 0; y < lineHeight; ++y)
                for (int x = 0; x < client.right / 2; ++x)
                    ink += GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT);
            ReleaseDC(panel, dc);
            // Only pixels of exactly the text colour count, not the blended edges of smoothed
            // letters. More than 20 of them rule out a stray dot, and greyed text would give none.
            return below == GetSysColor(COLOR_WINDOW) && ink > 20;
        });
    });
}

// ---- The keyboard --------------------------------------------------------------

TEST_F(Win32Window, FocusStartsOnPrimeAndTabFollowsTheControls)
{
    Lines forward;
    Lines backward;
    drive([&](Driver &driver) {
        // The first Tab has to start from a known control, and nameOf below must not record a
        // moment when nothing has focus.
        driver.waitForFocus(driver.control("cmdEj1"));
        forward.push_back(driver.nameOf(driver.focus()));
        // There are seven controls, so seven presses go once round and end on cmdEj1 again.
        for (int i = 0; i < 7; ++i) {
            // Taken before the key is sent. Keys are handled later on the other thread, so the
            // wait for a change keeps each press to one recorded step.
            const HWND before = driver.focus();
            driver.key(VK_TAB);
            driver.waitFor("Tab to move focus", [&] { return driver.focus() != before; });
            forward.push_back(driver.nameOf(driver.focus()));
        }
        for (int i = 0; i < 7; ++i) {
            const HWND before = driver.focus();
            driver.key(VK_TAB, true);
            driver.waitFor("Shift+Tab to move focus", [&] { return driver.focus() != before; });
            backward.push_back(driver.nameOf(driver.focus()));
        }
    });
    EXPECT_EQ(
        forward,
        (Lines{"cmdEj1", "cmdEj2", "cmdEj3", "cmdEj4", "cmdEj5", "pctRes", "cmdSalir", "cmdEj1"}));
    // The start is not recorded again on the way back, hence seven names here against eight
    // forward.
    EXPECT_EQ(backward,
              (Lines{"cmdSalir", "pctRes", "cmdEj5", "cmdEj4", "cmdEj3", "cmdEj2", "cmdEj1"}));
}

// One exercise done without the mouse. Each entry of keys answers one box, so their count is also
// the number of boxes expected. Only the last box's text is checked, with the prefix that
// Box::seen gives it.
struct KeyboardRun {
    std::string name;
    std::string button;
    int tabs; // from "1: Prime" to the button
    WORD key; // that presses it
    bool extended; // keypad Enter
    Lines keys; // typed answers and Enter; "<Escape>" cancels, "<Enter>" dismisses a message
    std::string lastBox;
    Lines panel;
};

class KeyboardAlone : public Win32Window, public ::testing::WithParamInterface<KeyboardRun> {};

TEST_P(KeyboardAlone, RunsTheExerciseAndGivesFocusBack)
{
    const KeyboardRun &run = GetParam();
    form->dialogue().PrintLine("from before");
    Lines seen;
    Lines panel;
    drive([&](Driver &driver) {
        driver.waitForFocus(driver.control("cmdEj1"));
        for (int i = 0; i < run.tabs; ++i) {
            const HWND before = driver.focus();
            driver.key(VK_TAB);
            driver.waitFor("Tab to move focus", [&] { return driver.focus() != before; });
        }
        // ASSERT_EQ returns from the script's lambda only. Drive then closes the window as usual,
        // and the checks after it fail as well, because nothing was recorded.
        ASSERT_EQ(driver.focus(), driver.control(run.button));

        // From here on the boxes are reached by focus alone: nextBox waits until the box has the
        // keyboard, so the keys below go to it and not to the main window.
        driver.key(run.key, false, run.extended);
        for (const std::string &typed : run.keys) {
            const Box box = driver.nextBox();
            seen.push_back(box.seen());
            if (typed == "<Escape>") {
                driver.key(VK_ESCAPE);
            } else if (typed == "<Enter>") {
                driver.key(VK_RETURN);
            } else {
                driver.type(Widen(typed));
                // Checks that the characters arrived as typed before Enter closes the box and the
                // field is gone. It matters most for the Unicode case, where the text is not on a
                // common keyboard.
                driver.waitFor("the field to show " + typed,
                               [&] { return driver.text(box.field) == typed; });
                driver.key(VK_RETURN);
            }
            // Until the box is destroyed, nextBox could find it a second time and send the next
            // entry to a window that is closing.
            driver.waitClosed(box);
        }
        driver.waitUntilIdle(run.button);
        panel = driver.panelLines();
    });
    EXPECT_EQ(seen.size(), run.keys.size());
    // back() must not be called on an empty vector, which is what a Timeout before the first box
    // leaves.
    EXPECT_EQ(seen.empty() ? "" : seen.back(), run.lastBox);
    EXPECT_EQ(panel, run.panel);
}

// The tabs follow the focus order: 0 for cmdEj1 up to 4 for cmdEj5. Between them the cases press
// the button with Space, Enter and the keypad's Enter. In the squares case 12 is answered, Escape
// cancels the second prompt and Enter dismisses the message that follows, so three entries stand
// for three boxes. The Unicode digits reach the field intact and are then refused by the exercise.
INSTANTIATE_TEST_SUITE_P(Keys, KeyboardAlone,
                         ::testing::Values(KeyboardRun{"prime_space",
                                                       "cmdEj1",
                                                       0,
                                                       VK_SPACE,
                                                       false,
                                                       {"9"},
                                                       primePrompt,
                                                       {"Number 9 is not a prime",
                                                        "First divisor: 3"}},
                                           KeyboardRun{"squares_enter_then_escape",
                                                       "cmdEj2",
                                                       1,
                                                       VK_RETURN,
                                                       false,
                                                       {"12", "<Escape>", "<Enter>"},
                                                       "message: No number was entered.",
                                                       {"12 * 12 = 144"}},
                                           KeyboardRun{"even_sum_space",
                                                       "cmdEj3",
                                                       2,
                                                       VK_SPACE,
                                                       false,
                                                       {"2", "3", "4", "0"},
                                                       sumPrompt,
                                                       {"+ 2", "+ 4", "=", "6"}},
                                           KeyboardRun{"table_enter",
                                                       "cmdEj4",
                                                       3,
                                                       VK_RETURN,
                                                       false,
                                                       {"3", "0"},
                                                       tablePrompt,
                                                       {"3 x 1 = 3", "3 x 2 = 6", "3 x 3 = 9",
                                                        "3 x 4 = 12", "3 x 5 = 15", "3 x 6 = 18",
                                                        "3 x 7 = 21", "3 x 8 = 24", "3 x 9 = 27"}},
                                           KeyboardRun{"digits_keypad_enter_then_escape",
                                                       "cmdEj5",
                                                       4,
                                                       VK_RETURN,
                                                       true,
                                                       {"<Escape>", "<Enter>"},
                                                       "message: No number was entered.",
                                                       {}},
                                           KeyboardRun{"digits_typed_unicode",
                                                       "cmdEj5",
                                                       4,
                                                       VK_SPACE,
                                                       false,
                                                       {"\u0661\u0662", "<Enter>"},
                                                       "message: \"\u0661\u0662\" is not a number.",
                                                       {}}),
                         nameOf<KeyboardRun>);

TEST_F(Win32Window, EnterAndEscapeOnThePanelDoNothing)
{
    form->dialogue().PrintLine("Number 7 has 1 digits");
    drive([&](Driver &driver) {
        HWND panel = driver.control("pctRes");
        driver.waitForFocus(driver.control("cmdEj1"));
        // Five steps from cmdEj1, past the other four exercise buttons, reach the panel.
        for (int i = 0; i < 5; ++i) {
            const HWND before = driver.focus();
            driver.key(VK_TAB);
            driver.waitFor("Tab to move focus", [&] { return driver.focus() != before; });
        }
        ASSERT_EQ(driver.focus(), panel);
        driver.key(VK_ESCAPE);
        driver.key(VK_RETURN);
        // Keys arrive in order: once Tab has moved on, the two before it are done.
        driver.key(VK_TAB);
        driver.waitForFocus(driver.control("cmdSalir"));
        // Escape has not closed the window, and Enter has not pressed a button, which would have
        // opened a box.
        EXPECT_TRUE(IsWindow(driver.window()));
        EXPECT_TRUE(driver.openBoxes().empty());
        EXPECT_EQ(driver.panelLines(), Lines{"Number 7 has 1 digits"});
    });
}

// Presses the same button twice, first with Space and then with Enter, with no Tab in between, so
// the second run works only if focus really came back to it. The second panel shows just its own
// square, 4, and not the 9 of the first run.
TEST_F(Win32Window, EnterRunsTheFocusedButtonAgainAfterAnExercise)
{
    drive([&](Driver &driver) {
        driver.waitForFocus(driver.control("cmdEj1"));
        driver.key(VK_TAB);
        driver.waitForFocus(driver.control("cmdEj2"));
        driver.key(VK_SPACE);
        Box box = driver.nextBox();
        driver.answer(box, "-3");
        // answer returns only after its box is destroyed, so this nextBox can find just the prompt
        // that follows.
        driver.answer(driver.nextBox(), "0");
        driver.waitUntilIdle("cmdEj2");
        EXPECT_EQ(driver.panelLines(), Lines{"-3 * -3 = 9"});

        driver.key(VK_RETURN);
        box = driver.nextBox();
        EXPECT_EQ(box.seen(), squarePrompt);
        driver.answer(box, "2");
        driver.answer(driver.nextBox(), "0");
        driver.waitUntilIdle("cmdEj2");
        EXPECT_EQ(driver.panelLines(), Lines{"2 * 2 = 4"});
    });
}

// ---- The prompt and the message box ---------------------------------------------

// The places of a box, the main window and its panel on the screen.
struct Scene {
    // All four are in screen coordinates, so they can be compared directly. The box and the main
    // window are measured with VisibleFrame, as a plain window rectangle may include an invisible
    // border and would spoil the checks on touching edges.
    RECT box;
    RECT window;
    RECT panel;
    RECT screen;
};

Scene sceneOf(const Driver &driver, HWND box)
{
    Scene scene{VisibleFrame(box), VisibleFrame(driver.window()), {}, WorkArea(driver.window())};
    GetWindowRect(driver.control("pctRes"), &scene.panel);
    return scene;
}

// Shared edges count as inside, so a box flush with the edge of the screen passes.
bool inside(const RECT &inner, const RECT &outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

// Rectangles that only share an edge do not overlap, since right and bottom lie just outside;
// IntersectRect then gives an empty rectangle and returns zero.
bool overlaps(const RECT &a, const RECT &b)
{
    RECT common{};
    return IntersectRect(&common, &a, &b) != 0;
}

// Titled "Tarvelo", closable, and nothing else on the title bar.
void expectABoxFrame(const Driver &driver, const Box &box)
{
    EXPECT_EQ(driver.text(box.hwnd), "Tarvelo");
    // Read while the box is open. The caption and system menu give it a title and a close button;
    // the three bits below would add minimising, maximising and a frame to drag.
    const auto style = GetWindowLongPtrW(box.hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    // An owned window stays in front of its owner, so the box cannot be lost behind the main
    // window.
    EXPECT_EQ(GetWindow(box.hwnd, GW_OWNER), driver.window());
    EXPECT_FALSE(IsWindowEnabled(driver.window())) << "the box is not modal";
}

TEST_F(Win32Window, PromptAndMessageOpenBelowTheWindowClearOfThePanel)
{
    drive([&](Driver &driver) {
        driver.click("cmdEj1");
        const Box prompt = driver.nextBox();
        expectABoxFrame(driver, prompt);
        EXPECT_EQ(driver.text(prompt.field), "");
        // This limit is where the long paste in a later test is cut.
        EXPECT_EQ(SendMessageW(prompt.field, EM_GETLIMITTEXT, 0, 0), 32767);
        EXPECT_EQ(driver.text(prompt.ok), "OK");
        EXPECT_EQ(driver.text(prompt.cancel), "Cancel");
        Scene scene = sceneOf(driver, prompt.hwnd);
        // Equality is allowed: the box may touch the bottom of the window but not cover it.
        EXPECT_GE(scene.box.top, scene.window.bottom) << scene.box << " " << scene.window;
        EXPECT_EQ(scene.box.left, scene.window.left);
        EXPECT_FALSE(overlaps(scene.box, scene.panel));
        EXPECT_TRUE(inside(scene.box, scene.screen));
        // A negative number makes this exercise print nothing and open a message, so one run shows
        // both kinds of box.
        driver.answer(prompt, "-2");

        const Box message = driver.nextBox();
        expectABoxFrame(driver, message);
        EXPECT_EQ(message.text, "-2 is not positive");
        // nextBox fills ok in a message box only when there is exactly one button, so null here
        // means none or several.
        EXPECT_NE(message.ok, nullptr) << "not exactly one button";
        EXPECT_EQ(driver.text(message.ok), "OK");
        // Wine keeps a hidden icon control in every message box.
        for (HWND child = GetWindow(message.hwnd, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON
                && IsWindowVisible(child)) {
                EXPECT_EQ(SendMessageW(child, STM_GETICON, 0, 0), 0) << "an icon";
            }
        }
        // Measured again, because the message is a window of its own with its own size, placed
        // separately from the prompt.
        scene = sceneOf(driver, message.hwnd);
        EXPECT_GE(scene.box.top, scene.window.bottom) << scene.box << " " << scene.window;
        EXPECT_EQ(scene.box.left, scene.window.left);
        EXPECT_FALSE(overlaps(scene.box, scene.panel));
        driver.dismiss(message);
        driver.waitUntilIdle("cmdEj1");
    });
}

TEST_F(Win32Window, BoxesOpenAboveTheWindowWhenThereIsNoRoomBelow)
{
    const RECT screen = WorkArea(form->hwnd());
    RECT frame{};
    GetWindowRect(form->hwnd(), &frame);
    // Puts the frame's bottom 20 pixels above the end of the work area, too little for any box
    // with a title bar. With a work area ending at 1000 and a frame 200 high, its top goes to 780
    // and its bottom to 980. The 200 from the left keep the check on the left edge apart from a
    // box merely pushed against the screen's side.
    SetWindowPos(form->hwnd(), nullptr, screen.left + 200,
                 screen.bottom - (frame.bottom - frame.top) - 20, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    drive([&](Driver &driver) {
        driver.click("cmdEj2");
        const Box prompt = driver.nextBox();
        Scene scene = sceneOf(driver, prompt.hwnd);
        // Now the box's bottom is held against the window's top, the reverse of the test below the
        // window; touching is again allowed.
        EXPECT_LE(scene.box.bottom, scene.window.top) << scene.box << " " << scene.window;
        EXPECT_EQ(scene.box.left, scene.window.left);
        EXPECT_TRUE(inside(scene.box, scene.screen));
        driver.answer(prompt, "x");

        const Box message = driver.nextBox();
        scene = sceneOf(driver, message.hwnd);
        EXPECT_LE(scene.box.bottom, scene.window.top) << scene.box << " " << scene.window;
        EXPECT_EQ(scene.box.left, scene.window.left);
        EXPECT_TRUE(inside(scene.box, scene.screen));
        driver.dismiss(message);
        driver.waitUntilIdle("cmdEj2");
    });
}

// Puts text on the clipboard and pastes it into `field`, as Ctrl+V does.
void paste(const Driver &driver, HWND field, const std::wstring &text)
{
    // The clipboard's text format needs its terminating zero, so it is counted: 40000 characters
    // take 80002 bytes.
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    // SetClipboardData takes only movable memory, which has to be locked to get at its bytes and
    // unlocked before it is handed over.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // Only one program can have the clipboard open at a time, so this tries again until it is
    // free.
    driver.waitFor("the clipboard", [] { return OpenClipboard(nullptr) != 0; });
    EmptyClipboard();
    // Once accepted, the memory belongs to the system, and so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    // Sent, so the field already holds what it accepted when this returns.
    SendMessageW(field, WM_PASTE, 0, 0);
}

TEST_F(Win32Window, APastedPageIsCutToTheFieldAndItsMessageToTheScreen)
{
    // 40000 characters in all, 7233 more than the field takes.
    std::wstring page;
    for (int i = 0; i < 4000; ++i)
        page += L"0123456789";
    // Position 20000 lies within the first 32767, so the letter survives the cut. The digits alone
    // might have been refused as out of range, with another message.
    page[20'000] = L'x'; // not a number, so the prime test quotes all of it
    drive([&](Driver &driver) {
        driver.click("cmdEj1");
        const Box prompt = driver.nextBox();
        paste(driver, prompt.field, page);
        const std::wstring field = driver.wideText(prompt.field);
        EXPECT_EQ(field, page.substr(0, 32767));
        driver.click(prompt.ok);
        driver.waitClosed(prompt);

        const Box message = driver.nextBox();
        EXPECT_TRUE(startsWith(message.text, "0123456789"));
        EXPECT_TRUE(endsWith(message.text, " does not have a numeric value")) << message.text;
        // The quoted text is shortened in the middle: the message still begins with the pasted
        // digits and ends with its explanation, with dots for what was left out.
        EXPECT_NE(message.text.find("..."), std::string::npos) << message.text;
        EXPECT_LT(message.text.size(), 2000u);
        const Scene scene = sceneOf(driver, message.hwnd);
        EXPECT_TRUE(inside(scene.box, scene.screen)) << scene.box << " on " << scene.screen;
        // A message taller than the screen would push its only button out of reach, so the button
        // is checked as well as the frame.
        RECT ok{};
        GetWindowRect(message.ok, &ok);
        EXPECT_TRUE(inside(ok, scene.box));
        driver.dismiss(message);
        driver.waitUntilIdle("cmdEj1");
    });
}

// ---- Screen readers ------------------------------------------------------------

// The same through UI Automation, as Narrator reads it: the flat API of
// uiautomationcore.dll, which MinGW's headers do not declare.
std::string automation(HWND control, int property)
{
    using Node = void *;
    HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    // The cast goes through void * because compilers warn about a direct cast between unrelated
    // function types. Each signature, with WINAPI, has to match the library's own, as nothing
    // checks it.
    const auto fromHandle = reinterpret_cast<HRESULT(WINAPI *)(HWND, Node *)>(
        reinterpret_cast<void *>(GetProcAddress(core, "UiaNodeFromHandle")));
    const auto value = reinterpret_cast<HRESULT(WINAPI *)(Node, int, VARIANT *)>(
        reinterpret_cast<void *>(GetProcAddress(core, "UiaGetPropertyValue")));
    const auto release = reinterpret_cast<BOOL(WINAPI *)(Node)>(
        reinterpret_cast<void *>(GetProcAddress(core, "UiaNodeRelease")));
    // Reported apart from a missing node below: the caller skips its test only for the latter.
    if (!fromHandle || !value || !release)
        return "(no UI Automation)";
    Node node = nullptr;
    if (FAILED(fromHandle(control, &node)) || !node)
        return "(no UI Automation node)";
    VARIANT result{};
    std::string text = "(failed)";
    // A property may come back empty or as another type; only a string is read, and otherwise the
    // text stays "(failed)".
    if (SUCCEEDED(value(node, property, &result)) && result.vt == VT_BSTR)
        text = Narrow(std::wstring_view(result.bstrVal, SysStringLen(result.bstrVal)));
    // Frees the string inside the result, so it comes after the copy into text. It also does no
    // harm to a result that was never filled.
    VariantClear(&result);
    release(node);
    return text;
}

constexpr int uiaName = 30005; // UIA_NamePropertyId
constexpr int uiaValue = 30045; // UIA_ValueValuePropertyId

TEST_F(Win32Window, PanelIsNamedResultsAndReadAsItsLines)
{
    form->dialogue().PrintLine("Number 9 is not a prime");
    form->dialogue().PrintLine("First divisor: 3");
    const std::string lines = "Number 9 is not a prime\r\nFirst divisor: 3";
    // The name is known to the form's own annotations before the window is shown; the script then
    // checks what reaches MSAA.
    EXPECT_EQ(form->annotations().Name(form->control("pctRes")), "Results");
    drive([&](Driver &driver) {
        HWND panel = driver.control("pctRes");
        // Once the window is up, what it annotated goes to Windows' service
        // (which Wine has, but without annotations).
        driver.waitFor("the annotations to go to Windows", [&] {
            bool connected = false;
            // The annotations are kept on the window's thread, so their state is asked for there.
            // The call waits for its answer, so connected is set before it is returned.
            driver.onWindowThread([&] { connected = form->annotations().Connected(); });
            return connected;
        });
        // Accessible runs on the script's thread, where Drive has set up COM.
        EXPECT_EQ(Accessible(panel, &IAccessible::get_accName), "Results");
        EXPECT_EQ(Accessible(panel, &IAccessible::get_accValue), lines);
        EXPECT_EQ(Accessible(driver.control("cmdEj4"), &IAccessible::get_accName),
                  "4: Mutiplying table");

        // A prompt's field is named after its question.
        driver.click("cmdEj5");
        const Box box = driver.nextBox();
        EXPECT_EQ(Accessible(box.field, &IAccessible::get_accName), "Introduce a natural number ");
        driver.cancel(box);
        // A cancelled prompt is followed by a message. Dismissing it here leaves nothing open for
        // Drive to clear away.
        driver.dismiss(driver.nextBox());
    });
}

// Wine 8 has no UI Automation node for a window's controls yet; Windows
// makes one from MSAA for every standard control.
TEST_F(Win32Window, PanelIsReadByUiAutomation)
{
    form->dialogue().PrintLine("Number 12 has 2 digits");
    std::string name;
    std::string value;
    drive([&](Driver &driver) {
        name = automation(driver.control("pctRes"), uiaName);
        value = automation(driver.control("pctRes"), uiaValue);
    });
    // Decided after drive has returned, so the window is already closed properly when the test is
    // skipped. Any other failure text goes on to the comparisons and fails them.
    if (name == "(no UI Automation node)")
        GTEST_SKIP() << "no UI Automation for the controls of a window here (Wine 8)";
    EXPECT_EQ(name, "Results");
    EXPECT_EQ(value, "Number 12 has 2 digits");
}

// What a screen reader is told as each control gets focus: the control and
// its description at that moment. Recorded on the window's thread, as the
// control receives focus.
class FocusLog {
public:
    // The hook covers the calling thread only, so a log must be made on the window's thread,
    // before drive starts the loop; otherwise the first focus would be missed.
    explicit FocusLog(const Form1 &form)
        : form_(form),
          hook_(SetWindowsHookExW(WH_CALLWNDPROC, record, nullptr, GetCurrentThreadId()))
    {
        // A hook procedure is given no pointer of one's own, so it finds the log through this
        // static. Only one log can therefore be in use at a time.
        current = this;
    }
    ~FocusLog()
    {
        // The hook goes first, so no message can reach a log that is being destroyed.
        UnhookWindowsHookEx(hook_);
        current = nullptr;
    }

    // "<control>: <description>" for each control that got focus, in order.
    Lines heard;

private:
    static LRESULT CALLBACK record(int code, WPARAM wParam, LPARAM lParam)
    {
        // This kind of hook sees a sent message before its window does. The description noted is
        // thus the one already in place as focus arrives, not one set in answer to it.
        const auto *message = reinterpret_cast<const CWPSTRUCT *>(lParam);
        if (code == HC_ACTION && message->message == WM_SETFOCUS && current)
            current->focused(message->hwnd);
        // Passed on in each case, as other hooks on the thread may be waiting for it.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    // Only the controls a screen reader reads the results with: the main
    // window's and a prompt's field. Buttons of the boxes take focus when
    // clicked, and the boxes themselves as they close.
    void focused(HWND control)
    {
        HWND root = GetAncestor(control, GA_ROOT);
        // Focus on the main window itself is left out, as it is not a control with a name to read.
        if (root == form_.hwnd() && control != root) {
            heard.push_back(Driver(form_).nameOf(control) + ": "
                            + form_.annotations().Description(control));
            return;
        }
        // Room for "Edit" and more; a longer class name is cut to 15 characters and then simply
        // does not match.
        wchar_t className[16]{};
        GetClassNameW(control, className, int(std::size(className)));
        // Buttons and dialogs fall through here unrecorded. For a prompt's field the box's own
        // description is noted too, since it tells which exercise is asking.
        if (lstrcmpiW(className, L"Edit") == 0)
            heard.push_back("prompt field: " + form_.annotations().Description(control)
                            + " (box: " + form_.annotations().Description(root) + ")");
    }

    static inline FocusLog *current = nullptr;
    const Form1 &form_;
    HHOOK hook_;
};

TEST_F(Win32Window, EachResultIsHeardOnceWithThePromptOrButtonThatComesNext)
{
    // Declared before drive and destroyed after it, so it hears the whole run, from the first
    // focus to the closing.
    FocusLog log(*form);
    std::string afterTab;
    drive([&](Driver &driver) {
        driver.waitForFocus(driver.control("cmdEj1"));
        play(driver, "cmdEj2", {answer("12"), answer("5"), answer("abc"), dismiss});
        play(driver, "cmdEj3", {answer("2"), answer("4"), answer("0")});
        driver.key(VK_TAB);
        driver.waitForFocus(driver.control("cmdEj4"));
        // Read on the window's thread after focus has moved to cmdEj4, to see whether the result
        // that cmdEj3 carried has been taken away again.
        driver.onWindowThread(
            [&] { afterTab = form->annotations().Description(driver.control("cmdEj3")); });
        // The panel itself keeps showing everything.
        EXPECT_EQ(driver.panelLines(), (Lines{"+ 2", "+ 4", "=", "6"}));
    });
    // Each result goes to whatever takes focus next. After 12 is answered the second prompt
    // carries "12 * 12 = 144"; the final sum has no further prompt, so the button carries it, its
    // two lines joined by a line feed. The message about "abc" takes focus on its button and so
    // leaves no entry. An empty description means there was nothing new to tell.
    EXPECT_EQ(log.heard,
              (Lines{
                  "cmdEj1: ",
                  "cmdEj2: ",
                  "prompt field:  (box: 2: Square)",
                  "prompt field: 12 * 12 = 144 (box: 2: Square)",
                  "prompt field: 5 * 5 = 25 (box: 2: Square)",
                  // Nothing printed since the last prompt: nothing new to hear.
                  "cmdEj2: ",
                  "cmdEj3: ",
                  "prompt field:  (box: 3: Add even)",
                  "prompt field: + 2 (box: 3: Add even)",
                  "prompt field: + 4 (box: 3: Add even)",
                  "cmdEj3: =\n6",
                  "cmdEj4: ",
              }));
    // Heard once: gone once focus has moved on.
    EXPECT_EQ(afterTab, "");
}

// ---- Quitting ------------------------------------------------------------------

TEST_F(Win32Window, QuitEndsTheProgram)
{
    // Kept before the run, because the form gives up its handle when the window is destroyed, as
    // the last check shows.
    HWND window = form->hwnd();
    const int exitCode = drive([](Driver &driver) { driver.click("cmdSalir"); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(form->hwnd(), nullptr);
}

TEST_F(Win32Window, ClosingTheWindowEndsTheProgram)
{
    HWND window = form->hwnd();
    // Posts what a click on the title bar's close button leads to, so closing takes the same path
    // as for a user and not that of the Quit button.
    const int exitCode
        = drive([](Driver &driver) { PostMessageW(driver.window(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(IsWindow(window));
}

} // namespace

int main(int argc, char **argv)
{
    // Windows and their message loop live on this thread, hence the apartment model; the script's
    // thread joins the multithreaded one in Drive.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    // Done before any test creates a window, so that the standard control classes are registered
    // when the form asks for them.
    InitCommonControlsEx(&controls);
    ::testing::InitGoogleTest(&argc, argv);
    // Kept until COM is shut down, since the process's exit code is what tells a test runner
    // whether anything failed.
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
