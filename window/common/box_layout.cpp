/*
 * Works out rectangles for boxes and for a companion window on a screen, and shortens text so that
 * a box stays within given limits. The functions keep no state: each takes frames in one pixel
 * coordinate system and returns a result for the caller to apply. PlaceSideBySide tries whole
 * arrangements and falls back on PlaceBeside, while PlaceBox tests single positions in order of
 * preference. FitBoxText takes limits such as those MessageLimits derives from the work area and
 * line height.
 */
#include "box_layout.h"

#include "plain_text.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tarvelo {

namespace {

constexpr int gap = boxGap;

// `low` wins when `high` lies below it, so something larger than the screen starts at its left or
// top edge instead of off it.
int clampTo(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

bool isBlank(std::string_view character)
{
    return character == " " || character == "\t" || character == "\r" || character == "\n";
}

// Keeps `keep` characters of [first, last): the start, "...", the end.
void appendElided(std::string &out, const std::string_view *first, const std::string_view *last,
                  std::size_t keep)
{
    const auto count = static_cast<std::size_t>(last - first);
    if (count <= keep) {
        for (; first != last; ++first)
            out += *first;
        return;
    }
    // The dots count towards `keep`: with 40, 37 characters stay, 12 from the end and 25 from the
    // start. With `keep` at 3 or less only the dots remain.
    const std::size_t kept = keep > 3 ? keep - 3 : 0;
    const std::size_t tail = kept / 3;
    for (std::size_t i = 0; i < kept - tail; ++i)
        out += first[i];
    out += "...";
    for (std::size_t i = count - tail; i < count; ++i)
        out += first[i];
}

} // namespace

ScreenPoint PlaceBox(ScreenRect window, ScreenRect panel, int width, int height, ScreenRect screen,
                     ScreenRect keepClear)
{
    // A box wider than the screen would make this limit negative relative to the left edge, so it
    // stops there.
    const int maxX = std::max(screen.left, screen.right() - width);
    const int maxY = std::max(screen.top, screen.bottom() - height);
    // Touching edges pass, since right() and bottom() are one past the last pixel. The size test
    // on `keepClear` is needed because intersects() can report an overlap even with an empty
    // rectangle inside the box.
    const auto free = [&](ScreenPoint at) {
        const ScreenRect box{at.x, at.y, width, height};
        return box.left >= screen.left && box.top >= screen.top && box.right() <= screen.right()
            && box.bottom() <= screen.bottom()
            && (keepClear.width <= 0 || keepClear.height <= 0 || !box.intersects(keepClear));
    };
    const int x = clampTo(window.left, screen.left, maxX);
    // A box wider than the window, right-aligned, reaches the other way.
    const int xRight = clampTo(window.right() - width, screen.left, maxX);
    const int y = clampTo(window.top, screen.top, maxY);
    const int below = window.bottom() + gap;
    const int above = window.top - gap - height;
    // The first free position wins, so the order is the preference. `panel` only supplies
    // positions; `free` does not test for covering it.
    for (const ScreenPoint at :
         {ScreenPoint{x, below}, ScreenPoint{x, above}, ScreenPoint{xRight, below},
          ScreenPoint{xRight, above}, ScreenPoint{window.right() + gap, y},
          ScreenPoint{window.left - gap - width, y}, ScreenPoint{panel.left - gap - width, y},
          ScreenPoint{panel.right() + gap, y}})
        if (free(at))
            return at;

    // No room anywhere: the lower edge of the screen covers the least of a
    // window that sits higher, the upper edge of one that sits lower.
    if (below + height <= screen.bottom())
        return {x, std::max(below, screen.top)};
    // From the test before this one on, `keepClear` no longer counts, only the screen and the main
    // window. The min pulls the box up when the window hangs past the bottom of the screen.
    if (above >= screen.top)
        return {x, std::min(above, maxY)};
    const bool windowInUpperHalf = window.top + window.height / 2 < screen.top + screen.height / 2;
    return {x, windowInUpperHalf ? maxY : screen.top};
}

int WidestBox(ScreenRect window, ScreenRect screen, ScreenRect keepClear)
{
    if (keepClear.width <= 0 || keepClear.height <= 0)
        return screen.width;
    // Left-aligned, a box reaches right; right-aligned, it reaches left.
    const int rightOfWindow = std::min(keepClear.left - gap, screen.right());
    const int leftOfWindow = std::max(keepClear.right() + gap, screen.left);
    // With the window from 100 to 500, `keepClear` starting at 600 and a screen from 0 to 1000, a
    // left-aligned box can be 592 - 100 = 492 wide and a right-aligned one 500, so the answer is
    // 500.
    if (keepClear.left >= window.right())
        return std::max(rightOfWindow - window.left, window.right() - screen.left);
    if (keepClear.right() <= window.left)
        return std::max(window.right() - leftOfWindow, screen.right() - window.left);
    // Above or below the window: the box goes to the other side or beside it.
    return screen.width;
}

ScreenRect PlaceBeside(ScreenRect window, WantedSize wanted, ScreenRect screen)
{
    const int width = std::min(wanted.width, screen.width);
    const int height = std::min(wanted.height, screen.height);
    const int right = screen.right() - window.right();
    ScreenRect placed{window.right(), window.top, std::min(width, right), height};
    // Taking the smaller of the two keeps a window that wants less than `narrowest` from being
    // sent below needlessly.
    if (right < std::min(width, wanted.narrowest)) {
        const int below = screen.bottom() - window.bottom();
        const int above = window.top - screen.top;
        placed.left = window.left;
        placed.width = width;
        if (below >= wanted.shortest || below >= above) {
            // The height may exceed the room below; the clamp at the end then moves the frame up
            // over the main window. With 100 pixels below, `shortest` 200 and a larger wanted
            // height, it overlaps by 100.
            placed.height = std::min(height, std::max(below, wanted.shortest));
            placed.top = window.bottom();
        } else {
            placed.height = std::min(height, above);
            placed.top = window.top - placed.height;
        }
    }
    placed.left = clampTo(placed.left, screen.left, screen.right() - placed.width);
    placed.top = clampTo(placed.top, screen.top, screen.bottom() - placed.height);
    return placed;
}

SideBySide PlaceSideBySide(ScreenRect window, WantedSize wanted, ScreenSize box, ScreenRect screen)
{
    const int width = std::min(wanted.width, screen.width);
    const int height = std::min(wanted.height, screen.height);
    // Capped by the size that can be had, so that a small screen does not rule out every
    // arrangement.
    const int narrowest = std::min(width, wanted.narrowest);
    const int shortest = std::min(height, wanted.shortest);
    window.left = clampTo(window.left, screen.left, screen.right() - window.width);
    window.top = clampTo(window.top, screen.top, screen.bottom() - window.height);

    // The main window and its boxes in a column, the other window beside it.
    const auto column = [&](ScreenRect at) -> std::optional<SideBySide> {
        // One side with room is enough, as PlaceBox tries both.
        const bool boxesFit = at.bottom() + gap + box.height <= screen.bottom()
            || at.top - gap - box.height >= screen.top;
        const int right = screen.right() - at.right();
        const int left = at.left - screen.left;
        if (!boxesFit || std::max(right, left) < narrowest)
            return std::nullopt;
        ScreenRect beside{0, clampTo(at.top, screen.top, screen.bottom() - height),
                          std::min(width, std::max(right, left)), height};
        beside.left = right >= left ? at.right() : at.left - beside.width;
        return SideBySide{at, beside};
    };
    // The main window above or below the other, its boxes to its right.
    const auto stacked = [&](ScreenRect at) -> std::optional<SideBySide> {
        const int below = screen.bottom() - at.bottom();
        const int above = at.top - screen.top;
        // A box no taller than the main window stays within its band of the screen, and so cannot
        // reach the window above or below.
        if (at.right() + gap + box.width > screen.right() || box.height > at.height
            || std::max(below, above) < shortest)
            return std::nullopt;
        ScreenRect beside{clampTo(at.left, screen.left, screen.right() - width), 0, width,
                          std::min(height, std::max(below, above))};
        beside.top = below >= above ? at.bottom() : at.top - beside.height;
        return SideBySide{at, beside};
    };

    // On a screen 1000 wide, with 500 wanted and a main window 400 wide, the left edge goes no
    // further right than 100, which leaves exactly 500 beside it.
    ScreenRect moved = window;
    moved.left
        = std::max(screen.left, std::min(window.left, screen.right() - width - window.width));
    ScreenRect top = moved;
    top.top = screen.top;
    const ScreenRect corner{screen.left, screen.top, window.width, window.height};
    // Of the columns, the one where the other window is widest, and of
    // those the one that moves the main window least: it moves left only
    // where that makes room the other wants.
    std::optional<SideBySide> widest;
    // The strict comparison keeps the earlier candidate on a tie. `top` has the same left edge as
    // `moved`, hence the same width beside it, so it is chosen only where the boxes find no room
    // at the present height.
    for (const auto &placed : {column(window), column(moved), column(top)})
        if (placed && (!widest || placed->beside.width > widest->beside.width))
            widest = placed;
    if (widest)
        return *widest;
    for (const auto &placed : {stacked(window), stacked(corner)})
        if (placed)
            return *placed;
    return {window, PlaceBeside(window, wanted, screen)};
}

std::string FitBoxText(std::string_view text, std::size_t longestRun, std::size_t longest)
{
    const std::vector<std::string_view> all = Characters(text);
    std::string runsFitted;
    runsFitted.reserve(text.size());
    const std::string_view *runStart = all.data();
    const std::string_view *end = all.data() + all.size();
    // Each blank ends a run and is copied outside it, so this pass drops no blanks. The last run
    // has no blank after it and is added after the loop.
    for (const std::string_view *at = all.data(); at != end; ++at) {
        if (isBlank(*at)) {
            appendElided(runsFitted, runStart, at, longestRun);
            runsFitted += *at;
            runStart = at + 1;
        }
    }
    appendElided(runsFitted, runStart, end, longestRun);

    // The overall limit is applied to the already shortened runs, blanks included. The views point
    // into `runsFitted`, which must not change while they are in use.
    const std::vector<std::string_view> fitted = Characters(runsFitted);
    std::string result;
    appendElided(result, fitted.data(), fitted.data() + fitted.size(), longest);
    return result;
}

BoxTextLimits MessageLimits(ScreenRect work, int lineHeight)
{
    // Keeps the divisions below from dividing by zero.
    lineHeight = std::max(lineHeight, 1);
    const int perLine = std::max(8, work.width / lineHeight);
    const int lines = std::max(1, work.height / 2 / lineHeight);
    // A work area of 1920 x 1040 with lines of 20 gives 96 characters a run and 26 lines, so 26 *
    // 96 / 2 = 1248 in all. The total is never less than one full run.
    return {std::size_t(perLine), std::size_t(std::max(perLine, lines * perLine / 2))};
}

} // namespace tarvelo
