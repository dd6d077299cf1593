// The rules every front end shares: where a box opens, how a long box text is
// cut, which results a screen reader has not heard, and the layout in pixels.
#include "box_layout.h"
#include "form_layout.h"
#include "number_text.h"
#include "unheard_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tarvelo {

// Found by GoogleTest next to the type.
void PrintTo(const ScreenRect &rect, std::ostream *out)
{
    *out << rect.width << "x" << rect.height << " at " << rect.left << "," << rect.top;
}

namespace {

// A 460 x 165 window with a title bar and its panel at the right.
ScreenRect windowAt(int left, int top)
{
    return {left, top, 462, 196};
}
ScreenRect panelOf(ScreenRect window)
{
    return {window.left + 265, window.top + 38, 185, 145};
}

struct Placement {
    const char *name;
    ScreenRect window;
    ScreenRect screen;
    ScreenPoint expected;
};

class BoxPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(BoxPlacement, LeavesThePanelInViewAndStaysOnTheScreen)
{
    const Placement &p = GetParam();
    const ScreenRect panel = panelOf(p.window);
    const ScreenPoint at = PlaceBox(p.window, panel, 300, 150, p.screen);
    EXPECT_EQ(at, p.expected) << "at " << at.x << "," << at.y;

    const ScreenRect box{at.x, at.y, 300, 150};
    EXPECT_GE(box.left, p.screen.left);
    EXPECT_GE(box.top, p.screen.top);
    EXPECT_LE(box.right(), p.screen.right());
    EXPECT_LE(box.bottom(), p.screen.bottom());
    EXPECT_FALSE(box.intersects(panel));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BoxPlacement,
    ::testing::Values(
        Placement{"below_left_aligned", windowAt(100, 50), {0, 0, 1024, 768}, {100, 254}},
        Placement{"above_when_no_room_below", windowAt(100, 560), {0, 0, 1024, 768}, {100, 402}},
        Placement{"kept_on_screen_at_the_right", windowAt(900, 50), {0, 0, 1024, 768}, {724, 254}},
        Placement{"work_area_below_a_top_panel", windowAt(0, 30), {0, 28, 1024, 740}, {0, 234}},
        Placement{"second_screen_to_the_left",
                  windowAt(-1500, 300),
                  {-1920, 0, 1920, 1080},
                  {-1500, 504}},
        // A short screen: neither above nor below, so beside the window,
        // and where it is too wide for that, beside the panel.
        Placement{"left_of_the_window", windowAt(400, 40), {0, 0, 1024, 300}, {92, 40}},
        Placement{"right_of_the_window", windowAt(0, 40), {0, 0, 1024, 300}, {470, 40}},
        Placement{"beside_the_panel", windowAt(300, 40), {0, 0, 1024, 300}, {257, 40}}),
    [](const auto &test) { return test.param.name; });

TEST(BoxPlacement, WithNoRoomAnywhereStaysOnTheScreen)
{
    const ScreenRect screen{0, 0, 480, 320};
    const ScreenRect window{0, 0, 462, 196};
    const ScreenPoint at = PlaceBox(window, panelOf(window), 300, 150, screen);
    EXPECT_EQ(at, (ScreenPoint{0, 170}));
    // Larger than the screen: its top-left corner, so the title bar can be grabbed.
    EXPECT_EQ(PlaceBox(window, panelOf(window), 900, 900, screen), (ScreenPoint{0, 0}));
}

struct Beside {
    const char *name;
    ScreenRect window;
    ScreenRect screen;
    ScreenRect expected;
};

class BesidePlacement : public ::testing::TestWithParam<Beside> {};

// The trace window asks for 1100 x 720, and is no narrower than 900 at the
// right and no shorter than 240 below.
TEST_P(BesidePlacement, OpensNextToTheWindowOnTheScreen)
{
    const Beside &p = GetParam();
    const ScreenRect placed = PlaceBeside(p.window, {1100, 720, 900, 240}, p.screen);
    EXPECT_EQ(placed, p.expected);
    EXPECT_FALSE(placed.intersects(p.window));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BesidePlacement,
    ::testing::Values(
        Beside{"right_of_the_window", windowAt(0, 0), {0, 0, 1920, 1080}, {462, 0, 1100, 720}},
        Beside{"right_and_up_to_stay_on_the_screen",
               windowAt(0, 600),
               {0, 0, 1920, 1080},
               {462, 360, 1100, 720}},
        Beside{"right_and_narrower_on_a_laptop",
               windowAt(0, 0),
               {0, 0, 1366, 728},
               {462, 0, 904, 720}},
        Beside{"below_and_shorter_on_a_narrow_screen",
               windowAt(100, 50),
               {0, 0, 1024, 768},
               {0, 246, 1024, 522}},
        Beside{
            "above_when_more_room_there", windowAt(100, 540), {0, 0, 1024, 768}, {0, 0, 1024, 540}},
        Beside{"second_screen_to_the_left",
               windowAt(-1900, 0),
               {-1920, 0, 1920, 1080},
               {-1438, 0, 1100, 720}}),
    [](const auto &test) { return test.param.name; });

// A screen too small for both: the whole of it on the screen matters more
// than the main window's edge.
TEST(BesidePlacement, StaysOnTheScreenOverTheWindowWhenItCannotBeSmaller)
{
    const ScreenRect window = windowAt(452, 282); // centred by the window manager
    const ScreenRect placed = PlaceBeside(window, {1100, 720, 900, 341}, {0, 0, 1366, 768});
    EXPECT_EQ(placed, (ScreenRect{266, 427, 1100, 341}));
}

// Measured under openbox at 96 dots per inch: the main window's frame, a
// prompt's frame, and the trace's frame as it asks to be and as small as its
// layout lets it be; at 2560 x 1440 at scale 2, in Qt's pixels.
constexpr ScreenSize mainFrame{462, 205};
constexpr ScreenSize promptFrame{216, 119};
constexpr WantedSize traceFrame{1102, 742, 732, 262};

ScreenRect centred(ScreenRect screen)
{
    return {screen.left + (screen.width - mainFrame.width) / 2,
            screen.top + (screen.height - mainFrame.height) / 2, mainFrame.width, mainFrame.height};
}

ScreenRect mainAt(int left, int top)
{
    return {left, top, mainFrame.width, mainFrame.height};
}

struct Arrangement {
    const char *name;
    ScreenRect screen;
    ScreenRect window; // where the desktop put it
    SideBySide expected;
};

class SideBySidePlacement : public ::testing::TestWithParam<Arrangement> {};

// The main window (with its panel), a prompt and the trace do not overlap,
// each is wholly on the screen, and the main window keeps its size.
TEST_P(SideBySidePlacement, ThreeWindowsShareTheScreen)
{
    const Arrangement &p = GetParam();
    const SideBySide placed = PlaceSideBySide(p.window, traceFrame, promptFrame, p.screen);
    EXPECT_EQ(placed.window, p.expected.window);
    EXPECT_EQ(placed.beside, p.expected.beside);

    const ScreenPoint at = PlaceBox(placed.window, panelOf(placed.window), promptFrame.width,
                                    promptFrame.height, p.screen, placed.beside);
    const ScreenRect box{at.x, at.y, promptFrame.width, promptFrame.height};
    const ScreenRect all[] = {placed.window, placed.beside, box};
    for (const ScreenRect &one : all) {
        EXPECT_GE(one.left, p.screen.left) << testing::PrintToString(one);
        EXPECT_GE(one.top, p.screen.top) << testing::PrintToString(one);
        EXPECT_LE(one.right(), p.screen.right()) << testing::PrintToString(one);
        EXPECT_LE(one.bottom(), p.screen.bottom()) << testing::PrintToString(one);
    }
    EXPECT_FALSE(placed.window.intersects(placed.beside));
    EXPECT_FALSE(box.intersects(placed.window)) << testing::PrintToString(box);
    EXPECT_FALSE(box.intersects(placed.beside)) << testing::PrintToString(box);
    EXPECT_TRUE(placed.beside.width >= traceFrame.narrowest
                || placed.beside.height >= traceFrame.shortest);
}

INSTANTIATE_TEST_SUITE_P(Screens, SideBySidePlacement,
                         ::testing::Values(
                             // Room at the right of the window where it is: nothing moves.
                             Arrangement{"no_window_manager_at_the_corner",
                                         {0, 0, 1280, 1024},
                                         {0, 0, 460, 184},
                                         {{0, 0, 460, 184}, {460, 0, 820, 742}}},
                             Arrangement{"window_near_the_left_edge",
                                         {0, 0, 1920, 1080},
                                         mainAt(100, 300),
                                         {mainAt(100, 300), {562, 300, 1102, 742}}},
                             Arrangement{"window_near_the_right_edge_has_it_at_its_left",
                                         {0, 0, 1920, 1080},
                                         mainAt(1400, 300),
                                         {mainAt(1400, 300), {298, 300, 1102, 742}}},
                             // Centred, with too little room on either side: moved left as far as
                             // the trace needs, and no further.
                             Arrangement{"desktop_centred",
                                         {0, 0, 1920, 1080},
                                         centred({0, 0, 1920, 1080}),
                                         {mainAt(356, 437), {818, 338, 1102, 742}}},
                             Arrangement{"laptop_centred",
                                         {0, 0, 1366, 768},
                                         centred({0, 0, 1366, 768}),
                                         {mainAt(0, 281), {462, 26, 904, 742}}},
                             Arrangement{"laptop_with_a_top_panel",
                                         {0, 27, 1366, 741},
                                         centred({0, 27, 1366, 741}),
                                         {mainAt(0, 295), {462, 27, 904, 741}}},
                             Arrangement{"high_dpi_at_scale_2",
                                         {0, 0, 1280, 720},
                                         centred({0, 0, 1280, 720}),
                                         {mainAt(0, 257), {462, 0, 818, 720}}},
                             Arrangement{"second_screen_to_the_left",
                                         {-1920, 0, 1920, 1080},
                                         centred({-1920, 0, 1920, 1080}),
                                         {mainAt(-1564, 437), {-1102, 338, 1102, 742}}},
                             // No room for the prompt above or below the window where it is.
                             Arrangement{"short_screen_window_moved_up",
                                         {0, 0, 1366, 400},
                                         mainAt(300, 100),
                                         {mainAt(0, 0), {462, 0, 904, 400}}},
                             // Too narrow for the trace beside it: below, with the prompt above
                             // the window, or beside it.
                             Arrangement{"narrow_screen_below",
                                         {0, 0, 1024, 768},
                                         centred({0, 0, 1024, 768}),
                                         {mainAt(281, 281), {0, 486, 1024, 282}}},
                             Arrangement{"narrow_screen_above",
                                         {0, 0, 1024, 768},
                                         mainAt(100, 540),
                                         {mainAt(100, 540), {0, 0, 1024, 540}}},
                             Arrangement{"small_screen_window_to_the_corner",
                                         {0, 0, 800, 600},
                                         centred({0, 0, 800, 600}),
                                         {mainAt(0, 0), {0, 205, 800, 395}}}),
                         [](const auto &test) { return test.param.name; });

// With large text the trace wants the whole screen: the main window goes to
// the left edge rather than leave the trace only the room at its right.
TEST(SideBySidePlacement, LargeTextMovesTheWindowLeftForTheTrace)
{
    const ScreenRect screen{0, 0, 1920, 1080};
    const ScreenRect grown{356, 437, 690, 400};
    const SideBySide placed = PlaceSideBySide(grown, {1920, 1080, 732, 262}, promptFrame, screen);
    EXPECT_EQ(placed.window, (ScreenRect{0, 437, 690, 400}));
    EXPECT_EQ(placed.beside, (ScreenRect{690, 0, 1230, 1080}));
    // Where it wants less, the window moves only as far as that needs.
    const SideBySide less = PlaceSideBySide(grown, {1102, 742, 732, 262}, promptFrame, screen);
    EXPECT_EQ(less.window, (ScreenRect{128, 437, 690, 400}));
    EXPECT_EQ(less.beside, (ScreenRect{818, 338, 1102, 742}));
}

// A screen too small for all three: the main window stays, the trace on the
// screen over it, as PlaceBeside puts it.
TEST(SideBySidePlacement, OnAScreenTooSmallTheTraceCoversTheWindow)
{
    const ScreenRect screen{0, 0, 640, 480};
    const ScreenRect window = centred(screen);
    const SideBySide placed = PlaceSideBySide(window, traceFrame, promptFrame, screen);
    EXPECT_EQ(placed.window, window);
    EXPECT_EQ(placed.beside, PlaceBeside(window, traceFrame, screen));
    EXPECT_EQ(placed.beside, (ScreenRect{0, 218, 640, 262}));
}

// A box wider than the window, with the trace at the window's right: it
// reaches left, not into the trace.
TEST(BoxPlacement, AWideBoxKeepsClearOfTheTrace)
{
    const ScreenRect screen{0, 0, 1366, 768};
    const ScreenRect window = windowAt(300, 281);
    const ScreenRect trace{762, 26, 604, 742};
    EXPECT_EQ(PlaceBox(window, panelOf(window), 500, 150, screen, trace), (ScreenPoint{262, 485}));
    // Without the trace, left-aligned with the window as ever.
    EXPECT_EQ(PlaceBox(window, panelOf(window), 500, 150, screen), (ScreenPoint{300, 485}));
}

struct Column {
    const char *name;
    ScreenRect screen;
    ScreenRect window;
    ScreenRect trace;
    int expected;
};

class BoxColumn : public ::testing::TestWithParam<Column> {};

// A message box no wider than WidestBox opens clear of the trace, wholly on
// the screen; with the trace beside the window, a wider one would cover it
// wherever it went below or above the window.
TEST_P(BoxColumn, AMessageAsWideAsTheColumnKeepsClearOfTheTrace)
{
    const Column &c = GetParam();
    const int widest = WidestBox(c.window, c.screen, c.trace);
    EXPECT_EQ(widest, c.expected);
    for (const int height : {80, 150}) {
        const ScreenPoint at
            = PlaceBox(c.window, panelOf(c.window), widest, height, c.screen, c.trace);
        const ScreenRect box{at.x, at.y, widest, height};
        EXPECT_FALSE(box.intersects(c.trace)) << testing::PrintToString(box);
        EXPECT_FALSE(box.intersects(c.window)) << testing::PrintToString(box);
        EXPECT_GE(box.left, c.screen.left);
        EXPECT_LE(box.right(), c.screen.right());
        EXPECT_LE(box.bottom(), c.screen.bottom());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BoxColumn,
    ::testing::Values(
        // Where the trace opens beside the window on a laptop: the message of
        // an overflow, 500 pixels wide, would reach 38 pixels into the trace.
        Column{"laptop_trace_at_the_right",
               {0, 0, 1366, 768},
               mainAt(0, 281),
               {462, 26, 904, 742},
               462},
        Column{"laptop_with_a_top_panel",
               {0, 27, 1366, 741},
               mainAt(0, 295),
               {462, 27, 904, 741},
               462},
        // Room to the left of the window: right-aligned, the box reaches there.
        Column{"trace_at_the_right_room_at_the_left",
               {0, 0, 1366, 768},
               windowAt(300, 281),
               {762, 26, 604, 742},
               762},
        // Left-aligned, the box reaches right up to the gap before the trace.
        Column{"trace_moved_away_to_the_right",
               {0, 0, 1920, 1080},
               windowAt(0, 300),
               {1000, 0, 900, 742},
               992},
        Column{
            "trace_at_the_left", {0, 0, 1920, 1080}, mainAt(1400, 300), {298, 300, 1102, 742}, 520},
        Column{"trace_at_the_left_room_at_the_right",
               {0, 0, 1366, 768},
               mainAt(604, 281),
               {0, 26, 600, 742},
               762},
        // Nothing beside the window: any width the screen has.
        Column{"trace_below", {0, 0, 1024, 768}, mainAt(281, 281), {0, 486, 1024, 282}, 1024},
        Column{"no_trace", {0, 0, 1366, 768}, mainAt(0, 281), {}, 1366}),
    [](const auto &test) { return test.param.name; });

struct Fitting {
    const char *name;
    std::string text;
    std::size_t longestRun;
    std::size_t longest;
    std::string expected;
};

class BoxText : public ::testing::TestWithParam<Fitting> {};

TEST_P(BoxText, IsCutInTheMiddleToFit)
{
    const Fitting &f = GetParam();
    EXPECT_EQ(FitBoxText(f.text, f.longestRun, f.longest), f.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BoxText,
    ::testing::Values(
        Fitting{"short_text_unchanged", "abc does not have a numeric value", 40, 100,
                "abc does not have a numeric value"},
        Fitting{"long_run_cut", std::string(30, 'x') + "yz is odd", 12, 100, "xxxxxx...xyz is odd"},
        Fitting{"whole_text_cut_keeping_its_end", "aaaa bbbb cccc dddd eeee ffff", 40, 15,
                "aaaa bbb...ffff"},
        Fitting{"characters_not_bytes", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 ok", 5,
                100, "\xC3\xA9\xC3\xA9... ok"},
        Fitting{"blanks_kept", "a\r\nb\tc", 1, 100, "a\r\nb\tc"}),
    [](const auto &test) { return test.param.name; });

TEST(BoxText, APastedPageKeepsTheStartOfTheAnswerAndTheEndOfTheSentence)
{
    const std::string message = std::string(32767, '7') + " does not have a numeric value";
    const std::string shown = FitBoxText(message, 80, 1600);
    EXPECT_LE(shown.size(), 1600u);
    EXPECT_EQ(shown.substr(0, 10), "7777777777");
    EXPECT_NE(shown.find("..."), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - 30), " does not have a numeric value");
}

struct WorkArea {
    const char *name;
    ScreenRect work;
    int lineHeight;
};

class MessageText : public ::testing::TestWithParam<WorkArea> {};

// An answer the exercise already cut short is shown as the exercise says it,
// however narrow the screen students have; and the widest characters of the
// longest run still fit across the screen, and the whole in half its height.
TEST_P(MessageText, KeepsTheExercisesOwnQuoteAndStaysOnTheScreen)
{
    const WorkArea &area = GetParam();
    const BoxTextLimits limits = MessageLimits(area.work, area.lineHeight);
    // Built in place: "\"" + a temporary string trips GCC 12's -Wrestrict.
    std::string message = "\"";
    message += ShownText(std::string(1000, 'x'), 40);
    message += "\" is not a number.";
    EXPECT_EQ(FitBoxText(message, limits.longestRun, limits.longest), message);

    EXPECT_LE(int(limits.longestRun) * area.lineHeight, area.work.width);
    const auto halfFilledLines = int(limits.longest / (limits.longestRun / 2));
    EXPECT_LE(halfFilledLines * area.lineHeight, area.work.height / 2);
    EXPECT_GE(limits.longest, limits.longestRun);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MessageText,
    ::testing::Values(WorkArea{"headless_default", {0, 0, 800, 600}, 14},
                      WorkArea{"laptop", {0, 0, 1366, 740}, 17},
                      WorkArea{"old_monitor", {0, 0, 1024, 740}, 17},
                      WorkArea{"high_dpi_at_twice_the_pixels", {0, 0, 2560, 1400}, 34},
                      WorkArea{"large_print", {0, 0, 1366, 740}, 24}),
    [](const auto &test) { return test.param.name; });

// A screen too small for the box or a font too large for the screen: the
// box still says something of the answer.
TEST(MessageText, KeepsAFewCharactersOnATinyScreen)
{
    for (const int lineHeight : {0, 16, 200}) {
        const BoxTextLimits limits = MessageLimits({0, 0, 320, 240}, lineHeight);
        EXPECT_GE(limits.longestRun, 8u) << lineHeight;
        EXPECT_GE(limits.longest, limits.longestRun) << lineHeight;
    }
}

TEST(UnheardLines, GivesEachPrintedLineOnceAndForgetsClearedOnes)
{
    UnheardLines unheard;
    EXPECT_EQ(unheard.Take(), "");
    unheard.Printed("12 * 12 = 144");
    EXPECT_EQ(unheard.Take(), "12 * 12 = 144");
    EXPECT_EQ(unheard.Take(), "");

    unheard.Printed("+ 2");
    unheard.Printed("=\r\n2");
    EXPECT_EQ(unheard.Take(), "+ 2\n=\n2");

    unheard.Printed("7 x 1 = 7");
    unheard.Cleared();
    unheard.Printed("8 x 1 = 8");
    EXPECT_EQ(unheard.Take(), "8 x 1 = 8");
}

TEST(FormLayout, TwipsBecomeThePixelsOfTheWindow)
{
    EXPECT_EQ(layout::ToPixels(layout::clientArea.width), 460);
    EXPECT_EQ(layout::ToPixels(layout::clientArea.height), 165);
    EXPECT_EQ(layout::ToPixels(layout::clientArea.width, 192), 920);
    EXPECT_EQ(layout::ToPixels(layout::controls[5].place.left, 144), 396);
    EXPECT_EQ(layout::controls[5].name, "pctRes");
    EXPECT_EQ(layout::controls[6].caption, "Quit");
}

} // namespace
} // namespace tarvelo
