#include "arrangement.h"

#include "form_layout.h"
#include "text_size.h"

#include <algorithm>

namespace tarvelo::arrangement {

namespace {

constexpr const layout::Control &panel = layout::ControlNamed(layout::panelControl);

// From the panel to the client area's right edge, which grows with the
// buttons.
constexpr int panelRightMargin = layout::clientArea.width - (panel.place.left + panel.place.width);

// The height of a row of controls flowing across `width`, and the gap
// below it.
int rowsHeight(std::span<const int> widths, int width, const TraceMetrics &m)
{
    return int(FlowRows(widths, m.gap, width).size()) * (m.rowHeight + m.gap);
}

} // namespace

std::vector<std::size_t> FlowRows(std::span<const int> widths, int gap, int width)
{
    std::vector<std::size_t> rows;
    int across = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (rows.empty() || across + gap + widths[i] > width) {
            rows.push_back(i);
            across = widths[i];
        } else {
            across += gap + widths[i];
        }
    }
    return rows;
}

int ZoomedPixels(int twips, double zoom)
{
    return static_cast<int>(layout::ToPixels(twips) * zoom + 0.5);
}

ScreenSize ControlsLeast(double zoom)
{
    return {ZoomedPixels(panel.place.left, zoom) + layout::ToPixels(panel.place.width)
                + ZoomedPixels(panelRightMargin, zoom),
            ZoomedPixels(layout::clientArea.height, zoom)};
}

double ControlsZoom(int step, ScreenSize room)
{
    // The least grows in proportion to the zoom but for the panel's width;
    // a pixel to spare for the rounding.
    const double across = layout::ToPixels(panel.place.left + panelRightMargin);
    const double down = layout::ToPixels(layout::clientArea.height);
    const double fits = std::min((room.width - layout::ToPixels(panel.place.width) - 1) / across,
                                 (room.height - 1) / down);
    return std::max(1.0, std::min(text_size::Zoom(step), fits));
}

ScreenSize CodeLeast(const TraceMetrics &m)
{
    return {codeColumns * m.charWidth + m.frame.width, codeLines * m.lineHeight + m.frame.height};
}

TraceLayout ArrangeTrace(ScreenSize room, const TraceMetrics &m, const TraceRows &rows, int step)
{
    if (step <= text_size::normalStep)
        return {};
    const ScreenSize code = CodeLeast(m);
    const ScreenSize steps{stepsColumns * m.charWidth + m.frame.width,
                           m.rowHeight + m.gap + stepsLines * m.lineHeight + m.frame.height};
    const ScreenSize table{tableColumns * m.charWidth + m.frame.width,
                           m.rowHeight + m.gap + (tableLines + 1) * m.lineHeight + m.frame.height};
    // Down the window, what is left for the parts below the heading and the
    // state line, and above the moves.
    const int spareDown = room.height - rowsHeight(rows.heading, room.width, m) - m.lineHeight
        - m.gap - rowsHeight(rows.moves, room.width, m);
    // The code with its row of buttons above it, as wide as `across`.
    const auto codePart = [&](int across) {
        return rowsHeight(rows.code, across, m) + code.height;
    };

    // Side by side with the steps, the table below them.
    if (room.width >= code.width + m.gap + steps.width) {
        const int across = std::max(
            code.width, std::min((room.width - m.gap) * 3 / 5, room.width - m.gap - steps.width));
        if (spareDown >= codePart(across) + m.gap + table.height)
            return {TraceArrangement::tableBelow, across, codePart(across), 0};
    }
    // The three in a row, sharing what is left across as they share their least.
    const int inARow = code.width + steps.width + table.width + 2 * m.gap;
    if (room.width >= inARow) {
        const int spare = room.width - inARow;
        const int across = code.width + spare * code.width / inARow;
        if (spareDown >= codePart(across))
            return {TraceArrangement::inARow, across, codePart(across),
                    steps.width + spare * steps.width / inARow};
    }
    // The code across, the steps and the table below it, which take half of
    // what is left down.
    const int underneath = steps.width + m.gap + table.width;
    const int lower = std::max(steps.height, table.height);
    if (room.width >= std::max(code.width, underneath)
        && spareDown >= codePart(room.width) + m.gap + lower) {
        const int spare = room.width - underneath;
        return {TraceArrangement::codeAbove, room.width,
                codePart(room.width) + (spareDown - codePart(room.width) - m.gap - lower) / 2,
                steps.width + spare * steps.width / (underneath - m.gap)};
    }
    // The code down the left at its least, beyond that three fifths of what
    // is left beside the steps; where the room is narrower, a column of a few
    // characters still beside it.
    const int column = columnColumns * m.charWidth + m.frame.width;
    const int spare = room.width - m.gap - code.width - steps.width;
    const int across = spare > 0
        ? code.width + spare * 3 / 5
        : std::max(std::min(code.width, room.width - m.gap - column), (room.width - m.gap) / 2);
    return {TraceArrangement::codeBeside, across, room.height, 0};
}

} // namespace tarvelo::arrangement
