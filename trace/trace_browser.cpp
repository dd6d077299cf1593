#include "trace_browser.h"

#include "number_text.h"
#include "trace_text.h"
#include "traced_run.h"

#include <algorithm>
#include <charconv>

namespace tarvelo {

namespace {

bool samePass(const TraceStep &a, const TraceStep &b, int depth)
{
    if (a.depth < depth || b.depth < depth)
        return false;
    const auto &pa = a.passes[std::size_t(depth - 1)];
    const auto &pb = b.passes[std::size_t(depth - 1)];
    const bool aLeftOut = a.kind == TraceStep::Kind::leftOut && a.depth == depth;
    const bool bLeftOut = b.kind == TraceStep::Kind::leftOut && b.depth == depth;
    return pa.run == pb.run && pa.pass == pb.pass && aLeftOut == bLeftOut;
}

bool sameRun(const TraceStep &a, int run, int depth)
{
    return a.depth >= depth && a.passes[std::size_t(depth - 1)].run == run;
}

std::size_t firstOfPass(const std::vector<TraceStep> &steps, std::size_t step, int depth)
{
    std::size_t first = step;
    while (first > 0 && samePass(steps[first - 1], steps[step], depth))
        --first;
    return first;
}

std::size_t lastOfPass(const std::vector<TraceStep> &steps, std::size_t step, int depth)
{
    std::size_t last = step;
    while (last + 1 < steps.size() && samePass(steps[last + 1], steps[step], depth))
        ++last;
    return last;
}

} // namespace

std::size_t StartOfPass(const LoopTrace &trace, std::size_t step)
{
    const std::vector<TraceStep> &steps = trace.Steps();
    if (steps.empty())
        return 0;
    step = std::min(step, steps.size() - 1);
    const int depth = steps[step].depth;
    if (depth == 0)
        return step;
    const std::size_t start = firstOfPass(steps, step, depth);
    if (start != step || step == 0
        || !sameRun(steps[step - 1], steps[step].passes[std::size_t(depth - 1)].run, depth))
        return start;
    // Already at the start: the start of the pass before.
    return firstOfPass(steps, step - 1, depth);
}

std::size_t EndOfPass(const LoopTrace &trace, std::size_t step)
{
    const std::vector<TraceStep> &steps = trace.Steps();
    if (steps.empty())
        return 0;
    step = std::min(step, steps.size() - 1);
    const int depth = steps[step].depth;
    if (depth == 0)
        return step;
    const std::size_t end = lastOfPass(steps, step, depth);
    if (end != step || step + 1 == steps.size()
        || !sameRun(steps[step + 1], steps[step].passes[std::size_t(depth - 1)].run, depth))
        return end;
    // Already at the end: the end of the pass after.
    return lastOfPass(steps, step + 1, depth);
}

std::size_t EndOfLoop(const LoopTrace &trace, std::size_t step)
{
    const std::vector<TraceStep> &steps = trace.Steps();
    if (steps.empty())
        return 0;
    step = std::min(step, steps.size() - 1);
    int depth = steps[step].depth;
    if (depth == 0) {
        // Not in a loop: the end of the next one.
        std::size_t next = step;
        while (next < steps.size() && steps[next].depth == 0)
            ++next;
        if (next == steps.size())
            return step;
        step = next;
        depth = 1;
    }
    const int run = steps[step].passes[std::size_t(depth - 1)].run;
    std::size_t end = step;
    while (end + 1 < steps.size() && sameRun(steps[end + 1], run, depth))
        ++end;
    return end;
}

std::optional<std::size_t> FindPass(const LoopTrace &trace, std::string_view label)
{
    const std::vector<TraceStep> &steps = trace.Steps();
    label = WithoutBlanksAround(label);
    std::vector<int> numbers;
    while (!label.empty()) {
        const auto dot = label.find('.');
        const std::string_view part = label.substr(0, dot);
        int number = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
        if (error != std::errc() || end != part.data() + part.size() || number < 1)
            return std::nullopt;
        numbers.push_back(number);
        label.remove_prefix(dot == std::string_view::npos ? label.size() : dot + 1);
    }
    if (numbers.empty())
        return std::nullopt;
    const int depth = int(numbers.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const TraceStep &s = steps[i];
        // Passes left out stand also for the passes of loops inside them.
        const bool leftOut = s.kind == TraceStep::Kind::leftOut;
        if (s.depth < depth && !(leftOut && s.depth > 0))
            continue;
        bool matches = true;
        for (int d = 0; d < std::min(depth, s.depth) && matches; ++d) {
            const int number = numbers[std::size_t(d)];
            matches = leftOut && d == s.depth - 1
                ? number >= s.firstLeftOut && number <= s.lastLeftOut
                : number == s.passes[std::size_t(d)].pass;
        }
        if (matches)
            return i;
    }
    return std::nullopt;
}

const TraceStep *TraceBrowser::ShownStep() const
{
    return trace_ && step_ ? &trace_->Steps()[*step_] : nullptr;
}

int TraceBrowser::MarkedLine() const
{
    const TraceStep *shown = ShownStep();
    return shown != nullptr ? shown->line : 0;
}

int TraceBrowser::Row() const
{
    if (!trace_ || !step_ || table_ < 0)
        return -1;
    const TraceStep &shown = trace_->Steps()[*step_];
    return shown.table == table_ ? trace_text::RowOf(trace_->Tables()[std::size_t(table_)], *step_)
                                 : -1;
}

void TraceBrowser::Run(Exercise exercise, Dialogue &dialogue, bool recording)
{
    if (!recording || CodeOf(exercise) == nullptr) {
        edits_.Run(exercise, dialogue);
        return;
    }
    exercise_ = exercise;
    changedRun_ = edits_.Changed(exercise);
    std::shared_ptr<const ExerciseCode> code = edits_.Code(exercise);
    trace_ = std::make_unique<LoopTrace>(*code);
    code_ = std::move(code); // after the trace that was made from the code before
    // Brought up to date as each prompt or message opens, and at the end:
    // while one is open the window can be read.
    trace_->OnPause([this] { traceChanged(); });
    traceChanged();
    edits_.Run(exercise, dialogue, trace_.get());
}

std::string TraceBrowser::Heading() const
{
    return trace_text::Heading(trace_.get(), changedRun_);
}

void TraceBrowser::SetEditing(bool editing)
{
    editing_ = editing && exercise_ != nullptr;
}

std::string TraceBrowser::CodeText() const
{
    return exercise_ != nullptr ? edits_.Text(exercise_) : std::string();
}

void TraceBrowser::CodeChanged(std::string_view text)
{
    if (exercise_ == nullptr)
        return;
    edits_.Change(exercise_, text);
    showState();
}

void TraceBrowser::Restore()
{
    if (exercise_ == nullptr)
        return;
    edits_.Restore(exercise_);
    showState();
}

void TraceBrowser::traceChanged()
{
    // Follow the run: the step shown is the latest.
    step_.reset();
    if (trace_ && !trace_->Steps().empty())
        step_ = trace_->Steps().size() - 1;
    const int tables = trace_ ? int(trace_->Tables().size()) : 0;
    table_ = tables == 0 ? -1 : std::clamp(table_, 0, tables - 1);
    if (const TraceStep *shown = ShownStep(); shown != nullptr && shown->table >= 0)
        table_ = shown->table;
    showState();
    if (onTraceChanged_)
        onTraceChanged_();
}

void TraceBrowser::showState()
{
    // Changed code that cannot run says why until it is mended or restored.
    const std::optional<CodeError> error
        = exercise_ != nullptr ? edits_.Error(exercise_) : std::nullopt;
    status_ = error ? error->Text() : trace_text::State(trace_.get());
}

bool TraceBrowser::ShowStep(std::size_t step)
{
    if (!trace_ || step >= trace_->Steps().size() || step_ == step)
        return false;
    step_ = step;
    // The table of the loop this step is in.
    if (const int table = trace_->Steps()[step].table; table >= 0)
        table_ = table;
    return true;
}

bool TraceBrowser::Go(Move move)
{
    if (!trace_ || trace_->Steps().empty())
        return false;
    const std::size_t from = step_.value_or(0);
    std::size_t to = from;
    switch (move) {
    case Move::back:
        to = from == 0 ? 0 : from - 1;
        break;
    case Move::forward:
        to = std::min(from + 1, trace_->Steps().size() - 1);
        break;
    case Move::startOfPass:
        to = StartOfPass(*trace_, from);
        break;
    case Move::endOfPass:
        to = EndOfPass(*trace_, from);
        break;
    case Move::endOfLoop:
        to = EndOfLoop(*trace_, from);
        break;
    }
    return ShowStep(to);
}

bool TraceBrowser::ShowRow(int row)
{
    if (!trace_ || table_ < 0)
        return false;
    const TraceTable &shown = trace_->Tables()[std::size_t(table_)];
    if (row < 0 || std::size_t(row) >= shown.rows.size())
        return false;
    return ShowStep(shown.rows[std::size_t(row)].firstStep);
}

bool TraceBrowser::GoToPass(std::string_view typed)
{
    if (!trace_)
        return false;
    const std::optional<std::size_t> step = FindPass(*trace_, typed);
    if (!step) {
        status_ = trace_text::NoSuchPass(typed);
        return false;
    }
    // After a pass that was not there, the run's state again.
    showState();
    ShowStep(*step);
    return true;
}

void TraceBrowser::ChooseTable(int table)
{
    const int tables = trace_ ? int(trace_->Tables().size()) : 0;
    table_ = table >= 0 && table < tables ? table : -1;
}

std::string TraceBrowser::TextToCopy() const
{
    return trace_ ? trace_text::Text(*trace_) : std::string();
}

void TraceBrowser::Copied(bool done)
{
    if (done)
        showState();
    else
        status_ = std::string(trace_text::clipboardBusy);
}

} // namespace tarvelo
