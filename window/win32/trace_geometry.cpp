#include "trace_geometry.h"

#include "dpi.h"

#include <algorithm>

namespace tarvelo::win32 {

namespace {

// Passes the trace table shows at once, at the least, where it can.
constexpr int tableRowsWanted = 8;

} // namespace

int TableRowsShown(int height, int line, UINT dpi)
{
    const int row = line + Scale(4, dpi);
    const int header = line + Scale(8, dpi);
    const int borders = Scale(4, dpi);
    return row > 0 ? std::max(0, (height - header - borders) / row) : 0;
}

TraceGeometry LayOutTrace(const TraceMetrics &m)
{
    using G = TraceGeometry;
    TraceGeometry g;
    const UINT dpi = m.dpi;
    const int width = m.width;
    const int line = m.line;
    const int margin = Scale(11, dpi);
    const int gap = Scale(7, dpi);
    const int small = Scale(3, dpi);
    const int buttonHeight = std::max(Scale(23, dpi), line + Scale(7, dpi));
    const int fieldHeight = line + Scale(7, dpi);
    const auto place = [&](G::Id id, int x, int y, int w, int h) {
        g[id] = RECT{x, y, x + std::max(w, 0), y + std::max(h, 0)};
    };
    const auto buttonWidth = [&](G::Id id) {
        return std::max(Scale(75, dpi), m.textWidth(id) + Scale(16, dpi));
    };

    // The ways through the steps along the bottom, Copy at the right.
    const int row = m.height - margin - buttonHeight;
    int x = margin;
    for (G::Id id : {G::back, G::forward, G::startOfPass, G::endOfPass, G::endOfLoop}) {
        place(id, x, row, buttonWidth(id), buttonHeight);
        x += buttonWidth(id) + gap;
    }
    place(G::passLabel, x, row + (buttonHeight - line) / 2, m.textWidth(G::passLabel), line);
    x += m.textWidth(G::passLabel) + small;
    place(G::passNumber, x, row + (buttonHeight - fieldHeight) / 2, m.passWidth, fieldHeight);
    x += m.passWidth + small;
    const int goWidth = std::max(Scale(40, dpi), m.textWidth(G::goToPass) + Scale(16, dpi));
    place(G::goToPass, x, row, goWidth, buttonHeight);
    x += goWidth + gap;
    place(G::copy, std::max(x, width - margin - buttonWidth(G::copy)), row, buttonWidth(G::copy),
          buttonHeight);
    g.leastWidth = x + buttonWidth(G::copy) + margin;
    const int bottom = row - gap;
    g.loopsDropped = fieldHeight + 12 * line;

    // The steps, the step shown and its variables in a column from `top`
    // to `end`.
    const auto stepsColumn = [&](int left, int top, int columnWidth, int end) {
        const int currentHeight = 3 * line;
        const int variablesHeight = 2 * line;
        const int listTop = top + line + small;
        const int listHeight = end - top - line - currentHeight - variablesHeight - 3 * small;
        place(G::stepsLabel, left, top, columnWidth, line);
        place(G::steps, left, listTop, columnWidth, listHeight);
        place(G::currentStep, left, listTop + listHeight + small, columnWidth, currentHeight);
        place(G::variables, left, listTop + listHeight + currentHeight + 2 * small, columnWidth,
              variablesHeight);
    };
    // The loop chosen at `top`, its table below it down to `end`.
    const auto tableColumn = [&](int left, int top, int columnWidth, int end) {
        const int loopWidth = m.textWidth(G::loopLabel);
        place(G::loops, left + loopWidth + small, top, columnWidth - loopWidth - small,
              m.comboHeight);
        place(G::loopLabel, left, top + (m.comboHeight - line) / 2, loopWidth, line);
        const int tableTop = top + m.comboHeight + small;
        place(G::table, left, tableTop, columnWidth, end - tableTop);
    };

    // The code's label with the buttons that edit it beside it, or above
    // them where the column is too narrow for both; the code below, with its
    // line numbers at its left while it is edited.
    const auto codeColumn = [&](int left, int top, int columnWidth, int end) {
        const int editWidth = buttonWidth(G::editCode);
        const int restoreWidth = buttonWidth(G::restore);
        const int buttons = editWidth + gap + restoreWidth;
        int buttonsX = left + columnWidth - buttons;
        int buttonsY = top;
        int codeTop = top + buttonHeight + small;
        if (m.textWidth(G::codeLabel) + gap + buttons <= columnWidth) {
            place(G::codeLabel, left, top + (buttonHeight - line) / 2, columnWidth - buttons - gap,
                  line);
        } else {
            place(G::codeLabel, left, top, columnWidth, line);
            buttonsX = left;
            buttonsY = top + line + small;
            codeTop = buttonsY + buttonHeight + small;
        }
        place(G::editCode, buttonsX, buttonsY, editWidth, buttonHeight);
        place(G::restore, buttonsX + editWidth + gap, buttonsY, restoreWidth, buttonHeight);
        const int lines = std::min(m.codeLinesWidth, columnWidth / 2);
        if (lines > 0)
            place(G::codeLines, left, codeTop, lines, end - codeTop);
        place(G::code, left + lines, codeTop, columnWidth - lines, end - codeTop);
    };

    // Stacked: the heading over the state, the code and the steps over
    // the table.
    int top = margin + m.headingLine + small + line + gap;
    const int upper = (bottom - top) * 11 / 20;
    const int tableHeight = bottom - (top + upper + gap) - m.comboHeight - small;
    g.tableBeside = TableRowsShown(tableHeight, line, dpi) < tableRowsWanted;
    if (!g.tableBeside) {
        place(G::heading, margin, margin, width - 2 * margin, m.headingLine);
        place(G::state, margin, margin + m.headingLine + small, width - 2 * margin, line);
        const int codeWidth = (width - 2 * margin - gap) * 3 / 5; // its longest line
        const int stepsX = margin + codeWidth + gap;
        codeColumn(margin, top, codeWidth, top + upper);
        stepsColumn(stepsX, top, width - margin - stepsX, top + upper);
        tableColumn(margin, top + upper + gap, width - 2 * margin, bottom);
        return g;
    }

    // Too short for that: the state beside the heading, and three columns
    // with the table at the right, each as high as the window allows.
    const int half = (width - 2 * margin - gap) / 2;
    place(G::heading, margin, margin, half, m.headingLine);
    place(G::state, margin + half + gap, margin + std::max(m.headingLine - line, 0),
          width - 2 * margin - half - gap, line);
    top = margin + std::max(m.headingLine, line) + gap;
    const int across = width - 2 * margin - 2 * gap;
    const int codeWidth = across * 7 / 20;
    const int stepsWidth = across * 3 / 10;
    const int stepsX = margin + codeWidth + gap;
    const int tableX = stepsX + stepsWidth + gap;
    codeColumn(margin, top, codeWidth, bottom);
    stepsColumn(stepsX, top, stepsWidth, bottom);
    tableColumn(tableX, top, width - margin - tableX, bottom);
    return g;
}

} // namespace tarvelo::win32
