// The trace of one run of an exercise, as a student reads it: each step with
// the line it ran on and the pass of the loop it belongs to, what was asked,
// tested, changed and printed, and a trace table per loop, one row per test
// of its condition.
//
// The trace hears the run: the interpreter reports each statement, each
// value given and each test with what it worked out (run_observer.h), and
// the dialogue what is asked, printed and shown (TracingDialogue). It keeps
// those as data; trace_text says them in the current language when they are
// shown. Every front end shows the same steps and rows.
#pragma once

#include "exercise_code.h"
#include "run_observer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo {

// A value a step shows, with the node of the code it is the value of.
struct ShownValue {
    int node = -1;
    interpreter::Value value;
};

struct TraceStep {
    enum class Kind {
        clear,
        ask,
        answer,
        test,
        change,
        print,
        message,
        failure,
        leftOut,
        end,
        unkept, // stands for the steps after the trace was full
    };

    // Which run of a loop (each start of a loop is a new run) and which pass.
    struct Pass {
        int run = 0;
        int pass = 0;
    };

    // The passes of the loops a step is in, outermost first: most steps are
    // in four loops at most, kept without a heap allocation of their own.
    class Passes {
    public:
        const Pass &operator[](std::size_t i) const
        {
            return i < inlined ? inline_[i] : far_[i - inlined];
        }
        std::size_t size() const { return size_; }
        // To the first `count` (no more than there are).
        void resize(std::size_t count)
        {
            if (count < size_) {
                size_ = count;
                far_.resize(count > inlined ? count - inlined : 0);
            }
        }
        void push_back(Pass added)
        {
            if (size_ < inlined)
                inline_[size_] = added;
            else
                far_.push_back(added);
            ++size_;
        }

    private:
        static constexpr std::size_t inlined = 4;
        std::array<Pass, inlined> inline_{};
        std::vector<Pass> far_;
        std::size_t size_ = 0;
    };

    Kind kind = Kind::end;
    int line = 0; // in the exercise's file; 0 when there is none
    int statement = -1; // in the code's tree; -1 when there is none
    Passes passes;
    int depth = 0; // passes.size()
    // The trace table of the innermost loop this step is in, or -1.
    int table = -1;
    // For a leftOut step: the passes it stands for.
    int firstLeftOut = 0;
    int lastLeftOut = 0;
    std::size_t leftOutSteps = 0;

    // What it says, as data (trace_text::Step says it):
    // ask, print, message, failure: the text asked, printed or shown;
    // answer: the answer.
    std::string text;
    // answer: the variable that takes it as it is, or -1.
    // change: the variable that changed.
    int variable = -1;
    // test: the outcome; the pass it begins (0 when none).
    bool outcome = false;
    int pass = 0;
    // test and change: the values worked out, of the nodes ExerciseCode::Shown
    // names; change: the variable's new value last, and for an update
    // (k++, sum += x) its value before first, with node -1.
    std::vector<ShownValue> values;
    // Whether the failure is one of the code, which cannot run.
    bool refused = false;

    const ExerciseCode *code = nullptr;

    // "3", or "2.5" for pass 5 of an inner loop in pass 2 of the outer one;
    // "" outside loops.
    std::string PassLabel() const;
};

// A value as a step or a table shows it: 12, 1e+308, true, "text".
std::string TraceValueText(const interpreter::Value &value);

struct TraceRow {
    std::string pass; // as TraceStep::PassLabel, or "end" for the test that ends the loop
    std::vector<std::string> values; // one per column of the table
    std::string condition = {}; // "true", "false", "stopped", or "" while the pass runs
    std::string printed = {}; // the lines the pass printed, joined by "; "
    std::size_t firstStep = 0;
    bool leftOut = false; // stands for the passes left out
    int leftOutPasses = 0;
};

struct TraceTable {
    int line = 0; // the loop's head
    std::string loop; // its head as written, e.g. "while (n % d != 0)"
    std::string condition; // as written, e.g. "n % d != 0"
    std::vector<std::string> variables;
    std::vector<TraceRow> rows;
};

class LoopTrace final : public interpreter::RunObserver {
public:
    // A loop keeps its first and its last this many passes; the passes
    // between are left out and counted, so that a run of 33,000 passes stays
    // quick to record and to read.
    static constexpr int keptPasses = 100;
    // However the run goes on, the trace keeps at most this many steps, so
    // that it stays within mostBytes (a step with its values takes well
    // under 600 bytes); the rest of the run is counted in one step.
    static constexpr std::size_t mostBytes = std::size_t(256) << 20;
    static constexpr std::size_t mostSteps = 400'000;

    // `code` must outlive the trace.
    explicit LoopTrace(const ExerciseCode &code);

    const ExerciseCode &Code() const { return code_; }
    const std::vector<TraceStep> &Steps() const { return steps_; }
    const std::vector<TraceTable> &Tables() const { return tables_; }
    const std::vector<std::string> &Variables() const { return code_.Variables(); }
    // Every variable's value after `step`, by its index in Variables(); ""
    // for one that has none (not declared yet, or gone with its block).
    std::vector<std::string> ValuesAfter(std::size_t step) const;
    // Waits in a prompt: the steps are complete up to it.
    bool Waiting() const { return waiting_; }
    bool Finished() const { return finished_; }
    // How many tests of conditions the run made, kept or not.
    std::int64_t Tests() const { return tests_; }

    // Called when the run pauses where a user sees it: a prompt or a message
    // opens, or the run ends.
    void OnPause(std::function<void()> listener) { onPause_ = std::move(listener); }
    // Called after each test of a condition, so that a silent run may stop
    // a run that goes on for longer than it needs; it may throw.
    void OnTest(std::function<void()> listener) { onTest_ = std::move(listener); }

    // What the dialogue does.
    void Cleared();
    void Asking(std::string_view prompt);
    void Answered(std::string_view answer);
    void Printed(std::string_view text);
    void Messaged(std::string_view text);
    // A failure reached the runner, which shows `message` next.
    void Raised(std::string_view message);
    void Ended();
    // The code could not run: one failure step at `line`, and the trace ends.
    void Refused(int line, std::string_view message);

    // RunObserver.
    void Began(int statement) override;
    void Set(int statement, int variable, const interpreter::Value &value,
             const interpreter::Worked &worked) override;
    void Testing(int statement) override;
    void Tested(int statement, bool outcome, const interpreter::Worked &worked) override;
    void LoopEnded(int statement) override;
    void BlockEnded(int statement) override;

private:
    // A loop that is running: its current pass's row is the last of its table.
    struct Run {
        int loop; // in Code().Loops()
        int id;
        int pass;
        std::vector<std::size_t> tailPasses = {}; // first steps of the passes after keptPasses
        std::ptrdiff_t leftOutStep = -1;
        int firstTailPass = 0; // the pass that tailPasses.front() starts
    };
    struct Change {
        int variable;
        std::string value;
    };

    const interpreter::Statement &statement(int index) const;
    TraceStep &record(TraceStep::Kind kind, int statement, int line = 0);
    void change(int variable, std::string value);
    void shownValues(TraceStep &step, int statement, const interpreter::Worked &worked) const;
    void startRun(int loop);
    void startPass(Run &run);
    void endInnermostRun();
    std::string endLabel(std::size_t outerRuns) const;
    std::vector<std::string> rowValues(const TraceTable &table) const;
    void trimTail(Run &run, std::size_t keep);
    bool full();
    void pause();

    const ExerciseCode &code_;
    std::vector<TraceStep> steps_;
    std::vector<TraceTable> tables_;
    std::vector<std::string> values_; // each variable's now
    // What each step changed: those of step i start at steps_[i]'s
    // firstChange_[i]; the changes since the last step go with the next.
    std::vector<Change> changes_;
    std::vector<std::size_t> firstChange_;
    std::size_t changeMark_ = 0;
    std::vector<Run> runs_; // the loops running now, outermost first
    int nextRun_ = 1;
    int current_ = -1; // the statement running now
    int currentLine_ = 0;
    bool testing_ = false; // the current statement is testing its condition
    std::string failure_; // the message that the runner shows next
    bool waiting_ = false;
    bool finished_ = false;
    std::int64_t tests_ = 0;
    // Once full, the steps after are counted and their changes gathered
    // (the latest of each variable's) for the last step.
    bool full_ = false;
    std::size_t unkeptSteps_ = 0;
    std::vector<bool> unkeptChanged_;
    TraceStep scratch_; // what a step not kept is written into
    std::vector<int> lastChange_; // scratch of trimTail
    std::function<void()> onPause_;
    std::function<void()> onTest_;
};

} // namespace tarvelo
