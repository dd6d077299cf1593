// Where each control of the "Loop trace" window goes, worked out from the
// client area's size, the DPI and the sizes of its texts alone, so that it
// can be checked without a window.
#pragma once

#include "arrangement.h"
#include "trace_controls.h"

#include <windows.h>

#include <array>
#include <functional>

namespace tarvelo::win32 {

struct TraceGeometry {
    // The controls' ids, as the table of the window's controls has them.
    using Id = trace_controls::Id;
    using enum trace_controls::Id;
    static constexpr int count = trace_controls::count;

    // Each control's rectangle in the client area; empty for the two labels
    // that only name a control (variablesLabel, tableLabel), for the code's
    // line numbers where the code has none beside it, and for the controls
    // of the page not shown (Shown).
    std::array<RECT, count> places{};
    // How far the drop-down list of loops reaches down when open, from its top.
    int loopsDropped = 0;
    // And the list of exercises.
    int exerciseDropped = 0;
    // The least client width that holds the row of buttons.
    int leastWidth = 0;
    // Whether the trace table stands beside the code and the steps, as in a
    // window too short for it below them.
    bool tableBeside = false;
    // With the text grown (TraceMetrics::step), how the parts share the room,
    // as arrangement::ArrangeTrace decides it.
    arrangement::TraceArrangement arrangement = arrangement::TraceArrangement::tableBelow;
    // Beside the code (codeBeside), everything else stands in a column: the
    // part of the client area it is seen in, how high all it holds is, and
    // how far it is scrolled, which the window's scroll bar shows where it
    // is too high for the window. Empty elsewhere.
    RECT column{};
    int columnHeight = 0;
    int columnScroll = 0;
    // The least client height the text's size needs (its code's 12 lines
    // beside everything else); 0 at the normal size, where the window's own
    // least holds.
    int leastHeight = 0;

    bool ColumnScrolls() const { return columnHeight > column.bottom - column.top; }

    // Whether `id` is on the page laid out: the watched trace or the
    // prediction.
    static bool Shown(Id id, bool predicting);

    const RECT &operator[](Id id) const { return places[std::size_t(id - heading)]; }
    RECT &operator[](Id id) { return places[std::size_t(id - heading)]; }
};

// What the layout is worked out from, in the window's pixels.
struct TraceMetrics {
    int width = 0; // of the client area
    int height = 0;
    UINT dpi = USER_DEFAULT_SCREEN_DPI;
    int line = 0; // the height of a line in the window's font
    int headingLine = 0; // and in the heading's
    // And in the font of the text a student reads (the steps, the step shown,
    // the table), which grows with the text size; `line` where it is 0.
    int textLine = 0;
    int comboHeight = 0; // a closed drop-down list, as Windows makes it
    // The width of each control's text in its font where its size follows
    // its text (buttons and labels, the heading and the state); the pass
    // number's fits `passWidth`.
    std::array<int, TraceGeometry::count> textWidths{};
    int passWidth = 0;
    // The line numbers beside the code while it is edited; 0 for none.
    int codeLinesWidth = 0;
    // A character of the code's font, which grows with the text size; 0
    // where it is not known.
    int codeCharWidth = 0;
    // The prediction page rather than the watched trace.
    bool predicting = false;

    // The text size (a step of text_size.h). From the first step up every
    // part of the window grows with it, its buttons, labels and fields too,
    // measured above in their grown fonts, and the parts are arranged as
    // arrangement::ArrangeTrace says.
    int step = 0;
    // A line of the code's font; `textLine` where it is 0.
    int codeLine = 0;
    // What a view (the code, the steps, the table) adds to its lines: its
    // frame, margins and scroll bars.
    SIZE viewFrame{};
    // The width of the window's scroll bar, which the column beside the code
    // gives up where it scrolls, and how far it is scrolled.
    int scrollBarWidth = 0;
    int columnScroll = 0;
    // How many lines the text of a label, a heading or a button takes when
    // it wraps within `width`; one line where this is not given.
    std::function<int(TraceGeometry::Id, int width)> wrappedLines;

    int &textWidth(TraceGeometry::Id id)
    {
        return textWidths[std::size_t(id - TraceGeometry::heading)];
    }
    int textWidth(TraceGeometry::Id id) const
    {
        return textWidths[std::size_t(id - TraceGeometry::heading)];
    }
};

// At the normal size: the heading and the state on top; the code at the left, under its label
// with Edit code and Restore beside that, and the steps at the right, with the step shown and its
// variables below them; the trace table below both, or beside them where the window is too short
// for it to show 8 passes there and the code keeps the width of 30 characters beside it; the ways
// through the steps along the bottom, Copy at the right. The exercise chosen and Predict at the top
// right. While predicting: the code at the left, the loop, the answers and the table to fill in at
// the right, Check and the rest along the bottom.
// With the text grown, the same parts arranged as arrangement::ArrangeTrace
// says, each row of controls flowing onto more rows where it is too long:
// the code and the steps side by side with the table below them; the three
// in a row; the code across with the steps and the table below it; or the
// code down the left, its label above it, and everything else in a column
// beside it, which scrolls where it is too high. The prediction page keeps
// the code where the watched trace has it, and the rest of the page beside
// or below it as the watched trace has its other parts.
TraceGeometry LayOutTrace(const TraceMetrics &metrics);

// How many rows a trace table of `height` pixels shows whole, for `line` at
// `dpi`: a row is a line high with a little room, under a header row.
int TableRowsShown(int height, int line, UINT dpi);

} // namespace tarvelo::win32
