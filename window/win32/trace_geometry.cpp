#include "trace_geometry.h"

#include "dpi.h"

#include <algorithm>

namespace tarvelo::win32 {

namespace {

// Passes the trace table shows at once, at the least, where it can.
constexpr int tableRowsWanted = 8;
// Characters of code a line needs to be read, for the table to go beside it.
constexpr int codeCharsBeside = 30;

} // namespace

bool TraceGeometry::Shown(Id id, bool predicting)
{
    switch (id) {
    case heading:
    case state:
    case loopLabel:
    case loops:
    case codeLabel:
    case code:
    case exerciseLabel:
    case exercise:
    case predict:
        return true;
    case answersLabel:
    case answers:
    case newAnswers:
    case predicted:
    case check:
    case showTrace:
    case removeRow:
        return predicting;
    default:
        return !predicting;
    }
}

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
    const int textLine = m.textLine > 0 ? m.textLine : line;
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

    // The exercise chosen and Predict at the top right, as high as the
    // heading and the state or the box and the button, whichever is higher.
    const int groupHeight = std::max(m.comboHeight, buttonHeight);
    const int exerciseWidth = m.textWidth(G::exercise);
    const int groupWidth
        = m.textWidth(G::exerciseLabel) + small + exerciseWidth + gap + buttonWidth(G::predict);
    const auto exerciseGroup = [&](int top, int band) {
        const int y = top + (band - groupHeight) / 2;
        int gx = width - margin - groupWidth;
        place(G::exerciseLabel, gx, y + (groupHeight - line) / 2, m.textWidth(G::exerciseLabel),
              line);
        gx += m.textWidth(G::exerciseLabel) + small;
        place(G::exercise, gx, y + (groupHeight - m.comboHeight) / 2, exerciseWidth, m.comboHeight);
        gx += exerciseWidth + gap;
        place(G::predict, gx, y + (groupHeight - buttonHeight) / 2, buttonWidth(G::predict),
              buttonHeight);
    };
    g.exerciseDropped = fieldHeight + 8 * line;
    // The heading's room beside them: at the least a short heading's.
    const int headingWidth = width - 2 * margin - groupWidth - gap;
    const int topLeast = 2 * margin + groupWidth + gap + Scale(160, dpi);

    // The steps, the step shown and its variables in a column from `top`
    // to `end`.
    const auto stepsColumn = [&](int left, int top, int columnWidth, int end) {
        int currentHeight = 3 * textLine;
        int variablesHeight = 2 * textLine;
        // In a short window with large text the list keeps a third of the column.
        const int shared = std::max(0, (end - top - line - 3 * small) * 2 / 3);
        if (currentHeight + variablesHeight > shared) {
            currentHeight = shared * 3 / 5;
            variablesHeight = shared - currentHeight;
        }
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
        const int runWidth = buttonWidth(G::runButton);
        const int buttons = editWidth + gap + restoreWidth + gap + runWidth;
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
        place(G::runButton, buttonsX + editWidth + gap + restoreWidth + gap, buttonsY, runWidth,
              buttonHeight);
        const int lines = std::min(m.codeLinesWidth, columnWidth / 2);
        if (lines > 0)
            place(G::codeLines, left, codeTop, lines, end - codeTop);
        place(G::code, left + lines, codeTop, columnWidth - lines, end - codeTop);
    };

    const int row = m.height - margin - buttonHeight;
    const int bottom = row - gap;
    g.loopsDropped = fieldHeight + 12 * line;

    if (m.predicting) {
        // The bottom row: Check, Show the trace and Remove last row.
        int x = margin;
        for (G::Id id : {G::check, G::showTrace, G::removeRow}) {
            place(id, x, row, buttonWidth(id), buttonHeight);
            x += buttonWidth(id) + gap;
        }
        const int band = std::max(m.headingLine + small + line, groupHeight);
        place(G::heading, margin, margin, headingWidth, m.headingLine);
        place(G::state, margin, margin + m.headingLine + small, headingWidth, line);
        exerciseGroup(margin, band);
        const int top = margin + band + gap;
        // The code at the left, as wide as on the watched page; the loop, the
        // answers and the table at the right, no narrower than their controls.
        const int labelWidth = m.textWidth(G::answersLabel);
        const int newWidth = buttonWidth(G::newAnswers);
        const int loopWidth = m.textWidth(G::loopLabel);
        const int rightLeast = std::max(loopWidth + small + Scale(120, dpi),
                                        labelWidth + small + Scale(80, dpi) + gap + newWidth);
        const int across = width - 2 * margin - gap;
        const int codeWidth = across - std::max(across * 2 / 5, rightLeast);
        place(G::codeLabel, margin, top, codeWidth, line);
        place(G::code, margin, top + line + small, codeWidth, bottom - top - line - small);
        const int right = margin + codeWidth + gap;
        const int rightWidth = width - margin - right;
        place(G::loopLabel, right, top + (m.comboHeight - line) / 2, loopWidth, line);
        place(G::loops, right + loopWidth + small, top, rightWidth - loopWidth - small,
              m.comboHeight);
        const int answersTop = top + std::max(m.comboHeight, line) + gap;
        place(G::answersLabel, right, answersTop + (buttonHeight - line) / 2, labelWidth, line);
        place(G::answers, right + labelWidth + small, answersTop + (buttonHeight - fieldHeight) / 2,
              rightWidth - labelWidth - small - gap - newWidth, fieldHeight);
        place(G::newAnswers, width - margin - newWidth, answersTop, newWidth, buttonHeight);
        const int tableTop = answersTop + buttonHeight + gap;
        place(G::predicted, right, tableTop, rightWidth, bottom - tableTop);
        g.leastWidth = std::max(
            {x - gap + margin, topLeast, margin + Scale(200, dpi) + gap + rightLeast + margin});
        return g;
    }

    // The ways through the steps along the bottom, Copy at the right.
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
    g.leastWidth = std::max(x + buttonWidth(G::copy) + margin, topLeast);

    // Stacked: the heading over the state, the code and the steps over
    // the table.
    const int band = std::max(m.headingLine + small + line, groupHeight);
    int top = margin + band + gap;
    const int upper = (bottom - top) * 11 / 20;
    const int tableHeight = bottom - (top + upper + gap) - m.comboHeight - small;
    // Beside, the code has a column of 7/20 of the width: with large text
    // too few characters for a line of code, and then the table stays below
    // with fewer rows.
    const int across = width - 2 * margin - 2 * gap;
    const int besideCodeWidth = across * 7 / 20;
    g.tableBeside = TableRowsShown(tableHeight, textLine, dpi) < tableRowsWanted
        && besideCodeWidth >= codeCharsBeside * m.codeCharWidth;
    if (!g.tableBeside) {
        place(G::heading, margin, margin, headingWidth, m.headingLine);
        place(G::state, margin, margin + m.headingLine + small, headingWidth, line);
        exerciseGroup(margin, band);
        const int codeWidth = (width - 2 * margin - gap) * 3 / 5; // its longest line
        const int stepsX = margin + codeWidth + gap;
        codeColumn(margin, top, codeWidth, top + upper);
        stepsColumn(stepsX, top, width - margin - stepsX, top + upper);
        tableColumn(margin, top + upper + gap, width - 2 * margin, bottom);
        return g;
    }

    // Too short for that: the state beside the heading, and three columns
    // with the table at the right, each as high as the window allows. The
    // two share the line half and half, or as their texts need; where they
    // need more than the line together, the state goes below the heading.
    const int headingNeeds = m.textWidth(G::heading);
    const int stateNeeds = m.textWidth(G::state);
    const int half = (headingWidth - gap) / 2;
    if (headingNeeds + gap + stateNeeds > headingWidth) {
        place(G::heading, margin, margin, headingWidth, m.headingLine);
        place(G::state, margin, margin + m.headingLine + small, headingWidth, line);
        exerciseGroup(margin, band);
        top = margin + band + gap;
    } else {
        const int split = headingNeeds > half        ? headingNeeds
            : stateNeeds > headingWidth - half - gap ? headingWidth - gap - stateNeeds
                                                     : half;
        const int shortBand = std::max({m.headingLine, line, groupHeight});
        const int textTop = margin + (shortBand - m.headingLine) / 2;
        place(G::heading, margin, textTop, split, m.headingLine);
        place(G::state, margin + split + gap, textTop + std::max(m.headingLine - line, 0),
              headingWidth - split - gap, line);
        exerciseGroup(margin, shortBand);
        top = margin + shortBand + gap;
    }
    const int stepsWidth = across * 3 / 10;
    const int stepsX = margin + besideCodeWidth + gap;
    const int tableX = stepsX + stepsWidth + gap;
    codeColumn(margin, top, besideCodeWidth, bottom);
    stepsColumn(stepsX, top, stepsWidth, bottom);
    tableColumn(tableX, top, width - margin - tableX, bottom);
    return g;
}

} // namespace tarvelo::win32
