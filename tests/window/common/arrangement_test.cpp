// How the windows make room for their controls as the text grows: a row of
// controls flowing onto more rows, the main window's controls grown as far
// as the screen lets them, and the trace window's parts arranged with the
// code first.
#include "arrangement.h"
#include "text_size.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace tarvelo::arrangement {

void PrintTo(TraceArrangement arrangement, std::ostream *out)
{
    constexpr std::array<const char *, 4> names{"tableBelow", "inARow", "codeAbove", "codeBeside"};
    *out << names[std::size_t(arrangement)];
}

namespace {

struct Flow {
    const char *name;
    std::vector<int> widths;
    int width;
    std::vector<std::size_t> rows;
};

class FlowingRow : public ::testing::TestWithParam<Flow> {};

TEST_P(FlowingRow, TakesEachControlWhileItFits)
{
    const Flow &flow = GetParam();
    EXPECT_EQ(FlowRows(flow.widths, 6, flow.width), flow.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FlowingRow,
    ::testing::Values(Flow{"none", {}, 100, {}}, Flow{"one", {40}, 100, {0}},
                      // 40 + 6 + 54 = 100: the gap counts, the edge does not.
                      Flow{"exactly_full", {40, 54}, 100, {0}},
                      Flow{"one_over", {40, 55}, 100, {0, 1}},
                      Flow{"three_rows", {60, 30, 70, 20, 90}, 100, {0, 2, 4}},
                      // Alone on its row, and the next starts another.
                      Flow{"wider_than_the_row", {30, 150, 30}, 100, {0, 1, 2}},
                      Flow{"narrower_than_each", {30, 30}, 10, {0, 1}}),
    [](const ::testing::TestParamInfo<Flow> &flow) { return std::string(flow.param.name); });

// The main window's client area at 1x is the layout as drawn, 460 x 165.
TEST(ControlsZoomed, AtTheNormalSizeAreTheLayout)
{
    EXPECT_EQ(ZoomedPixels(1575, 1.0), 105);
    EXPECT_EQ(ControlsLeast(1.0).width, 460);
    EXPECT_EQ(ControlsLeast(1.0).height, 165);
    EXPECT_EQ(ControlsZoom(text_size::normalStep, {460, 165}), 1.0);
    // A button 105 x 25 at 1.728x: 181 x 43.
    EXPECT_EQ(ZoomedPixels(1575, text_size::Zoom(3)), 181);
    EXPECT_EQ(ZoomedPixels(375, text_size::Zoom(3)), 43);
}

struct Room {
    const char *name;
    ScreenSize room; // the work area less the frame and the menu bar
    int step;
    double zoom; // 0: less than the text's, to fit
};

class ControlsRoom : public ::testing::TestWithParam<Room> {};

TEST_P(ControlsRoom, GrowWithTheTextAsFarAsTheyFit)
{
    const Room &r = GetParam();
    const double zoom = ControlsZoom(r.step, r.room);
    if (r.zoom > 0) {
        EXPECT_DOUBLE_EQ(zoom, r.zoom);
    } else {
        EXPECT_LT(zoom, text_size::Zoom(r.step));
        // As large as fits, to the pixel.
        EXPECT_GE(ControlsLeast(zoom + 0.01).width, r.room.width - 1);
    }
    if (zoom > 1.0) {
        EXPECT_LE(ControlsLeast(zoom).width, r.room.width);
        EXPECT_LE(ControlsLeast(zoom).height, r.room.height);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ControlsRoom,
                         ::testing::Values(
                             // A laptop's 1366 x 768, a title bar of 19 and a menu bar of 56.
                             Room{"laptop_3x", {1364, 768 - 25 - 56}, 7, text_size::Zoom(7)},
                             Room{"laptop_4x", {1364, 768 - 25 - 62}, 8, 4.0},
                             Room{"full_hd_4x", {1918, 1080 - 25 - 62}, 8, 4.0},
                             Room{"square_4x", {798, 800 - 25 - 62}, 8, 0},
                             // Too small for the layout even at 1x: as drawn.
                             Room{"tiny", {398, 300}, 8, 1.0},
                             Room{"normal_step", {1364, 700}, 0, 1.0}),
                         [](const ::testing::TestParamInfo<Room> &room) {
                             return std::string(room.param.name);
                         });

// The trace window's text at 3.58x (9 points of DejaVu), at 1.73x and at 1x,
// as Qt measures it: a line, a character of the code, a row of buttons.
constexpr TraceMetrics large{50, 26, 59, 6, {24, 24}};
constexpr TraceMetrics larger{24, 13, 34, 6, {24, 24}};
constexpr TraceMetrics normal{14, 7, 22, 6, {24, 24}};

// The rows of controls at 3.58x, in English.
constexpr std::array<int, 3> heading{200, 327, 1056};
constexpr std::array<int, 4> codeRow{800, 260, 220, 150};
constexpr std::array<int, 9> moves{150, 220, 281, 260, 270, 250, 250, 100, 150};
// And at 1.73x.
constexpr std::array<int, 3> headingLarger{97, 158, 510};
constexpr std::array<int, 4> codeRowLarger{386, 126, 106, 72};
constexpr std::array<int, 9> movesLarger{72, 106, 136, 126, 130, 121, 121, 48, 72};

TEST(TraceWindowArrangement, AtTheNormalSizeIsTheNormalOne)
{
    const TraceLayout layout = ArrangeTrace({300, 200}, normal, {heading, codeRow, moves}, 0);
    EXPECT_EQ(layout.arrangement, TraceArrangement::tableBelow);
    EXPECT_EQ(layout.codeWidth, 0);
}

struct Case {
    const char *name;
    ScreenSize room; // inside the window, below its menu bar
    bool largeText;
    TraceArrangement arrangement;
};

class TraceRoom : public ::testing::TestWithParam<Case> {};

// Whatever the arrangement, the code keeps 12 lines of 40 characters where
// the room has them, and the parts beside it their least.
TEST_P(TraceRoom, PutsTheCodeFirst)
{
    const Case &c = GetParam();
    const TraceMetrics &m = c.largeText ? large : larger;
    const TraceRows rows = c.largeText ? TraceRows{heading, codeRow, moves}
                                       : TraceRows{headingLarger, codeRowLarger, movesLarger};
    const TraceLayout layout = ArrangeTrace(c.room, m, rows, 7);
    EXPECT_EQ(layout.arrangement, c.arrangement);
    const ScreenSize code = CodeLeast(m);
    // Beside the parts that share the width, at least a column's.
    const int column = columnColumns * m.charWidth + m.frame.width;
    EXPECT_GE(layout.codeWidth, std::min(code.width, c.room.width - m.gap - column));
    if (c.arrangement == TraceArrangement::codeAbove)
        EXPECT_EQ(layout.codeWidth, c.room.width);
    else
        EXPECT_LE(layout.codeWidth, c.room.width - m.gap - column);
    EXPECT_GE(layout.codeHeight, code.height);
    EXPECT_LE(layout.codeHeight, c.room.height);
    if (c.arrangement == TraceArrangement::inARow || c.arrangement == TraceArrangement::codeAbove) {
        EXPECT_GE(layout.stepsWidth, stepsColumns * m.charWidth + m.frame.width);
    }
    if (c.arrangement == TraceArrangement::inARow) {
        EXPECT_GE(c.room.width - layout.codeWidth - layout.stepsWidth - 2 * m.gap,
                  tableColumns * m.charWidth + m.frame.width);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TraceRoom,
    ::testing::Values(
        // 1366 x 768, 1920 x 1080 and 2560 x 1080 less a frame of 2 x 25, a
        // menu bar of 56 and margins of 9: the code beside a column, the
        // code's row of buttons too long for a row above it; and in a row
        // with the steps and the table.
        Case{"laptop_3x", {1346, 768 - 25 - 56 - 18}, true, TraceArrangement::codeBeside},
        Case{"full_hd_3x", {1900, 1080 - 25 - 56 - 18}, true, TraceArrangement::codeBeside},
        Case{"wide_3x", {2540, 1080 - 25 - 56 - 18}, true, TraceArrangement::inARow},
        // Portrait: the code across, the steps and the table below it.
        Case{"portrait_3x", {1180, 1920 - 25 - 56 - 18}, true, TraceArrangement::codeAbove},
        // At 1.73x on a laptop beside the main window, below it on a
        // square screen, and on a full HD screen of its own.
        Case{"laptop_beside", {640, 768 - 25 - 34 - 18}, false, TraceArrangement::codeBeside},
        Case{"square_below", {780, 440}, false, TraceArrangement::codeBeside},
        Case{"full_hd", {1240, 1080 - 25 - 34 - 18}, false, TraceArrangement::tableBelow}),
    [](const ::testing::TestParamInfo<Case> &c) { return std::string(c.param.name); });

// Down to the smallest rooms the arrangement is the first whose parts all
// have their least, and beside the code only where none has.
TEST(TraceWindowArrangement, TakesTheFirstThatFits)
{
    const TraceRows rows{heading, codeRow, moves};
    for (int width = 400; width <= 2600; width += 100)
        for (int height = 300; height <= 1600; height += 100) {
            const TraceLayout layout = ArrangeTrace({width, height}, large, rows, 7);
            const bool codeFits = width >= CodeLeast(large).width;
            if (layout.arrangement != TraceArrangement::codeBeside) {
                EXPECT_TRUE(codeFits) << width << " x " << height;
                EXPECT_GE(layout.codeHeight, CodeLeast(large).height) << width << " x " << height;
            }
            // A wider room never takes an arrangement earlier in the order
            // back for a later one.
            const TraceLayout wider = ArrangeTrace({width + 100, height}, large, rows, 7);
            if (layout.arrangement != TraceArrangement::codeBeside) {
                EXPECT_NE(wider.arrangement, TraceArrangement::codeBeside)
                    << width << " x " << height;
            }
        }
}

} // namespace
} // namespace tarvelo::arrangement
