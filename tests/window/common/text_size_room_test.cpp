// How far the main window may grow with its text: the window beside it and
// the prompts still find their places.
#include "box_layout.h"
#include "text_size.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvelo {
namespace {

struct RoomCase {
    std::string name;
    ScreenSize work;
    int narrowest;
    int boxHeight;
    ScreenSize room;
};

std::string roomName(const ::testing::TestParamInfo<RoomCase> &room)
{
    return room.param.name;
}

class RoomBesideCase : public ::testing::TestWithParam<RoomCase> {};

TEST_P(RoomBesideCase, LeavesTheOtherWindowAndABox)
{
    const RoomCase &c = GetParam();
    const ScreenSize room = text_size::RoomBeside(c.work, c.narrowest, c.boxHeight);
    EXPECT_EQ(room.width, c.room.width);
    EXPECT_EQ(room.height, c.room.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, RoomBesideCase,
                         ::testing::Values(RoomCase{"laptop", {1366, 768}, 720, 150, {646, 610}},
                                           RoomCase{"full_hd", {1920, 1040}, 720, 150, {1200, 882}},
                                           RoomCase{"too_small", {600, 100}, 720, 150, {0, 0}}),
                         roomName);

// A main window as large as the room, in the top-left corner of a laptop's
// screen: the trace goes to its right at its narrowest, a box fits below it,
// and a window grown to the room where it is least keeps its normal size.
TEST(RoomBeside, TheSideBySidePlacementStillFitsBoth)
{
    const ScreenRect screen{0, 0, 1366, 768};
    const ScreenSize box{380, 150};
    const ScreenSize room = text_size::RoomBeside({screen.width, screen.height}, 720, box.height);
    const ScreenRect window{0, 0, room.width, room.height};
    const SideBySide placed = PlaceSideBySide(window, {1900, 1244, 720, 240}, box, screen);
    EXPECT_EQ(placed.window, window);
    EXPECT_EQ(placed.beside, (ScreenRect{646, 0, 720, 768}));
    EXPECT_FALSE(placed.window.intersects(placed.beside));

    const ScreenSize grown = text_size::Grown({476, 220}, 3, room);
    EXPECT_EQ(grown.width, 646);
    EXPECT_EQ(grown.height, 380);
    const ScreenSize least = text_size::Grown({700, 220}, 8, {0, 0});
    EXPECT_EQ(least.width, 700);
    EXPECT_EQ(least.height, 220);
}

} // namespace
} // namespace tarvelo
