// The trace window's layout worked out on its own, without a window: every
// control inside the client area and clear of the others, at 96 and 192 DPI,
// at the size the window asks for and at the least it is made.
#include "text_size.h"
#include "trace_browser.h"
#include "trace_geometry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <ostream>
#include <string>

using namespace tarvelo;
using namespace tarvelo::win32;
using G = TraceGeometry;

namespace {

// A font's sizes much as Windows gives the message font (Segoe UI 9 pt),
// scaled with the DPI.
TraceMetrics metricsAt(UINT dpi, int width, int height)
{
    const auto at = [dpi](int pixels) {
        return MulDiv(pixels, int(dpi), 96);
    };
    TraceMetrics m;
    m.width = width;
    m.height = height;
    m.dpi = dpi;
    m.line = at(15);
    m.headingLine = at(19);
    m.comboHeight = at(23);
    m.textWidth(G::back) = at(29);
    m.textWidth(G::forward) = at(44);
    m.textWidth(G::startOfPass) = at(70);
    m.textWidth(G::endOfPass) = at(62);
    m.textWidth(G::endOfLoop) = at(63);
    m.textWidth(G::passLabel) = at(61);
    m.textWidth(G::goToPass) = at(16);
    m.textWidth(G::copy) = at(30);
    m.textWidth(G::loopLabel) = at(126);
    m.textWidth(G::editCode) = at(50);
    m.textWidth(G::restore) = at(42);
    m.textWidth(G::codeLabel) = at(196);
    m.passWidth = at(88);
    m.textWidth(G::exerciseLabel) = at(48);
    m.textWidth(G::exercise) = at(150);
    m.textWidth(G::predict) = at(41);
    m.textWidth(G::answersLabel) = at(47);
    m.textWidth(G::newAnswers) = at(68);
    m.textWidth(G::check) = at(34);
    m.textWidth(G::showTrace) = at(84);
    m.textWidth(G::removeRow) = at(92);
    return m;
}

struct Size {
    std::string name;
    UINT dpi;
    int width; // of the client area; 0 for the least that holds the buttons
    int height;
    bool editing = false; // the code's line numbers beside it
    bool predicting = false; // the prediction page
    int textStep = text_size::normalStep; // of the text a student reads
};

std::ostream &operator<<(std::ostream &out, const Size &size)
{
    return out << size.name;
}

std::string sizeName(const ::testing::TestParamInfo<Size> &size)
{
    return size.param.name;
}

class TraceGeometryAt : public ::testing::TestWithParam<Size> {
protected:
    TraceMetrics metrics() const
    {
        const Size &size = GetParam();
        TraceMetrics m = metricsAt(size.dpi, size.width, size.height);
        m.predicting = size.predicting;
        if (size.textStep != text_size::normalStep)
            m.textLine = text_size::Scaled(m.line, size.textStep);
        if (m.width == 0)
            m.width = LayOutTrace(m).leastWidth;
        if (size.editing)
            m.codeLinesWidth = MulDiv(44, int(size.dpi), 96);
        return m;
    }
};

TEST_P(TraceGeometryAt, KeepsEveryControlInsideAndClearOfTheOthers)
{
    const TraceMetrics m = metrics();
    const TraceGeometry geometry = LayOutTrace(m);
    const auto shown = [&](int id) {
        return G::Shown(G::Id(id), m.predicting) && id != G::variablesLabel && id != G::tableLabel
            && (id != G::codeLines || m.codeLinesWidth > 0);
    };
    for (int id = G::heading; id < G::heading + G::count; ++id) {
        if (!shown(id))
            continue;
        const RECT &r = geometry[G::Id(id)];
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= m.width && r.bottom <= m.height)
            << "control " << id << " is not wholly in the window";
        EXPECT_TRUE(r.right > r.left && r.bottom > r.top) << "control " << id << " has no room";
        for (int other = G::heading; other < id; ++other) {
            RECT overlap{};
            EXPECT_FALSE(shown(other) && IntersectRect(&overlap, &r, &geometry[G::Id(other)]))
                << "controls " << other << " and " << id << " overlap";
        }
    }
    // The line numbers stand at the code's left, row for row; Edit code and
    // Restore by the code's label, above the code.
    if (m.predicting)
        return;
    if (m.codeLinesWidth > 0) {
        EXPECT_EQ(geometry[G::codeLines].right, geometry[G::code].left);
        EXPECT_EQ(geometry[G::codeLines].top, geometry[G::code].top);
        EXPECT_EQ(geometry[G::codeLines].bottom, geometry[G::code].bottom);
    } else {
        EXPECT_TRUE(IsRectEmpty(&geometry[G::codeLines]));
    }
    for (G::Id button : {G::editCode, G::restore}) {
        EXPECT_GE(geometry[button].left, geometry[G::codeLabel].left);
        EXPECT_LE(geometry[button].right, geometry[G::code].right);
        EXPECT_LE(geometry[button].bottom, geometry[G::code].top);
        EXPECT_GE(geometry[button].right - geometry[button].left, m.textWidth(button));
    }
    // The label keeps room for its text.
    EXPECT_GE(geometry[G::codeLabel].right - geometry[G::codeLabel].left,
              std::min(m.textWidth(G::codeLabel),
                       int(geometry[G::code].right - geometry[G::codeLabel].left)));

    // The drop-down list of loops opens below its box, over the table.
    EXPECT_GT(geometry.loopsDropped, m.comboHeight);
    EXPECT_LE(geometry.leastWidth, m.width);
}

TEST_P(TraceGeometryAt, GivesTheTableRoomForEightPassesWhereItCan)
{
    const TraceMetrics m = metrics();
    const TraceGeometry geometry = LayOutTrace(m);
    const int textLine = m.textLine > 0 ? m.textLine : m.line;
    if (m.predicting) {
        // The table to fill in: at the right of the code, under the answers.
        const RECT &predicted = geometry[G::predicted];
        EXPECT_GE(predicted.left, geometry[G::code].right);
        EXPECT_GE(predicted.top, geometry[G::answers].bottom);
        EXPECT_GE(TableRowsShown(predicted.bottom - predicted.top, m.line, m.dpi),
                  GetParam().height >= MulDiv(600, int(m.dpi), 96) ? 20 : 8);
        return;
    }
    const RECT &table = geometry[G::table];
    const int rows = TableRowsShown(table.bottom - table.top, textLine, m.dpi);
    // Below the code and the steps where the window is tall enough for it.
    if (!geometry.tableBeside) {
        EXPECT_GE(rows, 8);
        EXPECT_GE(geometry[G::table].top, geometry[G::code].bottom);
    } else {
        EXPECT_GE(geometry[G::table].left, geometry[G::steps].right);
        EXPECT_GE(geometry[G::table].top, geometry[G::loops].bottom);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TraceGeometryAt,
                         ::testing::Values(
                             // As asked for, less the frame: 1100 x 720 with a title bar.
                             Size{"wanted_96", 96, 1084, 650}, Size{"wanted_192", 192, 2168, 1300},
                             // As short as it is made below the main window, at the narrowest.
                             Size{"shortest_96", 96, 884, 200},
                             Size{"shortest_192", 192, 1768, 400},
                             // As small as a user may drag it.
                             Size{"least_96", 96, 0, 370}, Size{"least_192", 192, 0, 740},
                             // With the code's line numbers beside it, as edited.
                             Size{"editing_wanted_96", 96, 1084, 650, true},
                             Size{"editing_least_96", 96, 0, 370, true},
                             Size{"editing_least_192", 192, 0, 740, true},
                             // The prediction page.
                             Size{"predicting_wanted_96", 96, 1084, 650, false, true},
                             Size{"predicting_wanted_144", 144, 1626, 975, false, true},
                             Size{"predicting_wanted_192", 192, 2168, 1300, false, true},
                             Size{"predicting_least_96", 96, 0, 370, false, true},
                             Size{"predicting_least_144", 144, 0, 555, false, true},
                             Size{"predicting_least_192", 192, 0, 740, false, true},
                             // The text grown for a projector, beside a grown main window.
                             Size{"bigger_text_wanted_96", 96, 1084, 650, false, false, 3},
                             Size{"largest_text_wanted_96", 96, 1084, 650, false, false, 8},
                             Size{"largest_text_least_96", 96, 0, 370, false, false, 8},
                             Size{"largest_text_least_192", 192, 0, 740, true, false, 8}),
                         sizeName);

TEST(TraceGeometry, PutsTheTableBesideTheCodeWhereBelowItWouldShowFewerThanEightPasses)
{
    const TraceGeometry tall = LayOutTrace(
        metricsAt(96, TraceBrowser::wantedWidth - 16, TraceBrowser::wantedHeight - 70));
    EXPECT_FALSE(tall.tableBeside);
    // On a 1366 x 768 screen below a main window in the middle, the window
    // is as short as a user may make it: 400 pixels inside its frame.
    for (UINT dpi : {96u, 144u, 192u}) {
        SCOPED_TRACE(dpi);
        const TraceMetrics laptop
            = metricsAt(dpi, MulDiv(1084, int(dpi), 96), MulDiv(400, int(dpi), 96));
        const TraceGeometry beside = LayOutTrace(laptop);
        EXPECT_TRUE(beside.tableBeside);
        const RECT &table = beside[G::table];
        EXPECT_GE(TableRowsShown(table.bottom - table.top, laptop.line, dpi), 8);
        // The state on the heading's line, to the right of it.
        EXPECT_EQ(beside[G::state].bottom, beside[G::heading].bottom);
        EXPECT_GT(beside[G::state].left, beside[G::heading].left);
    }
}

// Beside each other where the window is short, the heading and the state
// share the line as their texts need it, or the state goes below the heading
// where together they need more.
TEST(TraceGeometry, GivesTheHeadingAndTheStateTheWidthTheirTextsNeed)
{
    struct Case {
        const char *name;
        int heading, state;
        bool oneLine;
    };
    for (const Case &c : {Case{"short", 200, 150, true}, Case{"long_heading", 480, 150, true},
                          Case{"long_state", 150, 480, true}, Case{"both_long", 420, 380, false}}) {
        SCOPED_TRACE(c.name);
        TraceMetrics m = metricsAt(96, 1084, 400);
        m.textWidth(G::heading) = c.heading;
        m.textWidth(G::state) = c.state;
        const TraceGeometry g = LayOutTrace(m);
        ASSERT_TRUE(g.tableBeside);
        EXPECT_GE(g[G::heading].right - g[G::heading].left, c.heading);
        EXPECT_GE(g[G::state].right - g[G::state].left, c.state);
        EXPECT_EQ(g[G::state].top >= g[G::heading].bottom, !c.oneLine);
        EXPECT_FALSE(g[G::state].left < g[G::heading].right
                     && g[G::state].top < g[G::heading].bottom)
            << "the state covers the heading";
        // Nothing below them covers them.
        EXPECT_GT(g[G::code].top, g[G::state].bottom);
        EXPECT_GT(g[G::steps].top, g[G::state].bottom);
    }
}

// The step shown and its variables hold three and two lines of the text a
// student reads, however large it has grown; the buttons keep the dialog font.
TEST(TraceGeometry, GivesTheStepShownItsLinesInTheGrownText)
{
    for (int step : {text_size::normalStep, 3, text_size::largestStep}) {
        SCOPED_TRACE(step);
        TraceMetrics m = metricsAt(96, 1084, 650);
        m.textLine = text_size::Scaled(m.line, step);
        const TraceGeometry g = LayOutTrace(m);
        EXPECT_EQ(g[G::currentStep].bottom - g[G::currentStep].top, 3 * m.textLine);
        EXPECT_EQ(g[G::variables].bottom - g[G::variables].top, 2 * m.textLine);
        EXPECT_EQ(g[G::back].bottom - g[G::back].top, 23);
    }
    // As short as a user may make it, the list of steps keeps a third of its
    // column for itself.
    TraceMetrics least = metricsAt(96, 0, 370);
    least.textLine = text_size::Scaled(least.line, text_size::largestStep);
    least.width = LayOutTrace(least).leastWidth;
    const TraceGeometry g = LayOutTrace(least);
    const int column = g[G::variables].bottom - g[G::steps].top;
    EXPECT_GE(3 * (g[G::steps].bottom - g[G::steps].top), column - 3 * 3);
    EXPECT_LT(g[G::currentStep].bottom - g[G::currentStep].top, 3 * least.textLine);

    // Below the code, the table of the largest text would show fewer than
    // eight passes: it goes beside it.
    TraceMetrics largest = metricsAt(96, 1084, 650);
    largest.textLine = text_size::Scaled(largest.line, text_size::largestStep);
    EXPECT_FALSE(LayOutTrace(metricsAt(96, 1084, 650)).tableBeside);
    EXPECT_TRUE(LayOutTrace(largest).tableBeside);
    // Unless the code beside it would have too few characters to a line: at
    // four times the text it stays below, and the code keeps the width.
    largest.codeCharWidth = text_size::Scaled(7, text_size::largestStep);
    const TraceGeometry below = LayOutTrace(largest);
    EXPECT_FALSE(below.tableBeside);
    EXPECT_GT(below[G::table].top, below[G::code].bottom);
    // At the normal size a short window still has the table beside the code.
    TraceMetrics laptop = metricsAt(96, 1084, 400);
    laptop.codeCharWidth = 7;
    EXPECT_TRUE(LayOutTrace(laptop).tableBeside);
}

TEST(TraceGeometry, PredictingKeepsTheExerciseAndPredictWhereTheyWereAndTheRowsInOrder)
{
    for (UINT dpi : {96u, 144u, 192u}) {
        SCOPED_TRACE(dpi);
        TraceMetrics m = metricsAt(dpi, MulDiv(1084, int(dpi), 96), MulDiv(650, int(dpi), 96));
        const TraceGeometry watched = LayOutTrace(m);
        m.predicting = true;
        const TraceGeometry predicting = LayOutTrace(m);
        // Pressing Predict does not move what the mouse just pressed.
        for (G::Id id : {G::exerciseLabel, G::exercise, G::predict})
            EXPECT_TRUE(EqualRect(&watched[id], &predicting[id])) << "control " << id;
        // Nothing of the watched trace has a place on the prediction page.
        for (G::Id id : {G::steps, G::variables, G::table, G::back, G::goToPass, G::editCode})
            EXPECT_TRUE(IsRectEmpty(&predicting[id])) << "control " << id;
        // The loop, the answers, the table, top to bottom; the buttons left to
        // right in the order Tab visits them, under the table.
        EXPECT_LE(predicting[G::loops].bottom, predicting[G::answers].top);
        EXPECT_LE(predicting[G::answers].bottom, predicting[G::predicted].top);
        EXPECT_LT(predicting[G::answers].right, predicting[G::newAnswers].left);
        EXPECT_LE(predicting[G::predicted].bottom, predicting[G::check].top);
        EXPECT_LT(predicting[G::check].right, predicting[G::showTrace].left);
        EXPECT_LT(predicting[G::showTrace].right, predicting[G::removeRow].left);
        // The buttons as wide as their captions.
        for (G::Id id : {G::predict, G::newAnswers, G::check, G::showTrace, G::removeRow})
            EXPECT_GE(predicting[id].right - predicting[id].left, m.textWidth(id))
                << "control " << id;
    }
}

} // namespace
