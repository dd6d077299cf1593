// How both windows arrange their controls as View > Bigger text grows the
// text, for a projector: as a browser's zoom does, the controls grow with
// their text and the window's layout changes to make room for them, rather
// than squeeze them. Decided once for both front ends; each measures its own
// pixels. A row of controls flows onto more rows where it is too long; the
// main window's controls grow with the text as far as the screen lets them;
// the trace window puts its code first, with the steps and the trace table
// beside or below it as the room allows.
#pragma once

#include "box_layout.h"

#include <cstddef>
#include <span>
#include <vector>

namespace tarvelo::arrangement {

// A row of controls of `widths`, `gap` apart, across `width`: the index of
// the first control of each of the rows it flows onto. Each row takes the
// controls from the left while the next one fits; one wider than `width`
// has a row of its own. No rows without controls.
std::vector<std::size_t> FlowRows(std::span<const int> widths, int gap, int width);

// A length of the main window's layout (form_layout.h, in twips) in pixels
// at 96 dots per inch, at `zoom`, rounded to the nearest.
int ZoomedPixels(int twips, double zoom);

// The least client area of the main window with its controls at `zoom`:
// the buttons grown and placed as the layout has them, and the panel beside
// them no narrower than its normal width.
ScreenSize ControlsLeast(double zoom);

// The zoom of the main window's controls at the text size `step`
// (text_size.h): the text's, as far as their least client area still fits
// `room`, the work area less the window's frame and menu bar; never less
// than 1, the layout as drawn.
double ControlsZoom(int step, ScreenSize room);

// What a front end measured of the trace window at the text size shown, in
// pixels.
struct TraceMetrics {
    int lineHeight = 0; // a line of the code, of the list of steps, of the table
    int charWidth = 0; // a character of the code
    int rowHeight = 0; // a row of controls: a button, a field, a drop-down list
    int gap = 0; // between two controls, or two parts of the window
    ScreenSize frame; // what a view adds to its lines: its frame, margins and scroll bars
};

// How the trace window's parts share its room. Each part has its row of
// labels and buttons above it; the Exercise list and the state line are
// above them all, the moves through the steps below them, except beside the
// code, where everything but the code is in one column, which scrolls where
// it is too long.
enum class TraceArrangement {
    tableBelow, // the code and the steps side by side, the table below them (the normal one)
    inARow, // the code, the steps and the table side by side
    codeAbove, // the code across the window, the steps and the table side by side below it
    codeBeside, // the code down the window's left, everything else in a column beside it
};

// What each part shows at the least where the text is large, before the
// window takes another arrangement: the code, 12 lines of 40 characters;
// the steps, 4 lines; the table, a heading and 4 passes. In characters of
// the code across.
inline constexpr int codeColumns = 40;
inline constexpr int codeLines = 12;
inline constexpr int stepsLines = 4;
inline constexpr int tableLines = 4;
inline constexpr int stepsColumns = 12;
inline constexpr int tableColumns = 16;
// The column beside the code, where the code takes all else.
inline constexpr int columnColumns = 8;

// The least the code's view takes: 12 lines of 40 characters in its frame.
ScreenSize CodeLeast(const TraceMetrics &metrics);

struct TraceLayout {
    TraceArrangement arrangement = TraceArrangement::tableBelow;
    // Where the code's part has others beside it: how wide it is.
    int codeWidth = 0;
    // Where it has others below it: the least height it keeps, its row of
    // buttons with it.
    int codeHeight = 0;
    // Where the steps are beside the table: how wide they are.
    int stepsWidth = 0;
};

// The widths of the controls of each row that flows, in pixels.
struct TraceRows {
    std::span<const int> heading; // the Exercise list's label, the list, the heading
    std::span<const int> code; // the code's label, Edit code, Restore, Run
    std::span<const int> moves; // the moves through the steps, the pass to go to, Copy
};

// The first arrangement in the order above where each part has its least
// in `room` (the window's inside below its menu bar, within its margins),
// each row of controls flowing onto as many rows as it needs; beside the
// code where none has. At the normal text size, the normal arrangement,
// which the window's least size is made for; the parts' sizes are then the
// front end's.
TraceLayout ArrangeTrace(ScreenSize room, const TraceMetrics &metrics, const TraceRows &rows,
                         int step);

} // namespace tarvelo::arrangement
