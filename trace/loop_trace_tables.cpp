// The loop trace's bookkeeping of the loops that run: each step recorded
// with the passes it is in and what it changed, the runs of the loops, a
// trace table row as each pass begins, and the passes of a long run left out.
// What the run reports is taken in loop_trace.cpp.
#include "loop_trace.h"

#include <algorithm>

namespace tarvelo {

TraceStep &LoopTrace::record(TraceStep::Kind kind, int statement, int line)
{
    const bool last = kind == TraceStep::Kind::end || kind == TraceStep::Kind::failure;
    if (full_ || (steps_.size() >= mostSteps && !last)) {
        if (!full_) {
            // One step stands for the rest; the values that change meanwhile
            // are gathered for the last.
            full_ = true;
            unkeptChanged_.assign(values_.size(), false);
            TraceStep &unkept = steps_.emplace_back();
            unkept.kind = TraceStep::Kind::unkept;
            unkept.line = line != 0 ? line : statement >= 0 ? this->statement(statement).line : 0;
            unkept.statement = statement;
            unkept.code = &code_;
            firstChange_.push_back(changeMark_);
            changeMark_ = changes_.size();
        }
        if (!last) {
            steps_.back().leftOutSteps = ++unkeptSteps_;
            scratch_ = TraceStep{};
            return scratch_;
        }
        // The last step keeps each value the steps not kept left behind.
        for (std::size_t v = 0; v < unkeptChanged_.size(); ++v)
            if (unkeptChanged_[v])
                changes_.push_back({int(v), values_[v]});
        full_ = false;
    }
    TraceStep &step = steps_.emplace_back();
    step.kind = kind;
    step.line = line != 0 ? line : statement >= 0 ? this->statement(statement).line : 0;
    step.statement = statement;
    step.code = &code_;
    step.depth = int(runs_.size());
    for (const Run &run : runs_)
        step.passes.push_back({run.id, run.pass});
    if (!runs_.empty())
        step.table = runs_.back().loop;
    firstChange_.push_back(changeMark_);
    changeMark_ = changes_.size();
    if (last && unkeptSteps_ > 0)
        full_ = true; // nothing more is kept after the end
    return step;
}

// The label of the row for the test that ends the innermost loop: "end", or
// "2.end" inside pass 2 of an outer loop.
std::string LoopTrace::endLabel(std::size_t outerRuns) const
{
    std::string label;
    for (std::size_t i = 0; i < outerRuns; ++i)
        label += std::to_string(runs_[i].pass) + ".";
    return label + "end";
}

void LoopTrace::startRun(int loop)
{
    runs_.push_back(Run{.loop = loop, .id = nextRun_++, .pass = 0});
}

void LoopTrace::endInnermostRun()
{
    trimTail(runs_.back(), keptPasses);
    runs_.pop_back();
}

std::vector<std::string> LoopTrace::rowValues(const TraceTable &table) const
{
    const CodeLoop &loop = code_.Loops()[std::size_t(&table - tables_.data())];
    std::vector<std::string> values;
    values.reserve(loop.columns.size());
    for (const int column : loop.columns)
        values.push_back(values_[std::size_t(column)]);
    return values;
}

void LoopTrace::startPass(Run &run)
{
    ++run.pass;
    if (full_)
        return;
    if (run.pass > keptPasses) {
        if (run.tailPasses.empty() && run.leftOutStep < 0)
            run.firstTailPass = run.pass;
        run.tailPasses.push_back(steps_.size());
        if (int(run.tailPasses.size()) > 2 * keptPasses)
            trimTail(run, keptPasses);
    }
    std::string label;
    for (const Run &r : runs_) {
        if (!label.empty())
            label += '.';
        label += std::to_string(r.pass);
        if (&r == &run)
            break;
    }
    TraceTable &table = tables_[std::size_t(run.loop)];
    table.rows.push_back(
        TraceRow{.pass = label, .values = rowValues(table), .firstStep = steps_.size()});
}

void LoopTrace::trimTail(Run &run, std::size_t keep)
{
    if (run.tailPasses.size() <= keep || full_)
        return;
    const std::size_t dropped = run.tailPasses.size() - keep;
    const std::size_t from = run.tailPasses.front();
    const std::size_t to = run.tailPasses[dropped];
    const int firstDropped = run.firstTailPass;
    const int lastDropped = firstDropped + int(dropped) - 1;
    run.firstTailPass = lastDropped + 1;
    const bool marked = run.leftOutStep >= 0;
    const std::size_t markerAt = marked ? std::size_t(run.leftOutStep) : from;

    // One step stands for the passes left out, just before the ones kept.
    TraceStep marker;
    if (marked) {
        marker = std::move(steps_[markerAt]);
    } else {
        const CodeLoop &loop = code_.Loops()[std::size_t(run.loop)];
        marker = steps_[from];
        // In this loop's passes, not in those of a loop inside it that the
        // first pass left out begins with.
        const std::size_t depth = std::size_t(&run - runs_.data()) + 1;
        marker.passes.resize(depth);
        marker.depth = int(depth);
        marker.table = run.loop;
        marker.kind = TraceStep::Kind::leftOut;
        marker.line = loop.line;
        marker.statement = loop.statement;
        marker.firstLeftOut = firstDropped;
        marker.leftOutSteps = 0;
        marker.values.clear();
        marker.text.clear();
        marker.variable = -1;
    }
    marker.lastLeftOut = lastDropped;
    marker.leftOutSteps += to - from;

    // What the steps left out changed: the last value of each variable.
    const std::size_t changesFrom = firstChange_[markerAt];
    const std::size_t changesTo = to < steps_.size() ? firstChange_[to] : changeMark_;
    std::vector<Change> kept;
    if (lastChange_.size() != values_.size())
        lastChange_.assign(values_.size(), -1);
    for (std::size_t i = changesTo; i-- > changesFrom;) {
        const std::size_t v = std::size_t(changes_[i].variable);
        if (lastChange_[v] == int(from))
            continue;
        lastChange_[v] = int(from);
        kept.push_back(std::move(changes_[i]));
    }
    for (const Change &c : kept)
        lastChange_[std::size_t(c.variable)] = -1;
    std::reverse(kept.begin(), kept.end());
    const std::size_t fewer = (changesTo - changesFrom) - kept.size();
    std::move(kept.begin(), kept.end(), changes_.begin() + std::ptrdiff_t(changesFrom));
    changes_.erase(changes_.begin() + std::ptrdiff_t(changesFrom + kept.size()),
                   changes_.begin() + std::ptrdiff_t(changesTo));
    for (std::size_t i = to; i < firstChange_.size(); ++i)
        firstChange_[i] -= fewer;
    changeMark_ -= fewer;

    steps_.erase(steps_.begin() + std::ptrdiff_t(from), steps_.begin() + std::ptrdiff_t(to));
    firstChange_.erase(firstChange_.begin() + std::ptrdiff_t(from),
                       firstChange_.begin() + std::ptrdiff_t(to));
    std::size_t removed = to - from;
    if (marked) {
        steps_[markerAt] = std::move(marker);
    } else {
        steps_.insert(steps_.begin() + std::ptrdiff_t(from), std::move(marker));
        firstChange_.insert(firstChange_.begin() + std::ptrdiff_t(from), changesFrom);
        --removed;
        run.leftOutStep = std::ptrdiff_t(from);
    }

    // Rows follow their steps: the loop's own dropped rows become one row,
    // those of loops inside it go. In place: the one row that stands for
    // the passes left out takes the place of the first row it stands for.
    const std::size_t table = std::size_t(run.loop);
    for (std::size_t t = 0; t < tables_.size(); ++t) {
        std::vector<TraceRow> &rows = tables_[t].rows;
        std::size_t keptRows = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            TraceRow &row = rows[i];
            if (row.firstStep >= from && row.firstStep < to) {
                if (t == table && markerAt == from
                    && (keptRows == 0 || !rows[keptRows - 1].leftOut)) {
                    TraceRow leftOut;
                    leftOut.values.resize(tables_[t].variables.size());
                    leftOut.firstStep = from;
                    leftOut.leftOut = true;
                    rows[keptRows++] = std::move(leftOut);
                }
                continue;
            }
            if (row.firstStep >= to)
                row.firstStep -= removed;
            if (keptRows != i)
                rows[keptRows] = std::move(row);
            ++keptRows;
        }
        rows.erase(rows.begin() + std::ptrdiff_t(keptRows), rows.end());
    }
    const TraceStep &shown = steps_[markerAt];
    for (TraceRow &row : tables_[table].rows) {
        if (row.leftOut && row.firstStep == markerAt) {
            row.pass = std::to_string(shown.firstLeftOut) + "-" + std::to_string(shown.lastLeftOut);
            row.leftOutPasses = shown.lastLeftOut - shown.firstLeftOut + 1;
        }
    }

    run.tailPasses.erase(run.tailPasses.begin(), run.tailPasses.begin() + std::ptrdiff_t(dropped));
    for (std::size_t &start : run.tailPasses)
        start -= removed;
    for (Run &other : runs_) {
        if (&other == &run)
            continue;
        for (std::size_t &start : other.tailPasses)
            if (start >= to)
                start -= removed;
        if (other.leftOutStep >= std::ptrdiff_t(to))
            other.leftOutStep -= std::ptrdiff_t(removed);
    }
}

} // namespace tarvelo
