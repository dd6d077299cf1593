/*
 * Moves a reader through a recorded run step by step, pass by pass or loop by loop, and decides
 * which step, code and table row go with the current position. The free functions turn one step
 * index into another by scanning neighbouring steps; the browser methods check that index, store
 * it and choose the matching table. The session owns the trace, and its change callback puts the
 * browser back on the last step. Methods that change something report what to redraw, as a Redraw
 * or as a bool that is true when the step moved.
 */
#include "trace_browser.h"

#include "number_text.h"
#include "trace_text.h"

#include <algorithm>
#include <charconv>

namespace tarvelo {

namespace {

// Compares two steps at one loop level, counted from 1, so level 1 is passes[0]. Deeper steps pass
// the depth check too, which keeps the steps of an inner loop inside the outer pass around them.
bool samePass(const TraceStep &a, const TraceStep &b, int depth)
{
    if (a.depth < depth || b.depth < depth)
        return false;
    const auto &pa = a.passes[std::size_t(depth - 1)];
    const auto &pb = b.passes[std::size_t(depth - 1)];
    // A step standing for left-out passes forms a group of its own, even if its run and pass
    // number equal a neighbour's.
    const bool aLeftOut = a.kind == TraceStep::Kind::leftOut && a.depth == depth;
    const bool bLeftOut = b.kind == TraceStep::Kind::leftOut && b.depth == depth;
    return pa.run == pb.run && pa.pass == pb.pass && aLeftOut == bLeftOut;
}

// A run number tells one execution of a loop from the next, so pass 1 of a loop started again is
// not taken for the earlier pass 1.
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

// With four steps in passes 1, 1, 2, 2 of one run, step 3 goes to 2, and step 2, already a start,
// goes to 0. The first pass of a run has no earlier pass to go to, so its start stays put. Outside
// loops the step is returned unchanged.
std::size_t StartOfPass(const LoopTrace &trace, std::size_t step)
{
    const std::vector<TraceStep> &steps = trace.Steps();
    if (steps.empty())
        return 0;
    // The empty check has to come first, as size() - 1 would wrap round on an empty trace.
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

// Mirror of StartOfPass: with passes 1, 1, 2, 2, step 0 goes to 1, and step 1 goes to 3.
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
        // Level 1 even if the step found is deeper, so the scan below covers the whole outermost
        // loop.
        depth = 1;
    }
    const int run = steps[step].passes[std::size_t(depth - 1)].run;
    std::size_t end = step;
    while (end + 1 < steps.size() && sameRun(steps[end + 1], run, depth))
        ++end;
    return end;
}

// Reads a label such as "2.3" as pass 2 of the outer loop and pass 3 of the loop inside it, and
// returns the first step that fits. Runs are not compared, so if several loops have such a pass,
// the earliest in the trace wins.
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
        // The whole part must be a number from 1 up: "2x", "0", an empty part or a number too
        // large for int gives no result.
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
        // A left-out step may be shallower than the label, so just the shared levels are compared.
        // If it stands for passes 4 to 9 at level 1, "5.2" matches it, because 5 lies in that
        // range and level 2 has nothing to compare.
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

// The pointer leads into the session's trace, so it should not be kept across a trace change.
const TraceStep *TraceBrowser::ShownStep() const
{
    return Trace() != nullptr && step_ ? &Trace()->Steps()[*step_] : nullptr;
}

int TraceBrowser::MarkedLine() const
{
    const TraceStep *shown = ShownStep();
    return shown != nullptr ? shown->line : 0;
}

// Gives -1 when the step belongs to another table than the chosen one, so no row is picked out
// there.
int TraceBrowser::Row() const
{
    const LoopTrace *trace = Trace();
    if (trace == nullptr || !step_ || table_ < 0)
        return -1;
    const TraceStep &shown = trace->Steps()[*step_];
    return shown.table == table_ ? trace_text::RowOf(trace->Tables()[std::size_t(table_)], *step_)
                                 : -1;
}

TraceBrowser::TraceBrowser(CodeSession &session) : session_(session)
{
    // The callback captures this, so the destructor must clear it, and the session has to outlive
    // the browser.
    session_.OnTraceChanged([this] { traceChanged(); });
    // A session that recorded before this browser was made.
    followLatestStep();
    showRunState();
}

TraceBrowser::~TraceBrowser()
{
    session_.OnTraceChanged(nullptr);
}

std::string TraceBrowser::Heading() const
{
    return trace_text::Heading(Trace(), session_.TraceOfChangedCode());
}

void TraceBrowser::SetEditingCode(bool editing)
{
    editing_ = editing && CanEdit();
}

bool TraceBrowser::CanRestore() const
{
    return CanEdit() && session_.Changed(session_.ShownExercise());
}

// Leaves the source flag unset, unlike Restore, because the text came in from outside and is not
// being replaced here.
TraceBrowser::Redraw TraceBrowser::CodeChanged(std::string_view text)
{
    if (!CanEdit())
        return {};
    session_.ChangeShown(text);
    showRunState();
    return {.state = true, .buttons = true};
}

TraceBrowser::Redraw TraceBrowser::Restore()
{
    if (!CanEdit())
        return {};
    session_.RestoreShown();
    showRunState();
    return {.state = true, .source = editing_, .buttons = true};
}

TraceBrowser::CodeShown TraceBrowser::CodeViewShows() const
{
    if (editing_)
        return CodeShown::source;
    if (Trace() == nullptr)
        return CodeShown::nothing;
    return step_ ? CodeShown::markedCode : CodeShown::unmarkedCode;
}

std::string TraceBrowser::CodeViewText() const
{
    const CodeShown shown = CodeViewShows();
    if (shown == CodeShown::nothing)
        return {};
    if (shown == CodeShown::source)
        return CodeText();
    std::string text;
    for (const std::string &line :
         trace_text::MarkedCode(*Trace(), shown == CodeShown::markedCode ? MarkedLine() : 0)) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

bool TraceBrowser::SourceMustBeReplaced(std::string_view shown) const
{
    // WithLf is applied to the view's text first, so a difference in line ends alone does not
    // force a replacement.
    return editing_ && WithLf(shown) != CodeText();
}

void TraceBrowser::traceChanged()
{
    followLatestStep();
    showRunState();
    if (onTraceChanged_)
        onTraceChanged_();
}

// The old index may lie outside the new trace, so the step is reset before it is set to the last
// one.
void TraceBrowser::followLatestStep()
{
    const LoopTrace *trace = Trace();
    step_.reset();
    if (trace != nullptr && !trace->Steps().empty())
        step_ = trace->Steps().size() - 1;
    const int tables = trace != nullptr ? int(trace->Tables().size()) : 0;
    // Without tables the clamp would get an upper bound below its lower one, hence the separate
    // case. With two tables, an old choice of 3 becomes 1 and -1 becomes 0; the table of the step
    // shown then takes precedence.
    table_ = tables == 0 ? -1 : std::clamp(table_, 0, tables - 1);
    if (const TraceStep *shown = ShownStep(); shown != nullptr && shown->table >= 0)
        table_ = shown->table;
}

void TraceBrowser::showRunState()
{
    // Changed code that cannot run says why until it is mended or restored.
    const std::optional<CodeError> error = session_.ShownError();
    state_ = error ? error->Text() : trace_text::State(Trace());
}

// False means nothing moved: no trace, an index past the end, or the step already shown. A step
// without a table leaves the chosen table as it was.
bool TraceBrowser::ShowStep(std::size_t step)
{
    if (Trace() == nullptr || step >= Trace()->Steps().size() || step_ == step)
        return false;
    step_ = step;
    // The table of the loop this step is in.
    if (const int table = Trace()->Steps()[step].table; table >= 0)
        table_ = table;
    return true;
}

bool TraceBrowser::Go(Move move)
{
    if (Trace() == nullptr || Trace()->Steps().empty())
        return false;
    const std::size_t from = step_.value_or(0);
    std::size_t to = from;
    switch (move) {
    case Move::back:
        to = from == 0 ? 0 : from - 1;
        break;
    case Move::forward:
        to = std::min(from + 1, Trace()->Steps().size() - 1);
        break;
    case Move::startOfPass:
        to = StartOfPass(*Trace(), from);
        break;
    case Move::endOfPass:
        to = EndOfPass(*Trace(), from);
        break;
    case Move::endOfLoop:
        to = EndOfLoop(*Trace(), from);
        break;
    }
    // A move that has nowhere to go yields the same index, which ShowStep reports as false.
    return ShowStep(to);
}

bool TraceBrowser::ShowRow(int row)
{
    if (Trace() == nullptr || table_ < 0)
        return false;
    const TraceTable &shown = Trace()->Tables()[std::size_t(table_)];
    if (row < 0 || std::size_t(row) >= shown.rows.size())
        return false;
    return ShowStep(shown.rows[std::size_t(row)].firstStep);
}

TraceBrowser::Redraw TraceBrowser::GoToPass(std::string_view typed)
{
    if (Trace() == nullptr)
        return {};
    const std::optional<std::size_t> step = FindPass(*Trace(), typed);
    if (!step) {
        // The message takes the place of the run state, while the step and table stay as they
        // were.
        state_ = trace_text::NoSuchPass(typed);
        return {.state = true};
    }
    // After a pass that was not there, the run's state again. Found, whether
    // or not it is the step already shown: back to the steps.
    showRunState();
    ShowStep(*step);
    return {.state = true, .step = true, .focusSteps = true};
}

// Any index out of range means no table, stored as -1, which Row and ShowRow check before
// indexing. The current step does not change.
void TraceBrowser::ChooseTable(int table)
{
    const int tables = Trace() != nullptr ? int(Trace()->Tables().size()) : 0;
    table_ = table >= 0 && table < tables ? table : -1;
}

std::string TraceBrowser::TextToCopy() const
{
    return Trace() != nullptr ? trace_text::Text(*Trace()) : std::string();
}

void TraceBrowser::Copied(bool done)
{
    if (done)
        showRunState();
    else
        state_ = std::string(trace_text::clipboardBusy);
}

} // namespace tarvelo
