// The trace of one run of an exercise, as a student reads it: each step with
// the line it ran on and the pass of the loop it belongs to, what was asked,
// converted, tested, changed and printed, and a trace table per loop, one
// row per test of its condition.
//
// The trace is fed by the dialogue (TracingDialogue) and by the number types
// (trace_hooks.h); it finds the line of each step in the exercise's own
// source (ExerciseCode). Every front end shows the same steps and rows as
// plain text.
#pragma once

#include "exercise_code.h"
#include "trace_hooks.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo {

struct TraceStep {
    enum class Kind { clear, ask, answer, test, change, print, message, failure, leftOut, end };

    // Which run of a loop (each start of a loop is a new run) and which pass.
    struct Pass {
        int run = 0;
        int pass = 0;
    };

    Kind kind = Kind::end;
    int line = 0; // in the exercise's file; 0 when there is none
    std::string text;
    // Every variable of the exercise after this step, "" while it has none.
    std::vector<std::string> values;
    // The passes of the loops this step is in, outermost first.
    std::array<Pass, 4> passes{};
    int depth = 0;
    // The trace table of the innermost loop this step is in, or -1.
    int table = -1;
    // For a leftOut step: the passes it stands for.
    int firstLeftOut = 0;
    int lastLeftOut = 0;
    std::size_t leftOutSteps = 0;

    // "3", or "2.5" for pass 5 of an inner loop in pass 2 of the outer one;
    // "" outside loops.
    std::string PassLabel() const;
};

struct TraceRow {
    std::string pass; // as TraceStep::PassLabel, or "end" for the test that ends the loop
    std::vector<std::string> values; // one per column of the table
    std::string condition = {}; // "true", "false", "stopped", or "" while the pass runs
    std::string printed = {}; // the lines the pass printed, joined by "; "
    std::size_t firstStep = 0;
    bool leftOut = false; // stands for the passes left out
};

struct TraceTable {
    int line = 0; // the loop's head
    std::string loop; // its head as written, e.g. "while (n % d != 0)"
    std::string condition; // as written, e.g. "n % d != 0"
    std::vector<std::string> variables;
    std::vector<TraceRow> rows;
};

class LoopTrace final : public NumberObserver {
public:
    // A loop keeps its first and its last this many passes; the passes
    // between are left out and counted, so that a run of 33,000 passes stays
    // quick to record and to read.
    static constexpr int keptPasses = 100;

    // `code` must outlive the trace.
    explicit LoopTrace(const ExerciseCode &code);

    const ExerciseCode &Code() const { return code_; }
    const std::vector<TraceStep> &Steps() const { return steps_; }
    const std::vector<TraceTable> &Tables() const { return tables_; }
    const std::vector<std::string> &Variables() const { return code_.Variables(); }
    // Waits in a prompt: the steps are complete up to it.
    bool Waiting() const { return waiting_; }
    bool Finished() const { return finished_; }

    // Called when the run pauses where a user sees it: a prompt or a message
    // opens, or the run ends.
    void OnPause(std::function<void()> listener) { onPause_ = std::move(listener); }

    // What the dialogue does.
    void Cleared();
    void Asking(std::string_view prompt);
    void Answered(std::string_view answer);
    void Printed(std::string_view text);
    void Messaged(std::string_view text);
    void Ended();
    // The code could not run: one failure step at `line`, and the trace ends.
    void Refused(int line, std::string_view message);

    // NumberObserver.
    void Made(TracedValue value, CodeLocation where) override;
    void Operated(TracedOperation operation, TracedValue a, TracedValue b,
                  TracedValue result) override;
    void Compared(TracedComparison comparison, TracedValue a, TracedValue b, bool outcome) override;
    void TestedNumeric(std::string_view text, bool numeric) override;
    void Converting(std::string_view function, std::string_view text) override;
    void Converted(TracedValue value) override;
    void Raised(std::string_view message) override;

private:
    // Built with designated initializers: what an event leaves out is empty.
    struct Event {
        enum class Kind { made, operated, compared, numeric, converting, converted };
        Kind kind;
        int what = 0; // the operation or comparison
        TracedValue a = {}, b = {}, result = {};
        bool outcome = false;
        std::string text = {};
    };
    // A loop that is running: its current pass's row is the last of its table.
    struct Run {
        int head; // the loop's statement
        int id;
        int pass;
        std::size_t table;
        std::vector<std::size_t> tailPasses = {}; // first steps of the passes after keptPasses
        std::optional<std::size_t> leftOutStep = {};
        int firstTailPass = 0; // the pass that tailPasses.front() starts
    };
    // A test's step in passes that may yet be left out: what its text is
    // made of. The text is written when the run pauses, where a user may
    // see it, and so only for the steps still kept then: a loop that runs
    // on writes almost none of the texts of the passes it leaves out.
    struct PendingTest {
        std::size_t step;
        int statement;
        std::vector<Event> events; // what the test worked out
        std::vector<std::string> shown; // the values of the variables it reads
        bool outcome;
        int pass; // the pass that begins, or 0 when the loop ends
    };

    int resolve(const std::function<bool(const CodeStatement &)> &matches) const;
    bool testDone(int statement) const;
    void join(int statement, Event event);
    void place(const std::function<bool(const CodeStatement &)> &matches, Event event);
    void flush();
    void flushTest(const CodeStatement &s, std::span<const Event> events, bool forLoop);
    void jumpAfterTest(int statement, bool outcome);
    void change(const std::string &name, std::string value);
    TraceStep &record(TraceStep::Kind kind, int statement, std::string text, int line = 0);
    void enterLoopsAt(int statement);
    void startPass(Run &run);
    void endRuns(const std::string &condition);
    TraceTable &tableFor(int head);
    void startRun(int head);
    void endInnermostRun();
    std::string endLabel(std::size_t outerRuns) const;
    std::vector<std::string> rowValues(const TraceTable &table) const;
    void trimTail(Run &run, std::size_t keep);
    bool mayBeLeftOut() const;
    std::string testText(const CodeStatement &s, std::span<const Event> events,
                         std::span<const std::string> shown, bool outcome, int pass) const;
    void writePendingTexts();
    void pause();

    const ExerciseCode &code_;
    std::vector<TraceStep> steps_;
    std::vector<TraceTable> tables_;
    // Where each table's variables are in values_ (past its end when not).
    std::vector<std::vector<std::size_t>> columns_;
    std::vector<std::string> values_;
    std::vector<Run> runs_; // the loops running now, outermost first
    std::vector<PendingTest> pending_; // in the order of their steps
    int nextRun_ = 1;
    int cursor_ = -1; // the statement that ran last
    bool consumed_ = false; // its work is done: the next step is further on
    int groupStatement_ = -1;
    std::vector<Event> group_; // what the statement at groupStatement_ did so far
    std::vector<Event> flushing_;
    std::string pendingConversion_;
    std::string failure_; // the message that the runner shows next
    bool waiting_ = false;
    bool finished_ = false;
    std::function<void()> onPause_;
};

} // namespace tarvelo
