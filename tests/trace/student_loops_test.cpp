// Loops as a first course writes them, each traced as a student runs it:
// every table cell and the steps that matter held against what the code
// really does, worked out by hand.
#include "loop_trace.h"
#include "prediction.h"
#include "scripted_dialogue.h"
#include "student_program.h"
#include "trace_text.h"
#include "traced_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;
using tarvelo::testing::StudentProgram;
using Lines = std::vector<std::string>;

namespace {

// One run of a student's body from start to finish, kept whole so that a test can look at the
// panel and the trace afterwards. The members are built in the order they are declared, and trace
// is made from *code, so code has to stay ahead of it.
struct Traced {
    std::shared_ptr<const ExerciseCode> code;
    ScriptedDialogue dialogue;
    LoopTrace trace;

    // Parses the body inside the usual procedure head, then runs it at once with the answers
    // given. After construction the run is over and there is nothing left to start.
    Traced(std::string_view body, Lines answers)
        : code(std::make_shared<const ExerciseCode>("loop.cpp", StudentProgram(body), "MyLoop")),
          dialogue(std::move(answers)), trace(*code)
    {
        // Code that does not parse is reported and not run, which leaves the panel empty.
        // ADD_FAILURE is used because a fatal ASSERT needs a function that returns void, and a
        // constructor is not one.
        if (code->Error())
            ADD_FAILURE() << code->Error()->Text();
        else
            RunTraced(*code, dialogue, trace);
    }
};

// "1 | 0 | 1 | true | printed": a row's cells as the table shows them.
Lines rowsOf(const LoopTrace &trace, std::size_t table)
{
    // The blank cell of a pass that printed nothing still gets its separator, so such a row ends
    // in " | ", as in "1 | 0 | 1 | true | ". Expected rows must keep that tail.
    Lines rows;
    // at() throws when the trace has fewer tables than asked for, so a wrong table number fails
    // the test rather than reading past the end.
    const TraceTable &t = trace.Tables().at(table);
    for (const TraceRow &row : t.rows) {
        std::string line;
        for (const std::string &cell : trace_text::Cells(t, row))
            line += (line.empty() ? "" : " | ") + cell;
        rows.push_back(line);
    }
    return rows;
}

// The headings that go with rowsOf: the pass, the loop's variables, its condition as written, and
// what was printed.
Lines columnsOf(const LoopTrace &trace, std::size_t table)
{
    return trace_text::Columns(trace.Tables().at(table));
}

// Uses trace_text::Step, whose text starts with "Line N: ", so the expectations built on it also
// hold the line numbers.
Lines stepsOf(const LoopTrace &trace)
{
    Lines steps;
    for (const TraceStep &step : trace.Steps())
        steps.push_back(trace_text::Step(step));
    return steps;
}

// One program with its answers and what they must produce. The cases below fill it by position, so
// a new field in the middle would shift the values of those already there.
struct Case {
    const char *name;
    // The statements alone, without the procedure around them. They are raw strings with the
    // delimiter c, since a prompt such as "A number (0 to end)" contains a bracket followed by a
    // quote, which would close a plain raw string early.
    const char *body;
    Lines answers;
    Lines panel;
    // Per table: its columns, then its rows.
    std::vector<std::pair<Lines, Lines>> tables;
};

// GoogleTest finds this by the type of its argument and shows the case's name in a failure;
// without it the struct would be printed as raw bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// Has no state of its own: each case makes its own Traced, so nothing carries over from one
// program to the next.
class StudentLoop : public ::testing::TestWithParam<Case> {};

// A row holds the variables as they stood when the condition was tested. For while and for that is
// before the body, with a last "end" row for the test that failed. For do while it is after the
// body: with -1234, made 1234, the first row already shows n = 123 and digits = 1, and there is no
// "end" row.
TEST_P(StudentLoop, TracesTheTrueTable)
{
    const Case &c = GetParam();
    const Traced run(c.body, c.answers);
    EXPECT_EQ(run.dialogue.panel, c.panel);
    // Fatal, because the loop below indexes both lists by the same number.
    ASSERT_EQ(run.trace.Tables().size(), c.tables.size());
    for (std::size_t t = 0; t < c.tables.size(); ++t) {
        // The table's number is added to the message, since nested loops give a case more than one
        // table.
        EXPECT_EQ(columnsOf(run.trace, t), c.tables[t].first) << t;
        EXPECT_EQ(rowsOf(run.trace, t), c.tables[t].second) << t;
    }
    EXPECT_TRUE(run.trace.Finished());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    FirstCourse, StudentLoop,
    ::testing::Values(
        Case{"for_sum", R"c(    Integer sum = 0;
    for (Integer i = 1; i <= 4; i++) {
        sum += i;
    }
    dialogue.PrintLine("Sum: " + NumberText(sum));
)c", {}, {"Sum: 10"},
             {{{"Pass", "sum", "i", "i <= 4", "Printed"},
               {"1 | 0 | 1 | true | ", "2 | 1 | 2 | true | ", "3 | 3 | 3 | true | ",
                "4 | 6 | 4 | true | ", "end | 10 | 5 | false | "}}}},
        Case{"for_sum_written_out", R"c(    Integer sum = 0;
    for (Integer i = 1; i <= 3; i = i + 1) {
        sum = sum + i;
    }
)c", {}, {},
             {{{"Pass", "sum", "i", "i <= 3", "Printed"},
               {"1 | 0 | 1 | true | ", "2 | 1 | 2 | true | ", "3 | 3 | 3 | true | ",
                "end | 6 | 4 | false | "}}}},
        Case{"while_sum", R"c(    Integer s = 0;
    Integer i = 1;
    while (i <= 3) {
        s = s + i;
        i++;
    }
)c", {}, {},
             {{{"Pass", "s", "i", "i <= 3", "Printed"},
               {"1 | 0 | 1 | true | ", "2 | 1 | 2 | true | ", "3 | 3 | 3 | true | ",
                "end | 6 | 4 | false | "}}}},
        Case{"largest_answer", R"c(    Long largest = 0;
    Long x = TextToLong(dialogue.AskText("A number (0 to end)"));
    while (x != 0) {
        if (x > largest) {
            largest = x;
        }
        x = TextToLong(dialogue.AskText("A number (0 to end)"));
    }
    dialogue.PrintLine("Largest: " + NumberText(largest));
)c", {"4", "10", "7", "0"}, {"Largest: 10"},
             {{{"Pass", "largest", "x", "x != 0", "Printed"},
               {"1 | 0 | 4 | true | ", "2 | 4 | 10 | true | ", "3 | 10 | 7 | true | ",
                "end | 10 | 0 | false | "}}}},
        Case{"digits_of_a_negative_number", R"c(    Long n = TextToLong(dialogue.AskText("A number"));
    if (n < 0) {
        n = 0 - n;
    }
    Integer digits = 0;
    do {
        n = n / 10;
        digits++;
    } while (n != 0);
    dialogue.PrintLine(NumberText(digits) + " digits");
)c", {"-1234"}, {"4 digits"},
             {{{"Pass", "n", "digits", "n != 0", "Printed"},
               {"1 | 123 | 1 | true | ", "2 | 12 | 2 | true | ", "3 | 1 | 3 | true | ",
                "4 | 0 | 4 | false | "}}}},
        Case{"do_while_validation", R"c(    Integer age = 0;
    do {
        age = TextToInteger(dialogue.AskText("Your age (1 to 120)"));
    } while (age < 1 || age > 120);
    dialogue.PrintLine("Age " + NumberText(age));
)c", {"0", "200", "30"}, {"Age 30"},
             {{{"Pass", "age", "age < 1 || age > 120", "Printed"},
               {"1 | 0 | true | ", "2 | 200 | true | ", "3 | 30 | false | "}}}},
        Case{"bool_flag", R"c(    Integer i = 0;
    bool go = true;
    while (go) {
        i = i + 1;
        if (i == 3) {
            go = false;
        }
    }
)c", {}, {},
             {{{"Pass", "i", "go", "go", "Printed"},
               {"1 | 0 | true | true | ", "2 | 1 | true | true | ", "3 | 2 | true | true | ",
                "end | 3 | false | false | "}}}},
        Case{"text_condition", R"c(    std::string answer = dialogue.AskText("Again? (yes/no)");
    Integer times = 1;
    while (answer == "yes") {
        times++;
        answer = dialogue.AskText("Again? (yes/no)");
    }
)c", {"yes", "yes", "no"}, {},
             {{{"Pass", "answer", "times", "answer == \"yes\"", "Printed"},
               {"1 | \"yes\" | 1 | true | ", "2 | \"yes\" | 2 | true | ",
                "end | \"no\" | 3 | false | "}}}},
        Case{"no_pass", R"c(    Integer k = 5;
    while (k < 3) {
        k++;
    }
)c", {}, {},
             {{{"Pass", "k", "k < 3", "Printed"}, {"end | 5 | false | "}}}},
        Case{"nested_product_table", R"c(    for (Integer row = 1; row <= 2; row++) {
        for (Integer col = 1; col <= 3; col++) {
            dialogue.PrintLine(NumberText(row * col));
        }
    }
)c", {}, {"1", "2", "3", "2", "4", "6"},
             {{{"Pass", "row", "row <= 2", "Printed"},
               {"1 | 1 | true | 1; 2; 3", "2 | 2 | true | 2; 4; 6", "end | 3 | false | "}},
              {{"Pass", "row", "col", "col <= 3", "Printed"},
               {"1.1 | 1 | 1 | true | 1", "1.2 | 1 | 2 | true | 2", "1.3 | 1 | 3 | true | 3",
                "1.end | 1 | 4 | false | ",
                "2.1 | 2 | 1 | true | 2", "2.2 | 2 | 2 | true | 4", "2.3 | 2 | 3 | true | 6",
                "2.end | 2 | 4 | false | "}}}}),
    [](const ::testing::TestParamInfo<Case> &param) { return std::string(param.param.name); });
// clang-format on

// A copy and a bool are steps of their own, with their values.
TEST(StudentLoops, CopiesAndBoolsAreSteps)
{
    const Traced run(R"c(    Long a = 5;
    Long b = a;
    bool more = b > 3;
    more = !more;
)c",
                     {});
    EXPECT_EQ(stepsOf(run.trace),
              (Lines{
                  "Line 3: a becomes 5",
                  "Line 4: a is 5, so b becomes 5",
                  "Line 5: b > 3 = 5 > 3 = true, so more becomes true",
                  "Line 6: !more = !true = false, so more becomes false",
                  "Line 7: The exercise ends",
              }));
    // Steps count from 0, so 2 is the step that sets more to true. The later change to false must
    // not show here: the values belong to the step asked about, not to the end of the run.
    EXPECT_EQ(trace_text::Variables(run.trace, 2), "After this step: a = 5, b = 5, more = true");
}

// What decided: both sides of && and || as C++ evaluated them, each test of
// an else if chain, and a comparison of texts.
TEST(StudentLoops, StepsSayWhatDecided)
{
    // With x = 0 the first test fails on its right side and the else if holds on its left side, so
    // one run shows both an && evaluated in full and an || cut short.
    const Traced run(R"c(    Integer x = 0;
    if (x % 2 == 0 && x > 0) {
        x = 1;
    } else if (x == 0 || x > 10) {
        x = 2;
    }
    std::string a = "no";
    if (a == "yes") {
        x = 3;
    }
)c",
                     {});
    const Lines steps = stepsOf(run.trace);
    // The seven are x, the if, the else if, x = 2, the text a, the last if and the end. An else if
    // is a step of its own; the blocks not entered add none.
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[1],
              "Line 4: 0 % 2 = 0, so x % 2 == 0 is true; x is 0, so x > 0 is false, so "
              "x % 2 == 0 && x > 0 is false: the else block runs");
    // The left side is true, which settles ||, so the right side must be reported as not evaluated
    // instead of being given a value the program did not work out.
    EXPECT_EQ(steps[2],
              "Line 6: x is 0, so x == 0 is true; x > 10 is not evaluated, so x == 0 || "
              "x > 10 is true: its block runs");
    EXPECT_EQ(steps[3], "Line 7: x becomes 2");
    EXPECT_EQ(steps[5], "Line 10: a is \"no\", so a == \"yes\" is false: its block is skipped");
}

// Nesting is as deep as the language allows, and every pass is labelled in
// full.
TEST(StudentLoops, FiveLevelsOfNesting)
{
    // Two passes at each of five levels make 2 * 2 * 2 * 2 * 2 = 32 runs of count++, which is the
    // figure printed at the end.
    const Traced run(R"c(    Integer count = 0;
    for (Integer a = 1; a <= 2; a++) {
        for (Integer b = 1; b <= 2; b++) {
            for (Integer c = 1; c <= 2; c++) {
                for (Integer d = 1; d <= 2; d++) {
                    for (Integer e = 1; e <= 2; e++) {
                        count++;
                    }
                }
            }
        }
    }
    dialogue.PrintLine(NumberText(count));
)c",
                     {});
    EXPECT_EQ(run.dialogue.panel, Lines{"32"});
    // There is one table for each loop, the outermost first, so index 4 below is the loop over e.
    ASSERT_EQ(run.trace.Tables().size(), 5u);
    const Lines inner = rowsOf(run.trace, 4);
    ASSERT_EQ(inner.size(), 48u); // 32 passes and 16 tests that end the loop
    EXPECT_EQ(inner.front(), "1.1.1.1.1 | 0 | 1 | true | ");
    // The third row closes the first run of the innermost loop: two passes have raised count to 2,
    // and e has reached 3, where e <= 2 fails.
    EXPECT_EQ(inner[2], "1.1.1.1.end | 2 | 3 | false | ");
    EXPECT_EQ(inner.back(), "2.2.2.2.end | 32 | 3 | false | ");
    // The counters a to d are in scope here but the loop over e does not use them, so they get no
    // column. In nested_product_table above, row is used by the inner loop and has one.
    EXPECT_EQ(columnsOf(run.trace, 4), (Lines{"Pass", "count", "e", "e <= 2", "Printed"}));
    // Searching from the back finds the last step at the deepest level. That is the test which
    // ends the loop, and it carries the label of the last pass run, not "end" as its row does.
    const auto last = std::find_if(run.trace.Steps().rbegin(), run.trace.Steps().rend(),
                                   [](const TraceStep &s) { return s.depth == 5; });
    ASSERT_NE(last, run.trace.Steps().rend());
    EXPECT_EQ(last->PassLabel(), "2.2.2.2.2");
}

// A table typed exactly as the trace shows it scores every cell right.
TEST(StudentLoops, APredictionTypedAsTheTraceShowsItIsAllRight)
{
    const struct {
        const char *body;
        const char *answers;
    } cases[] = {
        {R"c(    Integer sum = 0;
    Integer n = TextToInteger(dialogue.AskText("How far?"));
    for (Integer i = 1; i <= n; i++) {
        sum += i;
    }
)c",
         "3"},
        // Code that asks nothing is predicted with no answers.
        {R"c(    Integer i = 0;
    bool go = true;
    while (go) {
        i = i + 1;
        if (i == 3) {
            go = false;
        }
    }
)c",
         ""},
    };
    for (const auto &c : cases) {
        const auto code
            = std::make_shared<const ExerciseCode>("loop.cpp", StudentProgram(c.body), "MyLoop");
        ASSERT_FALSE(code->Error());
        // The function passed does nothing, so the rows checked here can come only from the code.
        Prediction prediction([](Dialogue &) {}, code, 0, 1);
        // The answers go in before the trace is read, and nullopt means that they raised no
        // complaint.
        ASSERT_EQ(prediction.GiveAnswers(c.answers), std::nullopt);
        const LoopTrace &trace = *prediction.Trace();
        const TraceTable &table = trace.Tables()[0];
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            // A prediction already has its first row, so one is added only from the second
            // onwards.
            if (r > 0)
                prediction.AddRow();
            const Lines cells = trace_text::Cells(table, table.rows[r]);
            // Column 0 is the pass label, which is not typed in, so the cells start at 1.
            for (std::size_t column = 1; column < cells.size(); ++column)
                prediction.SetCell(r, column, cells[column]);
        }
        const auto checked = prediction.Check();
        // Fatal, because the result is dereferenced on the next line.
        ASSERT_TRUE(checked);
        EXPECT_TRUE(checked->AllRight()) << checked->summary;
    }
}

// However long a run goes on, its trace stays within its bound: the steps
// beyond it are counted in one, and the end still shows the values left.
TEST(StudentLoops, ARunBeyondTheTracesBoundKeepsItsEnd)
{
    // The innermost body runs 80 * 80 * 80 = 512,000 times, and each pass takes three steps (the
    // test, count++ and c++), so the run comes to more than 1.5 million steps.
    const Traced run(R"c(    Long count = 0;
    for (Integer a = 1; a <= 80; a++) {
        for (Integer b = 1; b <= 80; b++) {
            for (Integer c = 1; c <= 80; c++) {
                count++;
            }
        }
    }
    dialogue.PrintLine(NumberText(count));
)c",
                     {});
    EXPECT_EQ(run.dialogue.panel, Lines{"512000"});
    const auto &steps = run.trace.Steps();
    // The two beyond the bound are the step that counts those not kept and the end step.
    ASSERT_LE(steps.size(), LoopTrace::mostSteps + 2);
    EXPECT_EQ(steps.back().kind, TraceStep::Kind::end);
    const TraceStep &unkept = steps[steps.size() - 2];
    ASSERT_EQ(unkept.kind, TraceStep::Kind::unkept);
    EXPECT_GT(unkept.leftOutSteps, 1'000'000u);
    EXPECT_EQ(trace_text::StepText(unkept),
              "The trace is full: the run goes on for " + std::to_string(unkept.leftOutSteps)
                  + " more steps, not kept");
    // count is declared first, so it is the first value. It must be the true final one although
    // the steps that led to it were not kept.
    EXPECT_EQ(run.trace.ValuesAfter(steps.size() - 1).front(), "512000");
}

// Stop, pressed while a loop works on: the run ends at the statement it had
// come to, the panel says where below what was printed, no box is shown, and
// the trace keeps the run up to there. Meanwhile the window was asked about
// Stop often enough to draw itself and take its keys.
TEST(StudentLoops, StopEndsTheRunWhereItWasAndTheTraceKeepsIt)
{
    // The loop cannot end by itself: count goes from 0 to 1 and back, so count >= 0 stays true and
    // nothing overflows.
    const ExerciseCode code("loop.cpp", StudentProgram(R"c(    dialogue.PrintLine("Counting");
    Long count = 0;
    while (count >= 0) {
        count = count + 1;
        count = count - 1;
    }
    dialogue.PrintLine("never");
)c"),
                            "MyLoop");
    ASSERT_FALSE(code.Error());
    ScriptedDialogue dialogue({});
    // Stop is reported at the fourth time the run asks about it, which is why four looks are
    // expected below.
    dialogue.stopAfter = 4;
    LoopTrace trace(code);
    const auto began = std::chrono::steady_clock::now();
    // The two largest values passed here keep the run's own limits out of the way, so Stop is what
    // ends it.
    RunTraced(code, dialogue, trace, std::numeric_limits<std::int64_t>::max(),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
    ASSERT_EQ(dialogue.looks.size(), 4u);
    // Compares each look with the one before, starting from the second: a gap of 100 ms or more
    // means the run worked on too long without asking.
    for (std::size_t i = 1; i < dialogue.looks.size(); ++i)
        EXPECT_LT(dialogue.looks[i] - dialogue.looks[i - 1], std::chrono::milliseconds(100));
    ASSERT_EQ(dialogue.panel.size(), 2u);
    EXPECT_EQ(dialogue.panel[0], "Counting");
    // Which statement the run had come to depends on timing, so the loop's head and both lines of
    // its body are accepted.
    EXPECT_TRUE(dialogue.panel[1] == "Line 6: you stopped the run there."
                || dialogue.panel[1] == "Line 7: you stopped the run there."
                || dialogue.panel[1] == "Line 5: you stopped the run there.")
        << dialogue.panel[1];
    EXPECT_TRUE(dialogue.messages.empty());
    const auto &steps = trace.Steps();
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps.back().kind, TraceStep::Kind::end);
    // The stop is recorded as the step before the end, so the trace still closes with an end step
    // like a run that finished by itself.
    EXPECT_NE(trace_text::StepText(steps[steps.size() - 2]).find("you stopped the run there"),
              std::string::npos)
        << trace_text::StepText(steps[steps.size() - 2]);
}

} // namespace
