// The loop trace of each exercise, step by step and row by row, as a student
// reads it; and what recording a trace must never change.
#include "interpreter.h"
#include "loop_trace.h"
#include "scripted_dialogue.h"
#include "trace_browser.h"
#include "trace_text.h"
#include "traced_run.h"
#include "tracing_dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;
using Lines = std::vector<std::string>;

namespace {

// A line of the exercise's code as written, without the blanks before it;
// "" for a step on no line.
std::string statementAt(const ExerciseCode &code, int line)
{
    // Lines count from 1. A number outside the code gives "" instead of reading past the list, so
    // a step on no line can still be written out.
    if (line < 1 || line > int(code.Lines().size()))
        return {};
    const std::string &text = code.Lines()[std::size_t(line - 1)];
    // A line of blanks makes find_first_not_of return npos, and substr throws for a start beyond
    // the size. Taking the smaller of npos and the size gives "" instead.
    return text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
}

// The line of `exercise` that reads `statement`, blanks before it aside: the
// only one, or the `nth` of several. Tests name a line by what it says rather
// than by its number, so that a comment added to an exercise moves the line
// without breaking them.
int LineOf(Exercise exercise, std::string_view statement, int nth = 0)
{
    // CodeOf returns null for a function that is not one of the exercises, so this must be called
    // with one that is.
    const ExerciseCode &code = *CodeOf(exercise);
    std::vector<int> found;
    for (int line = 1; line <= int(code.Lines().size()); ++line)
        if (statementAt(code, line) == statement)
            found.push_back(line);
    // With nth left at 0 the statement has to be the only one of its kind, so a second copy added
    // to an exercise fails here instead of quietly moving the test to another line. These are
    // EXPECTs because a fatal ASSERT cannot be used in a function that returns a value.
    if (nth == 0)
        EXPECT_EQ(found.size(), 1u) << statement << " in " << code.FileName();
    else
        EXPECT_GE(int(found.size()), nth) << statement << " in " << code.FileName();
    // Turns nth into an index: 0 and 1 both mean the first match, 2 the second.
    const std::size_t at = std::size_t(std::max(nth, 1) - 1);
    // 0 is not the number of any line, so a statement that was not found cannot be mistaken for
    // one that was.
    return at < found.size() ? found[at] : 0;
}

// "while (n % d != 0) { | pass 1 | text": the statement a step ran as it is
// written, the pass (when in a loop) and the text of the step.
Lines stepsOf(const LoopTrace &trace)
{
    Lines lines;
    for (const TraceStep &step : trace.Steps()) {
        // Empty for a step outside every loop, and then the whole pass column is dropped: "Integer
        // d = 2; | d becomes 2".
        const std::string pass = step.PassLabel();
        // The statement is looked up in the code this trace was made from, not in the exercise, so
        // edited copies of an exercise read correctly too. A statement written over two lines
        // shows its first line only, as the PrintLine of the multiplication table does below.
        lines.push_back(statementAt(trace.Code(), step.line)
                        + (pass.empty() ? "" : " | pass " + pass) + " | "
                        + trace_text::StepText(step));
    }
    return lines;
}

// "while (n % d != 0): 1 | 9 | 2 | true | printed": the loop, then the
// row's cells.
Lines rowsOf(const LoopTrace &trace)
{
    // Rows come table by table, not in the order they ran: the rows of an outer loop stand
    // together ahead of those of the loop inside it.
    Lines lines;
    for (const TraceTable &table : trace.Tables()) {
        for (const TraceRow &row : table.rows) {
            std::string line = table.loop + ": " + row.pass;
            // One cell for each variable of the table, also when it is empty. A row of passes left
            // out therefore reads "101-32647 |  |  |  | 32547 passes left out": two empty
            // variables, an empty condition, then the note.
            for (const std::string &value : row.values)
                line += " | " + value;
            line += " | " + row.condition;
            // As the table shows it: a row of passes left out says how many.
            const std::string printed = trace_text::Cells(table, row).back();
            // A row that printed nothing ends at its condition, with no separator after it, so the
            // expected rows here have no trailing " | ".
            if (!printed.empty())
                line += " | " + printed;
            lines.push_back(line);
        }
    }
    return lines;
}

// An exercise run to its end under a trace, with the dialogue kept beside it. Here the trace is
// made from the code that CodeOf knows for the function, so it can be used only with the exercises
// CodeOf knows.
struct Traced {
    ScriptedDialogue dialogue;
    LoopTrace trace;

    // The run happens inside the constructor. The scripted dialogue throws when it has no answer
    // left, so the answers must be enough to bring the exercise to its end or to a message that
    // stops it; otherwise no Traced is made.
    Traced(Exercise exercise, Lines answers)
        : dialogue(std::move(answers)), trace(*CodeOf(exercise))
    {
        RunTraced(exercise, dialogue, trace);
    }
};

// One recorded run: the answers typed, then each step and each row they must give, word for word.
// Filled by position in the lists below.
struct Transcript {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the others in its own list. "cancel" can come back in other lists because
    // their prefix differs.
    const char *name;
    Exercise exercise;
    Lines answers;
    // In the form stepsOf writes: statement, pass if there is one, text. No line numbers, so these
    // stay right when lines move.
    Lines steps;
    // In the form rowsOf writes, and empty for a run that stopped before it reached a loop.
    Lines rows;
};

// Lets GoogleTest show a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const Transcript &t, std::ostream *os)
{
    *os << t.name;
}

// Shared by all the lists of transcripts below to name their tests.
std::string nameOf(const ::testing::TestParamInfo<Transcript> &info)
{
    return info.param.name;
}

// Empty on purpose of its use: each test builds its own Traced from its parameter, so no state
// passes between transcripts.
class TraceTranscript : public ::testing::TestWithParam<Transcript> {};

// Compares the whole trace with the transcript, so an extra or missing step fails as surely as a
// wrong one. The three checks after that hold for runs stopped by a message as well as for those
// that reached the end.
TEST_P(TraceTranscript, ShowsTheseStepsAndRows)
{
    const Transcript &t = GetParam();
    const Traced run(t.exercise, t.answers);
    EXPECT_EQ(stepsOf(run.trace), t.steps);
    EXPECT_EQ(rowsOf(run.trace), t.rows);
    EXPECT_TRUE(run.trace.Finished());
    // The last prompt has been answered or has ended the run, so the trace must no longer say that
    // it waits.
    EXPECT_FALSE(run.trace.Waiting());
    // numberObserver is not part of the trace and outlives it. It has to be null again after a
    // run, or it would still be set when the next one starts.
    EXPECT_EQ(numberObserver, nullptr);
}

// One step or row a line, as the trace shows them: each step after the
// statement it ran as written, each row after its loop.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Prime, TraceTranscript,
    ::testing::Values(
        Transcript{"nine", PrimeExercise, {"9"},
                   {"dialogue.ClearResults(); | Clears the results panel",
                    "const std::string answer = dialogue.AskText(\"Introduce a positive number\"); | Asks \"Introduce a positive number\" and waits for the answer",
                    "const std::string answer = dialogue.AskText(\"Introduce a positive number\"); | The answer is \"9\", so answer becomes \"9\"",
                    "if (!IsNumericText(answer)) { | IsNumericText(\"9\") is true, so !IsNumericText(answer) is false: its block is skipped",
                    "const Integer n = TextToInteger(answer); | TextToInteger(\"9\") = 9, so n becomes 9",
                    "if (n <= 0) { | n is 9, so n <= 0 is false: its block is skipped",
                    "if (n == 1) { | n is 9, so n == 1 is false: its block is skipped",
                    "Integer d = 2; | d becomes 2",
                    "while (n % d != 0) { | pass 1 | 9 % 2 = 1, so n % d != 0 is true: pass 1 begins",
                    "d = d + 1; | pass 1 | d + 1 = 2 + 1 = 3, so d becomes 3",
                    "while (n % d != 0) { | pass 1 | 9 % 3 = 0, so n % d != 0 is false: the loop ends",
                    "if (d == n) { | d is 3, n is 9, so d == n is false: the else block runs",
                    "dialogue.PrintLine(\"Number \" + NumberText(n) + \" is not a prime\"); | Prints \"Number 9 is not a prime\"",
                    "dialogue.PrintLine(\"First divisor: \" + NumberText(d)); | Prints \"First divisor: 3\"",
                    "} | The exercise ends"},
                   {"while (n % d != 0): 1 | 9 | 2 | true",
                    "while (n % d != 0): end | 9 | 3 | false"}},
        Transcript{"beyond_16_bits", PrimeExercise, {"40000"},
                   {"dialogue.ClearResults(); | Clears the results panel",
                    "const std::string answer = dialogue.AskText(\"Introduce a positive number\"); | Asks \"Introduce a positive number\" and waits for the answer",
                    "const std::string answer = dialogue.AskText(\"Introduce a positive number\"); | The answer is \"40000\", so answer becomes \"40000\"",
                    "if (!IsNumericText(answer)) { | IsNumericText(\"40000\") is true, so !IsNumericText(answer) is false: its block is skipped",
                    "const Integer n = TextToInteger(answer); | Stops with the message: \"40000\" is beyond the range of whole numbers from -32768 to 32767."},
                   {}},
        Transcript{"cancel", PrimeExercise, {""},
                   {"dialogue.ClearResults(); | Clears the results panel",
                    "const std::string answer = dialogue.AskText(\"Introduce a positive number\"); | Asks \"Introduce a positive number\" and waits for the answer",
                    "const std::string answer = dialogue.AskText(\"Introduce a positive number\"); | The answer is \"\" (nothing typed, or Cancel), so answer becomes \"\"",
                    "if (!IsNumericText(answer)) { | IsNumericText(\"\") is false, so !IsNumericText(answer) is true: its block runs",
                    "dialogue.ShowMessage(answer + \" does not have a numeric value\"); | Shows the message:  does not have a numeric value",
                    "} | The exercise ends"},
                   {}}),
    nameOf);

// A do while asks inside its body, so the prompt already belongs to pass 1 although no condition
// has been tested yet. 46341 is the smallest whole number whose square leaves 32 bits: 46341 *
// 46341 = 2147488281, above 2147483647, while 46340 * 46340 = 2147395600 still fits. A pass cut
// short by a message has "stopped" in place of its condition and the values held at that moment:
// after Cancel in pass 2, x is still the 4 of pass 1.
INSTANTIATE_TEST_SUITE_P(
    Square, TraceTranscript,
    ::testing::Values(
        Transcript{"three_answers", SquareExercise, {"12", "-3", "0"},
                   {"dialogue.ClearResults(); | Clears the results panel",
                    "Long x; | x becomes 0",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 1 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 1 | The answer is \"12\"",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 1 | TextToLong(\"12\") = 12, so x becomes 12",
                    "if (x != 0) { | pass 1 | x is 12, so x != 0 is true: its block runs",
                    "dialogue.PrintLine(NumberText(x) + \" * \" + NumberText(x) + \" = \" + NumberText(x * x)); | pass 1 | Prints \"12 * 12 = 144\"",
                    "} while (x != 0); | pass 1 | x is 12, so x != 0 is true: pass 2 begins",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 2 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 2 | The answer is \"-3\"",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 2 | TextToLong(\"-3\") = -3, so x becomes -3",
                    "if (x != 0) { | pass 2 | x is -3, so x != 0 is true: its block runs",
                    "dialogue.PrintLine(NumberText(x) + \" * \" + NumberText(x) + \" = \" + NumberText(x * x)); | pass 2 | Prints \"-3 * -3 = 9\"",
                    "} while (x != 0); | pass 2 | x is -3, so x != 0 is true: pass 3 begins",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 3 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 3 | The answer is \"0\"",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 3 | TextToLong(\"0\") = 0, so x becomes 0",
                    "if (x != 0) { | pass 3 | x is 0, so x != 0 is false: its block is skipped",
                    "} while (x != 0); | pass 3 | x is 0, so x != 0 is false: the loop ends",
                    "} | The exercise ends"},
                   {"do ... while (x != 0): 1 | 12 | true | 12 * 12 = 144",
                    "do ... while (x != 0): 2 | -3 | true | -3 * -3 = 9",
                    "do ... while (x != 0): 3 | 0 | false"}},
        Transcript{"square_beyond_32_bits", SquareExercise, {"3", "46341"},
                   {"dialogue.ClearResults(); | Clears the results panel",
                    "Long x; | x becomes 0",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 1 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 1 | The answer is \"3\"",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 1 | TextToLong(\"3\") = 3, so x becomes 3",
                    "if (x != 0) { | pass 1 | x is 3, so x != 0 is true: its block runs",
                    "dialogue.PrintLine(NumberText(x) + \" * \" + NumberText(x) + \" = \" + NumberText(x * x)); | pass 1 | Prints \"3 * 3 = 9\"",
                    "} while (x != 0); | pass 1 | x is 3, so x != 0 is true: pass 2 begins",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 2 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 2 | The answer is \"46341\"",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 2 | TextToLong(\"46341\") = 46341, so x becomes 46341",
                    "if (x != 0) { | pass 2 | x is 46341, so x != 0 is true: its block runs",
                    "dialogue.PrintLine(NumberText(x) + \" * \" + NumberText(x) + \" = \" + NumberText(x * x)); | pass 2 | Stops with the message: The result of 46341 * 46341 is beyond the range of whole numbers from -2147483648 to 2147483647."},
                   {"do ... while (x != 0): 1 | 3 | true | 3 * 3 = 9",
                    "do ... while (x != 0): 2 | 46341 | stopped"}},
        Transcript{"cancel", SquareExercise, {"4", ""},
                   {"dialogue.ClearResults(); | Clears the results panel",
                    "Long x; | x becomes 0",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 1 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 1 | The answer is \"4\"",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 1 | TextToLong(\"4\") = 4, so x becomes 4",
                    "if (x != 0) { | pass 1 | x is 4, so x != 0 is true: its block runs",
                    "dialogue.PrintLine(NumberText(x) + \" * \" + NumberText(x) + \" = \" + NumberText(x * x)); | pass 1 | Prints \"4 * 4 = 16\"",
                    "} while (x != 0); | pass 1 | x is 4, so x != 0 is true: pass 2 begins",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 2 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 2 | The answer is \"\" (nothing typed, or Cancel)",
                    "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 2 | Stops with the message: No number was entered."},
                   {"do ... while (x != 0): 1 | 4 | true | 4 * 4 = 16",
                    "do ... while (x != 0): 2 | 4 | stopped"}}),
    nameOf);

// The answers take the condition through its three ways: 2 passes both sides, 3 fails the first so
// that x > 0 is not evaluated, and 0 passes the first but fails the second. An Integer ends at
// 32767, so 32766 + 2 stops the run, and sum keeps 32766 in the stopped row because the assignment
// did not happen. The final total is printed after the loop, so it appears in a step but in no
// row, and its line break makes it two printed lines.
INSTANTIATE_TEST_SUITE_P(
    EvenSum, TraceTranscript,
    ::testing::Values(
        Transcript{"column_addition", EvenSumExercise, {"2", "3", "4", "0"},
                   {"dialogue.ClearResults(); | Clears the results panel",
                    "Integer sum = 0; | sum becomes 0",
                    "Integer x; | x becomes 0",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 1 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 1 | The answer is \"2\"",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 1 | TextToInteger(\"2\") = 2, so x becomes 2",
                    "if (x % 2 == 0 && x > 0) { | pass 1 | 2 % 2 = 0, so x % 2 == 0 is true; x is 2, so x > 0 is true, so x % 2 == 0 && x > 0 is true: its block runs",
                    "sum = sum + x; | pass 1 | sum + x = 0 + 2 = 2, so sum becomes 2",
                    "dialogue.PrintLine(\"+ \" + NumberText(x)); | pass 1 | Prints \"+ 2\"",
                    "} while (x != 0); | pass 1 | x is 2, so x != 0 is true: pass 2 begins",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 2 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 2 | The answer is \"3\"",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 2 | TextToInteger(\"3\") = 3, so x becomes 3",
                    "if (x % 2 == 0 && x > 0) { | pass 2 | 3 % 2 = 1, so x % 2 == 0 is false; x > 0 is not evaluated, so x % 2 == 0 && x > 0 is false: its block is skipped",
                    "} while (x != 0); | pass 2 | x is 3, so x != 0 is true: pass 3 begins",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 3 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 3 | The answer is \"4\"",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 3 | TextToInteger(\"4\") = 4, so x becomes 4",
                    "if (x % 2 == 0 && x > 0) { | pass 3 | 4 % 2 = 0, so x % 2 == 0 is true; x is 4, so x > 0 is true, so x % 2 == 0 && x > 0 is true: its block runs",
                    "sum = sum + x; | pass 3 | sum + x = 2 + 4 = 6, so sum becomes 6",
                    "dialogue.PrintLine(\"+ \" + NumberText(x)); | pass 3 | Prints \"+ 4\"",
                    "} while (x != 0); | pass 3 | x is 4, so x != 0 is true: pass 4 begins",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 4 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 4 | The answer is \"0\"",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 4 | TextToInteger(\"0\") = 0, so x becomes 0",
                    "if (x % 2 == 0 && x > 0) { | pass 4 | 0 % 2 = 0, so x % 2 == 0 is true; x is 0, so x > 0 is false, so x % 2 == 0 && x > 0 is false: its block is skipped",
                    "} while (x != 0); | pass 4 | x is 0, so x != 0 is false: the loop ends",
                    "dialogue.PrintLine(\"=\\r\\n\" + NumberText(sum)); | Prints \"=\" and \"6\"",
                    "} | The exercise ends"},
                   {"do ... while (x != 0): 1 | 2 | 2 | true | + 2",
                    "do ... while (x != 0): 2 | 2 | 3 | true",
                    "do ... while (x != 0): 3 | 6 | 4 | true | + 4",
                    "do ... while (x != 0): 4 | 6 | 0 | false"}},
        Transcript{"sum_beyond_16_bits", EvenSumExercise, {"32766", "2"},
                   {"dialogue.ClearResults(); | Clears the results panel",
                    "Integer sum = 0; | sum becomes 0",
                    "Integer x; | x becomes 0",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 1 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 1 | The answer is \"32766\"",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 1 | TextToInteger(\"32766\") = 32766, so x becomes 32766",
                    "if (x % 2 == 0 && x > 0) { | pass 1 | 32766 % 2 = 0, so x % 2 == 0 is true; x is 32766, so x > 0 is true, so x % 2 == 0 && x > 0 is true: its block runs",
                    "sum = sum + x; | pass 1 | sum + x = 0 + 32766 = 32766, so sum becomes 32766",
                    "dialogue.PrintLine(\"+ \" + NumberText(x)); | pass 1 | Prints \"+ 32766\"",
                    "} while (x != 0); | pass 1 | x is 32766, so x != 0 is true: pass 2 begins",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 2 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 2 | The answer is \"2\"",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 2 | TextToInteger(\"2\") = 2, so x becomes 2",
                    "if (x % 2 == 0 && x > 0) { | pass 2 | 2 % 2 = 0, so x % 2 == 0 is true; x is 2, so x > 0 is true, so x % 2 == 0 && x > 0 is true: its block runs",
                    "sum = sum + x; | pass 2 | Stops with the message: The result of 32766 + 2 is beyond the range of whole numbers from -32768 to 32767."},
                   {"do ... while (x != 0): 1 | 32766 | 32766 | true | + 32766",
                    "do ... while (x != 0): 2 | 32766 | 2 | stopped"}},
        Transcript{"cancel", EvenSumExercise, {"2", ""},
                   {"dialogue.ClearResults(); | Clears the results panel",
                    "Integer sum = 0; | sum becomes 0",
                    "Integer x; | x becomes 0",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 1 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 1 | The answer is \"2\"",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 1 | TextToInteger(\"2\") = 2, so x becomes 2",
                    "if (x % 2 == 0 && x > 0) { | pass 1 | 2 % 2 = 0, so x % 2 == 0 is true; x is 2, so x > 0 is true, so x % 2 == 0 && x > 0 is true: its block runs",
                    "sum = sum + x; | pass 1 | sum + x = 0 + 2 = 2, so sum becomes 2",
                    "dialogue.PrintLine(\"+ \" + NumberText(x)); | pass 1 | Prints \"+ 2\"",
                    "} while (x != 0); | pass 1 | x is 2, so x != 0 is true: pass 2 begins",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 2 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 2 | The answer is \"\" (nothing typed, or Cancel)",
                    "x = TextToInteger(dialogue.AskText(\"Introduce a natural number (0 to finish)\")); | pass 2 | Stops with the message: No number was entered."},
                   {"do ... while (x != 0): 1 | 2 | 2 | true | + 2",
                    "do ... while (x != 0): 2 | 2 | 2 | stopped"}}),
    nameOf);

// The nested loops show how steps are labelled. Setting i to 1 belongs to the outer pass alone;
// the test that lets a pass begin belongs to that pass, here 1.1; i = i + 1 belongs to the pass it
// closes; the test that fails keeps the label of the last pass, 1.9, while its row is "1.end".
// What the inner loop prints is listed in its own row and again in the outer row. In the overflow
// case 1e308 * 2 passes the top of the double range: the outer row is stopped, but row 1.2 keeps
// "true", since its condition had been tested.
INSTANTIATE_TEST_SUITE_P(
    Table, TraceTranscript,
    ::testing::Values(
        Transcript{"seven", TableExercise, {"7", "0"},
                   {"Double x; | x becomes 0",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 1 | Asks \"The table for which natural number (0 to finish)?\" and waits for the answer",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 1 | The answer is \"7\"",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 1 | TextToDouble(\"7\") = 7, so x becomes 7",
                    "if (x != 0) { | pass 1 | x is 7, so x != 0 is true: its block runs",
                    "dialogue.ClearResults(); | pass 1 | Clears the results panel",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1 | i becomes 1",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.1 | i is 1, so i <= 9 is true: pass 1 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.1 | Prints \"7 x 1 = 7\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.1 | i + 1 = 1 + 1 = 2, so i becomes 2",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.2 | i is 2, so i <= 9 is true: pass 2 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.2 | Prints \"7 x 2 = 14\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.2 | i + 1 = 2 + 1 = 3, so i becomes 3",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.3 | i is 3, so i <= 9 is true: pass 3 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.3 | Prints \"7 x 3 = 21\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.3 | i + 1 = 3 + 1 = 4, so i becomes 4",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.4 | i is 4, so i <= 9 is true: pass 4 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.4 | Prints \"7 x 4 = 28\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.4 | i + 1 = 4 + 1 = 5, so i becomes 5",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.5 | i is 5, so i <= 9 is true: pass 5 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.5 | Prints \"7 x 5 = 35\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.5 | i + 1 = 5 + 1 = 6, so i becomes 6",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.6 | i is 6, so i <= 9 is true: pass 6 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.6 | Prints \"7 x 6 = 42\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.6 | i + 1 = 6 + 1 = 7, so i becomes 7",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.7 | i is 7, so i <= 9 is true: pass 7 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.7 | Prints \"7 x 7 = 49\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.7 | i + 1 = 7 + 1 = 8, so i becomes 8",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.8 | i is 8, so i <= 9 is true: pass 8 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.8 | Prints \"7 x 8 = 56\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.8 | i + 1 = 8 + 1 = 9, so i becomes 9",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.9 | i is 9, so i <= 9 is true: pass 9 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.9 | Prints \"7 x 9 = 63\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.9 | i + 1 = 9 + 1 = 10, so i becomes 10",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.9 | i is 10, so i <= 9 is false: the loop ends",
                    "} while (x != 0); | pass 1 | x is 7, so x != 0 is true: pass 2 begins",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 2 | Asks \"The table for which natural number (0 to finish)?\" and waits for the answer",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 2 | The answer is \"0\"",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 2 | TextToDouble(\"0\") = 0, so x becomes 0",
                    "if (x != 0) { | pass 2 | x is 0, so x != 0 is false: its block is skipped",
                    "} while (x != 0); | pass 2 | x is 0, so x != 0 is false: the loop ends",
                    "} | The exercise ends"},
                   {"do ... while (x != 0): 1 | 7 | true | 7 x 1 = 7; 7 x 2 = 14; 7 x 3 = 21; 7 x 4 = 28; 7 x 5 = 35; 7 x 6 = 42; 7 x 7 = 49; 7 x 8 = 56; 7 x 9 = 63",
                    "do ... while (x != 0): 2 | 0 | false",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.1 | 7 | 1 | true | 7 x 1 = 7",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.2 | 7 | 2 | true | 7 x 2 = 14",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.3 | 7 | 3 | true | 7 x 3 = 21",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.4 | 7 | 4 | true | 7 x 4 = 28",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.5 | 7 | 5 | true | 7 x 5 = 35",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.6 | 7 | 6 | true | 7 x 6 = 42",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.7 | 7 | 7 | true | 7 x 7 = 49",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.8 | 7 | 8 | true | 7 x 8 = 56",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.9 | 7 | 9 | true | 7 x 9 = 63",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.end | 7 | 10 | false"}},
        Transcript{"product_beyond_the_double_range", TableExercise, {"1e308"},
                   {"Double x; | x becomes 0",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 1 | Asks \"The table for which natural number (0 to finish)?\" and waits for the answer",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 1 | The answer is \"1e308\"",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 1 | TextToDouble(\"1e308\") = 1e+308, so x becomes 1e+308",
                    "if (x != 0) { | pass 1 | x is 1e+308, so x != 0 is true: its block runs",
                    "dialogue.ClearResults(); | pass 1 | Clears the results panel",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1 | i becomes 1",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.1 | i is 1, so i <= 9 is true: pass 1 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.1 | Prints \"1e+308 x 1 = 1e+308\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.1 | i + 1 = 1 + 1 = 2, so i becomes 2",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.2 | i is 2, so i <= 9 is true: pass 2 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.2 | Stops with the message: The result of 1e+308 * 2 is beyond the range of numbers from about -1.8e+308 to 1.8e+308."},
                   {"do ... while (x != 0): 1 | 1e+308 | stopped | 1e+308 x 1 = 1e+308",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.1 | 1e+308 | 1 | true | 1e+308 x 1 = 1e+308",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.2 | 1e+308 | 2 | true"}},
        Transcript{"cancel", TableExercise, {"7", ""},
                   {"Double x; | x becomes 0",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 1 | Asks \"The table for which natural number (0 to finish)?\" and waits for the answer",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 1 | The answer is \"7\"",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 1 | TextToDouble(\"7\") = 7, so x becomes 7",
                    "if (x != 0) { | pass 1 | x is 7, so x != 0 is true: its block runs",
                    "dialogue.ClearResults(); | pass 1 | Clears the results panel",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1 | i becomes 1",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.1 | i is 1, so i <= 9 is true: pass 1 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.1 | Prints \"7 x 1 = 7\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.1 | i + 1 = 1 + 1 = 2, so i becomes 2",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.2 | i is 2, so i <= 9 is true: pass 2 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.2 | Prints \"7 x 2 = 14\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.2 | i + 1 = 2 + 1 = 3, so i becomes 3",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.3 | i is 3, so i <= 9 is true: pass 3 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.3 | Prints \"7 x 3 = 21\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.3 | i + 1 = 3 + 1 = 4, so i becomes 4",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.4 | i is 4, so i <= 9 is true: pass 4 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.4 | Prints \"7 x 4 = 28\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.4 | i + 1 = 4 + 1 = 5, so i becomes 5",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.5 | i is 5, so i <= 9 is true: pass 5 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.5 | Prints \"7 x 5 = 35\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.5 | i + 1 = 5 + 1 = 6, so i becomes 6",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.6 | i is 6, so i <= 9 is true: pass 6 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.6 | Prints \"7 x 6 = 42\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.6 | i + 1 = 6 + 1 = 7, so i becomes 7",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.7 | i is 7, so i <= 9 is true: pass 7 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.7 | Prints \"7 x 7 = 49\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.7 | i + 1 = 7 + 1 = 8, so i becomes 8",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.8 | i is 8, so i <= 9 is true: pass 8 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.8 | Prints \"7 x 8 = 56\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.8 | i + 1 = 8 + 1 = 9, so i becomes 9",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.9 | i is 9, so i <= 9 is true: pass 9 begins",
                    "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \" | pass 1.9 | Prints \"7 x 9 = 63\"",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.9 | i + 1 = 9 + 1 = 10, so i becomes 10",
                    "for (Integer i = 1; i <= 9; i = i + 1) { | pass 1.9 | i is 10, so i <= 9 is false: the loop ends",
                    "} while (x != 0); | pass 1 | x is 7, so x != 0 is true: pass 2 begins",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 2 | Asks \"The table for which natural number (0 to finish)?\" and waits for the answer",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 2 | The answer is \"\" (nothing typed, or Cancel)",
                    "x = TextToDouble(dialogue.AskText(\"The table for which natural number (0 to finish)?\")); | pass 2 | Stops with the message: No number was entered."},
                   {"do ... while (x != 0): 1 | 7 | true | 7 x 1 = 7; 7 x 2 = 14; 7 x 3 = 21; 7 x 4 = 28; 7 x 5 = 35; 7 x 6 = 42; 7 x 7 = 49; 7 x 8 = 56; 7 x 9 = 63",
                    "do ... while (x != 0): 2 | 7 | stopped",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.1 | 7 | 1 | true | 7 x 1 = 7",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.2 | 7 | 2 | true | 7 x 2 = 14",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.3 | 7 | 3 | true | 7 x 3 = 21",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.4 | 7 | 4 | true | 7 x 4 = 28",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.5 | 7 | 5 | true | 7 x 5 = 35",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.6 | 7 | 6 | true | 7 x 6 = 42",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.7 | 7 | 7 | true | 7 x 7 = 49",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.8 | 7 | 8 | true | 7 x 8 = 56",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.9 | 7 | 9 | true | 7 x 9 = 63",
                    "for (Integer i = 1; i <= 9; i = i + 1): 1.end | 7 | 10 | false"}}),
    nameOf);

// For 123 the loop compares 10, then 100, then 1000 with x; the first power above x leaves k = 3,
// the number of digits. In the other two cases the answer cannot be read as a number, so the run
// stops before the loop and the table has no rows at all.
INSTANTIATE_TEST_SUITE_P(
    Digits, TraceTranscript,
    ::testing::Values(
        Transcript{"three_digits", DigitsExercise, {"123"},
                   {"dialogue.ClearResults(); | Clears the results panel",
                    "const Double x = TextToDouble(dialogue.AskText(\"Introduce a natural number \")); | Asks \"Introduce a natural number \" and waits for the answer",
                    "const Double x = TextToDouble(dialogue.AskText(\"Introduce a natural number \")); | The answer is \"123\"",
                    "const Double x = TextToDouble(dialogue.AskText(\"Introduce a natural number \")); | TextToDouble(\"123\") = 123, so x becomes 123",
                    "Integer k = 1; | k becomes 1",
                    "while (TenToThe(k) <= x) { | pass 1 | TenToThe(1) = 10, x is 123, so TenToThe(k) <= x is true: pass 1 begins",
                    "k = k + 1; | pass 1 | k + 1 = 1 + 1 = 2, so k becomes 2",
                    "while (TenToThe(k) <= x) { | pass 2 | TenToThe(2) = 100, x is 123, so TenToThe(k) <= x is true: pass 2 begins",
                    "k = k + 1; | pass 2 | k + 1 = 2 + 1 = 3, so k becomes 3",
                    "while (TenToThe(k) <= x) { | pass 2 | TenToThe(3) = 1000, x is 123, so TenToThe(k) <= x is false: the loop ends",
                    "dialogue.PrintLine(\"Number \" + NumberText(x) + \" has \" + NumberText(k) + \" digits\"); | Prints \"Number 123 has 3 digits\"",
                    "} | The exercise ends"},
                   {"while (TenToThe(k) <= x): 1 | 123 | 1 | true",
                    "while (TenToThe(k) <= x): 2 | 123 | 2 | true",
                    "while (TenToThe(k) <= x): end | 123 | 3 | false"}},
        Transcript{"word", DigitsExercise, {"x"},
                   {"dialogue.ClearResults(); | Clears the results panel",
                    "const Double x = TextToDouble(dialogue.AskText(\"Introduce a natural number \")); | Asks \"Introduce a natural number \" and waits for the answer",
                    "const Double x = TextToDouble(dialogue.AskText(\"Introduce a natural number \")); | The answer is \"x\"",
                    "const Double x = TextToDouble(dialogue.AskText(\"Introduce a natural number \")); | Stops with the message: \"x\" is not a number."},
                   {}},
        Transcript{"cancel", DigitsExercise, {""},
                   {"dialogue.ClearResults(); | Clears the results panel",
                    "const Double x = TextToDouble(dialogue.AskText(\"Introduce a natural number \")); | Asks \"Introduce a natural number \" and waits for the answer",
                    "const Double x = TextToDouble(dialogue.AskText(\"Introduce a natural number \")); | The answer is \"\" (nothing typed, or Cancel)",
                    "const Double x = TextToDouble(dialogue.AskText(\"Introduce a natural number \")); | Stops with the message: No number was entered."},
                   {}}),
    nameOf);
// clang-format on

// Recording a trace changes nothing the user sees: the same prompts, lines
// and messages in the same order, whatever the answers.
TEST(LoopTrace, ChangesNothingTheUserSees)
{
    // 1 << 20 is 1,048,576, so this answer is over a million nines, given below to the exercise's
    // check of its text and to a conversion in the middle of a loop.
    const std::string megabyte(1 << 20, '9');
    // The answers are picked to reach different ends: a long loop, a number with blanks and a
    // fraction, negatives, text that is no number, results at the edge of the double range, and
    // very small fractions.
    const struct {
        Exercise exercise;
        Lines answers;
    } runs[] = {
        {PrimeExercise, {"32749"}},
        {PrimeExercise, {" 8.6 "}},
        {PrimeExercise, {"-7"}},
        {PrimeExercise, {"1"}},
        {PrimeExercise, {megabyte}},
        {SquareExercise, {"1", "2", "-5", "0"}},
        {SquareExercise, {"x"}},
        {EvenSumExercise, {"-4", "7", "10", "0"}},
        {EvenSumExercise, {"2", megabyte}},
        {TableExercise, {"3", "0.1", "0"}},
        {TableExercise, {"1.7976931348623157e308"}},
        {DigitsExercise, {"9e307"}},
        {DigitsExercise, {"1e308"}},
        {DigitsExercise, {"0." + std::string(1000, '0') + "1"}},
    };
    for (const auto &run : runs) {
        // The same exercise runs twice, once plain and once traced, each with its own dialogue
        // holding the same answers and the same earlier line. The dialogues cannot be shared,
        // since a run uses up the answers.
        ScriptedDialogue plain(run.answers, {"(earlier line)"});
        RunExercise(run.exercise, plain);
        ScriptedDialogue traced(run.answers, {"(earlier line)"});
        LoopTrace trace(*CodeOf(run.exercise));
        RunTraced(run.exercise, traced, trace);
        // events keeps the order of prompts, lines and messages, which the panel alone would not
        // show. The note on a failure takes the first 20 characters of the answer, because some
        // are a megabyte long.
        EXPECT_EQ(traced.events, plain.events) << run.answers.front().substr(0, 20);
        EXPECT_EQ(traced.panel, plain.panel);
        EXPECT_TRUE(trace.Finished());
        // Checked after each pair, so an observer left behind is blamed on the run that left it
        // and not on a later one.
        EXPECT_EQ(numberObserver, nullptr);
    }
}

// A pasted page does not fill the trace: an answer is cut to 40 characters,
// as in the messages, a message to 200.
TEST(LoopTrace, APastedPageIsCutShort)
{
    const Traced run(PrimeExercise, {std::string(1000, 'x')});
    // 37 characters and the three dots make the 40; the quotes around them are not counted.
    const std::string answer = "\"" + std::string(37, 'x') + "...\"";
    const Lines steps = stepsOf(run.trace);
    // Steps 2 and 4 are read below. In order they are: clear, ask, answer, the test of the text,
    // the message.
    ASSERT_GE(steps.size(), 5u);
    EXPECT_EQ(steps[2],
              "const std::string answer = dialogue.AskText(\"Introduce a positive number\"); | The "
              "answer is "
                  + answer + ", so answer becomes " + answer);
    // 197 characters and three dots make 200. The cut falls inside the pasted text, so the words
    // the exercise adds after it do not appear in the step.
    EXPECT_EQ(steps[4],
              "dialogue.ShowMessage(answer + \" does not have a numeric value\"); | "
              "Shows the message: "
                  + std::string(197, 'x') + "...");
}

// A run can also end by an exception that is not one of the exercise's messages. The trace must
// still be closed, so that whoever holds it is not left with one that seems to be running.
TEST(LoopTrace, EndsEvenWhenTheRunIsCutShort)
{
    // The scripted dialogue throws when its answers run out.
    ScriptedDialogue dialogue({"5"});
    LoopTrace trace(*CodeOf(SquareExercise));
    // One answer for a loop that asks until it gets 0: the second prompt finds nothing and throws
    // std::logic_error. RunTraced has to let it out to the caller as well as finish the trace.
    EXPECT_THROW(RunTraced(SquareExercise, dialogue, trace), std::logic_error);
    EXPECT_TRUE(trace.Finished());
    // The observer has to be taken off on this way out too, where the rest of the run is skipped.
    EXPECT_EQ(numberObserver, nullptr);
    // The last step is the same as in a run that finished normally.
    EXPECT_EQ(stepsOf(trace).back(), "} | The exercise ends");
}

// While a prompt is open the trace holds every step up to it, and says that
// it waits.
TEST(LoopTrace, AtEachPromptShowsEverythingUpToIt)
{
    ScriptedDialogue dialogue({"5", "0"});
    LoopTrace trace(*CodeOf(SquareExercise));
    // Filled by the callback below while the run goes on, so both lists are declared before it and
    // must outlive the run.
    std::vector<Lines> seen;
    std::vector<bool> waiting;
    // Called in the middle of RunTraced, at each prompt before its answer is there, and once more
    // when the run is over. The steps are copied out as text each time, because the trace keeps
    // growing after the callback returns.
    trace.OnPause([&] {
        seen.push_back(stepsOf(trace));
        waiting.push_back(trace.Waiting());
    });
    RunTraced(SquareExercise, dialogue, trace);

    ASSERT_EQ(seen.size(), 3u); // two prompts, then the end
    // At the two prompts the trace waits; at the end it does not, which is how a callback can tell
    // a prompt from the end.
    EXPECT_EQ(waiting, (std::vector<bool>{true, true, false}));
    // The question itself is already a step when the callback comes, but its answer is not.
    EXPECT_EQ(
        seen[0],
        (Lines{"dialogue.ClearResults(); | Clears the results panel", "Long x; | x becomes 0",
               "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 1 | "
               "Asks \"Introduce a number (0 to finish)\" and waits for the answer"}));
    // The three steps of the first pause, then six more: the answer, x becoming 5, the if, the
    // printed line, the test that starts pass 2, and the new question.
    ASSERT_EQ(seen[1].size(), 9u);
    EXPECT_EQ(seen[1][6],
              "dialogue.PrintLine(NumberText(x) + \" * \" + NumberText(x) + \" = \" + "
              "NumberText(x * x)); | pass 1 | Prints \"5 * 5 = 25\"");
    EXPECT_EQ(seen[1][7], "} while (x != 0); | pass 1 | x is 5, so x != 0 is true: pass 2 begins");
    EXPECT_EQ(seen[1][8],
              "x = TextToLong(dialogue.AskText(\"Introduce a number (0 to finish)\")); | pass 2 | "
              "Asks \"Introduce a number (0 to finish)\" and waits for the answer");
    // The trace shown at the last pause is the finished one: nothing is added after it.
    EXPECT_EQ(seen[2], stepsOf(trace));
}

// Every row starts at a step of its own pass: what a front end jumps to when
// a row is chosen.
void expectRowsMatchTheirSteps(const LoopTrace &trace)
{
    // Goes through the rows of all tables. It returns void so that ASSERT can be used; a fatal
    // failure ends this helper but not the test that called it.
    for (const TraceTable &table : trace.Tables()) {
        for (const TraceRow &row : table.rows) {
            // Fatal, because the index is used on the next line.
            ASSERT_LT(row.firstStep, trace.Steps().size()) << row.pass;
            const TraceStep &step = trace.Steps()[row.firstStep];
            if (row.leftOut) {
                // A row that stands for several passes points to the one step that stands for
                // them, and both carry the same range, such as "101-32647".
                EXPECT_EQ(step.kind, TraceStep::Kind::leftOut) << row.pass;
                EXPECT_EQ(step.PassLabel(), row.pass);
            } else if (!row.pass.ends_with("end")) {
                // The "end" rows are left out of this check because their step is the failed test,
                // which carries the label of the last pass run and not "end".
                EXPECT_EQ(step.PassLabel(), row.pass) << trace_text::StepText(step);
            }
            // Holds for rows of passes left out too: they keep an empty value for each variable,
            // so the columns stay in line.
            EXPECT_EQ(row.values.size(), table.variables.size());
        }
    }
}

// 32749 is prime, so d runs from 2 up to n itself. In pass p the test sees d = p + 1, which gives
// 32747 passes and makes each figure below easy to check.
TEST(LoopTrace, ALongLoopKeepsItsFirstAndLastPasses)
{
    const Traced run(PrimeExercise, {"32749"});
    const auto &steps = run.trace.Steps();
    const Lines lines = stepsOf(run.trace);
    constexpr int kept = LoopTrace::keptPasses;
    // The texts below name passes 100, 101 and 32648 outright. If keptPasses changed, this stops
    // the build with a reason instead of leaving a list of puzzling failures.
    static_assert(kept == 100, "the figures below count 100 passes at each end");

    // 8 steps before the loop; 2 a pass (the test, then d + 1); one for the
    // passes left out; the test that ends the loop; the if, the line, the end.
    ASSERT_EQ(steps.size(), 8u + 2 * kept + 1 + 2 * kept + 1 + 3);
    // The last step before the gap, at index 8 + 200 - 1 = 207: pass 100 starts with d = 101 and
    // leaves it at 102.
    EXPECT_EQ(lines[8 + 2 * kept - 1],
              "d = d + 1; | pass 100 | d + 1 = 101 + 1 = 102, so d becomes 102");
    // From 101 to 32647 there are 32547 passes, and at two steps each that makes 65094. The one
    // step in their place has the line of the loop's head and the range as its pass.
    EXPECT_EQ(lines[8 + 2 * kept],
              "while (n % d != 0) { | pass 101-32647 | "
              "Passes 101 to 32647 left out: 32547 passes, 65094 steps");
    // The first pass kept after the gap. Its d is 32649, and 32749 - 32649 = 100 is the remainder
    // shown.
    EXPECT_EQ(lines[8 + 2 * kept + 1],
              "while (n % d != 0) { | pass 32648 | "
              "32749 % 32649 = 100, so n % d != 0 is true: pass 32648 begins");
    // Four from the end: the failed test, then the if, the printed line and the end step. With d =
    // 32749 the remainder is 0 at last, and the label is still that of pass 32747.
    EXPECT_EQ(lines[steps.size() - 4],
              "while (n % d != 0) { | pass 32747 | "
              "32749 % 32749 = 0, so n % d != 0 is false: the loop ends");
    EXPECT_EQ(lines.back(), "} | The exercise ends");
    // The step for the passes left out shows where they left the variables.
    EXPECT_EQ(run.trace.ValuesAfter(8 + 2 * kept), (Lines{"\"32749\"", "32749", "32649"}));

    const TraceTable &table = run.trace.Tables().at(0);
    // 100 first passes, one row for the gap, 100 last passes and the end row, 202 in all.
    ASSERT_EQ(table.rows.size(), std::size_t(kept + 1 + kept + 1));
    EXPECT_EQ(rowsOf(run.trace)[kept - 1], "while (n % d != 0): 100 | 32749 | 101 | true");
    // The gap's row has no values and no condition of its own; the number of passes takes the
    // place of what was printed.
    EXPECT_EQ(rowsOf(run.trace)[kept],
              "while (n % d != 0): 101-32647 |  |  |  | 32547 passes left out");
    EXPECT_EQ(rowsOf(run.trace)[kept + 1], "while (n % d != 0): 32648 | 32749 | 32649 | true");
    // The end row shows d equal to n, which is how the exercise tells that the number is prime.
    EXPECT_EQ(rowsOf(run.trace).back(), "while (n % d != 0): end | 32749 | 32749 | false");
    expectRowsMatchTheirSteps(run.trace);

    // A pass left out is found as the step that says so.
    EXPECT_EQ(FindPass(run.trace, "20000"), 8u + 2 * kept);
    // A pass after the gap is found as itself: pass 32700 has d = 32701, and 32749 - 32701 = 48.
    EXPECT_EQ(lines[*FindPass(run.trace, "32700")],
              "while (n % d != 0) { | pass 32700 | "
              "32749 % 32701 = 48, so n % d != 0 is true: pass 32700 begins");
    // One more than the 32747 passes the loop ran, so there is no step to go to.
    EXPECT_EQ(FindPass(run.trace, "32748"), std::nullopt);
}

// Leaving out a pass of an outer loop must remove all that ran inside it, or the inner table would
// hold rows whose outer pass can no longer be found.
TEST(LoopTrace, PassesLeftOutOfAnOuterLoopTakeTheirInnerRowsWithThem)
{
    // The answers 1 to 250 and a final 0 make 251 outer passes, and pass p answers p, so a row's
    // value tells which pass it came from.
    Lines answers;
    for (int i = 1; i <= 250; ++i)
        answers.push_back(std::to_string(i));
    answers.push_back("0");
    const Traced run(TableExercise, answers);

    const auto &outer = run.trace.Tables().at(0).rows;
    const auto &inner = run.trace.Tables().at(1).rows;
    // The outer loop: passes 1 to 100, one row for 101 to 151, 152 to 251.
    ASSERT_EQ(outer.size(), 100u + 1 + 100);
    // Index 100 is the row after the first hundred. The last hundred of 251 passes begin at 152,
    // so the gap covers 101 to 151, 51 passes.
    EXPECT_EQ(outer[100].pass, "101-151");
    EXPECT_EQ(outer[101].pass, "152");
    // Pass 152 was answered with 152: the values after the gap are those of the pass itself, not
    // carried over from before it.
    EXPECT_EQ(outer[101].values, Lines{"152"});
    // The outer row gathers what the inner loop printed during that pass, one line after another.
    EXPECT_TRUE(outer[101].printed.starts_with("152 x 1 = 152; 152 x 2 = 304"));
    EXPECT_EQ(outer.back().values, Lines{"0"});
    // The inner loop: ten rows (nine passes and the end) for each outer pass
    // kept but the last, which answered 0.
    ASSERT_EQ(inner.size(), (100u + 99) * 10);
    // 100 outer passes of ten rows fill indexes 0 to 999, so 999 is the end row of pass 100 and
    // the next row belongs to pass 152, with nothing between them for the gap.
    EXPECT_EQ(inner[999].pass, "100.end");
    EXPECT_EQ(inner[1000].pass, "152.1");
    // Pass 251 answered 0 and skipped the inner loop, so pass 250 is the last to have inner rows.
    EXPECT_EQ(inner.back().pass, "250.end");
    expectRowsMatchTheirSteps(run.trace);

    // An inner pass inside the gap has no step of its own, so the search gives the step that
    // stands for the outer passes left out.
    EXPECT_EQ(FindPass(run.trace, "120.4"), FindPass(run.trace, "120"));
    // After the gap inner passes are found by their own label again. The text counts the pass
    // within its loop, 4, without the outer number.
    EXPECT_EQ(trace_text::StepText(run.trace.Steps()[*FindPass(run.trace, "152.4")]),
              "i is 4, so i <= 9 is true: pass 4 begins");
}

// Moving through a run: to the start and end of a pass, to a pass by its
// number, to the end of a loop.
TEST(LoopTrace, MovesByPassAndLoop)
{
    // Three outer passes: two that print a table and one that ends the loop, so there is a pass
    // before and a pass after the one the moves start from.
    const Traced run(TableExercise, {"7", "2.5", "0"});
    const LoopTrace &trace = run.trace;
    const Lines lines = stepsOf(trace);
    // Finds a step by its full text, so the expected places do not depend on counted indexes. A
    // text that is missing fails here and gives the size of the list, which is no valid step.
    const auto at = [&](const std::string &line) {
        const auto found = std::find(lines.begin(), lines.end(), line);
        EXPECT_NE(found, lines.end()) << line;
        return std::size_t(found - lines.begin());
    };
    // The statement goes on in a second line of the exercise; stepsOf shows the first, so the text
    // stops at the open expression.
    const std::string print
        = "dialogue.PrintLine(NumberText(x) + \" x \" + NumberText(i) + \" = \"";
    const std::string forHead = "for (Integer i = 1; i <= 9; i = i + 1) {";
    const std::size_t print23 = at(print + " | pass 2.3 | Prints \"2.5 x 3 = 7.5\"");
    const std::size_t test23
        = at(forHead + " | pass 2.3 | i is 3, so i <= 9 is true: pass 3 begins");
    const std::size_t test22
        = at(forHead + " | pass 2.2 | i is 2, so i <= 9 is true: pass 2 begins");
    // The i = i + 1 of a for closes the pass it follows, so this step, and not the printed line,
    // is the end of pass 2.3.
    const std::size_t step23 = at(forHead + " | pass 2.3 | i + 1 = 3 + 1 = 4, so i becomes 4");
    const std::size_t step24 = at(forHead + " | pass 2.4 | i + 1 = 4 + 1 = 5, so i becomes 5");
    // The failed test belongs to pass 2.9, the last one run, and serves as the end of the inner
    // loop.
    const std::size_t innerEnd
        = at(forHead + " | pass 2.9 | i is 10, so i <= 9 is false: the loop ends");
    const std::size_t outerEnd
        = at("} while (x != 0); | pass 3 | x is 0, so x != 0 is false: the loop ends");
    const std::size_t outer2
        = at("if (x != 0) { | pass 2 | x is 2.5, so x != 0 is true: its block runs");

    // From the middle of a pass the move goes to the test that let it begin.
    EXPECT_EQ(StartOfPass(trace, print23), test23);
    // Going back from a start moves on to the pass before, so that pressing the same key again
    // keeps moving; the next lines hold the same for the ends.
    EXPECT_EQ(StartOfPass(trace, test23), test22); // already there: the pass before
    EXPECT_EQ(EndOfPass(trace, print23), step23);
    EXPECT_EQ(EndOfPass(trace, step23), step24); // already there: the pass after
    // From inside the inner loop the move ends that loop and not the outer one.
    EXPECT_EQ(EndOfLoop(trace, print23), innerEnd);
    // This step is in pass 2 of the outer loop, ahead of the inner one. The move takes the loop
    // the step is in, so it passes over the whole inner loop.
    EXPECT_EQ(EndOfLoop(trace, outer2), outerEnd);
    EXPECT_EQ(EndOfLoop(trace, 0), outerEnd); // the first step is in the outer loop
    // A do while has no test at its start, so its pass begins with the first statement of the
    // body, the question.
    EXPECT_EQ(StartOfPass(trace, outer2),
              at("x = TextToDouble(dialogue.AskText(\"The table for which natural number "
                 "(0 to finish)?\")); | pass 2 | Asks \"The table for which natural number "
                 "(0 to finish)?\" and waits for the answer"));
    // A pass is found as its first step, the same place StartOfPass gives.
    EXPECT_EQ(FindPass(trace, "2.3"), test23);
    // table is an index into Tables(), and -1 on a step that belongs to no loop, such as the end.
    // Check for -1 before using it as an index.
    EXPECT_EQ(trace.Steps()[print23].table, 1); // the inner loop's
    EXPECT_EQ(trace.Steps()[outer2].table, 0);
    EXPECT_EQ(trace.Steps().back().table, -1);
    // There were three outer passes and nine inner ones, so 4 and 2.10 do not exist. Text that is
    // not a pass number, or is empty, gives nullopt as well and not an error.
    EXPECT_EQ(FindPass(trace, "4"), std::nullopt);
    EXPECT_EQ(FindPass(trace, "2.10"), std::nullopt);
    EXPECT_EQ(FindPass(trace, "two"), std::nullopt);
    EXPECT_EQ(FindPass(trace, ""), std::nullopt);

    // Outside any loop the end of the next loop is the way on; a step
    // outside a pass is its own start and end.
    const Traced prime(PrimeExercise, {"9"});
    const Lines primeLines = stepsOf(prime.trace);
    // Step 0 clears the panel, ahead of the loop, and the move still finds the end of the loop
    // that follows.
    EXPECT_EQ(primeLines[EndOfLoop(prime.trace, 0)],
              "while (n % d != 0) { | pass 1 | 9 % 3 = 0, so n % d != 0 is false: the loop ends");
    // Step 2 is the answer to the question, outside any pass, so both moves stay where they are.
    EXPECT_EQ(StartOfPass(prime.trace, 2), 2u);
    EXPECT_EQ(EndOfPass(prime.trace, 2), 2u);
}

// What "Copy" puts on the clipboard: the steps, then each table with its
// columns separated by tabs.
TEST(LoopTrace, CopiesAsPlainText)
{
    const Traced run(PrimeExercise, {"9"});
    // "Line 30, pass 1: ...": a step on the line that reads `statement`.
    const auto line = [](std::string_view statement, const std::string &text, int nth = 0) {
        // The line number is looked up from the statement, so the expected text follows the
        // exercise when its lines move. nth is passed on for a statement that occurs more than
        // once.
        return "Line " + std::to_string(LineOf(PrimeExercise, statement, nth)) + text;
    };
    const std::string ask
        = "const std::string answer = dialogue.AskText(\"Introduce a positive number\");";
    const std::string loop = "while (n % d != 0) {";
    // The exercise has this line more than once; for 9 it is the second that runs, hence the 2
    // passed with it below.
    const std::string notPrime
        = "dialogue.PrintLine(\"Number \" + NumberText(n) + \" is not a prime\");";

    // Split into lines so that a failure shows the line that differs and not two long texts.
    Lines copied;
    std::istringstream text(trace_text::Text(run.trace));
    for (std::string copiedLine; std::getline(text, copiedLine);)
        copied.push_back(copiedLine);
    // The text names the exercise and its file, then gives the steps, then the table with its
    // loop's line. The table has no column for answer, which the loop does not use, and the empty
    // Printed cell still leaves its tab at the end of a row.
    EXPECT_EQ(
        copied,
        (Lines{
            "Loop trace of PrimeExercise (prime_exercise.cpp)",
            "",
            "Steps",
            line("dialogue.ClearResults();", ": Clears the results panel"),
            line(ask, ": Asks \"Introduce a positive number\" and waits for the answer"),
            line(ask, ": The answer is \"9\", so answer becomes \"9\""),
            line("if (!IsNumericText(answer)) {",
                 ": IsNumericText(\"9\") is true, so !IsNumericText(answer) is false: its "
                 "block is skipped"),
            line("const Integer n = TextToInteger(answer);",
                 ": TextToInteger(\"9\") = 9, so n becomes 9"),
            line("if (n <= 0) {", ": n is 9, so n <= 0 is false: its block is skipped"),
            line("if (n == 1) {", ": n is 9, so n == 1 is false: its block is skipped"),
            line("Integer d = 2;", ": d becomes 2"),
            line(loop, ", pass 1: 9 % 2 = 1, so n % d != 0 is true: pass 1 begins"),
            line("d = d + 1;", ", pass 1: d + 1 = 2 + 1 = 3, so d becomes 3"),
            line(loop, ", pass 1: 9 % 3 = 0, so n % d != 0 is false: the loop ends"),
            line("if (d == n) {", ": d is 3, n is 9, so d == n is false: the else block runs"),
            line(notPrime, ": Prints \"Number 9 is not a prime\"", 2),
            line("dialogue.PrintLine(\"First divisor: \" + NumberText(d));",
                 ": Prints \"First divisor: 3\""),
            "Line " + std::to_string(CodeOf(PrimeExercise)->LastLine()) + ": The exercise ends",
            "",
            "Trace table of while (n % d != 0), line "
                + std::to_string(LineOf(PrimeExercise, loop)),
            "Pass\tn\td\tn % d != 0\tPrinted",
            "1\t9\t2\ttrue\t",
            "end\t9\t3\tfalse\t",
        }));
    // getline drops the line ends and cannot tell whether the last line had one, so this looks at
    // the text itself.
    EXPECT_TRUE(trace_text::Text(run.trace).ends_with("false\t\n")); // each line ended
}

// The code the trace shows is each exercise's own source as it stands, and
// the line that runs is marked by more than colour.
TEST(LoopTrace, ShowsTheExercisesOwnSourceWithTheLineMarked)
{
    // Each exercise is paired with the name of its file by hand, so the name the code reports is
    // checked against something other than itself.
    const struct {
        Exercise exercise;
        const char *file;
    } exercises[] = {{PrimeExercise, "prime_exercise.cpp"},
                     {SquareExercise, "square_exercise.cpp"},
                     {EvenSumExercise, "even_sum_exercise.cpp"},
                     {TableExercise, "table_exercise.cpp"},
                     {DigitsExercise, "digits_exercise.cpp"}};
    for (const auto &e : exercises) {
        // TARVELO_SOURCE_DIR has to be defined by the build as the root of the sources: the test
        // reads the files there, and fails at the next line if it cannot open one.
        std::ifstream file(std::string(TARVELO_SOURCE_DIR) + "/exercises/" + e.file);
        ASSERT_TRUE(file) << e.file;
        Lines onDisk;
        for (std::string line; std::getline(file, line);)
            onDisk.push_back(line);
        // Compares line by line with the file on disk, so the code shown cannot differ from the
        // source without this failing.
        EXPECT_EQ(CodeOf(e.exercise)->Lines(), onDisk) << e.file;
        EXPECT_EQ(CodeOf(e.exercise)->FileName(), e.file);
    }

    const Traced run(PrimeExercise, {"9"});
    // The two lines are looked up by their text. The loop's line is marked, and the body's line
    // serves as one that is not.
    const int loop = LineOf(PrimeExercise, "while (n % d != 0) {");
    const int body = LineOf(PrimeExercise, "d = d + 1;");
    const Lines code = trace_text::MarkedCode(run.trace, loop);
    // Marking adds no lines and drops none, so line n of the code is entry n - 1 of the result.
    ASSERT_EQ(code.size(), CodeOf(PrimeExercise)->Lines().size());
    // The expected texts below are written without padding before the number, which is right only
    // for two digits.
    ASSERT_GT(loop, 9); // two digits, as the line numbers of the whole file
    // The mark is one character written as its three UTF-8 bytes. It and the blank after it take
    // the place of the two blanks other lines start with, so the code stays in line. Two blanks
    // follow the number, and the other four are the code's own indent.
    EXPECT_EQ(code[std::size_t(loop - 1)],
              "\xE2\x96\xBA " + std::to_string(loop) + "      while (n % d != 0) {");
    EXPECT_EQ(code[std::size_t(body - 1)], "  " + std::to_string(body) + "          d = d + 1;");
    EXPECT_EQ(code[0], "   1  " + CodeOf(PrimeExercise)->Lines()[0]);
}

// No run takes place here: the tables come from the code alone, so a window can show their
// headings before the first step.
TEST(LoopTrace, EachLoopHasATableFromTheStart)
{
    const LoopTrace trace(*CodeOf(TableExercise));
    ASSERT_EQ(trace.Tables().size(), 2u);
    // The outer loop is first, as in the code. Its head is put together from the two ends of the
    // do while, and its line is that of the do, not that of the condition.
    EXPECT_EQ(trace.Tables()[0].loop, "do ... while (x != 0)");
    EXPECT_EQ(trace.Tables()[0].line, LineOf(TableExercise, "do {"));
    EXPECT_EQ(trace.Tables()[0].variables, Lines{"x"}); // i lives only in the inner loop
    EXPECT_EQ(trace.Tables()[1].loop, "for (Integer i = 1; i <= 9; i = i + 1)");
    EXPECT_EQ(trace.Tables()[1].condition, "i <= 9");
    // The inner table shows x as well, since the loop uses it in what it prints, in the order the
    // variables are declared.
    EXPECT_EQ(trace.Tables()[1].variables, (Lines{"x", "i"}));
    EXPECT_TRUE(trace.Tables()[1].rows.empty());
    // All variables of the code, in the order of their declarations; a table has a choice of
    // these. In the prime exercise answer is one of them but is no column of the loop's table.
    EXPECT_EQ(trace.Variables(), (Lines{"x", "i"}));
    EXPECT_EQ(CodeOf(PrimeExercise)->Variables(), (Lines{"answer", "n", "d"}));
    EXPECT_EQ(CodeOf(EvenSumExercise)->Variables(), (Lines{"sum", "x"}));
}

// What the trace needs of each loop, read once from the parser's tree: its
// head and condition as the code writes them, and its table's columns (not
// a variable that lives only inside its body).
TEST(ExerciseCode, ReadsEachLoopFromTheTree)
{
    // outer is the place in Loops() of the loop around this one, and -1 where there is none.
    const struct {
        Exercise exercise;
        const char *head;
        const char *condition;
        Lines columns;
        int outer;
    } cases[] = {
        {PrimeExercise, "while (n % d != 0)", "n % d != 0", {"n", "d"}, -1},
        {SquareExercise, "do ... while (x != 0)", "x != 0", {"x"}, -1},
        {EvenSumExercise, "do ... while (x != 0)", "x != 0", {"sum", "x"}, -1},
        {DigitsExercise, "while (TenToThe(k) <= x)", "TenToThe(k) <= x", {"x", "k"}, -1},
        {TableExercise, "for (Integer i = 1; i <= 9; i = i + 1)", "i <= 9", {"x", "i"}, 0},
    };
    for (const auto &c : cases) {
        const ExerciseCode &code = *CodeOf(c.exercise);
        // The last loop of each exercise. For the table that is the for inside the do while, the
        // one case here with an outer loop, number 0.
        const CodeLoop &loop = code.Loops().back();
        Lines columns;
        // A loop keeps its columns as indexes into Variables(), so they are turned into names
        // before comparing.
        for (const int column : loop.columns)
            columns.push_back(code.Variables()[std::size_t(column)]);
        EXPECT_EQ(loop.head, c.head);
        EXPECT_EQ(loop.condition, c.condition);
        EXPECT_EQ(columns, c.columns) << c.head;
        EXPECT_EQ(loop.outer, c.outer) << c.head;
        // LoopAt has to lead from a loop's statement back to its own place in Loops(), here the
        // last.
        EXPECT_EQ(code.LoopAt(loop.statement), int(code.Loops().size()) - 1);
    }
}

// The tokens of a line as the lexer reads it, without its end.
std::vector<CodeToken> typed(std::string_view line)
{
    // Tokenize closes the list with a token for the end of the text, so the list is not empty even
    // for "" and pop_back is allowed. Left in, the end would be handed to AsWritten as if it were
    // part of the line.
    std::vector<CodeToken> tokens = interpreter::Tokenize(line);
    tokens.pop_back();
    return tokens;
}

// Conditions and values are written in the code's own notation, one blank
// where clang-format puts one, whatever blanks the student typed.
TEST(ExerciseCode, WritesTokensAsTheCodeDoes)
{
    // The pairs cover text with no blanks, with too many and already right, and the places that
    // take none: after !, inside brackets, and between a function and its bracket. The tokens
    // carry the whole meaning, so "n%d!=0" and "n % d != 0" must come out the same.
    const struct {
        const char *typed;
        const char *written;
    } cases[] = {
        {"n%d!=0", "n % d != 0"},
        {"x % 2 == 0 && x > 0", "x % 2 == 0 && x > 0"},
        {"!IsNumericText( answer )", "!IsNumericText(answer)"},
        {"!(x > 0) || x == 1", "!(x > 0) || x == 1"},
        {"TenToThe(TenToThe(TenToThe(k))) <= x", "TenToThe(TenToThe(TenToThe(k))) <= x"},
        {"answer + \" is\"", "answer + \" is\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AsWritten(typed(c.typed)), c.written) << c.typed;
}

// Changed code is read by the parser that runs it: a /* */ comment over
// several lines, and braces inside a comment or a text, change nothing.
TEST(ExerciseCode, ReadsChangedCodeAsTheRunReadsIt)
{
    const ExerciseCode code("test.cpp",
                            "void Test(Dialogue &dialogue)\n"
                            "{\n"
                            "    /* a note over two lines,\n"
                            "       with a { in it */\n"
                            "    Integer k = 1; // and a }\n"
                            "    while (k <= 3) {\n"
                            "        dialogue.PrintLine(\"a \\\"}\\\" \" + NumberText(k));\n"
                            "        k = k + 1;\n"
                            "    }\n"
                            "}\n",
                            "Test");
    ASSERT_FALSE(code.Error());
    EXPECT_EQ(code.LastLine(), 10);
    EXPECT_EQ(code.Variables(), (Lines{"k"}));
    ASSERT_EQ(code.Loops().size(), 1u);
    EXPECT_EQ(code.Loops()[0].line, 6);
    EXPECT_EQ(code.Loops()[0].head, "while (k <= 3)");
    EXPECT_EQ(code.Loops()[0].condition, "k <= 3");

    // Code that cannot run keeps its lines, to show, and says why.
    const ExerciseCode broken("test.cpp", "void Test(Dialogue &dialogue)\n{\n    k = 1;\n}\n",
                              "Test");
    ASSERT_TRUE(broken.Error());
    EXPECT_EQ(broken.Error()->line, 3);
    // The four lines are still there to be shown, but there are no loops, so a trace made from
    // such code would have no tables.
    EXPECT_EQ(broken.Lines().size(), 4u);
    EXPECT_TRUE(broken.Loops().empty());
}

// k++, k += v and the like, also in a for loop's step, read as the
// assignments they stand for: each step says what the operator made.
TEST(LoopTrace, ReadsIncrementsAndCompoundAssignmentsAsAssignments)
{
    // The for runs i = 10, 5, 2: 5 / 2 is 2 in whole numbers, so the third test fails after two
    // passes. k goes 1, 2, 8, then down to 7 and 6, then up to 11 and 16, where the while ends.
    const std::string text = "void Test(Dialogue &dialogue)\n"
                             "{\n"
                             "    Integer k = 1;\n"
                             "    k++;\n"
                             "    k *= 3 + 1;\n"
                             "    for (Long i = 10; i > 4; i /= 2) {\n"
                             "        --k;\n"
                             "    }\n"
                             "    while (k < 12) {\n"
                             "        k += 5;\n"
                             "    }\n"
                             "}\n";
    const ExerciseCode code("test.cpp", text, "Test");
    ASSERT_FALSE(code.Error()) << code.Error()->Text();
    // The head keeps the operator as typed, i /= 2, while the steps below spell out the division
    // it makes.
    EXPECT_EQ(code.Loops()[0].head, "for (Long i = 10; i > 4; i /= 2)");
    // The program asks nothing, so it gets no answers; a question would make the dialogue throw.
    ScriptedDialogue dialogue({});
    LoopTrace trace(code);
    RunTraced(code, dialogue, trace);
    // The statement stays as written and the text shows the full sum. For k *= 3 + 1 the right
    // side is worked out first and shown in brackets, k * (3 + 1) = 2 * 4 = 8; without them it
    // would read as k * 3 + 1 = 7.
    EXPECT_EQ(
        stepsOf(trace),
        (Lines{
            "Integer k = 1; | k becomes 1",
            "k++; | k + 1 = 1 + 1 = 2, so k becomes 2",
            "k *= 3 + 1; | k * (3 + 1) = 2 * 4 = 8, so k becomes 8",
            "for (Long i = 10; i > 4; i /= 2) { | i becomes 10",
            "for (Long i = 10; i > 4; i /= 2) { | pass 1 | i is 10, so i > 4 is true: pass 1 "
            "begins",
            "--k; | pass 1 | k - 1 = 8 - 1 = 7, so k becomes 7",
            "for (Long i = 10; i > 4; i /= 2) { | pass 1 | i / 2 = 10 / 2 = 5, so i becomes 5",
            "for (Long i = 10; i > 4; i /= 2) { | pass 2 | i is 5, so i > 4 is true: pass 2 begins",
            "--k; | pass 2 | k - 1 = 7 - 1 = 6, so k becomes 6",
            "for (Long i = 10; i > 4; i /= 2) { | pass 2 | i / 2 = 5 / 2 = 2, so i becomes 2",
            "for (Long i = 10; i > 4; i /= 2) { | pass 2 | i is 2, so i > 4 is false: the loop "
            "ends",
            "while (k < 12) { | pass 1 | k is 6, so k < 12 is true: pass 1 begins",
            "k += 5; | pass 1 | k + 5 = 6 + 5 = 11, so k becomes 11",
            "while (k < 12) { | pass 2 | k is 11, so k < 12 is true: pass 2 begins",
            "k += 5; | pass 2 | k + 5 = 11 + 5 = 16, so k becomes 16",
            "while (k < 12) { | pass 2 | k is 16, so k < 12 is false: the loop ends",
            "} | The exercise ends",
        }));
}

// Has the signature of an exercise, so it can be passed to CodeOf, but is not one of those it
// knows.
void notAnExercise(Dialogue &) {}

TEST(LoopTrace, KnowsTheSourceOfTheFiveExercisesOnly)
{
    // Callers that dereference the result, as the helpers above do, rely on being given a known
    // exercise.
    EXPECT_EQ(CodeOf(notAnExercise), nullptr);
    EXPECT_EQ(CodeOf(DigitsExercise)->Function(), "DigitsExercise");
}

// A comment added to an exercise moves the lines below it, not the
// transcript: each step names the statement it ran by its text.
TEST(LoopTrace, ACommentAddedToAnExerciseLeavesItsTranscript)
{
    // The notes go in at different places: before the first statement, inside a loop, inside an
    // if, before an inner loop and between two statements. Each statement named here must occur
    // once in its exercise, since LineOf is called without nth.
    const struct {
        Exercise exercise;
        Lines answers;
        const char *commentBefore;
    } runs[] = {
        {PrimeExercise, {"9"}, "dialogue.ClearResults();"},
        {SquareExercise, {"12", "-3", "0"}, "if (x != 0) {"},
        {EvenSumExercise, {"2", "3", "4", "0"}, "sum = sum + x;"},
        {TableExercise, {"7", "0"}, "for (Integer i = 1; i <= 9; i = i + 1) {"},
        {DigitsExercise, {"123"}, "Integer k = 1;"},
    };
    for (const auto &run : runs) {
        const ExerciseCode &code = *CodeOf(run.exercise);
        const int at = LineOf(run.exercise, run.commentBefore);
        // The exercise is written out again line by line, with the note put in just before line
        // `at`, indented like the statement it stands above.
        std::string edited;
        for (int line = 1; line <= int(code.Lines().size()); ++line) {
            const std::string &text = code.Lines()[std::size_t(line - 1)];
            if (line == at)
                edited += text.substr(0, text.find_first_not_of(' ')) + "// A student's note.\n";
            edited += text + "\n";
        }
        // Keeps the file name and the function's name, so the added line is the only difference
        // from the exercise.
        const ExerciseCode commented(code.FileName(), edited, code.Function());
        // One line more and no other change in number; the shift checked at the end depends on it.
        ASSERT_EQ(commented.Lines().size(), code.Lines().size() + 1);

        // The original runs as the exercise itself and the copy from its text, with the same
        // answers, so their traces can be compared step by step.
        const Traced original(run.exercise, run.answers);
        ScriptedDialogue dialogue(run.answers);
        LoopTrace trace(commented);
        RunTraced(commented, dialogue, trace);

        // Both texts are free of line numbers: stepsOf looks each statement up in its own trace's
        // code, so a step that pointed at the wrong line of the copy would show another statement
        // here.
        EXPECT_EQ(stepsOf(trace), stepsOf(original.trace)) << code.FileName();
        EXPECT_EQ(rowsOf(trace), rowsOf(original.trace)) << code.FileName();
        // The steps below the comment are a line further on.
        ASSERT_EQ(trace.Steps().size(), original.trace.Steps().size());
        for (std::size_t i = 0; i < trace.Steps().size(); ++i) {
            const int line = original.trace.Steps()[i].line;
            EXPECT_EQ(trace.Steps()[i].line, line >= at ? line + 1 : line);
        }
    }
}

} // namespace
