// Random procedures in the language, compiled against the program's services
// and interpreted from their text, on the same answers: the user must see
// the same prompts, lines and messages, and the number types must hear the
// same operations, comparisons and failures in the same order.
//
// Each program's loop trace is held against its compiled twin, which
// records what the run did: every step the trace keeps is the twin's next,
// with its line, its outcome and every variable's value after it, and every
// row of every trace table has the values the twin saw at that test.
#include "generated_programs.h"

#include "exercises.h"
#include "interpreter.h"
#include "loop_trace.h"
#include "number_event_log.h"
#include "scripted_dialogue.h"
#include "traced_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvelo;
using tarvelo::generated::Twin;
using tarvelo::generated::TwinLoop;
using tarvelo::generated::TwinRecord;
using tarvelo::testing::ScriptedDialogue;
using Lines = std::vector<std::string>;

namespace {

constexpr std::int64_t unbounded = INT64_MAX;

// Whether the interpreter stopped a run that C++ would go on with: at the
// most characters its texts may take in all, a limit of its own that the
// compiled twin has not. Rare (a text grown in a long loop); such a program
// is counted and left out of the comparisons.
bool stoppedByTheTextLimit(const Lines &events)
{
    return !events.empty() && events.back().starts_with("message ")
        && events.back().ends_with("the texts grew too long, so the run was stopped.");
}

struct Seen {
    Lines dialogue; // every prompt, line and message, in order
    Lines numbers;
    bool allAnswered = false;
};

Seen run(const Procedure &procedure, const Lines &answers)
{
    ScriptedDialogue dialogue(answers);
    tarvelo::testing::NumberEventLog log;
    {
        const ObservingNumbers observing(&log);
        RunExercise(procedure, dialogue);
    }
    return {dialogue.events, log.events, dialogue.allAnswered()};
}

void printSeed()
{
    static const bool printed = [] {
        std::printf(
            "Generated programs: %zu of seed %llu (TARVELO_GENERATED_SEED=%llu to repeat)\n",
            generated::programs.size(), generated::seed, generated::seed);
        return true;
    }();
    (void)printed;
}

TEST(GeneratedPrograms, RunAlikeCompiledAndInterpreted)
{
    printSeed();
    ::testing::Test::RecordProperty("seed", std::to_string(generated::seed));
    ASSERT_FALSE(generated::programs.empty());
    int agreed = 0;
    for (const generated::Program &program : generated::programs) {
        SCOPED_TRACE(program.name);
        const InterpretedProcedure interpreted(program.file, program.Text(), program.name);
        if (interpreted.Error()) {
            ADD_FAILURE() << "refused: " << interpreted.Error()->Text();
            continue;
        }
        const Seen compiled = run(program.run, program.Answers());
        // Unbounded in its work as the compiled run is: the generator keeps
        // a program within the passes a run may begin, not its statements.
        const Seen changed = run(
            [&](Dialogue &d) {
                interpreted.Run(d, InterpretedProcedure::defaultPassBudget, nullptr, unbounded);
            },
            program.Answers());
        if (stoppedByTheTextLimit(changed.dialogue) && !stoppedByTheTextLimit(compiled.dialogue)) {
            ++agreed;
            continue;
        }
        EXPECT_EQ(changed.dialogue, compiled.dialogue);
        EXPECT_EQ(changed.numbers, compiled.numbers);
        EXPECT_EQ(changed.allAnswered, compiled.allAnswered);
        agreed += changed.dialogue == compiled.dialogue && changed.numbers == compiled.numbers;
    }
    EXPECT_EQ(agreed, int(generated::programs.size()));
}

// ---- The trace against the twin ----------------------------------------------

// How much was held against the twin, and how much of it differed.
struct Tally {
    long steps = 0, stepsWrong = 0; // kept steps: kind, line, outcome, text, variable
    long values = 0, valuesWrong = 0; // each variable's value after a step
    long labels = 0, labelsWrong = 0; // each step's passes and innermost loop
    long rows = 0, rowsWrong = 0; // a row's pass, condition and whether it is left out
    long cells = 0, cellsWrong = 0; // each value of each row
    long textLimited = 0; // programs the interpreter stopped at its limit on texts
    long leftOut = 0; // leftOut steps met
    long failed = 0, programs = 0;
};

std::string joined(const Lines &values)
{
    std::string out;
    for (const std::string &v : values)
        out += (out.empty() ? "" : " | ") + (v.empty() ? std::string("-") : v);
    return out;
}

const char *kindName(TraceStep::Kind kind)
{
    static constexpr const char *names[]
        = {"clear",   "ask",     "answer",  "test", "change", "print",
           "message", "failure", "leftOut", "end",  "unkept"};
    return names[int(kind)];
}

// The trace's kind of step for each of the twin's records.
TraceStep::Kind stepKind(TwinRecord::Kind kind)
{
    switch (kind) {
    case TwinRecord::Kind::clear:
        return TraceStep::Kind::clear;
    case TwinRecord::Kind::ask:
        return TraceStep::Kind::ask;
    case TwinRecord::Kind::answer:
        return TraceStep::Kind::answer;
    case TwinRecord::Kind::print:
        return TraceStep::Kind::print;
    case TwinRecord::Kind::message:
        return TraceStep::Kind::message;
    case TwinRecord::Kind::test:
        return TraceStep::Kind::test;
    case TwinRecord::Kind::change:
    case TwinRecord::Kind::pass:
        break;
    }
    return TraceStep::Kind::change;
}

struct ExpectedRow {
    std::string pass;
    Lines values;
    std::string condition;
    bool leftOut = false;
};

// The passes that one leftOut step stands for, as the twin's records
// [from, to) (counted without the do loops' pass records).
struct Skipped {
    std::size_t from, to;
    int loop, first, last;
    bool rowMade = false;
    bool labelMade = false;
};

class Oracle {
public:
    Oracle(const generated::Program &program, const ExerciseCode &code, const LoopTrace &trace,
           const Twin &twin, Tally &tally)
        : program_(program), code_(code), trace_(trace), twin_(twin), tally_(tally)
    {
        for (std::size_t r = 0; r < twin.records.size(); ++r)
            if (twin.records[r].kind != TwinRecord::Kind::pass)
                order_.push_back(r);
        steps();
        expect();
        compare();
    }

    const Lines &Faults() const { return faults_; }

private:
    void fault(std::string text)
    {
        if (faults_.size() < 4)
            faults_.push_back(std::move(text));
    }
    std::string at(std::size_t step) const
    {
        const TraceStep &s = trace_.Steps()[step];
        std::ostringstream out;
        out << "step " << step << " (" << kindName(s.kind) << ", line " << s.line << ")";
        return out.str();
    }
    const TwinLoop &loop(int index) const { return program_.loops[std::size_t(index)]; }
    Lines columns(int loop, const Lines &values) const
    {
        Lines cells;
        for (const int column : code_.Loops().at(std::size_t(loop)).columns)
            cells.push_back(values.at(std::size_t(column)));
        return cells;
    }
    void compareValues(std::size_t step, const Lines &expected)
    {
        const Lines actual = trace_.ValuesAfter(step);
        bool wrong = actual.size() != expected.size();
        for (std::size_t v = 0; v < expected.size(); ++v) {
            ++tally_.values;
            if (v >= actual.size() || actual[v] != expected[v]) {
                ++tally_.valuesWrong;
                wrong = true;
            }
        }
        if (wrong)
            fault(at(step) + ": the values after it are\n    " + joined(actual)
                  + "\n  but the run had\n    " + joined(expected));
    }

    // Every step the trace kept is the twin's next record; a leftOut step
    // stands for as many records as it says it stands for steps.
    void steps()
    {
        const std::vector<TraceStep> &steps = trace_.Steps();
        std::size_t k = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const TraceStep &s = steps[i];
            if (s.kind == TraceStep::Kind::leftOut) {
                leftOut(i, k);
                k += s.leftOutSteps;
                continue;
            }
            ++tally_.steps;
            if (s.kind == TraceStep::Kind::failure || s.kind == TraceStep::Kind::end
                || s.kind == TraceStep::Kind::unkept) {
                const bool failure = s.kind == TraceStep::Kind::failure;
                if (k != order_.size() || failure != twin_.failed
                    || s.kind == TraceStep::Kind::unkept) {
                    ++tally_.stepsWrong;
                    fault(at(i) + ": the trace ends here, but the run "
                          + (k < order_.size()  ? "went on"
                                 : twin_.failed ? "failed"
                                                : "ran to its end"));
                }
                if (i + 1 != steps.size())
                    fault(at(i) + ": steps after the last");
                return;
            }
            if (k >= order_.size()) {
                ++tally_.stepsWrong;
                fault(at(i) + ": a step after the run's last");
                return;
            }
            const TwinRecord &r = twin_.records[order_[k]];
            kept_.push_back({i, k});
            ++k;
            const bool kindWrong = s.kind != stepKind(r.kind);
            const bool wrong = kindWrong || s.line != r.line
                || (r.kind == TwinRecord::Kind::test && s.outcome != r.outcome)
                || (r.kind == TwinRecord::Kind::change && s.variable != r.variable)
                || (r.kind == TwinRecord::Kind::answer && s.variable != r.variable)
                || (r.kind != TwinRecord::Kind::change && r.kind != TwinRecord::Kind::test
                    && s.text != r.text);
            if (wrong) {
                ++tally_.stepsWrong;
                std::ostringstream out;
                out << at(i) << " '" << s.text << "' outcome " << s.outcome << " variable "
                    << s.variable << ": the run had a " << kindName(stepKind(r.kind)) << " on line "
                    << r.line << " '" << r.text << "' outcome " << r.outcome << " variable "
                    << r.variable;
                fault(out.str());
                if (kindWrong)
                    return; // out of step: what follows says nothing more
            }
            if (r.hasValues)
                compareValues(i, r.values);
        }
        ++tally_.steps;
        ++tally_.stepsWrong;
        fault("the trace has no last step");
    }

    void leftOut(std::size_t i, std::size_t k)
    {
        const TraceStep &s = trace_.Steps()[i];
        ++tally_.leftOut;
        ++tally_.steps;
        const int l = code_.LoopAt(s.statement);
        const std::size_t to = k + s.leftOutSteps;
        if (l < 0 || s.leftOutSteps == 0 || to > order_.size()) {
            ++tally_.stepsWrong;
            fault(at(i) + ": stands for steps the run did not make");
            return;
        }
        skipped_.push_back({k, to, l, s.firstLeftOut, s.lastLeftOut});
        leftOutSteps_.push_back(i);
        // Whole passes of its loop: the records it stands for begin a pass
        // (a while or for loop's test that is true), or end one (a do loop's).
        const bool doLoop = loop(l).kind == TwinLoop::Kind::doLoop;
        int passes = 0;
        for (std::size_t j = k; j < to; ++j) {
            const TwinRecord &r = twin_.records[order_[j]];
            passes += r.kind == TwinRecord::Kind::test && r.loop == l && (doLoop || r.outcome);
        }
        const TwinRecord &edge = twin_.records[order_[doLoop ? to - 1 : k]];
        if (passes != s.lastLeftOut - s.firstLeftOut + 1 || edge.kind != TwinRecord::Kind::test
            || edge.loop != l || !edge.outcome) {
            ++tally_.stepsWrong;
            fault(at(i) + ": passes " + std::to_string(s.firstLeftOut) + "-"
                  + std::to_string(s.lastLeftOut) + " left out, but its "
                  + std::to_string(s.leftOutSteps) + " steps are " + std::to_string(passes)
                  + " passes of the run");
        }
        // After it, each variable as the last step it stands for left it.
        const TwinRecord &last = twin_.records[order_[to - 1]];
        if (last.hasValues)
            compareValues(i, last.values);
    }

    Skipped *skippedAt(std::size_t position)
    {
        for (Skipped &s : skipped_)
            if (position >= s.from && position < s.to)
                return &s;
        return nullptr;
    }

    // The rows the trace must show, and each record's passes, from the
    // twin's records in order: a while or for loop's row at each test, a
    // do loop's at the start of each pass with the values of its test.
    void expect()
    {
        struct Run {
            int loop;
            int pass;
        };
        std::vector<Run> runs;
        expectedRows_.resize(program_.loops.size());
        passLabels_.resize(order_.size());
        innermost_.resize(order_.size());
        const auto label = [&](std::size_t count) {
            std::string text;
            for (std::size_t r = 0; r < count; ++r) {
                if (r > 0)
                    text += '.';
                text += std::to_string(runs[r].pass);
            }
            return text;
        };
        const auto endLabel = [&](std::size_t count) {
            return count == 0 ? std::string("end") : label(count) + ".end";
        };
        const Lines *latest = nullptr;
        std::size_t position = 0; // of the record in order_
        for (const TwinRecord &r : twin_.records) {
            Skipped *skipped = skippedAt(position);
            if (skipped != nullptr && !skipped->labelMade) {
                skipped->labelMade = true;
                std::size_t outer = 0;
                while (outer < runs.size() && runs[outer].loop != skipped->loop)
                    ++outer;
                leftOutLabels_.push_back(label(outer) + (outer > 0 ? "." : "")
                                         + std::to_string(skipped->first) + "-"
                                         + std::to_string(skipped->last));
            }
            const auto addRow = [&](int l, ExpectedRow row) {
                if (skipped == nullptr) {
                    expectedRows_[std::size_t(l)].push_back(std::move(row));
                } else if (skipped->loop == l && !skipped->rowMade) {
                    skipped->rowMade = true;
                    ExpectedRow leftOut{
                        std::to_string(skipped->first) + "-" + std::to_string(skipped->last),
                        Lines(code_.Loops()[std::size_t(l)].columns.size()), "", true};
                    expectedRows_[std::size_t(l)].push_back(std::move(leftOut));
                }
            };
            if (r.hasValues)
                latest = &r.values;
            const int l = r.loop;
            if (r.kind == TwinRecord::Kind::pass) {
                if (runs.empty() || runs.back().loop != l)
                    runs.push_back({l, 0});
                ++runs.back().pass;
                addRow(l, {label(runs.size()), columns(l, r.values), ""});
                continue;
            }
            std::string passes = label(runs.size());
            int innermost = runs.empty() ? -1 : runs.back().loop;
            if (r.kind == TwinRecord::Kind::test && l >= 0) {
                if (loop(l).kind == TwinLoop::Kind::doLoop) {
                    if (skipped == nullptr && !expectedRows_[std::size_t(l)].empty()) {
                        ExpectedRow &row = expectedRows_[std::size_t(l)].back();
                        row.values = columns(l, r.values);
                        row.condition = r.outcome ? "true" : "false";
                    }
                    if (!r.outcome && !runs.empty() && runs.back().loop == l)
                        runs.pop_back();
                } else if (r.outcome) {
                    if (runs.empty() || runs.back().loop != l)
                        runs.push_back({l, 0});
                    ++runs.back().pass;
                    passes = label(runs.size());
                    innermost = l;
                    addRow(l, {passes, columns(l, r.values), "true"});
                } else {
                    // The test that ends a loop is in its last pass; one
                    // that ran no pass ends before any pass of its own.
                    if (!runs.empty() && runs.back().loop == l) {
                        runs.pop_back();
                    }
                    addRow(l, {endLabel(runs.size()), columns(l, r.values), "false"});
                }
            }
            innermost_[position] = innermost;
            passLabels_[position++] = passes;
        }
        if (!twin_.failed || latest == nullptr)
            return;
        // A pass that stops shows the values it stopped with; a loop whose
        // test failed gets a row for that test.
        const int tested = twin_.failedTesting ? twin_.failedLoop : -1;
        if (tested >= 0 && loop(tested).kind != TwinLoop::Kind::doLoop
            && (runs.empty() || runs.back().loop != tested))
            runs.push_back({tested, 0});
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const int l = runs[i].loop;
            std::vector<ExpectedRow> &rows = expectedRows_[std::size_t(l)];
            if (loop(l).kind == TwinLoop::Kind::doLoop) {
                if (!rows.empty()) {
                    rows.back().values = columns(l, *latest);
                    if (rows.back().condition.empty())
                        rows.back().condition = "stopped";
                }
            } else if (l == tested) {
                rows.push_back({endLabel(i), columns(l, *latest), "stopped"});
            }
        }
    }

    void compare()
    {
        // Each step's passes, and the table of the innermost loop it is in.
        for (const auto &[step, record] : kept_) {
            ++tally_.labels;
            const TraceStep &s = trace_.Steps()[step];
            const std::string actual = s.PassLabel();
            if (actual != passLabels_[record] || s.table != innermost_[record]) {
                ++tally_.labelsWrong;
                fault(at(step) + ": in passes '" + actual + "' of table " + std::to_string(s.table)
                      + ", but the run was in '" + passLabels_[record] + "' of table "
                      + std::to_string(innermost_[record]));
            }
        }
        for (std::size_t i = 0; i < leftOutSteps_.size() && i < leftOutLabels_.size(); ++i) {
            ++tally_.labels;
            const TraceStep &s = trace_.Steps()[leftOutSteps_[i]];
            const std::string actual = s.PassLabel();
            if (actual != leftOutLabels_[i] || s.table != skipped_[i].loop) {
                ++tally_.labelsWrong;
                fault(at(leftOutSteps_[i]) + ": in passes '" + actual + "' of table "
                      + std::to_string(s.table) + ", but the run left out '" + leftOutLabels_[i]
                      + "' of table " + std::to_string(skipped_[i].loop));
            }
        }
        for (std::size_t l = 0; l < expectedRows_.size() && l < trace_.Tables().size(); ++l) {
            const std::vector<TraceRow> &rows = trace_.Tables()[l].rows;
            const std::vector<ExpectedRow> &expected = expectedRows_[l];
            for (std::size_t i = 0; i < std::max(rows.size(), expected.size()); ++i) {
                ++tally_.rows;
                const std::string where = "table " + std::to_string(l) + " (line "
                    + std::to_string(trace_.Tables()[l].line) + ") row " + std::to_string(i);
                if (i >= rows.size() || i >= expected.size()) {
                    ++tally_.rowsWrong;
                    tally_.cells += long(code_.Loops()[l].columns.size());
                    tally_.cellsWrong += long(code_.Loops()[l].columns.size());
                    fault(where + ": the trace has " + std::to_string(rows.size())
                          + " rows, the run " + std::to_string(expected.size()));
                    continue;
                }
                const TraceRow &row = rows[i];
                const ExpectedRow &e = expected[i];
                if (row.pass != e.pass || row.condition != e.condition
                    || row.leftOut != e.leftOut) {
                    ++tally_.rowsWrong;
                    fault(where + ": pass '" + row.pass + "' " + row.condition
                          + (row.leftOut ? " left out" : "") + ", but the run: pass '" + e.pass
                          + "' " + e.condition + (e.leftOut ? " left out" : ""));
                }
                bool wrong = row.values.size() != e.values.size();
                for (std::size_t c = 0; c < e.values.size(); ++c) {
                    ++tally_.cells;
                    if (c >= row.values.size() || row.values[c] != e.values[c]) {
                        ++tally_.cellsWrong;
                        wrong = true;
                    }
                }
                if (wrong)
                    fault(where + ": " + joined(row.values) + "\n  but the run had\n    "
                          + joined(e.values));
            }
        }
    }

    const generated::Program &program_;
    const ExerciseCode &code_;
    const LoopTrace &trace_;
    const Twin &twin_;
    Tally &tally_;
    std::vector<std::size_t> order_; // the records that are steps, by index in records
    std::vector<std::pair<std::size_t, std::size_t>> kept_; // a kept step and its record
    std::vector<Skipped> skipped_;
    std::vector<std::size_t> leftOutSteps_;
    Lines leftOutLabels_;
    Lines passLabels_; // by position in order_
    std::vector<int> innermost_; // the loop each record is in, by position in order_
    std::vector<std::vector<ExpectedRow>> expectedRows_;
    Lines faults_;
};

// Loops are kept as they come: one that passes more than twice keptPasses
// has its middle passes left out, and the oracle skips the twin's records
// that its leftOut step stands for.
TEST(GeneratedPrograms, TraceIsWhatTheRunDid)
{
    printSeed();
    Tally tally;
    int reported = 0;
    for (const generated::Program &program : generated::programs) {
        SCOPED_TRACE(program.name);
        const std::string text = program.Text();
        const ExerciseCode code(program.file, text, program.name);
        if (code.Error()) {
            ADD_FAILURE() << "refused: " << code.Error()->Text();
            continue;
        }
        // The generator numbers the variables and loops as the code does.
        ASSERT_EQ(code.Variables(), program.Variables());
        ASSERT_EQ(code.Loops().size(), program.loops.size());
        for (std::size_t l = 0; l < program.loops.size(); ++l)
            ASSERT_EQ(code.Loops()[l].line, program.loops[l].line);

        ScriptedDialogue dialogue(program.Answers());
        LoopTrace trace(code);
        RunTraced(code, dialogue, trace, InterpretedProcedure::defaultPassBudget, unbounded);

        ScriptedDialogue twinDialogue(program.Answers());
        Twin twin(program.variables.size());
        generated::TwinDialogue recording(twinDialogue, twin);
        try {
            program.twin(recording, twin);
        } catch (const NumberFailure &failure) {
            // As RunExercise shows it, past the twin's record.
            twin.Failed();
            twinDialogue.ShowMessage(failure.what());
        }
        if (stoppedByTheTextLimit(dialogue.events) && !stoppedByTheTextLimit(twinDialogue.events)) {
            ++tally.textLimited;
            continue;
        }
        ++tally.programs;
        tally.failed += twin.failed;
        EXPECT_EQ(dialogue.events, twinDialogue.events);

        const Oracle oracle(program, code, trace, twin, tally);
        if (!oracle.Faults().empty() && reported++ < 12) {
            std::string faults;
            for (const std::string &f : oracle.Faults())
                faults += "\n  " + f;
            ADD_FAILURE() << program.name << " (" << program.file << ":" << program.firstLine
                          << ") traced unlike its run:" << faults;
        }
    }
    std::printf("Left out, stopped by the interpreter's limit on texts: %ld\n", tally.textLimited);
    std::printf("Held against the twins: %ld programs (%ld stopped by a failure), %ld steps "
                "(%ld wrong), %ld values after them (%ld wrong), %ld pass labels (%ld wrong), "
                "%ld rows (%ld wrong), %ld cells (%ld wrong), %ld leftOut steps\n",
                tally.programs, tally.failed, tally.steps, tally.stepsWrong, tally.values,
                tally.valuesWrong, tally.labels, tally.labelsWrong, tally.rows, tally.rowsWrong,
                tally.cells, tally.cellsWrong, tally.leftOut);
    EXPECT_EQ(tally.stepsWrong, 0);
    EXPECT_EQ(tally.valuesWrong, 0);
    EXPECT_EQ(tally.labelsWrong, 0);
    EXPECT_EQ(tally.rowsWrong, 0);
    EXPECT_EQ(tally.cellsWrong, 0);
}

} // namespace
