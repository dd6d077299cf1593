// Changing an exercise's code and running the change, as a student does it
// through either window: the text changed, the button pressed, the panel,
// the messages and the trace read; then Restore.
#include "code_edits.h"
#include "scripted_dialogue.h"
#include "trace_text.h"
#include "traced_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;
using Lines = std::vector<std::string>;

namespace {

// `text` with its one `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " is there twice";
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// One press of the exercise's button with the trace window open.
struct Press {
    ScriptedDialogue dialogue;
    std::shared_ptr<const ExerciseCode> code;
    LoopTrace trace;

    Press(const CodeEdits &edits, Exercise exercise, Lines answers, Lines panelBefore = {})
        : dialogue(std::move(answers), std::move(panelBefore)), code(edits.Code(exercise)),
          trace(*code)
    {
        edits.Run(exercise, dialogue, &trace);
    }

    Lines steps() const
    {
        Lines lines;
        for (const TraceStep &step : trace.Steps())
            lines.push_back(trace_text::Step(step));
        return lines;
    }
};

class Edits : public ::testing::Test {
protected:
    void change(Exercise exercise, std::string_view from, std::string_view to)
    {
        edits.Change(exercise, replaced(edits.Text(exercise), from, to));
    }

    CodeEdits edits;
};

TEST_F(Edits, AChangedTextIsPrinted)
{
    change(PrimeExercise, "\" is a prime\"", "\" is prime, changed\"");
    EXPECT_TRUE(edits.Changed(PrimeExercise));
    EXPECT_FALSE(edits.Error(PrimeExercise));
    EXPECT_EQ(edits.Name(PrimeExercise), "PrimeExercise (changed)");

    const Press press(edits, PrimeExercise, {"7"});
    EXPECT_EQ(press.dialogue.panel, Lines{"Number 7 is prime, changed"});
    EXPECT_EQ(press.steps().back(), "Line 40: The exercise ends");
    EXPECT_EQ(press.steps()[press.steps().size() - 2],
              "Line 35: Prints \"Number 7 is prime, changed\"");
    EXPECT_TRUE(trace_text::Text(press.trace).find("Trace table of while (n % d != 0), line 30\n")
                != std::string::npos);

    // Without the trace window, the same.
    ScriptedDialogue untraced({"7"});
    RunExercise(edits.ProcedureFor(PrimeExercise), untraced);
    EXPECT_EQ(untraced.panel, Lines{"Number 7 is prime, changed"});
}

TEST_F(Edits, AChangedExpressionIsWorkedOut)
{
    change(SquareExercise, "NumberText(x * x)", "NumberText(x * x * x)");
    const Press press(edits, SquareExercise, {"3", "0"});
    EXPECT_EQ(press.dialogue.panel, Lines{"3 * 3 = 27"});
}

TEST_F(Edits, AChangedLoopConditionChangesThePasses)
{
    change(TableExercise, "i <= 9", "i <= 3");
    const Press press(edits, TableExercise, {"7", "0"});
    EXPECT_EQ(press.dialogue.panel, (Lines{"7 x 1 = 7", "7 x 2 = 14", "7 x 3 = 21"}));
    EXPECT_TRUE(trace_text::Text(press.trace)
                    .find("Trace table of for (Integer i = 1; i <= 3; i = i + 1), "
                          "line 17\n")
                != std::string::npos);
}

TEST_F(Edits, ALoopThatNeverEndsIsStoppedAndTheNextRunWorks)
{
    change(PrimeExercise, "d = d + 1;", "d = d;");
    const auto start = std::chrono::steady_clock::now();
    const Press press(edits, PrimeExercise, {"9"}, {"(earlier line)"});
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string stopped
        = "Line 30: the loop ran 1,000,000 passes without ending, so the run was stopped.";
    EXPECT_EQ(press.dialogue.messages, Lines{stopped});
    EXPECT_EQ(press.dialogue.panel, Lines{});
    EXPECT_EQ(press.steps().back(), "Line 30, pass 1000000: Stops with the message: " + stopped);
    EXPECT_TRUE(press.trace.Finished());
    EXPECT_EQ(numberObserver, nullptr);
    // The trace keeps the first and last passes only, even of a body it
    // hears nothing from: their rows, one for those left out, and the test
    // that was stopped.
    const auto &rows = press.trace.Tables().front().rows;
    EXPECT_EQ(rows.size(), 2 * LoopTrace::keptPasses + 2);
    EXPECT_EQ(rows.back().condition, "stopped");
#ifdef NDEBUG
    // Optimised, recording a million passes takes about a third of a second
    // (more under Wine on a busy machine), far within the 30 s a user may
    // wait; a sanitised build takes many times that.
    EXPECT_LT(took, std::chrono::seconds(10));
#else
    (void)took;
#endif

    const Press next(edits, SquareExercise, {"4", "0"});
    EXPECT_EQ(next.dialogue.panel, Lines{"4 * 4 = 16"});
}

TEST_F(Edits, CodeThatCannotRunAsksNothingAndNamesItsLine)
{
    change(PrimeExercise, "while (n % d != 0) {", "while (n % d != 0 {");
    const std::string error = "Line 30: a ')' is missing before '{'.";
    ASSERT_TRUE(edits.Error(PrimeExercise));
    EXPECT_EQ(edits.Error(PrimeExercise)->Text(), error);

    const Press press(edits, PrimeExercise, {}, {"(earlier line)"});
    EXPECT_EQ(press.dialogue.events, Lines{"message " + error});
    EXPECT_EQ(press.dialogue.panel, Lines{"(earlier line)"});
    EXPECT_EQ(press.steps(), Lines{"Line 30: The code cannot run: a ')' is missing before '{'."});
    EXPECT_TRUE(press.trace.Finished());

    ScriptedDialogue untraced({}, {"(earlier line)"});
    RunExercise(edits.ProcedureFor(PrimeExercise), untraced);
    EXPECT_EQ(untraced.events, Lines{"message " + error});
    EXPECT_EQ(untraced.panel, Lines{"(earlier line)"});
}

TEST_F(Edits, RestoreBringsBackTheExerciseAsWritten)
{
    const std::string original = edits.Text(PrimeExercise);
    change(PrimeExercise, "\" is a prime\"", "\" is prime, changed\"");
    change(SquareExercise, "NumberText(x * x)", "NumberText(x * x * x)");
    edits.Restore(PrimeExercise);
    EXPECT_FALSE(edits.Changed(PrimeExercise));
    EXPECT_EQ(edits.Text(PrimeExercise), original);
    EXPECT_EQ(edits.Name(PrimeExercise), "PrimeExercise");
    EXPECT_EQ(edits.Code(PrimeExercise).get(), CodeOf(PrimeExercise));
    const Press press(edits, PrimeExercise, {"7"});
    EXPECT_EQ(press.dialogue.panel, Lines{"Number 7 is a prime"});

    // Each exercise keeps its own change.
    EXPECT_TRUE(edits.Changed(SquareExercise));
    EXPECT_EQ(edits.Name(SquareExercise), "SquareExercise (changed)");
}

TEST_F(Edits, TheTextAsWrittenIsNoChange)
{
    const std::string original = edits.Text(DigitsExercise);
    EXPECT_EQ(original, CodeEdits::OriginalText(DigitsExercise));
    EXPECT_TRUE(original.starts_with("// How many digits has a number?"));
    change(DigitsExercise, "k = k + 1;", "k = k + 2;");
    EXPECT_TRUE(edits.Changed(DigitsExercise));
    edits.Change(DigitsExercise, original);
    EXPECT_FALSE(edits.Changed(DigitsExercise));
    EXPECT_EQ(edits.Code(DigitsExercise).get(), CodeOf(DigitsExercise));

    // As a Win32 edit control gives it back: CR LF, no line end at the end.
    std::string crlf;
    for (const char c : original)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    crlf.resize(crlf.size() - 2);
    edits.Change(DigitsExercise, crlf);
    EXPECT_FALSE(edits.Changed(DigitsExercise));
    edits.Change(DigitsExercise, replaced(crlf, "k = k + 1;", "k = k + 2;"));
    EXPECT_TRUE(edits.Changed(DigitsExercise));
    EXPECT_EQ(edits.Text(DigitsExercise), replaced(original, "k = k + 1;", "k = k + 2;"));
}

TEST_F(Edits, ATraceKeepsItsCodeAfterAnotherChange)
{
    change(EvenSumExercise, "\"+ \"", "\"plus \"");
    const Press press(edits, EvenSumExercise, {"2", "0"});
    change(EvenSumExercise, "\"plus \"", "\"and \"");
    edits.Restore(EvenSumExercise);
    EXPECT_EQ(press.dialogue.panel, (Lines{"plus 2", "=", "2"}));
    EXPECT_NE(press.code->Lines()[18].find("\"plus \""), std::string::npos);
    EXPECT_EQ(trace_text::MarkedCode(press.trace, 19)[18],
              "\xE2\x96\xBA 19              dialogue.PrintLine(\"plus \" + NumberText(x));");
}

// The trace reads the code as the parser does: a head split over lines
// runs and is traced like any other.
TEST_F(Edits, AHeadSplitOverLinesRunsTraced)
{
    change(SquareExercise, "void SquareExercise(Dialogue &dialogue)",
           "void SquareExercise\n(Dialogue &dialogue)");
    ASSERT_FALSE(edits.Error(SquareExercise));
    const Press press(edits, SquareExercise, {"4", "0"});
    EXPECT_EQ(press.dialogue.panel, Lines{"4 * 4 = 16"});
    EXPECT_EQ(press.trace.Tables().at(0).rows.size(), 2u);
}

} // namespace

namespace {

// The trace reads the code line by line and knows no /* */ comment, so it
// may take lines after the procedure for part of it: deep nesting there
// must not exhaust the stack.
TEST_F(Edits, WhatTheTraceReadsBeyondTheProcedureCannotExhaustTheStack)
{
    std::string nested = "Double x = ";
    for (int i = 0; i < 100000; ++i)
        nested += "TenToThe(";
    nested += "1" + std::string(100000, ')') + ";\n";
    edits.Change(DigitsExercise,
                 "void DigitsExercise(Dialogue &dialogue)\n{\n    /* { */\n"
                 "    dialogue.PrintLine(\"ran\");\n}\n"
                     + nested + "}\n");
    ASSERT_FALSE(edits.Error(DigitsExercise));
    const Press press(edits, DigitsExercise, {});
    EXPECT_EQ(press.dialogue.panel, Lines{"ran"});
}

} // namespace
