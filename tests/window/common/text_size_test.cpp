// How much room the main window's text may take, so that the windows still
// share the screen at every text size.
#include "box_layout.h"
#include "text_size.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace tarvelo {

// In box_layout_test.cpp.
void PrintTo(const ScreenRect &rect, std::ostream *out);

namespace {

// A client area of 460 x 165 under a menu bar, a trace window that is made
// no smaller than 730 x 421 and a prompt of 300 x 120, all with their frames.
constexpr ScreenSize around{4, 27};
constexpr ScreenSize normal{460, 165};
constexpr ScreenSize least{730, 421};
constexpr ScreenSize box{300, 120};

struct Room {
    const char *name;
    ScreenSize work;
    ScreenSize expected;
};

class MainWindowRoom : public ::testing::TestWithParam<Room> {};

TEST_P(MainWindowRoom, LeavesTheTraceAColumnOrARow)
{
    const Room &r = GetParam();
    const ScreenSize room = text_size::RoomBeside(r.work, around, normal, least, box);
    EXPECT_EQ(room.width, r.expected.width);
    EXPECT_EQ(room.height, r.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MainWindowRoom,
    ::testing::Values(
        // Beside: a column for the trace, a row for a prompt below; what is
        // left beyond the two shared 460 to 730, but a quarter more than
        // its normal width for the main window first.
        Room{"laptop", {1366, 768}, {460 + 460 / 4, 768 - 27 - 8 - 120}},
        Room{"full_hd",
             {1920, 1040},
             {460 + (1920 - 4 - 730 - 460) * 460 / 1190, 1040 - 27 - 8 - 120}},
        Room{"qhd", {2560, 1400}, {460 + (2560 - 4 - 730 - 460) * 460 / 1190, 1400 - 27 - 8 - 120}},
        // Too narrow for the two side by side: the trace below, the prompts
        // to the right; what is left shared 165 to 421.
        Room{"square", {800, 800}, {800 - 4 - 8 - 300, 165 + (800 - 27 - 421 - 165) * 165 / 586}},
        Room{"old_projector",
             {1024, 768},
             {1024 - 4 - 8 - 300, 165 + (768 - 27 - 421 - 165) * 165 / 586}}),
    [](const ::testing::TestParamInfo<Room> &room) { return std::string(room.param.name); });

// At every step, the main window grown within its room and the trace grown
// within the screen are placed side by side as when the trace opens: both on
// the work area, neither covering the other, the trace no smaller than it
// can be made.
TEST(TextSize, WindowsGrownAtEveryStepStillShareTheScreen)
{
    for (const ScreenSize work : {ScreenSize{1366, 768}, ScreenSize{1024, 768},
                                  ScreenSize{800, 800}, ScreenSize{1920, 1040}}) {
        const ScreenRect screen{0, 0, work.width, work.height};
        for (int step = text_size::normalStep; step <= text_size::largestStep + 1; ++step) {
            SCOPED_TRACE(testing::Message()
                         << work.width << "x" << work.height << " step " << step);
            const ScreenSize client = text_size::Grown(
                normal, step, text_size::RoomBeside(work, around, normal, least, box));
            const ScreenRect window{40, 30, client.width + around.width,
                                    client.height + around.height};
            const ScreenSize trace = text_size::Grown({1100, 720}, step, work);
            const SideBySide placed = PlaceSideBySide(
                window, {trace.width, trace.height, least.width, least.height}, box, screen);
            EXPECT_FALSE(placed.window.intersects(placed.beside))
                << ::testing::PrintToString(placed.beside);
            for (const ScreenRect &frame : {placed.window, placed.beside}) {
                EXPECT_GE(frame.left, 0);
                EXPECT_GE(frame.top, 0);
                EXPECT_LE(frame.right(), work.width);
                EXPECT_LE(frame.bottom(), work.height);
            }
            EXPECT_GE(placed.beside.width, least.width);
            EXPECT_GE(placed.beside.height, least.height);
        }
    }
}

TEST(TextSize, TheMainWindowGrowsWithItsTextWhereItHasRoom)
{
    const ScreenSize laptop = text_size::RoomBeside({1366, 768}, around, normal, least, box);
    // 1.728 times as large, less what the trace beside it needs and its
    // share of what is left.
    const ScreenSize third = text_size::Grown(normal, 3, laptop);
    EXPECT_EQ(third.width, 575);
    EXPECT_EQ(third.height, 285);
    // Where nothing is left, the normal size.
    const ScreenSize tiny = text_size::Grown(
        normal, 3, text_size::RoomBeside({400, 400}, around, normal, least, box));
    EXPECT_EQ(tiny.width, normal.width);
    EXPECT_EQ(tiny.height, normal.height);
}

// Normal size gives back where the windows were as the text left it, once;
// the window beside only where it was shown then and is still.
TEST(TextSize, NormalSizePutsTheWindowsBackWhereTheyWere)
{
    constexpr ScreenRect main{40, 30, 466, 209};
    constexpr ScreenRect trace{536, 60, 760, 560};
    constexpr ScreenRect moved{0, 0, 600, 300};
    constexpr ScreenRect movedTrace{600, 0, 766, 768};
    using Frames = text_size::NormalPlaces::Frames;
    const auto expectFrames = [](const Frames &frames, std::optional<ScreenRect> window,
                                 std::optional<ScreenRect> beside) {
        EXPECT_EQ(frames.window, window);
        EXPECT_EQ(frames.beside, beside);
    };

    text_size::NormalPlaces places;
    // Not grown from the normal size yet: nothing to give back.
    expectFrames(places.Change(2, 0, moved, movedTrace), std::nullopt, std::nullopt);
    // Smaller at the normal size changes nothing, and keeps nothing.
    expectFrames(places.Change(0, 0, moved, movedTrace), std::nullopt, std::nullopt);

    // Up two steps and down two: where the two were before the first.
    expectFrames(places.Change(0, 1, main, trace), std::nullopt, std::nullopt);
    expectFrames(places.Change(1, 2, moved, movedTrace), std::nullopt, std::nullopt);
    expectFrames(places.Change(2, 1, moved, movedTrace), std::nullopt, std::nullopt);
    expectFrames(places.Change(1, 0, moved, movedTrace), main, trace);
    // Once.
    expectFrames(places.Change(1, 0, moved, movedTrace), std::nullopt, std::nullopt);

    // The window beside hidden as the text goes back, or as it grew.
    places.Change(0, 3, main, trace);
    expectFrames(places.Change(3, 0, moved, std::nullopt), main, std::nullopt);
    places.Change(0, 1, main, std::nullopt);
    expectFrames(places.Change(1, 0, moved, movedTrace), main, std::nullopt);
}

} // namespace
} // namespace tarvelo
