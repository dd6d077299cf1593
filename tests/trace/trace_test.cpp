// The loop trace of each exercise, step by step and row by row, as a student
// reads it; and what recording a trace must never change.
#include "loop_trace.h"
#include "scripted_dialogue.h"
#include "trace_browser.h"
#include "trace_text.h"
#include "traced_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;
using Lines = std::vector<std::string>;

namespace {

// "30 1 | text": the line, the pass (when in a loop) and the text of a step.
Lines stepsOf(const LoopTrace &trace)
{
    Lines lines;
    for (const TraceStep &step : trace.Steps()) {
        const std::string pass = step.PassLabel();
        lines.push_back(std::to_string(step.line) + (pass.empty() ? "" : " " + pass) + " | "
                        + step.text);
    }
    return lines;
}

// "30: 1 | 9 | 2 | true | printed": the loop's line, then the row's cells.
Lines rowsOf(const LoopTrace &trace)
{
    Lines lines;
    for (const TraceTable &table : trace.Tables()) {
        for (const TraceRow &row : table.rows) {
            std::string line = std::to_string(table.line) + ": " + row.pass;
            for (const std::string &value : row.values)
                line += " | " + value;
            line += " | " + row.condition;
            if (!row.printed.empty())
                line += " | " + row.printed;
            lines.push_back(line);
        }
    }
    return lines;
}

struct Traced {
    ScriptedDialogue dialogue;
    LoopTrace trace;

    Traced(Exercise exercise, Lines answers)
        : dialogue(std::move(answers)), trace(*CodeOf(exercise))
    {
        RunTraced(exercise, dialogue, trace);
    }
};

struct Transcript {
    const char *name;
    Exercise exercise;
    Lines answers;
    Lines steps;
    Lines rows;
};

void PrintTo(const Transcript &t, std::ostream *os)
{
    *os << t.name;
}

std::string nameOf(const ::testing::TestParamInfo<Transcript> &info)
{
    return info.param.name;
}

class TraceTranscript : public ::testing::TestWithParam<Transcript> {};

TEST_P(TraceTranscript, ShowsTheseStepsAndRows)
{
    const Transcript &t = GetParam();
    const Traced run(t.exercise, t.answers);
    EXPECT_EQ(stepsOf(run.trace), t.steps);
    EXPECT_EQ(rowsOf(run.trace), t.rows);
    EXPECT_TRUE(run.trace.Finished());
    EXPECT_FALSE(run.trace.Waiting());
    EXPECT_EQ(numberObserver, nullptr);
}

// One step or row a line, as the trace shows them.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Prime, TraceTranscript,
    ::testing::Values(
        Transcript{"nine", PrimeExercise, {"9"},
                   {"11 | Clears the results panel",
                    "12 | Asks \"Introduce a positive number\" and waits for the answer",
                    "12 | The answer is \"9\", so answer becomes \"9\"",
                    "13 | IsNumericText(\"9\") is true, so not IsNumericText(answer) is false: its block is skipped",
                    "18 | TextToInteger(\"9\") = 9, so n becomes 9",
                    "19 | n is 9, so n <= 0 is false: its block is skipped",
                    "23 | n is 9, so n = 1 is false: its block is skipped",
                    "29 | d becomes 2",
                    "30 1 | 9 mod 2 = 1, so n mod d <> 0 is true: pass 1 begins",
                    "31 1 | d + 1 = 2 + 1 = 3, so d becomes 3",
                    "30 1 | 9 mod 3 = 0, so n mod d <> 0 is false: the loop ends",
                    "34 | d is 3, n is 9, so d = n is false: the else block runs",
                    "37 | Prints \"Number 9 is not a prime\"",
                    "38 | Prints \"First divisor: 3\"",
                    "40 | The exercise ends"},
                   {"30: 1 | 9 | 2 | true",
                    "30: end | 9 | 3 | false"}},
        Transcript{"beyond_16_bits", PrimeExercise, {"40000"},
                   {"11 | Clears the results panel",
                    "12 | Asks \"Introduce a positive number\" and waits for the answer",
                    "12 | The answer is \"40000\", so answer becomes \"40000\"",
                    "13 | IsNumericText(\"40000\") is true, so not IsNumericText(answer) is false: its block is skipped",
                    "18 | Stops with the message: \"40000\" is beyond the range of whole numbers from -32768 to 32767."},
                   {}},
        Transcript{"cancel", PrimeExercise, {""},
                   {"11 | Clears the results panel",
                    "12 | Asks \"Introduce a positive number\" and waits for the answer",
                    "12 | The answer is \"\" (nothing typed, or Cancel), so answer becomes \"\"",
                    "13 | IsNumericText(\"\") is false, so not IsNumericText(answer) is true: its block runs",
                    "14 | Shows the message:  does not have a numeric value",
                    "40 | The exercise ends"},
                   {}}),
    nameOf);

INSTANTIATE_TEST_SUITE_P(
    Square, TraceTranscript,
    ::testing::Values(
        Transcript{"three_answers", SquareExercise, {"12", "-3", "0"},
                   {"11 | Clears the results panel",
                    "14 1 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "14 1 | The answer is \"12\"",
                    "14 1 | TextToLong(\"12\") = 12, so x becomes 12",
                    "15 1 | x is 12, so x <> 0 is true: its block runs",
                    "16 1 | Prints \"12 * 12 = 144\"",
                    "18 1 | x is 12, so x <> 0 is true: pass 2 begins",
                    "14 2 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "14 2 | The answer is \"-3\"",
                    "14 2 | TextToLong(\"-3\") = -3, so x becomes -3",
                    "15 2 | x is -3, so x <> 0 is true: its block runs",
                    "16 2 | Prints \"-3 * -3 = 9\"",
                    "18 2 | x is -3, so x <> 0 is true: pass 3 begins",
                    "14 3 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "14 3 | The answer is \"0\"",
                    "14 3 | TextToLong(\"0\") = 0, so x becomes 0",
                    "15 3 | x is 0, so x <> 0 is false: its block is skipped",
                    "18 3 | x is 0, so x <> 0 is false: the loop ends",
                    "19 | The exercise ends"},
                   {"13: 1 | 12 | true | 12 * 12 = 144",
                    "13: 2 | -3 | true | -3 * -3 = 9",
                    "13: 3 | 0 | false"}},
        Transcript{"square_beyond_32_bits", SquareExercise, {"3", "46341"},
                   {"11 | Clears the results panel",
                    "14 1 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "14 1 | The answer is \"3\"",
                    "14 1 | TextToLong(\"3\") = 3, so x becomes 3",
                    "15 1 | x is 3, so x <> 0 is true: its block runs",
                    "16 1 | Prints \"3 * 3 = 9\"",
                    "18 1 | x is 3, so x <> 0 is true: pass 2 begins",
                    "14 2 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "14 2 | The answer is \"46341\"",
                    "14 2 | TextToLong(\"46341\") = 46341, so x becomes 46341",
                    "15 2 | x is 46341, so x <> 0 is true: its block runs",
                    "16 2 | Stops with the message: The result of 46341 * 46341 is beyond the range of whole numbers from -2147483648 to 2147483647."},
                   {"13: 1 | 3 | true | 3 * 3 = 9",
                    "13: 2 | 46341 | stopped"}},
        Transcript{"cancel", SquareExercise, {"4", ""},
                   {"11 | Clears the results panel",
                    "14 1 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "14 1 | The answer is \"4\"",
                    "14 1 | TextToLong(\"4\") = 4, so x becomes 4",
                    "15 1 | x is 4, so x <> 0 is true: its block runs",
                    "16 1 | Prints \"4 * 4 = 16\"",
                    "18 1 | x is 4, so x <> 0 is true: pass 2 begins",
                    "14 2 | Asks \"Introduce a number (0 to finish)\" and waits for the answer",
                    "14 2 | The answer is \"\" (nothing typed, or Cancel)",
                    "14 2 | Stops with the message: No number was entered."},
                   {"13: 1 | 4 | true | 4 * 4 = 16",
                    "13: 2 | 4 | stopped"}}),
    nameOf);

INSTANTIATE_TEST_SUITE_P(
    EvenSum, TraceTranscript,
    ::testing::Values(
        Transcript{"column_addition", EvenSumExercise, {"2", "3", "4", "0"},
                   {"11 | Clears the results panel",
                    "12 | sum becomes 0",
                    "15 1 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "15 1 | The answer is \"2\"",
                    "15 1 | TextToInteger(\"2\") = 2, so x becomes 2",
                    "16 1 | 2 mod 2 = 0, so x mod 2 = 0 and x > 0 is true: its block runs",
                    "18 1 | sum + x = 0 + 2 = 2, so sum becomes 2",
                    "19 1 | Prints \"+ 2\"",
                    "21 1 | x is 2, so x <> 0 is true: pass 2 begins",
                    "15 2 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "15 2 | The answer is \"3\"",
                    "15 2 | TextToInteger(\"3\") = 3, so x becomes 3",
                    "16 2 | 3 mod 2 = 1, so x mod 2 = 0 and x > 0 is false: its block is skipped",
                    "21 2 | x is 3, so x <> 0 is true: pass 3 begins",
                    "15 3 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "15 3 | The answer is \"4\"",
                    "15 3 | TextToInteger(\"4\") = 4, so x becomes 4",
                    "16 3 | 4 mod 2 = 0, so x mod 2 = 0 and x > 0 is true: its block runs",
                    "18 3 | sum + x = 2 + 4 = 6, so sum becomes 6",
                    "19 3 | Prints \"+ 4\"",
                    "21 3 | x is 4, so x <> 0 is true: pass 4 begins",
                    "15 4 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "15 4 | The answer is \"0\"",
                    "15 4 | TextToInteger(\"0\") = 0, so x becomes 0",
                    "16 4 | 0 mod 2 = 0, so x mod 2 = 0 and x > 0 is false: its block is skipped",
                    "21 4 | x is 0, so x <> 0 is false: the loop ends",
                    "22 | Prints \"=\" and \"6\"",
                    "23 | The exercise ends"},
                   {"14: 1 | 2 | 2 | true | + 2",
                    "14: 2 | 2 | 3 | true",
                    "14: 3 | 6 | 4 | true | + 4",
                    "14: 4 | 6 | 0 | false"}},
        Transcript{"sum_beyond_16_bits", EvenSumExercise, {"32766", "2"},
                   {"11 | Clears the results panel",
                    "12 | sum becomes 0",
                    "15 1 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "15 1 | The answer is \"32766\"",
                    "15 1 | TextToInteger(\"32766\") = 32766, so x becomes 32766",
                    "16 1 | 32766 mod 2 = 0, so x mod 2 = 0 and x > 0 is true: its block runs",
                    "18 1 | sum + x = 0 + 32766 = 32766, so sum becomes 32766",
                    "19 1 | Prints \"+ 32766\"",
                    "21 1 | x is 32766, so x <> 0 is true: pass 2 begins",
                    "15 2 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "15 2 | The answer is \"2\"",
                    "15 2 | TextToInteger(\"2\") = 2, so x becomes 2",
                    "16 2 | 2 mod 2 = 0, so x mod 2 = 0 and x > 0 is true: its block runs",
                    "18 2 | Stops with the message: The result of 32766 + 2 is beyond the range of whole numbers from -32768 to 32767."},
                   {"14: 1 | 32766 | 32766 | true | + 32766",
                    "14: 2 | 32766 | 2 | stopped"}},
        Transcript{"cancel", EvenSumExercise, {"2", ""},
                   {"11 | Clears the results panel",
                    "12 | sum becomes 0",
                    "15 1 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "15 1 | The answer is \"2\"",
                    "15 1 | TextToInteger(\"2\") = 2, so x becomes 2",
                    "16 1 | 2 mod 2 = 0, so x mod 2 = 0 and x > 0 is true: its block runs",
                    "18 1 | sum + x = 0 + 2 = 2, so sum becomes 2",
                    "19 1 | Prints \"+ 2\"",
                    "21 1 | x is 2, so x <> 0 is true: pass 2 begins",
                    "15 2 | Asks \"Introduce a natural number (0 to finish)\" and waits for the answer",
                    "15 2 | The answer is \"\" (nothing typed, or Cancel)",
                    "15 2 | Stops with the message: No number was entered."},
                   {"14: 1 | 2 | 2 | true | + 2",
                    "14: 2 | 2 | 2 | stopped"}}),
    nameOf);

INSTANTIATE_TEST_SUITE_P(
    Table, TraceTranscript,
    ::testing::Values(
        Transcript{"seven", TableExercise, {"7", "0"},
                   {"14 1 | Asks \"The table for which natural number (0 to finish)?\" and waits for the answer",
                    "14 1 | The answer is \"7\"",
                    "14 1 | TextToDouble(\"7\") = 7, so x becomes 7",
                    "15 1 | x is 7, so x <> 0 is true: its block runs",
                    "16 1 | Clears the results panel",
                    "17 1 | i becomes 1",
                    "17 1.1 | i is 1, so i <= 9 is true: pass 1 begins",
                    "18 1.1 | Prints \"7 x 1 = 7\"",
                    "17 1.1 | i + 1 = 1 + 1 = 2, so i becomes 2",
                    "17 1.2 | i is 2, so i <= 9 is true: pass 2 begins",
                    "18 1.2 | Prints \"7 x 2 = 14\"",
                    "17 1.2 | i + 1 = 2 + 1 = 3, so i becomes 3",
                    "17 1.3 | i is 3, so i <= 9 is true: pass 3 begins",
                    "18 1.3 | Prints \"7 x 3 = 21\"",
                    "17 1.3 | i + 1 = 3 + 1 = 4, so i becomes 4",
                    "17 1.4 | i is 4, so i <= 9 is true: pass 4 begins",
                    "18 1.4 | Prints \"7 x 4 = 28\"",
                    "17 1.4 | i + 1 = 4 + 1 = 5, so i becomes 5",
                    "17 1.5 | i is 5, so i <= 9 is true: pass 5 begins",
                    "18 1.5 | Prints \"7 x 5 = 35\"",
                    "17 1.5 | i + 1 = 5 + 1 = 6, so i becomes 6",
                    "17 1.6 | i is 6, so i <= 9 is true: pass 6 begins",
                    "18 1.6 | Prints \"7 x 6 = 42\"",
                    "17 1.6 | i + 1 = 6 + 1 = 7, so i becomes 7",
                    "17 1.7 | i is 7, so i <= 9 is true: pass 7 begins",
                    "18 1.7 | Prints \"7 x 7 = 49\"",
                    "17 1.7 | i + 1 = 7 + 1 = 8, so i becomes 8",
                    "17 1.8 | i is 8, so i <= 9 is true: pass 8 begins",
                    "18 1.8 | Prints \"7 x 8 = 56\"",
                    "17 1.8 | i + 1 = 8 + 1 = 9, so i becomes 9",
                    "17 1.9 | i is 9, so i <= 9 is true: pass 9 begins",
                    "18 1.9 | Prints \"7 x 9 = 63\"",
                    "17 1.9 | i + 1 = 9 + 1 = 10, so i becomes 10",
                    "17 1.9 | i is 10, so i <= 9 is false: the loop ends",
                    "22 1 | x is 7, so x <> 0 is true: pass 2 begins",
                    "14 2 | Asks \"The table for which natural number (0 to finish)?\" and waits for the answer",
                    "14 2 | The answer is \"0\"",
                    "14 2 | TextToDouble(\"0\") = 0, so x becomes 0",
                    "15 2 | x is 0, so x <> 0 is false: its block is skipped",
                    "22 2 | x is 0, so x <> 0 is false: the loop ends",
                    "23 | The exercise ends"},
                   {"13: 1 | 7 | true | 7 x 1 = 7; 7 x 2 = 14; 7 x 3 = 21; 7 x 4 = 28; 7 x 5 = 35; 7 x 6 = 42; 7 x 7 = 49; 7 x 8 = 56; 7 x 9 = 63",
                    "13: 2 | 0 | false",
                    "17: 1.1 | 7 | 1 | true | 7 x 1 = 7",
                    "17: 1.2 | 7 | 2 | true | 7 x 2 = 14",
                    "17: 1.3 | 7 | 3 | true | 7 x 3 = 21",
                    "17: 1.4 | 7 | 4 | true | 7 x 4 = 28",
                    "17: 1.5 | 7 | 5 | true | 7 x 5 = 35",
                    "17: 1.6 | 7 | 6 | true | 7 x 6 = 42",
                    "17: 1.7 | 7 | 7 | true | 7 x 7 = 49",
                    "17: 1.8 | 7 | 8 | true | 7 x 8 = 56",
                    "17: 1.9 | 7 | 9 | true | 7 x 9 = 63",
                    "17: 1.end | 7 | 10 | false"}},
        Transcript{"product_beyond_the_double_range", TableExercise, {"1e308"},
                   {"14 1 | Asks \"The table for which natural number (0 to finish)?\" and waits for the answer",
                    "14 1 | The answer is \"1e308\"",
                    "14 1 | TextToDouble(\"1e308\") = 1e+308, so x becomes 1e+308",
                    "15 1 | x is 1e+308, so x <> 0 is true: its block runs",
                    "16 1 | Clears the results panel",
                    "17 1 | i becomes 1",
                    "17 1.1 | i is 1, so i <= 9 is true: pass 1 begins",
                    "18 1.1 | Prints \"1e+308 x 1 = 1e+308\"",
                    "17 1.1 | i + 1 = 1 + 1 = 2, so i becomes 2",
                    "17 1.2 | i is 2, so i <= 9 is true: pass 2 begins",
                    "18 1.2 | Stops with the message: The result of 1e+308 * 2 is beyond the range of numbers from about -1.8e+308 to 1.8e+308."},
                   {"13: 1 | 1e+308 | stopped | 1e+308 x 1 = 1e+308",
                    "17: 1.1 | 1e+308 | 1 | true | 1e+308 x 1 = 1e+308",
                    "17: 1.2 | 1e+308 | 2 | true"}},
        Transcript{"cancel", TableExercise, {"7", ""},
                   {"14 1 | Asks \"The table for which natural number (0 to finish)?\" and waits for the answer",
                    "14 1 | The answer is \"7\"",
                    "14 1 | TextToDouble(\"7\") = 7, so x becomes 7",
                    "15 1 | x is 7, so x <> 0 is true: its block runs",
                    "16 1 | Clears the results panel",
                    "17 1 | i becomes 1",
                    "17 1.1 | i is 1, so i <= 9 is true: pass 1 begins",
                    "18 1.1 | Prints \"7 x 1 = 7\"",
                    "17 1.1 | i + 1 = 1 + 1 = 2, so i becomes 2",
                    "17 1.2 | i is 2, so i <= 9 is true: pass 2 begins",
                    "18 1.2 | Prints \"7 x 2 = 14\"",
                    "17 1.2 | i + 1 = 2 + 1 = 3, so i becomes 3",
                    "17 1.3 | i is 3, so i <= 9 is true: pass 3 begins",
                    "18 1.3 | Prints \"7 x 3 = 21\"",
                    "17 1.3 | i + 1 = 3 + 1 = 4, so i becomes 4",
                    "17 1.4 | i is 4, so i <= 9 is true: pass 4 begins",
                    "18 1.4 | Prints \"7 x 4 = 28\"",
                    "17 1.4 | i + 1 = 4 + 1 = 5, so i becomes 5",
                    "17 1.5 | i is 5, so i <= 9 is true: pass 5 begins",
                    "18 1.5 | Prints \"7 x 5 = 35\"",
                    "17 1.5 | i + 1 = 5 + 1 = 6, so i becomes 6",
                    "17 1.6 | i is 6, so i <= 9 is true: pass 6 begins",
                    "18 1.6 | Prints \"7 x 6 = 42\"",
                    "17 1.6 | i + 1 = 6 + 1 = 7, so i becomes 7",
                    "17 1.7 | i is 7, so i <= 9 is true: pass 7 begins",
                    "18 1.7 | Prints \"7 x 7 = 49\"",
                    "17 1.7 | i + 1 = 7 + 1 = 8, so i becomes 8",
                    "17 1.8 | i is 8, so i <= 9 is true: pass 8 begins",
                    "18 1.8 | Prints \"7 x 8 = 56\"",
                    "17 1.8 | i + 1 = 8 + 1 = 9, so i becomes 9",
                    "17 1.9 | i is 9, so i <= 9 is true: pass 9 begins",
                    "18 1.9 | Prints \"7 x 9 = 63\"",
                    "17 1.9 | i + 1 = 9 + 1 = 10, so i becomes 10",
                    "17 1.9 | i is 10, so i <= 9 is false: the loop ends",
                    "22 1 | x is 7, so x <> 0 is true: pass 2 begins",
                    "14 2 | Asks \"The table for which natural number (0 to finish)?\" and waits for the answer",
                    "14 2 | The answer is \"\" (nothing typed, or Cancel)",
                    "14 2 | Stops with the message: No number was entered."},
                   {"13: 1 | 7 | true | 7 x 1 = 7; 7 x 2 = 14; 7 x 3 = 21; 7 x 4 = 28; 7 x 5 = 35; 7 x 6 = 42; 7 x 7 = 49; 7 x 8 = 56; 7 x 9 = 63",
                    "13: 2 | 7 | stopped",
                    "17: 1.1 | 7 | 1 | true | 7 x 1 = 7",
                    "17: 1.2 | 7 | 2 | true | 7 x 2 = 14",
                    "17: 1.3 | 7 | 3 | true | 7 x 3 = 21",
                    "17: 1.4 | 7 | 4 | true | 7 x 4 = 28",
                    "17: 1.5 | 7 | 5 | true | 7 x 5 = 35",
                    "17: 1.6 | 7 | 6 | true | 7 x 6 = 42",
                    "17: 1.7 | 7 | 7 | true | 7 x 7 = 49",
                    "17: 1.8 | 7 | 8 | true | 7 x 8 = 56",
                    "17: 1.9 | 7 | 9 | true | 7 x 9 = 63",
                    "17: 1.end | 7 | 10 | false"}}),
    nameOf);

INSTANTIATE_TEST_SUITE_P(
    Digits, TraceTranscript,
    ::testing::Values(
        Transcript{"three_digits", DigitsExercise, {"123"},
                   {"11 | Clears the results panel",
                    "12 | Asks \"Introduce a natural number \" and waits for the answer",
                    "12 | The answer is \"123\"",
                    "12 | TextToDouble(\"123\") = 123, so x becomes 123",
                    "14 | k becomes 1",
                    "15 1 | 10 to the power 1 = 10, x is 123, so 10 to the power k <= x is true: pass 1 begins",
                    "16 1 | k + 1 = 1 + 1 = 2, so k becomes 2",
                    "15 2 | 10 to the power 2 = 100, x is 123, so 10 to the power k <= x is true: pass 2 begins",
                    "16 2 | k + 1 = 2 + 1 = 3, so k becomes 3",
                    "15 2 | 10 to the power 3 = 1000, x is 123, so 10 to the power k <= x is false: the loop ends",
                    "19 | Prints \"Number 123 has 3 digits\"",
                    "20 | The exercise ends"},
                   {"15: 1 | 123 | 1 | true",
                    "15: 2 | 123 | 2 | true",
                    "15: end | 123 | 3 | false"}},
        Transcript{"word", DigitsExercise, {"x"},
                   {"11 | Clears the results panel",
                    "12 | Asks \"Introduce a natural number \" and waits for the answer",
                    "12 | The answer is \"x\"",
                    "12 | Stops with the message: \"x\" is not a number."},
                   {}},
        Transcript{"cancel", DigitsExercise, {""},
                   {"11 | Clears the results panel",
                    "12 | Asks \"Introduce a natural number \" and waits for the answer",
                    "12 | The answer is \"\" (nothing typed, or Cancel)",
                    "12 | Stops with the message: No number was entered."},
                   {}}),
    nameOf);
// clang-format on

// Recording a trace changes nothing the user sees: the same prompts, lines
// and messages in the same order, whatever the answers.
TEST(LoopTrace, ChangesNothingTheUserSees)
{
    const std::string megabyte(1 << 20, '9');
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
        ScriptedDialogue plain(run.answers, {"(earlier line)"});
        RunExercise(run.exercise, plain);
        ScriptedDialogue traced(run.answers, {"(earlier line)"});
        LoopTrace trace(*CodeOf(run.exercise));
        RunTraced(run.exercise, traced, trace);
        EXPECT_EQ(traced.events, plain.events) << run.answers.front().substr(0, 20);
        EXPECT_EQ(traced.panel, plain.panel);
        EXPECT_TRUE(trace.Finished());
        EXPECT_EQ(numberObserver, nullptr);
    }
}

// A pasted page does not fill the trace: an answer is cut to 40 characters,
// as in the messages, a message to 200.
TEST(LoopTrace, APastedPageIsCutShort)
{
    const Traced run(PrimeExercise, {std::string(1000, 'x')});
    const std::string answer = "\"" + std::string(37, 'x') + "...\"";
    const Lines steps = stepsOf(run.trace);
    ASSERT_GE(steps.size(), 5u);
    EXPECT_EQ(steps[2], "12 | The answer is " + answer + ", so answer becomes " + answer);
    EXPECT_EQ(steps[4], "14 | Shows the message: " + std::string(197, 'x') + "...");
}

TEST(LoopTrace, EndsEvenWhenTheRunIsCutShort)
{
    // The scripted dialogue throws when its answers run out.
    ScriptedDialogue dialogue({"5"});
    LoopTrace trace(*CodeOf(SquareExercise));
    EXPECT_THROW(RunTraced(SquareExercise, dialogue, trace), std::logic_error);
    EXPECT_TRUE(trace.Finished());
    EXPECT_EQ(numberObserver, nullptr);
    EXPECT_EQ(stepsOf(trace).back(), "19 | The exercise ends");
}

// While a prompt is open the trace holds every step up to it, and says that
// it waits.
TEST(LoopTrace, AtEachPromptShowsEverythingUpToIt)
{
    ScriptedDialogue dialogue({"5", "0"});
    LoopTrace trace(*CodeOf(SquareExercise));
    std::vector<Lines> seen;
    std::vector<bool> waiting;
    trace.OnPause([&] {
        seen.push_back(stepsOf(trace));
        waiting.push_back(trace.Waiting());
    });
    RunTraced(SquareExercise, dialogue, trace);

    ASSERT_EQ(seen.size(), 3u); // two prompts, then the end
    EXPECT_EQ(waiting, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(seen[0],
              (Lines{"11 | Clears the results panel",
                     "14 1 | Asks \"Introduce a number (0 to finish)\" and waits for "
                     "the answer"}));
    ASSERT_EQ(seen[1].size(), 8u);
    EXPECT_EQ(seen[1][5], "16 1 | Prints \"5 * 5 = 25\"");
    EXPECT_EQ(seen[1][6], "18 1 | x is 5, so x <> 0 is true: pass 2 begins");
    EXPECT_EQ(seen[1][7],
              "14 2 | Asks \"Introduce a number (0 to finish)\" and waits for the "
              "answer");
    EXPECT_EQ(seen[2], stepsOf(trace));
}

// Every row starts at a step of its own pass: what a front end jumps to when
// a row is chosen.
void expectRowsMatchTheirSteps(const LoopTrace &trace)
{
    for (const TraceTable &table : trace.Tables()) {
        for (const TraceRow &row : table.rows) {
            ASSERT_LT(row.firstStep, trace.Steps().size()) << row.pass;
            const TraceStep &step = trace.Steps()[row.firstStep];
            if (row.leftOut) {
                EXPECT_EQ(step.kind, TraceStep::Kind::leftOut) << row.pass;
                EXPECT_EQ(step.PassLabel(), row.pass);
            } else if (!row.pass.ends_with("end")) {
                EXPECT_EQ(step.PassLabel(), row.pass) << step.text;
            }
            EXPECT_EQ(row.values.size(), table.variables.size());
        }
    }
}

TEST(LoopTrace, ALongLoopKeepsItsFirstAndLastPasses)
{
    const Traced run(PrimeExercise, {"32749"});
    const auto &steps = run.trace.Steps();
    const Lines lines = stepsOf(run.trace);
    constexpr int kept = LoopTrace::keptPasses;
    static_assert(kept == 100, "the figures below count 100 passes at each end");

    // 8 steps before the loop; 2 a pass (the test, then d + 1); one for the
    // passes left out; the test that ends the loop; the if, the line, the end.
    ASSERT_EQ(steps.size(), 8u + 2 * kept + 1 + 2 * kept + 1 + 3);
    EXPECT_EQ(lines[8 + 2 * kept - 1], "31 100 | d + 1 = 101 + 1 = 102, so d becomes 102");
    EXPECT_EQ(lines[8 + 2 * kept],
              "30 101-32647 | Passes 101 to 32647 left out: 32547 passes, 65094 steps");
    EXPECT_EQ(lines[8 + 2 * kept + 1],
              "30 32648 | 32749 mod 32649 = 100, so n mod d <> 0 is true: pass 32648 begins");
    EXPECT_EQ(lines[steps.size() - 4],
              "30 32747 | 32749 mod 32749 = 0, so n mod d <> 0 is false: the loop ends");
    EXPECT_EQ(lines.back(), "40 | The exercise ends");
    // The step for the passes left out shows where they left the variables.
    EXPECT_EQ(steps[8 + 2 * kept].values, (Lines{"\"32749\"", "32749", "32649"}));

    const TraceTable &table = run.trace.Tables().at(0);
    ASSERT_EQ(table.rows.size(), std::size_t(kept + 1 + kept + 1));
    EXPECT_EQ(rowsOf(run.trace)[kept - 1], "30: 100 | 32749 | 101 | true");
    EXPECT_EQ(rowsOf(run.trace)[kept], "30: 101-32647 |  |  |  | 32547 passes left out");
    EXPECT_EQ(rowsOf(run.trace)[kept + 1], "30: 32648 | 32749 | 32649 | true");
    EXPECT_EQ(rowsOf(run.trace).back(), "30: end | 32749 | 32749 | false");
    expectRowsMatchTheirSteps(run.trace);

    // A pass left out is found as the step that says so.
    EXPECT_EQ(FindPass(run.trace, "20000"), 8u + 2 * kept);
    EXPECT_EQ(lines[*FindPass(run.trace, "32700")],
              "30 32700 | 32749 mod 32701 = 48, so n mod d <> 0 is true: pass 32700 begins");
    EXPECT_EQ(FindPass(run.trace, "32748"), std::nullopt);
}

TEST(LoopTrace, PassesLeftOutOfAnOuterLoopTakeTheirInnerRowsWithThem)
{
    Lines answers;
    for (int i = 1; i <= 250; ++i)
        answers.push_back(std::to_string(i));
    answers.push_back("0");
    const Traced run(TableExercise, answers);

    const auto &outer = run.trace.Tables().at(0).rows;
    const auto &inner = run.trace.Tables().at(1).rows;
    // The outer loop: passes 1 to 100, one row for 101 to 151, 152 to 251.
    ASSERT_EQ(outer.size(), 100u + 1 + 100);
    EXPECT_EQ(outer[100].pass, "101-151");
    EXPECT_EQ(outer[101].pass, "152");
    EXPECT_EQ(outer[101].values, Lines{"152"});
    EXPECT_TRUE(outer[101].printed.starts_with("152 x 1 = 152; 152 x 2 = 304"));
    EXPECT_EQ(outer.back().values, Lines{"0"});
    // The inner loop: ten rows (nine passes and the end) for each outer pass
    // kept but the last, which answered 0.
    ASSERT_EQ(inner.size(), (100u + 99) * 10);
    EXPECT_EQ(inner[999].pass, "100.end");
    EXPECT_EQ(inner[1000].pass, "152.1");
    EXPECT_EQ(inner.back().pass, "250.end");
    expectRowsMatchTheirSteps(run.trace);

    EXPECT_EQ(FindPass(run.trace, "120.4"), FindPass(run.trace, "120"));
    EXPECT_EQ(run.trace.Steps()[*FindPass(run.trace, "152.4")].text,
              "i is 4, so i <= 9 is true: pass 4 begins");
}

// Moving through a run: to the start and end of a pass, to a pass by its
// number, to the end of a loop.
TEST(LoopTrace, MovesByPassAndLoop)
{
    const Traced run(TableExercise, {"7", "2.5", "0"});
    const LoopTrace &trace = run.trace;
    const Lines lines = stepsOf(trace);
    const auto at = [&](const std::string &line) {
        const auto found = std::find(lines.begin(), lines.end(), line);
        EXPECT_NE(found, lines.end()) << line;
        return std::size_t(found - lines.begin());
    };
    const std::size_t print23 = at("18 2.3 | Prints \"2.5 x 3 = 7.5\"");
    const std::size_t test23 = at("17 2.3 | i is 3, so i <= 9 is true: pass 3 begins");
    const std::size_t test22 = at("17 2.2 | i is 2, so i <= 9 is true: pass 2 begins");
    const std::size_t step23 = at("17 2.3 | i + 1 = 3 + 1 = 4, so i becomes 4");
    const std::size_t step24 = at("17 2.4 | i + 1 = 4 + 1 = 5, so i becomes 5");
    const std::size_t innerEnd = at("17 2.9 | i is 10, so i <= 9 is false: the loop ends");
    const std::size_t outerEnd = at("22 3 | x is 0, so x <> 0 is false: the loop ends");
    const std::size_t outer2 = at("15 2 | x is 2.5, so x <> 0 is true: its block runs");

    EXPECT_EQ(StartOfPass(trace, print23), test23);
    EXPECT_EQ(StartOfPass(trace, test23), test22); // already there: the pass before
    EXPECT_EQ(EndOfPass(trace, print23), step23);
    EXPECT_EQ(EndOfPass(trace, step23), step24); // already there: the pass after
    EXPECT_EQ(EndOfLoop(trace, print23), innerEnd);
    EXPECT_EQ(EndOfLoop(trace, outer2), outerEnd);
    EXPECT_EQ(EndOfLoop(trace, 0), outerEnd); // the first step is in the outer loop
    EXPECT_EQ(StartOfPass(trace, outer2),
              at("14 2 | Asks \"The table for which natural number "
                 "(0 to finish)?\" and waits for the answer"));
    EXPECT_EQ(FindPass(trace, "2.3"), test23);
    EXPECT_EQ(trace.Steps()[print23].table, 1); // the inner loop's
    EXPECT_EQ(trace.Steps()[outer2].table, 0);
    EXPECT_EQ(trace.Steps().back().table, -1);
    EXPECT_EQ(FindPass(trace, "4"), std::nullopt);
    EXPECT_EQ(FindPass(trace, "2.10"), std::nullopt);
    EXPECT_EQ(FindPass(trace, "two"), std::nullopt);
    EXPECT_EQ(FindPass(trace, ""), std::nullopt);

    // Outside any loop the end of the next loop is the way on; a step
    // outside a pass is its own start and end.
    const Traced prime(PrimeExercise, {"9"});
    const Lines primeLines = stepsOf(prime.trace);
    EXPECT_EQ(primeLines[EndOfLoop(prime.trace, 0)],
              "30 1 | 9 mod 3 = 0, so n mod d <> 0 is false: the loop ends");
    EXPECT_EQ(StartOfPass(prime.trace, 2), 2u);
    EXPECT_EQ(EndOfPass(prime.trace, 2), 2u);
}

// What "Copy" puts on the clipboard: the steps, then each table with its
// columns separated by tabs.
TEST(LoopTrace, CopiesAsPlainText)
{
    const Traced run(PrimeExercise, {"9"});
    EXPECT_EQ(trace_text::Text(run.trace),
              "Loop trace of PrimeExercise (prime_exercise.cpp)\n"
              "\n"
              "Steps\n"
              "Line 11: Clears the results panel\n"
              "Line 12: Asks \"Introduce a positive number\" and waits for the answer\n"
              "Line 12: The answer is \"9\", so answer becomes \"9\"\n"
              "Line 13: IsNumericText(\"9\") is true, so not IsNumericText(answer) is false: its "
              "block is skipped\n"
              "Line 18: TextToInteger(\"9\") = 9, so n becomes 9\n"
              "Line 19: n is 9, so n <= 0 is false: its block is skipped\n"
              "Line 23: n is 9, so n = 1 is false: its block is skipped\n"
              "Line 29: d becomes 2\n"
              "Line 30, pass 1: 9 mod 2 = 1, so n mod d <> 0 is true: pass 1 begins\n"
              "Line 31, pass 1: d + 1 = 2 + 1 = 3, so d becomes 3\n"
              "Line 30, pass 1: 9 mod 3 = 0, so n mod d <> 0 is false: the loop ends\n"
              "Line 34: d is 3, n is 9, so d = n is false: the else block runs\n"
              "Line 37: Prints \"Number 9 is not a prime\"\n"
              "Line 38: Prints \"First divisor: 3\"\n"
              "Line 40: The exercise ends\n"
              "\n"
              "Trace table of while (n % d != 0), line 30\n"
              "Pass\tn\td\tn mod d <> 0\tPrinted\n"
              "1\t9\t2\ttrue\t\n"
              "end\t9\t3\tfalse\t\n");
}

// The code the trace shows is each exercise's own source as it stands, and
// the line that runs is marked by more than colour.
TEST(LoopTrace, ShowsTheExercisesOwnSourceWithTheLineMarked)
{
    const struct {
        Exercise exercise;
        const char *file;
    } exercises[] = {{PrimeExercise, "prime_exercise.cpp"},
                     {SquareExercise, "square_exercise.cpp"},
                     {EvenSumExercise, "even_sum_exercise.cpp"},
                     {TableExercise, "table_exercise.cpp"},
                     {DigitsExercise, "digits_exercise.cpp"}};
    for (const auto &e : exercises) {
        std::ifstream file(std::string(TARVELO_SOURCE_DIR) + "/exercises/" + e.file);
        ASSERT_TRUE(file) << e.file;
        Lines onDisk;
        for (std::string line; std::getline(file, line);)
            onDisk.push_back(line);
        EXPECT_EQ(CodeOf(e.exercise)->Lines(), onDisk) << e.file;
        EXPECT_EQ(CodeOf(e.exercise)->FileName(), e.file);
    }

    const Traced run(PrimeExercise, {"9"});
    const Lines code = trace_text::MarkedCode(run.trace, 30);
    ASSERT_EQ(code.size(), CodeOf(PrimeExercise)->Lines().size());
    EXPECT_EQ(code[29], "\xE2\x96\xBA 30      while (n % d != 0) {");
    EXPECT_EQ(code[30], "  31          d = d + 1;");
    EXPECT_EQ(code[0], "   1  " + CodeOf(PrimeExercise)->Lines()[0]);
}

TEST(LoopTrace, EachLoopHasATableFromTheStart)
{
    const LoopTrace trace(*CodeOf(TableExercise));
    ASSERT_EQ(trace.Tables().size(), 2u);
    EXPECT_EQ(trace.Tables()[0].loop, "do ... while (x != 0)");
    EXPECT_EQ(trace.Tables()[0].line, 13);
    EXPECT_EQ(trace.Tables()[0].variables, Lines{"x"}); // i lives only in the inner loop
    EXPECT_EQ(trace.Tables()[1].loop, "for (Integer i = 1; i <= 9; i = i + 1)");
    EXPECT_EQ(trace.Tables()[1].condition, "i <= 9");
    EXPECT_EQ(trace.Tables()[1].variables, (Lines{"x", "i"}));
    EXPECT_TRUE(trace.Tables()[1].rows.empty());
    EXPECT_EQ(trace.Variables(), (Lines{"x", "i"}));
    EXPECT_EQ(CodeOf(PrimeExercise)->Variables(), (Lines{"answer", "n", "d"}));
    EXPECT_EQ(CodeOf(EvenSumExercise)->Variables(), (Lines{"sum", "x"}));
}

void notAnExercise(Dialogue &) {}

TEST(LoopTrace, KnowsTheSourceOfTheFiveExercisesOnly)
{
    EXPECT_EQ(CodeOf(notAnExercise), nullptr);
    EXPECT_EQ(CodeOf(DigitsExercise)->Function(), "DigitsExercise");
}

} // namespace
