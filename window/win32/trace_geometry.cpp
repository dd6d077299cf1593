#include "trace_geometry.h"

#include "dpi.h"
#include "text_size.h"
#include "trace_browser.h"

#include <algorithm>
#include <vector>

namespace tarvelo::win32 {

namespace {

// Characters of code a line needs to be read, for the table to go beside it.
constexpr int codeCharsBeside = 30;

} // namespace

bool TraceGeometry::Shown(Id id, bool predicting)
{
    using trace_controls::Page;
    return trace_controls::Shows(predicting ? Page::prediction : Page::trace,
                                 trace_controls::Describe(id).page);
}

int TableRowsShown(int height, int line, UINT dpi)
{
    const int row = line + Scale(4, dpi);
    const int header = line + Scale(8, dpi);
    const int borders = Scale(4, dpi);
    return row > 0 ? std::max(0, (height - header - borders) / row) : 0;
}

namespace {

TraceGeometry layOutNormal(const TraceMetrics &m)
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
        const int runWidth = buttonWidth(G::run);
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
        place(G::run, buttonsX + editWidth + gap + restoreWidth + gap, buttonsY, runWidth,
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
    g.tableBeside = TableRowsShown(tableHeight, textLine, dpi) < TraceBrowser::tableRowsWanted
        && besideCodeWidth >= codeCharsBeside * m.codeCharWidth;
    if (!g.tableBeside) {
        place(G::heading, margin, margin, headingWidth, m.headingLine);
        place(G::state, margin, margin + m.headingLine + small, headingWidth, line);
        exerciseGroup(margin, band);
        const int codeWidth = TraceBrowser::CodeWidth(width - 2 * margin - gap); // its longest line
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

using G = TraceGeometry;
using arrangement::TraceArrangement;

// Margins and the least width of a button grow with the text up to twice
// their size: beyond that the room is the text's.
constexpr double largestMarginZoom = 2.0;

// A control in a row of controls, and the parts that keep to it on its row:
// a label and its field, or a field and its button.
struct Part {
    G::Id id;
    int width;
    int height;
};
using Item = std::vector<Part>;

struct Placed {
    G::Id id;
    RECT place;
};

// Rows of controls laid out from (0, 0): where each goes, and how high they
// are together.
struct Flowed {
    std::vector<Placed> parts;
    int height = 0;
};

// The window's parts with the text grown, as ArrangeTrace arranges them.
class GrownLayout {
public:
    explicit GrownLayout(const TraceMetrics &metrics)
        : m_(metrics), zoom_(text_size::Zoom(metrics.step)),
          margin_(Scale(11, metrics.dpi, std::min(zoom_, largestMarginZoom))),
          gap_(Scale(7, metrics.dpi, zoom_)), small_(Scale(3, metrics.dpi, zoom_)),
          line_(metrics.line), textLine_(metrics.textLine > 0 ? metrics.textLine : metrics.line),
          codeLine_(metrics.codeLine > 0 ? metrics.codeLine : textLine_),
          buttonHeight_(
              std::max(Scale(23, metrics.dpi, zoom_), line_ + Scale(7, metrics.dpi, zoom_))),
          fieldHeight_(line_ + Scale(7, metrics.dpi, zoom_)),
          rowHeight_(std::max({buttonHeight_, fieldHeight_, metrics.comboHeight})),
          padding_(Scale(16, metrics.dpi, zoom_))
    {
    }

    TraceGeometry layOut();

private:
    int buttonWidth(G::Id id) const
    {
        // A short caption's button keeps a width of its own, which like the
        // margins grows no more than twice.
        const double grown = std::min(zoom_, largestMarginZoom);
        const int least = id == G::goToPass ? Scale(40, m_.dpi, grown) : Scale(75, m_.dpi, grown);
        return std::max(least, m_.textWidth(id) + padding_);
    }
    int lines(G::Id id, int width) const
    {
        return m_.wrappedLines ? std::max(1, m_.wrappedLines(id, std::max(width, 1))) : 1;
    }
    void place(G::Id id, int x, int y, int w, int h)
    {
        g_[id] = RECT{x, y, x + std::max(w, 0), y + std::max(h, 0)};
    }
    Item button(G::Id id) const { return {{id, buttonWidth(id), buttonHeight_}}; }
    Item label(G::Id id) const { return {{id, m_.textWidth(id), line_}}; }
    // A view's least: `count` lines of `lineHeight` in its frame.
    int viewHeight(int count, int lineHeight) const
    {
        return count * lineHeight + int(m_.viewFrame.cy);
    }
    // The trace table showing a heading and `rows` passes.
    int tableHeight(int rows) const
    {
        return (textLine_ + Scale(8, m_.dpi)) + rows * (textLine_ + Scale(4, m_.dpi))
            + int(m_.viewFrame.cy);
    }

    Flowed flow(const std::vector<Item> &items, int width) const;
    // Puts rows laid out by `flow` at (left, top); how high they are.
    int put(const Flowed &rows, int left, int top);
    std::vector<Item> headingRow() const;
    std::vector<Item> codeRow() const;
    std::vector<Item> moves() const;
    std::vector<int> widths(const std::vector<Item> &items) const;

    // The heading band across `width` from `top`: the heading, the
    // exercise and Predict, then the state line; where it ends.
    int headingBand(int left, int top, int width);
    void codePart(int left, int top, int width, int bottom, bool buttons);
    void stepsPart(int left, int top, int width, int bottom);
    void tablePart(int left, int top, int width, int bottom);
    void column(int top, int bottom);
    void predictionBeside(int left, int top, int width, int bottom);

    const TraceMetrics &m_;
    TraceGeometry g_;
    const double zoom_;
    const int margin_, gap_, small_, line_, textLine_, codeLine_;
    const int buttonHeight_, fieldHeight_, rowHeight_, padding_;
    arrangement::TraceLayout arranged_;
    int codeLeft_ = 0, codeTop_ = 0, codeWidth_ = 0;
};

int itemWidth(const Item &item, int small)
{
    int width = 0;
    for (const Part &part : item)
        width += part.width;
    return width + small * (int(item.size()) - 1);
}

std::vector<int> GrownLayout::widths(const std::vector<Item> &items) const
{
    std::vector<int> all;
    for (const Item &item : items)
        all.push_back(itemWidth(item, small_));
    return all;
}

Flowed GrownLayout::flow(const std::vector<Item> &items, int width) const
{
    Flowed rows;
    // A label and its field that do not fit on a row together flow apart.
    std::vector<Item> parts;
    for (const Item &item : items) {
        if (item.size() > 1 && itemWidth(item, small_) > width) {
            for (const Part &part : item)
                parts.push_back({part});
        } else {
            parts.push_back(item);
        }
    }
    const std::vector<int> across = widths(parts);
    const std::vector<std::size_t> starts = arrangement::FlowRows(across, gap_, width);
    for (std::size_t r = 0; r < starts.size(); ++r) {
        const std::size_t end = r + 1 < starts.size() ? starts[r + 1] : parts.size();
        // A control wider than the row alone on it: as wide as the row, its
        // caption wrapped onto more lines.
        std::vector<Item> row(parts.begin() + std::ptrdiff_t(starts[r]),
                              parts.begin() + std::ptrdiff_t(end));
        int rowHeight = 0;
        for (Item &item : row) {
            if (item.size() == 1 && item.front().width > width) {
                Part &only = item.front();
                only.width = width;
                // A button's caption wraps within its frame and the focus
                // rectangle, which do not grow with the text.
                only.height += (lines(only.id, width - Scale(8, m_.dpi)) - 1) * line_;
            }
            for (const Part &part : item)
                rowHeight = std::max(rowHeight, part.height);
        }
        int x = 0;
        for (const Item &item : row) {
            for (const Part &part : item) {
                const int y = rows.height + (rowHeight - part.height) / 2;
                rows.parts.push_back({part.id, RECT{x, y, x + part.width, y + part.height}});
                x += part.width + small_;
            }
            x += gap_ - small_;
        }
        rows.height += rowHeight + (r + 1 < starts.size() ? gap_ : 0);
    }
    return rows;
}

int GrownLayout::put(const Flowed &rows, int left, int top)
{
    for (const Placed &part : rows.parts)
        place(part.id, left + part.place.left, top + part.place.top,
              part.place.right - part.place.left, part.place.bottom - part.place.top);
    return rows.height;
}

std::vector<Item> GrownLayout::headingRow() const
{
    return {{{G::heading, m_.textWidth(G::heading), m_.headingLine}},
            {{G::exerciseLabel, m_.textWidth(G::exerciseLabel), line_},
             {G::exercise, m_.textWidth(G::exercise), m_.comboHeight}},
            button(G::predict)};
}

std::vector<Item> GrownLayout::codeRow() const
{
    return {label(G::codeLabel), button(G::editCode), button(G::restore), button(G::run)};
}

std::vector<Item> GrownLayout::moves() const
{
    return {button(G::back),
            button(G::forward),
            button(G::startOfPass),
            button(G::endOfPass),
            button(G::endOfLoop),
            {{G::passLabel, m_.textWidth(G::passLabel), line_},
             {G::passNumber, m_.passWidth, fieldHeight_},
             {G::goToPass, buttonWidth(G::goToPass), buttonHeight_}},
            button(G::copy)};
}

int GrownLayout::headingBand(int left, int top, int width)
{
    const std::vector<Item> row = headingRow();
    const std::vector<int> across = widths(row);
    const int group = across[1] + gap_ + across[2];
    int y = top;
    if (across[0] + gap_ + group <= width) {
        // On one row, as at the normal size: the heading at the left, the
        // exercise and Predict at the right.
        const int band = std::max({m_.headingLine, m_.comboHeight, buttonHeight_});
        place(G::heading, left, y + (band - m_.headingLine) / 2, width - group - gap_,
              m_.headingLine);
        const Flowed right = flow({row[1], row[2]}, group);
        put(right, left + width - group, y + (band - right.height) / 2);
        y += band + small_;
    } else {
        // The heading on lines of its own, the exercise and Predict below it.
        const int headingLines = lines(G::heading, width);
        place(G::heading, left, y, width, headingLines * m_.headingLine);
        y += headingLines * m_.headingLine + small_;
        y += put(flow({row[1], row[2]}, width), left, y) + small_;
    }
    const int stateLines = lines(G::state, width);
    place(G::state, left, y, width, stateLines * line_);
    return y + stateLines * line_ + gap_;
}

void GrownLayout::codePart(int left, int top, int width, int bottom, bool buttons)
{
    int y = top;
    if (buttons) {
        y += put(flow(codeRow(), width), left, y) + small_;
    } else {
        const int labelLines = lines(G::codeLabel, width);
        place(G::codeLabel, left, y, width, labelLines * line_);
        y += labelLines * line_ + small_;
    }
    codeLeft_ = left;
    codeTop_ = y;
    codeWidth_ = width;
    const int numbers = std::min(m_.codeLinesWidth, width / 2);
    if (numbers > 0)
        place(G::codeLines, left, y, numbers, bottom - y);
    place(G::code, left + numbers, y, width - numbers, bottom - y);
}

void GrownLayout::stepsPart(int left, int top, int width, int bottom)
{
    int currentHeight = 3 * textLine_;
    int variablesHeight = 2 * textLine_;
    const int listTop = top + line_ + small_;
    const int least = viewHeight(arrangement::stepsLines, textLine_);
    // Where the room is short, the step shown and its variables give it up
    // before the list of steps does.
    const int spare = bottom - listTop - least - 2 * small_;
    if (currentHeight + variablesHeight > spare) {
        const int shared = std::max(spare, 2 * textLine_);
        currentHeight = shared * 3 / 5;
        variablesHeight = shared - currentHeight;
    }
    const int listHeight
        = std::max(least, bottom - listTop - currentHeight - variablesHeight - 2 * small_);
    place(G::stepsLabel, left, top, width, line_);
    place(G::steps, left, listTop, width, listHeight);
    place(G::currentStep, left, listTop + listHeight + small_, width, currentHeight);
    place(G::variables, left, listTop + listHeight + currentHeight + 2 * small_, width,
          variablesHeight);
}

void GrownLayout::tablePart(int left, int top, int width, int bottom)
{
    const int labelWidth = m_.textWidth(G::loopLabel);
    const int comboLeast = arrangement::tableColumns * m_.codeCharWidth;
    int y = top;
    if (labelWidth + small_ + comboLeast <= width) {
        place(G::loopLabel, left, y + (m_.comboHeight - line_) / 2, labelWidth, line_);
        place(G::loops, left + labelWidth + small_, y, width - labelWidth - small_, m_.comboHeight);
    } else {
        const int labelLines = lines(G::loopLabel, width);
        place(G::loopLabel, left, y, width, labelLines * line_);
        y += labelLines * line_ + small_;
        place(G::loops, left, y, width, m_.comboHeight);
    }
    y += m_.comboHeight + small_;
    place(G::table, left, y, width, bottom - y);
}

// Everything but the code, in a column from `top` to `bottom` at the right
// of the code, in the order Tab goes through it, so that the keyboard moves
// down it; scrolled where it is too high for the window.
void GrownLayout::column(int top, int bottom)
{
    const int left = codeLeft_ + codeWidth_ + gap_;
    int right = m_.width - margin_;
    const int band = bottom - top;
    // While predicting, the exercise and Predict stay where the watched
    // trace has them, so that pressing Predict moves neither, where the
    // column has room for that.
    int exerciseAt = -1;
    if (m_.predicting) {
        TraceMetrics watched = m_;
        watched.predicting = false;
        GrownLayout other(watched);
        const TraceGeometry seen = other.layOut();
        exerciseAt = seen[G::exerciseLabel].top - seen.column.top + seen.columnScroll;
    }

    // Laid out from 0 down within `width`, the views `extra` higher than
    // their least; how high it all is.
    const auto stack = [&](int width, int extra) {
        int y = 0;
        const auto text = [&](G::Id id, int lineHeight) {
            const int count = lines(id, width);
            place(id, left, y, width, count * lineHeight);
            y += count * lineHeight;
        };
        const auto combo = [&](G::Id id) {
            place(id, left, y, width, m_.comboHeight);
            y += m_.comboHeight;
        };
        text(G::heading, m_.headingLine);
        y += small_;
        text(G::state, line_);
        y += gap_;
        if (m_.predicting) {
            text(G::loopLabel, line_);
            y += small_;
            combo(G::loops);
            y += gap_;
            y += put(flow({{{G::answersLabel, m_.textWidth(G::answersLabel), line_},
                            {G::answers, Scale(120, m_.dpi, zoom_), fieldHeight_}},
                           button(G::newAnswers)},
                          width),
                     left, y)
                + gap_;
            const Flowed buttons
                = flow({button(G::check), button(G::showTrace), button(G::removeRow)}, width);
            int table = tableHeight(arrangement::tableLines) + extra;
            if (exerciseAt >= 0)
                table = std::max(table, exerciseAt - y - gap_ - buttons.height - gap_);
            place(G::predicted, left, y, width, table);
            y += table + gap_;
            y += put(buttons, left, y) + gap_;
        } else {
            const int steps = viewHeight(arrangement::stepsLines, textLine_) + extra / 3;
            const int stepsTop = y;
            y += line_ + small_ + steps + small_ + 3 * textLine_ + small_ + 2 * textLine_;
            stepsPart(left, stepsTop, width, y);
            y += gap_;
            y += put(flow(moves(), width), left, y) + gap_;
            const int tableTop = y;
            y += lines(G::loopLabel, width) * line_ + small_ + m_.comboHeight + small_
                + tableHeight(arrangement::tableLines) + (extra - extra / 3);
            tablePart(left, tableTop, width, y);
            y += gap_;
            y += put(flow({button(G::editCode), button(G::restore), button(G::run)}, width), left,
                     y)
                + gap_;
        }
        text(G::exerciseLabel, line_);
        y += small_;
        combo(G::exercise);
        y += small_;
        y += put(flow({button(G::predict)}, width), left, y);
        return y;
    };

    int height = stack(right - left, 0);
    if (height > band && exerciseAt >= 0) {
        // Where the column scrolls, the keyboard goes to the answers and the
        // column with it: the table to fill in keeps its own height.
        exerciseAt = -1;
        height = stack(right - left, 0);
    }
    if (height > band && m_.scrollBarWidth > 0) {
        // The window's scroll bar takes its width from the column.
        right -= m_.scrollBarWidth;
        height = stack(right - left, 0);
    } else if (height < band) {
        height = stack(right - left, band - height);
    }
    g_.column = RECT{left, top, right, bottom};
    g_.columnHeight = height;
    g_.columnScroll = std::clamp(m_.columnScroll, 0, std::max(height - band, 0));
    // Moved down to the band, and up by how far it is scrolled.
    const int shift = top - g_.columnScroll;
    for (RECT &place : g_.places)
        if (place.left >= left && place.right > place.left)
            OffsetRect(&place, 0, shift);
}

void GrownLayout::predictionBeside(int left, int top, int width, int bottom)
{
    int y = top;
    const int labelWidth = m_.textWidth(G::loopLabel);
    if (labelWidth + small_ + arrangement::tableColumns * m_.codeCharWidth <= width) {
        place(G::loopLabel, left, y + (m_.comboHeight - line_) / 2, labelWidth, line_);
        place(G::loops, left + labelWidth + small_, y, width - labelWidth - small_, m_.comboHeight);
        y += m_.comboHeight + gap_;
    } else {
        const int labelLines = lines(G::loopLabel, width);
        place(G::loopLabel, left, y, width, labelLines * line_);
        y += labelLines * line_ + small_;
        place(G::loops, left, y, width, m_.comboHeight);
        y += m_.comboHeight + gap_;
    }
    const int newWidth = buttonWidth(G::newAnswers);
    const int answersLabel = m_.textWidth(G::answersLabel);
    const int field = width - answersLabel - small_ - gap_ - newWidth;
    if (field >= Scale(80, m_.dpi, zoom_)) {
        place(G::answersLabel, left, y + (buttonHeight_ - line_) / 2, answersLabel, line_);
        place(G::answers, left + answersLabel + small_, y + (buttonHeight_ - fieldHeight_) / 2,
              field, fieldHeight_);
        place(G::newAnswers, left + width - newWidth, y, newWidth, buttonHeight_);
        y += buttonHeight_ + gap_;
    } else {
        y += put(flow({{{G::answersLabel, answersLabel, line_},
                        {G::answers, std::min(width, Scale(120, m_.dpi, zoom_)), fieldHeight_}},
                       button(G::newAnswers)},
                      width),
                 left, y)
            + gap_;
    }
    place(G::predicted, left, y, width, bottom - y);
}

TraceGeometry GrownLayout::layOut()
{
    const int roomWidth = m_.width - 2 * margin_;
    const int roomHeight = m_.height - 2 * margin_;
    const arrangement::TraceMetrics measured{std::max(textLine_, codeLine_),
                                             m_.codeCharWidth,
                                             rowHeight_,
                                             gap_,
                                             {int(m_.viewFrame.cx), int(m_.viewFrame.cy)}};
    const std::vector<int> heading = widths(headingRow());
    const std::vector<int> code = widths(codeRow());
    const std::vector<int> moving = widths(moves());
    arranged_ = arrangement::ArrangeTrace({roomWidth, roomHeight}, measured,
                                          {heading, code, moving}, m_.step);
    g_.arrangement = arranged_.arrangement;
    g_.loopsDropped = fieldHeight_ + 12 * line_;
    g_.exerciseDropped = fieldHeight_ + 8 * line_;
    const ScreenSize codeLeast = arrangement::CodeLeast(measured);
    const int columnLeast = arrangement::columnColumns * m_.codeCharWidth + int(m_.viewFrame.cx);
    g_.leastWidth = 2 * margin_ + codeLeast.width + gap_ + columnLeast;
    g_.leastHeight = 2 * margin_ + line_ + small_ + codeLeast.height;

    const int top = margin_;
    const int bottom = m_.height - margin_;
    const int left = margin_;
    if (arranged_.arrangement == TraceArrangement::codeBeside) {
        codePart(left, top, arranged_.codeWidth, bottom, false);
        column(top, bottom);
        return g_;
    }

    int y = headingBand(left, top, roomWidth);
    // The moves, or while predicting Check and the rest, along the bottom.
    const Flowed lowest = m_.predicting
        ? flow({button(G::check), button(G::showTrace), button(G::removeRow)}, roomWidth)
        : flow(moves(), roomWidth);
    const int lowestTop = bottom - lowest.height;
    put(lowest, left, lowestTop);
    if (!m_.predicting && lowest.height == rowHeight_) {
        // On one row, Copy at the right as at the normal size.
        RECT &copy = g_[G::copy];
        OffsetRect(&copy, m_.width - margin_ - copy.right, 0);
    }
    const int middleBottom = lowestTop - gap_;

    if (m_.predicting) {
        if (arranged_.arrangement == TraceArrangement::codeAbove) {
            // The code across at its least, the table to fill in below it.
            const int codeBottom = y + lines(G::codeLabel, roomWidth) * line_ + small_
                + std::max(codeLeast.height, (middleBottom - y) / 2);
            codePart(left, y, roomWidth, codeBottom, false);
            predictionBeside(left, codeBottom + gap_, roomWidth, middleBottom);
            return g_;
        }
        const int codeWidth = std::min(arranged_.codeWidth, roomWidth - gap_ - columnLeast);
        codePart(left, y, codeWidth, middleBottom, false);
        const int right = left + codeWidth + gap_;
        predictionBeside(right, y, m_.width - margin_ - right, middleBottom);
        return g_;
    }

    switch (arranged_.arrangement) {
    case TraceArrangement::tableBelow: {
        const int tableLeast = rowHeight_ + gap_ + tableHeight(arrangement::tableLines);
        const int upper
            = std::clamp((middleBottom - y - gap_) * 11 / 20, arranged_.codeHeight,
                         std::max(arranged_.codeHeight, middleBottom - y - gap_ - tableLeast));
        codePart(left, y, arranged_.codeWidth, y + upper, true);
        const int stepsLeft = left + arranged_.codeWidth + gap_;
        stepsPart(stepsLeft, y, m_.width - margin_ - stepsLeft, y + upper);
        tablePart(left, y + upper + gap_, roomWidth, middleBottom);
        break;
    }
    case TraceArrangement::inARow: {
        codePart(left, y, arranged_.codeWidth, middleBottom, true);
        const int stepsLeft = left + arranged_.codeWidth + gap_;
        stepsPart(stepsLeft, y, arranged_.stepsWidth, middleBottom);
        const int tableLeft = stepsLeft + arranged_.stepsWidth + gap_;
        tablePart(tableLeft, y, m_.width - margin_ - tableLeft, middleBottom);
        break;
    }
    case TraceArrangement::codeAbove: {
        // The code gives the steps below it room for the step shown and its
        // variables too, where it keeps its own least.
        const int codeLeastHeight = flow(codeRow(), roomWidth).height + small_ + codeLeast.height;
        const int stepsNeed = line_ + small_ + viewHeight(arrangement::stepsLines, textLine_)
            + 3 * small_ + 5 * textLine_;
        const int codeHeight = std::clamp(middleBottom - y - gap_ - stepsNeed, codeLeastHeight,
                                          std::max(codeLeastHeight, arranged_.codeHeight));
        codePart(left, y, roomWidth, y + codeHeight, true);
        const int lowerTop = y + codeHeight + gap_;
        stepsPart(left, lowerTop, arranged_.stepsWidth, middleBottom);
        const int tableLeft = left + arranged_.stepsWidth + gap_;
        tablePart(tableLeft, lowerTop, m_.width - margin_ - tableLeft, middleBottom);
        break;
    }
    case TraceArrangement::codeBeside:
        break;
    }
    return g_;
}

} // namespace

TraceGeometry LayOutTrace(const TraceMetrics &metrics)
{
    if (metrics.step > text_size::normalStep)
        return GrownLayout(metrics).layOut();
    return layOutNormal(metrics);
}

} // namespace tarvelo::win32
