// Where a prompt or message box opens, and how much of a long message it
// shows, so that neither covers the results panel nor outgrows the screen.
// The same rules for every front end; each measures in its own pixels.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvelo {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; } // one past the last pixel
    constexpr int bottom() const { return top + height; }
    constexpr bool intersects(const ScreenRect &other) const
    {
        return left < other.right() && other.left < right() && top < other.bottom()
            && other.top < bottom();
    }
    friend constexpr bool operator==(const ScreenRect &, const ScreenRect &) = default;
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(ScreenPoint, ScreenPoint) = default;
};

// Room left between a box and the window, so that frames never touch.
inline constexpr int boxGap = 8;

// The top-left corner of a box's frame of `width` x `height`, given the main
// window's frame, the panel, another window to keep clear of (the loop
// trace; none if empty) and the screen's work area, all in screen pixels.
// Just below the window and left-aligned with it; above it when there is no
// room below; else beside the window, then beside the panel; always on the
// screen, even if the panel or the other window must then be partly covered.
ScreenPoint PlaceBox(ScreenRect window, ScreenRect panel, int width, int height, ScreenRect screen,
                     ScreenRect keepClear = {});

// The widest box PlaceBox can put below or above the window, left- or
// right-aligned with it, without covering `keepClear` beside the window: the
// window's column, up to the other window less the gap between frames. The
// screen's width where nothing is beside the window (or `keepClear` is
// empty): then every box finds its place as wide as it is.
int WidestBox(ScreenRect window, ScreenRect screen, ScreenRect keepClear);

// How large a window that accompanies the main one (the loop trace) would
// be, and how small it may be made to fit beside it.
struct WantedSize {
    int width = 0;
    int height = 0;
    int narrowest = 0; // to its right
    int shortest = 0; // below or above it
};

// Where such a window opens, as frames in screen pixels: to the right of
// the main window, made narrower to fit but no narrower than `narrowest`,
// where the prompts below the main window do not cover it; else below it,
// or above it where there is more room there, made shorter to fit but no
// shorter than `shortest` below; always on the screen where it fits. The
// main window stays where it is.
ScreenRect PlaceBeside(ScreenRect window, WantedSize wanted, ScreenRect screen);

// The main window, the window beside it and room for the boxes, placed so
// that none covers another. Each frame is in screen pixels.
struct SideBySide {
    ScreenRect window; // the main window, moved or where it was
    ScreenRect beside;
};

// Where the main window and the window beside it go when the latter opens,
// so that the three windows share the work area: the main window with its
// boxes (of `box`'s size, below or above it, as PlaceBox puts them) in one
// column, and the other window, as large as wanted where there is room, in
// the rest of the screen. In order of what changes least:
//  - beside the main window where it is, on whichever side has more room,
//    unless the next place gives the other window more of the width it wants;
//  - to its right, with the main window moved left only as far as needed,
//    up to the screen's left edge, and, if the boxes have no room above or
//    below it, up to the top;
//  - below it (or above, where there is more room), as wide as wanted, with
//    the boxes to the right of the main window; moved to the top-left corner
//    if it must be;
//  - else where PlaceBeside puts it, the main window unmoved.
// The window beside is never smaller than `narrowest` x `shortest` where
// those fit on the screen.
SideBySide PlaceSideBySide(ScreenRect window, WantedSize wanted, ScreenSize box, ScreenRect screen);

// The text a box shows for `text`: no run of characters without a blank is
// longer than `longestRun`, and the whole is at most `longest` characters
// (characters, not bytes, of UTF-8 text). What does not fit is cut from the
// middle and replaced by "...", so the start of an answer and the end of the
// sentence stay. A text that fits comes back unchanged.
std::string FitBoxText(std::string_view text, std::size_t longestRun, std::size_t longest);

// The limits for FitBoxText that keep a message box on the work area, for a
// font whose lines are `lineHeight` pixels apart. A run as long as a line of
// a box half as wide as the work area, of characters half as wide as the line
// is high, still fits across the whole work area where every character is as
// wide as the line is high; and the whole, wrapped at blanks that fill each
// line at least half, takes at most half of its height.
struct BoxTextLimits {
    std::size_t longestRun;
    std::size_t longest;
};
BoxTextLimits MessageLimits(ScreenRect work, int lineHeight);

} // namespace tarvelo
