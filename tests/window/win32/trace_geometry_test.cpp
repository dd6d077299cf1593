// The trace window's layout worked out on its own, without a window: every
// control inside the client area and clear of the others, at 96 and 192 DPI,
// at the size the window asks for and at the least it is made.
#include "arrangement.h"
#include "prediction.h"
#include "text_size.h"
#include "trace_browser.h"
#include "trace_geometry.h"
#include "trace_text.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace tarvelo;
using namespace tarvelo::win32;
using G = TraceGeometry;
using arrangement::TraceArrangement;

namespace tarvelo::arrangement {

void PrintTo(TraceArrangement arrangement, std::ostream *out)
{
    constexpr std::array<const char *, 4> names{"tableBelow", "inARow", "codeAbove", "codeBeside"};
    *out << names[std::size_t(arrangement)];
}

} // namespace tarvelo::arrangement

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

// ---- The text grown -----------------------------------------------------------

// The characters `text` shows, its access key's "&" left out.
int charactersOf(std::string_view text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '&' && (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++count;
    return count;
}

// What the window measures with the text at `step`, much as Wine's Tahoma
// and DejaVu Sans Mono give it, every caption in the current language as wide
// as its characters: a client area of `width` x `height` at `dpi`.
TraceMetrics grownMetrics(int step, UINT dpi, int width, int height, bool predicting = false)
{
    const double zoom = text_size::Zoom(step);
    const auto at = [&](double pixels) {
        return int(pixels * dpi / 96 * zoom + 0.5);
    };
    TraceMetrics m;
    m.width = width;
    m.height = height;
    m.dpi = dpi;
    m.step = step;
    m.predicting = predicting;
    m.line = at(13);
    m.textLine = at(13);
    m.headingLine = at(16.5);
    m.codeLine = at(12.5);
    m.codeCharWidth = at(6.5);
    m.comboHeight = at(15);
    m.viewFrame = {MulDiv(25, int(dpi), 96), MulDiv(23, int(dpi), 96)};
    m.scrollBarWidth = MulDiv(17, int(dpi), 96);
    const auto text = [&](std::string_view caption, double perCharacter = 6.5) {
        return at(perCharacter * charactersOf(Translate(caption)));
    };
    for (auto [id, caption] : {std::pair{G::back, trace_text::back},
                               std::pair{G::forward, trace_text::forward},
                               std::pair{G::startOfPass, trace_text::startOfPass},
                               std::pair{G::endOfPass, trace_text::endOfPass},
                               std::pair{G::endOfLoop, trace_text::endOfLoop},
                               std::pair{G::passLabel, trace_text::passLabel},
                               std::pair{G::goToPass, trace_text::goToPass},
                               std::pair{G::copy, trace_text::copy},
                               std::pair{G::loopLabel, trace_text::loopLabel},
                               std::pair{G::editCode, trace_text::editCode},
                               std::pair{G::restore, trace_text::restore},
                               std::pair{G::run, trace_text::run},
                               std::pair{G::codeLabel, trace_text::codeLabel},
                               std::pair{G::stepsLabel, trace_text::stepsLabel},
                               std::pair{G::exerciseLabel, trace_text::exerciseLabel},
                               std::pair{G::predict, prediction_text::predict},
                               std::pair{G::answersLabel, prediction_text::answersLabel},
                               std::pair{G::newAnswers, prediction_text::newAnswers},
                               std::pair{G::check, prediction_text::check},
                               std::pair{G::showTrace, prediction_text::showTrace},
                               std::pair{G::removeRow, prediction_text::removeRow}})
        m.textWidth(id) = text(caption);
    std::string heading(Translate("Loop trace of {0}"));
    heading.replace(heading.find("{0}"), 3, "PrimeExercise (prime_exercise.cpp)");
    m.textWidth(G::heading) = at(8 * charactersOf(heading));
    m.textWidth(G::state) = text("The run has ended.");
    m.textWidth(G::exercise) = text("DigitsExercise") + MulDiv(17, int(dpi), 96) + at(12);
    m.passWidth = text("e.g. 3 or 2.5000");
    // Wrapped at blanks, a line holds a little less than it could.
    m.wrappedLines = [m](G::Id id, int within) {
        const int needed = m.textWidth(id);
        return needed <= within ? 1 : int(std::ceil(needed * 1.25 / std::max(within, 1)));
    };
    return m;
}

struct Grown {
    const char *name;
    int step;
    int width; // of the client area
    int height;
    const char *language;
    TraceArrangement arrangement;
    // Whether the room has the code's 12 lines of 40 characters and the
    // steps' 4 lines.
    bool holdsTheLeast = true;
    bool predicting = false;
    UINT dpi = 96;
};

std::ostream &operator<<(std::ostream &out, const Grown &grown)
{
    return out << grown.name;
}

class GrownTraceGeometry : public ::testing::TestWithParam<Grown> {
protected:
    void SetUp() override { SetLanguage(GetParam().language); }
    void TearDown() override { SetLanguage("en"); }

    TraceMetrics metrics(int scroll = 0) const
    {
        const Grown &grown = GetParam();
        TraceMetrics m
            = grownMetrics(grown.step, grown.dpi, grown.width, grown.height, grown.predicting);
        m.columnScroll = scroll;
        return m;
    }
};

// A control beside the code, in the column, may be scrolled out of the
// window: it need only be in what the column holds.
bool inColumn(const TraceGeometry &g, const RECT &r)
{
    return r.left >= g.column.left && r.right <= g.column.right
        && r.top >= g.column.top - g.columnScroll
        && r.bottom <= g.column.top - g.columnScroll + g.columnHeight;
}

TEST_P(GrownTraceGeometry, KeepsEveryControlInsideAndClearOfTheOthers)
{
    for (int scroll : {0, 300, 100000}) {
        SCOPED_TRACE(scroll);
        const TraceMetrics m = metrics(scroll);
        const TraceGeometry g = LayOutTrace(m);
        EXPECT_EQ(g.arrangement, GetParam().arrangement);
        const auto shown = [&](int id) {
            return G::Shown(G::Id(id), m.predicting) && id != G::variablesLabel
                && id != G::tableLabel && id != G::codeLines;
        };
        for (int id = G::heading; id < G::heading + G::count; ++id) {
            if (!shown(id))
                continue;
            const RECT &r = g[G::Id(id)];
            EXPECT_TRUE(r.right > r.left && r.bottom > r.top) << "control " << id << " has no room";
            const bool inside
                = r.left >= 0 && r.top >= 0 && r.right <= m.width && r.bottom <= m.height;
            EXPECT_TRUE(inside || (g.ColumnScrolls() && inColumn(g, r)))
                << "control " << id << " is not wholly in the window: " << r.left << ", " << r.top
                << " to " << r.right << ", " << r.bottom;
            for (int other = G::heading; other < id; ++other) {
                RECT overlap{};
                EXPECT_FALSE(shown(other) && IntersectRect(&overlap, &r, &g[G::Id(other)]))
                    << "controls " << other << " and " << id << " overlap";
            }
        }
        if (g.arrangement != TraceArrangement::codeBeside) {
            EXPECT_TRUE(IsRectEmpty(&g.column));
            continue;
        }
        // Everything but the code beside it; the column scrolled no further
        // than what it holds, the window's scroll bar beside it.
        for (int id = G::heading; id < G::heading + G::count; ++id)
            if (shown(id) && id != G::code && id != G::codeLabel) {
                EXPECT_TRUE(inColumn(g, g[G::Id(id)])) << "control " << id;
            }
        EXPECT_GE(g[G::code].right, g[G::codeLabel].right);
        EXPECT_LE(g[G::code].right, g.column.left);
        const int band = g.column.bottom - g.column.top;
        EXPECT_EQ(g.columnScroll, std::clamp(scroll, 0, std::max(g.columnHeight - band, 0)));
        const int margin = g[G::code].left;
        if (g.ColumnScrolls()) {
            EXPECT_EQ(g.column.right, m.width - margin - m.scrollBarWidth);
        } else {
            EXPECT_EQ(g.column.right, m.width - margin);
            EXPECT_EQ(g.columnScroll, 0);
        }
    }
}

TEST_P(GrownTraceGeometry, GivesTheCodeTwelveLinesOfFortyCharactersAndTheStepsFour)
{
    const TraceMetrics m = metrics();
    const TraceGeometry g = LayOutTrace(m);
    const RECT &code = g[G::code];
    const int lines = (code.bottom - code.top - m.viewFrame.cy) / m.codeLine;
    const int characters = (code.right - code.left - m.viewFrame.cx) / m.codeCharWidth;
    if (GetParam().holdsTheLeast) {
        EXPECT_GE(lines, arrangement::codeLines);
        EXPECT_GE(characters, arrangement::codeColumns);
    }
    // Where the room has less, the code still keeps the width the
    // arrangement gives it, its row of buttons above it.
    EXPECT_GE(
        code.right - code.left,
        std::min(arrangement::codeColumns * m.codeCharWidth + int(m.viewFrame.cx), m.width / 2));
    EXPECT_GT(lines, 4);
    if (m.predicting) {
        const RECT &table = g[G::predicted];
        EXPECT_GE(TableRowsShown(table.bottom - table.top, m.textLine, m.dpi),
                  arrangement::tableLines);
        return;
    }
    const RECT &steps = g[G::steps];
    EXPECT_GE((steps.bottom - steps.top - m.viewFrame.cy) / m.textLine, arrangement::stepsLines);
    const RECT &table = g[G::table];
    EXPECT_GE(TableRowsShown(table.bottom - table.top, m.textLine, m.dpi), arrangement::tableLines);
    // The step shown and its variables below the steps.
    EXPECT_GE(g[G::currentStep].top, steps.bottom);
    EXPECT_GE(g[G::variables].top, g[G::currentStep].bottom);
    // Each a line at least, which they scroll where they have more.
    EXPECT_GE(g[G::currentStep].bottom - g[G::currentStep].top, m.textLine);
    EXPECT_GE(g[G::variables].bottom - g[G::variables].top, m.textLine);
}

// Each button as wide as its caption, or where a narrow column has no room
// for that, as wide as the column with its caption on more lines.
TEST_P(GrownTraceGeometry, GivesEachButtonItsCaption)
{
    const TraceMetrics m = metrics();
    const TraceGeometry g = LayOutTrace(m);
    for (G::Id id : {G::back, G::forward, G::startOfPass, G::endOfPass, G::endOfLoop, G::goToPass,
                     G::copy, G::editCode, G::restore, G::run, G::predict, G::newAnswers, G::check,
                     G::showTrace, G::removeRow}) {
        if (!G::Shown(id, m.predicting))
            continue;
        const RECT &r = g[id];
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        EXPECT_GE(height, m.line) << "control " << id;
        if (width < m.textWidth(id)) {
            ASSERT_TRUE(g.arrangement == TraceArrangement::codeBeside) << "control " << id;
            EXPECT_EQ(width, g.column.right - g.column.left) << "control " << id;
            EXPECT_GE(height, m.wrappedLines(id, width - MulDiv(8, int(m.dpi), 96)) * m.line)
                << "control " << id;
        }
    }
}

// Pressing Predict moves neither the exercise chosen nor Predict itself,
// but where the column beside the code scrolls, and the keyboard takes it to
// the answers: there the table to fill in keeps its height, a heading and 4
// rows at the least.
TEST_P(GrownTraceGeometry, KeepsTheExerciseAndPredictWherePredictIsPressed)
{
    TraceMetrics m = metrics();
    m.predicting = false;
    const TraceGeometry watched = LayOutTrace(m);
    m.predicting = true;
    const TraceGeometry predicting = LayOutTrace(m);
    for (G::Id id : {G::exerciseLabel, G::exercise, G::predict}) {
        EXPECT_EQ(watched[id].left, predicting[id].left) << "control " << id;
        if (!predicting.ColumnScrolls()) {
            EXPECT_EQ(watched[id].top, predicting[id].top) << "control " << id;
        }
    }
    if (predicting.ColumnScrolls()) {
        const RECT &table = predicting[G::predicted];
        EXPECT_LE(table.bottom - table.top, predicting.column.bottom - predicting.column.top);
    }
    EXPECT_TRUE(EqualRect(&watched[G::code], &predicting[G::code])
                || watched.arrangement != TraceArrangement::codeBeside);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GrownTraceGeometry,
    ::testing::Values(
        // The trace over the whole of a laptop's 1366 x 768 and of a full HD
        // screen at three times the text, less Wine's frame and menu bar:
        // the code down the left, everything else in a column that scrolls.
        Grown{"laptop_3x", 7, 1358, 722, "en", TraceArrangement::codeBeside},
        Grown{"laptop_3x_es", 7, 1358, 722, "es", TraceArrangement::codeBeside},
        Grown{"laptop_3x_predicting", 7, 1358, 722, "en", TraceArrangement::codeBeside, true, true},
        Grown{"laptop_3x_predicting_es", 7, 1358, 722, "es", TraceArrangement::codeBeside, true,
              true},
        Grown{"full_hd_3x", 7, 1912, 1034, "en", TraceArrangement::codeBeside},
        // A laptop of twice the DPI, 2732 x 1536.
        Grown{"laptop_3x_192", 7, 2716, 1444, "en", TraceArrangement::codeBeside, true, false, 192},
        Grown{"laptop_3x_192_predicting", 7, 2716, 1444, "es", TraceArrangement::codeBeside, true,
              true, 192},
        Grown{"full_hd_3x_es", 7, 1912, 1034, "es", TraceArrangement::codeBeside},
        Grown{"full_hd_3x_predicting", 7, 1912, 1034, "en", TraceArrangement::codeBeside, true,
              true},
        // At four times a laptop is too narrow for 40 characters beside a
        // column.
        Grown{"laptop_4x", 8, 1358, 722, "en", TraceArrangement::codeBeside, false},
        // A wide screen of 2560 x 1440 and a portrait one of 1080 x 1920,
        // the parts side by side or the code across.
        Grown{"wide_3x", 7, 2552, 1394, "en", TraceArrangement::inARow},
        Grown{"portrait_3x", 7, 1072, 1880, "en", TraceArrangement::codeAbove},
        Grown{"portrait_3x_predicting", 7, 1072, 1880, "en", TraceArrangement::codeAbove, true,
              true},
        // In Spanish, whose rows of buttons are longer, the code beside the
        // column, narrower than its 40 characters.
        Grown{"portrait_3x_es", 7, 1072, 1880, "es", TraceArrangement::codeBeside, false},
        // At 1.73 times beside the main window on a laptop, and on a full HD
        // screen of its own.
        Grown{"laptop_beside_1_7x", 3, 676, 700, "en", TraceArrangement::codeBeside},
        Grown{"full_hd_1_7x", 3, 1240, 1000, "es", TraceArrangement::tableBelow},
        Grown{"full_hd_1_7x_predicting", 3, 1240, 1000, "en", TraceArrangement::tableBelow, true,
              true}),
    [](const ::testing::TestParamInfo<Grown> &grown) { return std::string(grown.param.name); });

// The least the window may be made with the text grown: its code's 12 lines
// of 40 characters beside a column of a few.
TEST(GrownTraceGeometry, KnowsTheLeastItsCodeNeeds)
{
    for (int step : {1, 3, 7, text_size::largestStep}) {
        SCOPED_TRACE(step);
        const TraceMetrics m = grownMetrics(step, 96, 3000, 2000);
        const TraceGeometry g = LayOutTrace(m);
        TraceMetrics least = m;
        least.width = g.leastWidth;
        least.height = g.leastHeight;
        const TraceGeometry there = LayOutTrace(least);
        const RECT &code = there[G::code];
        EXPECT_GE((code.bottom - code.top - m.viewFrame.cy) / m.codeLine, arrangement::codeLines);
        EXPECT_GE((code.right - code.left - m.viewFrame.cx) / m.codeCharWidth,
                  arrangement::codeColumns);
        // Larger text needs more.
        if (step > 1) {
            const TraceGeometry smaller = LayOutTrace(grownMetrics(step - 1, 96, 3000, 2000));
            EXPECT_GT(g.leastWidth, smaller.leastWidth);
            EXPECT_GT(g.leastHeight, smaller.leastHeight);
        }
    }
    // At the normal size, the window's own least holds.
    EXPECT_EQ(LayOutTrace(metricsAt(96, 1084, 650)).leastHeight, 0);
}

// The controls grow with the text: twice the zoom, twice the buttons.
TEST(GrownTraceGeometry, GrowsTheButtonsWithTheText)
{
    const TraceGeometry bigger = LayOutTrace(grownMetrics(3, 96, 3000, 2000));
    const TraceGeometry largest = LayOutTrace(grownMetrics(text_size::largestStep, 96, 3000, 2000));
    const TraceGeometry normal = LayOutTrace(metricsAt(96, 3000, 2000));
    for (G::Id id : {G::back, G::copy, G::editCode}) {
        SCOPED_TRACE(id);
        const auto height = [id](const TraceGeometry &g) {
            return g[id].bottom - g[id].top;
        };
        EXPECT_NEAR(double(height(bigger)) / height(normal), text_size::Zoom(3), 0.2);
        EXPECT_NEAR(double(height(largest)) / height(normal), 4.0, 0.4);
    }
}

} // namespace
