// The loop trace's bookkeeping of the loops that run: each step recorded
// with the passes it is in, the runs of the loops, a trace table row as each
// pass begins, and the passes of a long run left out. What the steps say is
// worked out in loop_trace.cpp.
#include "loop_trace.h"

#include "translation.h"

#include <algorithm>

namespace tarvelo {

namespace {

using Kind = CodeStatement::Kind;

} // namespace

TraceStep &LoopTrace::record(TraceStep::Kind kind, int statement, std::string text, int line)
{
    if (statement >= 0)
        enterLoopsAt(statement);
    TraceStep step;
    step.kind = kind;
    step.line = line != 0 ? line
        : statement >= 0  ? code_.Statements()[std::size_t(statement)].firstLine
                          : 0;
    step.text = std::move(text);
    step.values = values_;
    step.depth = int(std::min(runs_.size(), step.passes.size()));
    for (std::size_t i = 0; i < std::size_t(step.depth); ++i)
        step.passes[i] = {runs_[i].id, runs_[i].pass};
    if (!runs_.empty())
        step.table = int(runs_.back().table);
    steps_.push_back(std::move(step));
    return steps_.back();
}

void LoopTrace::enterLoopsAt(int statement)
{
    // A loop left other than through its test (a return inside it) has ended.
    while (!runs_.empty()
           && (statement < runs_.back().head || statement > code_.LoopEnd(runs_.back().head)))
        endInnermostRun();
    // A do loop starts with the first step inside it.
    const auto &statements = code_.Statements();
    for (int head = 0; head < statement; ++head) {
        if (statements[std::size_t(head)].kind != Kind::doHead || statement > code_.LoopEnd(head))
            continue;
        if (std::any_of(runs_.begin(), runs_.end(), [&](const Run &r) { return r.head == head; }))
            continue;
        startRun(head);
        startPass(runs_.back());
    }
}

TraceTable &LoopTrace::tableFor(int head)
{
    const int line = code_.Statements()[std::size_t(head)].firstLine;
    return *std::find_if(tables_.begin(), tables_.end(),
                         [&](const TraceTable &t) { return t.line == line; });
}

void LoopTrace::endInnermostRun()
{
    trimTail(runs_.back(), keptPasses);
    // A variable declared in a for loop's head ends with the loop.
    const CodeStatement &head = code_.Statements()[std::size_t(runs_.back().head)];
    if (head.kind == Kind::forHead && !head.target.empty())
        change(head.target, {});
    runs_.pop_back();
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

void LoopTrace::startRun(int head)
{
    const std::size_t table = std::size_t(&tableFor(head) - tables_.data());
    runs_.push_back(Run{.head = head, .id = nextRun_++, .pass = 0, .table = table});
}

std::vector<std::string> LoopTrace::rowValues(const TraceTable &table) const
{
    std::vector<std::string> values;
    for (const std::size_t column : columns_[std::size_t(&table - tables_.data())])
        values.push_back(column < values_.size() ? values_[column] : std::string());
    return values;
}

void LoopTrace::startPass(Run &run)
{
    ++run.pass;
    if (run.pass > keptPasses) {
        if (run.tailPasses.empty() && !run.leftOutStep)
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
    TraceTable &table = tables_[run.table];
    table.rows.push_back(
        TraceRow{.pass = label, .values = rowValues(table), .firstStep = steps_.size()});
}

void LoopTrace::trimTail(Run &run, std::size_t keep)
{
    if (run.tailPasses.size() <= keep)
        return;
    const std::size_t dropped = run.tailPasses.size() - keep;
    const std::size_t from = run.tailPasses.front();
    const std::size_t to = run.tailPasses[dropped];
    const int firstDropped = run.firstTailPass;
    const int lastDropped = firstDropped + int(dropped) - 1;
    run.firstTailPass = lastDropped + 1;

    // One step stands for the passes left out, just before the ones kept.
    TraceStep marker;
    std::size_t markerAt = from;
    if (run.leftOutStep) {
        markerAt = *run.leftOutStep;
        marker = steps_[markerAt];
    } else {
        marker = steps_[from];
        marker.kind = TraceStep::Kind::leftOut;
        marker.line = code_.Statements()[std::size_t(run.head)].firstLine;
        marker.firstLeftOut = firstDropped;
        marker.leftOutSteps = 0;
    }
    marker.lastLeftOut = lastDropped;
    marker.leftOutSteps += to - from;
    marker.values = steps_[to - 1].values;
    const int passes = marker.lastLeftOut - marker.firstLeftOut + 1;
    // TRANSLATORS: the step that stands for passes of a long loop not shown:
    // {0} and {1} are the first and last pass left out, {2} how many passes
    // that is, {3} how many steps.
    marker.text
        = FormatText(Translate("Passes {0} to {1} left out: {2} passes, {3} steps"),
                     {std::to_string(marker.firstLeftOut), std::to_string(marker.lastLeftOut),
                      std::to_string(passes), std::to_string(marker.leftOutSteps)});

    steps_.erase(steps_.begin() + std::ptrdiff_t(from), steps_.begin() + std::ptrdiff_t(to));
    std::size_t removed = to - from;
    if (run.leftOutStep) {
        steps_[markerAt] = marker;
    } else {
        steps_.insert(steps_.begin() + std::ptrdiff_t(from), marker);
        --removed;
        run.leftOutStep = from;
    }

    // Rows follow their steps: the loop's own dropped rows become one row,
    // those of loops inside it go.
    // In place: the one row that stands for the passes left out takes the
    // place of the first row it stands for.
    for (std::size_t t = 0; t < tables_.size(); ++t) {
        std::vector<TraceRow> &rows = tables_[t].rows;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            TraceRow &row = rows[i];
            if (row.firstStep >= from && row.firstStep < to) {
                if (t == run.table && markerAt == from && (kept == 0 || !rows[kept - 1].leftOut)) {
                    TraceRow leftOut;
                    leftOut.values.resize(tables_[t].variables.size());
                    leftOut.firstStep = from;
                    leftOut.leftOut = true;
                    rows[kept++] = std::move(leftOut);
                }
                continue;
            }
            if (row.firstStep >= to)
                row.firstStep -= removed;
            if (kept != i)
                rows[kept] = std::move(row);
            ++kept;
        }
        rows.erase(rows.begin() + std::ptrdiff_t(kept), rows.end());
    }
    for (TraceRow &row : tables_[run.table].rows) {
        if (row.leftOut && row.firstStep == markerAt) {
            row.pass
                = std::to_string(marker.firstLeftOut) + "-" + std::to_string(marker.lastLeftOut);
            // TRANSLATORS: a trace table's Printed cell for a row that stands
            // for passes left out: {0} is how many.
            row.printed = FormatText(Translate("{0} passes left out"), {std::to_string(passes)});
        }
    }

    const auto pendingFrom = std::lower_bound(
        pending_.begin(), pending_.end(), from,
        [](const PendingTest &test, std::size_t step) { return test.step < step; });
    const auto pendingTo = std::lower_bound(
        pendingFrom, pending_.end(), to,
        [](const PendingTest &test, std::size_t step) { return test.step < step; });
    for (auto test = pendingTo; test != pending_.end(); ++test)
        test->step -= removed;
    pending_.erase(pendingFrom, pendingTo);

    run.tailPasses.erase(run.tailPasses.begin(), run.tailPasses.begin() + std::ptrdiff_t(dropped));
    for (std::size_t &start : run.tailPasses)
        start -= removed;
    for (Run &other : runs_) {
        if (&other == &run)
            continue;
        for (std::size_t &start : other.tailPasses)
            if (start >= to)
                start -= removed;
        if (other.leftOutStep && *other.leftOutStep >= to)
            *other.leftOutStep -= removed;
    }
}

} // namespace tarvelo
