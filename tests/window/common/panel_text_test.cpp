// How the results panel draws a printed line: whole up to its limit in
// characters (not bytes), cut short past it with what follows counted.
#include "panel_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvelo;

TEST(DrawnPanelLine, CutsOnlyPastTheLimitInCharacters)
{
    const std::string limit(mostDrawnCharacters, 'x');
    EXPECT_EQ(DrawnPanelLine(""), "");
    EXPECT_EQ(DrawnPanelLine(limit), limit);
    EXPECT_EQ(DrawnPanelLine(limit + "y"), limit + "\u2026 (1 more character)");
    EXPECT_EQ(DrawnPanelLine(limit + std::string(1234, 'y')),
              limit + "\u2026 (1,234 more characters)");
    // Two bytes a character: the limit is the same number of characters.
    std::string accented;
    for (std::size_t i = 0; i < mostDrawnCharacters; ++i)
        accented += "\u00e9";
    EXPECT_EQ(DrawnPanelLine(accented), accented);
    EXPECT_EQ(DrawnPanelLine(accented + "\u00e9\u00e9"), accented + "\u2026 (2 more characters)");
}

// The first line of a panel that has left out its oldest lines.
TEST(LeftOutLine, SaysHowManyEarlierLinesWent)
{
    EXPECT_EQ(LeftOutLine(1), "1 earlier line left out");
    EXPECT_EQ(LeftOutLine(22), "22 earlier lines left out");
    EXPECT_EQ(LeftOutLine(12345), "12,345 earlier lines left out");
}
