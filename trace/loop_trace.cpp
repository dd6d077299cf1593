/*
 * Turns the reports of a running exercise into steps, rows of the loops' trace tables and a log of
 * variable changes. Began and Testing note the current statement and line, which the dialogue's
 * reports then use for their own steps. Testing and Tested open runs and passes on the stack
 * runs_, and LoopEnded, Raised or Ended close them, so a step gets the passes open when it is
 * recorded. A change is logged before the step it belongs to, because record hands the new step
 * whatever was logged since the last one. Once the trace is full, the values are still followed,
 * but steps go to a scratch object and rows stay as they are.
 */
#include "loop_trace.h"

#include "decimal_text.h"
#include "joined.h"
#include "number_text.h"
#include "plain_text.h"

#include <algorithm>

namespace tarvelo {

namespace {

using interpreter::Kind;
using interpreter::Value;

} // namespace

// A value of kind none gives "", which is also how the trace writes a variable that has no value.
// An empty text still shows its two quotes, so the two can be told apart.
std::string TraceValueText(const Value &value)
{
    switch (value.kind) {
    case Value::Kind::whole:
        return DecimalText(value.whole);
    case Value::Kind::real:
        return DecimalText(value.real);
    case Value::Kind::truth:
        return value.truth ? "true" : "false";
    case Value::Kind::text: {
        // Built up rather than with "\"" + ..., for which GCC 12 gives a
        // wrong -Wrestrict warning here.
        const std::string shown = ShownText(value.text, 40);
        std::string quoted;
        quoted.reserve(shown.size() + 2);
        ((quoted += '"') += shown) += '"';
        return quoted;
    }
    case Value::Kind::none:
        break;
    }
    return {};
}

std::string TraceStep::PassLabel() const
{
    std::string label;
    for (int i = 0; i < depth; ++i) {
        if (i > 0)
            label += '.';
        // Kind is TraceStep's own here, not the interpreter's. Only the innermost part becomes a
        // range: passes 101 to 150 left out inside pass 2 of an outer loop read "2.101-150".
        if (kind == Kind::leftOut && i == depth - 1)
            label += std::to_string(firstLeftOut) + "-" + std::to_string(lastLeftOut);
        else
            label += std::to_string(passes[std::size_t(i)].pass);
    }
    return label;
}

LoopTrace::LoopTrace(const ExerciseCode &code) : code_(code), values_(code.Variables().size())
{
    // One table per loop, in the order of Loops(), so a loop's index is its table's index too.
    // rowValues works the index out from the table's place in tables_.
    for (const CodeLoop &loop : code_.Loops()) {
        TraceTable table;
        table.line = loop.line;
        table.loop = loop.head;
        table.condition = loop.condition;
        for (const int column : loop.columns)
            table.variables.push_back(code_.Variables()[std::size_t(column)]);
        tables_.push_back(std::move(table));
    }
}

// The index must be a real one and the code must have a tree; callers with -1 for "no statement"
// have to test it first, as record does.
const interpreter::Statement &LoopTrace::statement(int index) const
{
    return code_.Tree()->statements[std::size_t(index)];
}

std::vector<std::string> LoopTrace::ValuesAfter(std::size_t step) const
{
    // Replays the log from the start. A step's changes end where the next step's begin: with
    // firstChange_ at 0, 1, 3, step 1 takes in changes 0 to 2. Changes logged after the last step
    // wait beyond changeMark_ and are not counted yet.
    std::vector<std::string> values(values_.size());
    const std::size_t end = step + 1 < steps_.size() ? firstChange_[step + 1] : changeMark_;
    for (std::size_t i = 0; i < end && i < changes_.size(); ++i)
        values[std::size_t(changes_[i].variable)] = changes_[i].value;
    return values;
}

// ---- What the run does ----------------------------------------------------------

void LoopTrace::Began(int statement)
{
    current_ = statement;
    currentLine_ = this->statement(statement).line;
    testing_ = false;
    // A do loop begins its first pass at once; the others at their first
    // test, after a for loop's first statement.
    const int loop = code_.LoopAt(statement);
    if (loop >= 0 && this->statement(statement).kind == Kind::doLoop) {
        startRun(loop);
        startPass(runs_.back());
    }
}

void LoopTrace::Testing(int statement)
{
    const interpreter::Statement &s = this->statement(statement);
    current_ = statement;
    // A do loop is tested at its foot, so its test is shown on the line where the loop ends.
    currentLine_ = s.kind == Kind::doLoop ? s.endLine : s.line;
    testing_ = true;
    const int loop = code_.LoopAt(statement);
    // Later tests find the loop's run on top of the stack and go on with it, since an inner loop's
    // run has been closed by then. A loop started afresh finds none and gets a new run.
    if (loop >= 0 && s.kind != Kind::doLoop && (runs_.empty() || runs_.back().loop != loop))
        startRun(loop);
}

void LoopTrace::shownValues(TraceStep &step, int statement, const interpreter::Worked &worked) const
{
    const std::span<const int> shown = code_.Shown(statement);
    // Room for two more values, the one before and the one after, which Set may add. Nodes the run
    // did not work out are skipped below, so a step may show fewer values than Shown names.
    step.values.reserve(shown.size() + 2);
    for (const int node : shown)
        if (worked.Evaluated(node))
            step.values.push_back({node, worked.Of(node)});
}

void LoopTrace::Tested(int statement, bool outcome, const interpreter::Worked &worked)
{
    ++tests_;
    testing_ = false;
    const interpreter::Statement &s = this->statement(statement);
    // full_ is asked after record, since that very call may fill the trace and hand back the
    // scratch step.
    const auto recordTest = [&](int pass) {
        TraceStep &step = record(TraceStep::Kind::test, statement, currentLine_);
        step.outcome = outcome;
        step.pass = pass;
        if (!full_)
            shownValues(step, statement, worked);
    };
    if (s.kind == Kind::ifElse || runs_.empty()) {
        recordTest(0);
    } else if (s.kind == Kind::doLoop) {
        Run &run = runs_.back();
        // The test closes the pass just run, so it is recorded before startPass: after pass 3 it
        // stands in pass 3 and names 4 as the pass it begins. The row of pass 3 then gets its
        // final values before row 4 is added.
        recordTest(outcome ? run.pass + 1 : 0);
        TraceTable &table = tables_[std::size_t(run.loop)];
        if (!full_ && !table.rows.empty()) {
            table.rows.back().values = rowValues(table);
            table.rows.back().condition = outcome ? "true" : "false";
        }
        if (outcome)
            startPass(run);
    } else if (outcome) {
        // The other way round from a do loop: the pass starts first, so its opening test is
        // already inside it and is the step that the new row's firstStep points to.
        Run &run = runs_.back();
        startPass(run);
        if (!full_)
            tables_[std::size_t(run.loop)].rows.back().condition = "true";
        recordTest(run.pass);
    } else {
        // A loop that runs no pass ends before any pass of its own.
        const int loop = runs_.back().loop;
        // Without a pass, the run is dropped before recording, so the step belongs to the loops
        // outside. A run that had passes stays until LoopEnded, and endLabel must then leave it
        // out; inside pass 2 of an outer loop both ways give "2.end".
        const bool ran = runs_.back().pass > 0;
        if (!ran)
            runs_.pop_back();
        recordTest(0);
        TraceTable &table = tables_[std::size_t(loop)];
        if (!full_)
            table.rows.push_back(TraceRow{.pass = endLabel(runs_.size() - (ran ? 1 : 0)),
                                          .values = rowValues(table),
                                          .condition = "false",
                                          .firstStep = steps_.size() - 1});
    }
    // Comes last because the listener may throw; the step and the row are complete by then.
    if (onTest_)
        onTest_();
}

void LoopTrace::Set(int statement, int variable, const Value &value,
                    const interpreter::Worked &worked)
{
    std::string shown = TraceValueText(value);
    const interpreter::Statement &s = this->statement(statement);
    // An answer taken as it is: said in the answer's own step.
    if (!steps_.empty() && steps_.back().kind == TraceStep::Kind::answer
        && steps_.back().statement == statement && s.expression >= 0
        && code_.Tree()->nodes[std::size_t(s.expression)].op == interpreter::Op::askText) {
        steps_.back().variable = variable;
        change(variable, std::move(shown));
        // The change was logged after the answer's step was recorded, so the mark moves past it.
        // Otherwise it would count as the next step's change.
        changeMark_ = changes_.size();
        return;
    }
    // Logged before record, which gives this step the changes since the last mark.
    change(variable, shown);
    TraceStep &step = record(TraceStep::Kind::change, statement);
    if (full_)
        return;
    // For sum += x with sum 3 and x 2, the values are 3 with node -1, then 2 for x, then 5 with
    // node -2.
    step.variable = variable;
    if (s.kind == Kind::update)
        step.values.push_back({-1, worked.Before()});
    shownValues(step, statement, worked);
    step.values.push_back({-2, value});
}

void LoopTrace::LoopEnded(int statement)
{
    // A loop that ran no pass has already lost its run in Tested, so the top may be an outer
    // loop's; comparing statements keeps that one open.
    if (!runs_.empty() && code_.Loops()[std::size_t(runs_.back().loop)].statement == statement)
        endInnermostRun();
    // A variable declared in a for loop's head ends with the loop.
    for (const int variable : this->statement(statement).declared)
        change(variable, {});
}

void LoopTrace::BlockEnded(int statement)
{
    // The procedure's own variables are shown at its end, as it left them.
    if (statement == code_.Tree()->body)
        return;
    // No step is recorded for this, so the values vanish with whichever step comes next.
    for (const int variable : this->statement(statement).declared)
        change(variable, {});
}

void LoopTrace::change(int variable, std::string value)
{
    if (variable < 0 || std::size_t(variable) >= values_.size())
        return;
    values_[std::size_t(variable)] = value;
    // When full, a flag per variable replaces the log, which so stops growing; record writes the
    // latest values out with the last step.
    if (full_)
        unkeptChanged_[std::size_t(variable)] = true;
    else
        changes_.push_back({variable, std::move(value)});
}

void LoopTrace::pause()
{
    // startPass lets a tail grow to twice keptPasses before trimming, so it is cut here before
    // anyone looks: in pass 250, passes 101 to 150 become one step and 151 to 250 stay.
    for (Run &run : runs_)
        trimTail(run, keptPasses);
    if (onPause_)
        onPause_();
}

// ---- The dialogue ---------------------------------------------------------------

void LoopTrace::Cleared()
{
    record(TraceStep::Kind::clear, current_, currentLine_);
}

void LoopTrace::Asking(std::string_view prompt)
{
    record(TraceStep::Kind::ask, current_, currentLine_).text = ShownText(prompt, 200);
    // Set before pause, so that the listener already finds the trace waiting.
    waiting_ = true;
    pause();
}

void LoopTrace::Answered(std::string_view answer)
{
    waiting_ = false;
    record(TraceStep::Kind::answer, current_, currentLine_).text = ShownText(answer, 40);
}

void LoopTrace::Printed(std::string_view text)
{
    record(TraceStep::Kind::print, current_, currentLine_).text = ShownText(text, 2000);
    if (full_)
        return;
    const std::vector<std::string_view> lines = PanelLines(text);
    // The text goes into the current row of every running loop, so what an inner loop prints
    // appears in the outer loop's row too.
    for (const Run &run : runs_) {
        TraceRow &row = tables_[std::size_t(run.loop)].rows.back();
        for (const std::string_view line : lines) {
            // Tested before adding, so a row may pass 2000 by its last line.
            if (row.printed.size() > 2000)
                break;
            (row.printed += row.printed.empty() ? "" : "; ") += ShownText(line, 200);
        }
    }
}

void LoopTrace::Messaged(std::string_view text)
{
    // Raised has recorded this text already. It is forgotten once matched, so the same words shown
    // again get a step of their own.
    if (!failure_.empty() && text == failure_)
        failure_.clear(); // the failure's own message, already in its step
    else
        record(TraceStep::Kind::message, current_, currentLine_).text = ShownText(text, 200);
    pause();
}

void LoopTrace::Raised(std::string_view message)
{
    record(TraceStep::Kind::failure, current_, currentLine_).text = ShownText(message, 200);
    // A pass that stops shows the values it stopped with; a loop whose test
    // failed gets a row for that test.
    if (!full_) {
        // Holds the pass numbers of the loops outside the one at hand. If an inner while's test
        // fails in pass 2 of its outer loop, "end" is added briefly to give "2.end".
        std::vector<std::string> outer;
        for (const Run &run : runs_) {
            TraceTable &table = tables_[std::size_t(run.loop)];
            const int head = code_.Loops()[std::size_t(run.loop)].statement;
            if (statement(head).kind == Kind::doLoop) {
                if (!table.rows.empty()) {
                    table.rows.back().values = rowValues(table);
                    if (table.rows.back().condition.empty())
                        table.rows.back().condition = "stopped";
                }
            } else if (testing_ && current_ == head) {
                outer.push_back("end");
                table.rows.push_back(TraceRow{.pass = Joined(outer, "."),
                                              .values = rowValues(table),
                                              .condition = "stopped",
                                              .firstStep = steps_.size() - 1});
                outer.pop_back();
            }
            outer.push_back(std::to_string(run.pass));
        }
    }
    // Waits until the rows are written, as they need each run's pass and closing a run may remove
    // steps and shift their indexes.
    while (!runs_.empty())
        endInnermostRun();
    failure_ = message;
}

void LoopTrace::Ended()
{
    waiting_ = false;
    // A failure is already the last step and Raised has closed the runs. Otherwise they are closed
    // first, so the end step stands outside every loop.
    if (steps_.empty() || steps_.back().kind != TraceStep::Kind::failure) {
        while (!runs_.empty())
            endInnermostRun();
        record(TraceStep::Kind::end, -1, code_.LastLine());
    }
    finished_ = true;
    pause();
}

void LoopTrace::Refused(int line, std::string_view message)
{
    // With -1 as the statement, record does not look into the code's tree, which code that cannot
    // run need not have.
    TraceStep &step = record(TraceStep::Kind::failure, -1, line);
    step.text = ShownText(message, 200);
    step.refused = true;
    finished_ = true;
    pause();
}

} // namespace tarvelo
