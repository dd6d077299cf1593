// The examples a teacher hands out, run as the program runs a student's code:
// interpreted from their files, with scripted answers, showing exactly these
// lines and messages. The test build also compiles each of them, and compiled
// they must show and compute the same.
#include "exercise_code.h"
#include "exercises.h"
#include "interpreter.h"
#include "loop_trace.h"
#include "number_event_log.h"
#include "prediction.h"
#include "scripted_dialogue.h"
#include "trace_hooks.h"
#include "trace_text.h"
#include "traced_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace tarvelo {
// The examples as compiled by the test build (examples/CMakeLists.txt).
void Countdown(Dialogue &dialogue);
void Factorial(Dialogue &dialogue);
void GuessTheNumber(Dialogue &dialogue);
void DigitSum(Dialogue &dialogue);
void CollatzSteps(Dialogue &dialogue);
void RunningAverage(Dialogue &dialogue);
} // namespace tarvelo

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;
using Lines = std::vector<std::string>;

namespace {

const std::filesystem::path folder = std::filesystem::path(TARVELO_SOURCE_DIR) / "examples";

// Ties a source file to the procedure interpreted from it and to the same procedure as compiled,
// so that both can be given the same answers.
struct Example {
    const char *file;
    const char *procedure;
    Exercise compiled;
};

const Example examples[] = {
    {"countdown.cpp", "Countdown", Countdown},
    {"factorial.cpp", "Factorial", Factorial},
    {"digit_sum.cpp", "DigitSum", DigitSum},
    {"collatz.cpp", "CollatzSteps", CollatzSteps},
    {"guess.cpp", "GuessTheNumber", GuessTheNumber},
    {"running_average.cpp", "RunningAverage", RunningAverage},
};

const Example &exampleIn(std::string_view file)
{
    // The string_view makes this compare characters; two char pointers would be compared by
    // address. A file missing from the table throws, which fails the test with its name.
    const auto *found = std::ranges::find(examples, file, &Example::file);
    if (found == std::end(examples))
        throw std::logic_error("no example " + std::string(file));
    return *found;
}

std::string source(const Example &example)
{
    // Binary, so the interpreter gets the file's bytes with their line ends untouched. A file that
    // cannot be opened gives an empty text.
    std::ifstream file(folder / example.file, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What one run left behind. The panel and messages are held against the transcript, the events and
// numbers against the other way of running the same example.
struct Seen {
    Lines events;
    Lines panel;
    Lines messages;
    Lines numbers;
    bool allAnswered = false;
};

// Interpreted and compiled procedures both come through here, so their runs start alike. No
// transcript expects "(earlier line)", so an example that leaves it on the panel fails.
Seen run(const Procedure &procedure, const Lines &answers)
{
    ScriptedDialogue dialogue(answers, {"(earlier line)"});
    tarvelo::testing::NumberEventLog log;
    {
        // The block ends the observing as soon as the exercise is over, before the log is read;
        // the log is declared outside it and so outlives the observer.
        const ObservingNumbers observing(&log);
        RunExercise(procedure, dialogue);
    }
    return {dialogue.events, dialogue.panel, dialogue.messages, log.events, dialogue.allAnswered()};
}

struct Transcript {
    const char *name;
    const char *file;
    Lines answers;
    Lines panel;
    Lines messages;
};

// GoogleTest finds this by the type's namespace and names the transcript in its reports, instead
// of printing the struct's bytes.
void PrintTo(const Transcript &t, std::ostream *os)
{
    *os << t.name;
}

const Lines none;
// The end of the message for a result that does not fit: 12! is 479001600, within the range, but
// times 13 it is 6227020800, beyond it.
const char *const longRange = "whole numbers from -2147483648 to 2147483647.";

// The answers are given in order, and the panel and messages are complete, so an extra line fails
// as well. An empty answer brings "No number was entered." Some rows worked out: the digits of
// -907 give 9 + 0 + 7 = 16; Collatz from 6 shows nine numbers, hence 8 steps; the averages end
// with (4 + 8 + 3 + 2) / 4 = 4.25, and the 0 stops the loop without being counted.
const Transcript transcripts[] = {
    {"countdown", "countdown.cpp", {"3"}, {"3", "2", "1", "Lift-off!"}, none},
    {"countdown_from_zero", "countdown.cpp", {"0"}, {"Lift-off!"}, none},
    {"countdown_from_below_zero", "countdown.cpp", {"-4"}, {"Lift-off!"}, none},
    {"countdown_no_number", "countdown.cpp", {"three"}, {}, {"\"three\" is not a number."}},
    {"countdown_cancel", "countdown.cpp", {""}, {}, {"No number was entered."}},

    {"factorial",
     "factorial.cpp",
     {"5"},
     {"0! = 1", "1! = 1", "2! = 2", "3! = 6", "4! = 24", "5! = 120"},
     none},
    {"factorial_of_zero", "factorial.cpp", {"0"}, {"0! = 1"}, none},
    {"factorial_of_a_negative", "factorial.cpp", {"-3"}, {}, {"-3 has no factorial"}},
    {"factorial_beyond_a_long",
     "factorial.cpp",
     {"13"},
     {"0! = 1", "1! = 1", "2! = 2", "3! = 6", "4! = 24", "5! = 120", "6! = 720", "7! = 5040",
      "8! = 40320", "9! = 362880", "10! = 3628800", "11! = 39916800", "12! = 479001600"},
     {std::string("The result of 479001600 * 13 is beyond the range of ") + longRange}},

    {"digit_sum", "digit_sum.cpp", {"1234"}, {"The digits of 1234 add up to 10"}, none},
    {"digit_sum_of_zero", "digit_sum.cpp", {"0"}, {"The digits of 0 add up to 0"}, none},
    {"digit_sum_of_a_negative",
     "digit_sum.cpp",
     {"-907"},
     {"The digits of -907 add up to 16"},
     none},

    {"collatz",
     "collatz.cpp",
     {"6"},
     {"6", "3", "10", "5", "16", "8", "4", "2", "1", "1 reached in 8 steps"},
     none},
    {"collatz_from_one", "collatz.cpp", {"1"}, {"1", "1 reached in 0 steps"}, none},
    {"collatz_from_zero", "collatz.cpp", {"0"}, {}, {"0 is not positive"}},

    {"guess_found",
     "guess.cpp",
     {"50", "25", "37"},
     {"50: lower", "25: higher", "37 is my number; you needed 3 of 5 tries"},
     none},
    {"guess_at_once", "guess.cpp", {"37"}, {"37 is my number; you needed 1 of 5 tries"}, none},
    {"guess_found_with_the_last_try",
     "guess.cpp",
     {"1", "100", "2", "99", "37"},
     {"1: higher", "100: lower", "2: higher", "99: lower",
      "37 is my number; you needed 5 of 5 tries"},
     none},
    {"guess_no_tries_left",
     "guess.cpp",
     {"50", "40", "30", "35", "36"},
     {"50: lower", "40: lower", "30: higher", "35: higher", "36: higher",
      "No tries left: my number was 37"},
     none},
    {"guess_no_number",
     "guess.cpp",
     {"50", "forty"},
     {"50: lower"},
     {"\"forty\" is not a number."}},

    {"running_average",
     "running_average.cpp",
     {"4", "8", "3", "2", "0"},
     {"Numbers so far: 1, average: 4", "Numbers so far: 2, average: 6",
      "Numbers so far: 3, average: 5", "Numbers so far: 4, average: 4.25"},
     none},
    {"running_average_zero_at_once", "running_average.cpp", {"0"}, {}, none},
};

class ExampleTranscript : public ::testing::TestWithParam<Transcript> {};

TEST_P(ExampleTranscript, ShowsExactlyTheseLinesAndMessages)
{
    const Transcript &t = GetParam();
    const Example &example = exampleIn(t.file);
    const InterpretedProcedure interpreted(example.file, source(example), example.procedure);
    // FAIL leaves the test here, so code with an error is not run.
    if (const auto &error = interpreted.Error())
        FAIL() << example.file << ": " << error->Text();
    const Seen seen = run(interpreted, t.answers);
    EXPECT_EQ(seen.panel, t.panel);
    EXPECT_EQ(seen.messages, t.messages);
    // Catches an example that shows the right lines but stops asking too early.
    EXPECT_TRUE(seen.allAnswered) << "the example stopped before the last answer";

    // The compiled run is compared with the interpreted one, not with the table. The number events
    // must agree too, so a difference in the computing shows even where the visible lines are the
    // same.
    const Seen compiled = run(example.compiled, t.answers);
    EXPECT_EQ(seen.events, compiled.events);
    EXPECT_EQ(seen.numbers, compiled.numbers);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleTranscript, ::testing::ValuesIn(transcripts),
                         [](const ::testing::TestParamInfo<Transcript> &param) {
                             // GoogleTest takes only letters, digits and underscores here, and
                             // each name once. The instantiation also covers the TEST_P that
                             // follows it.
                             return std::string(param.param.name);
                         });

// Traced, each example shows what it shows untraced, and each of its tables
// typed into Predict as the trace shows it is right in every cell.
TEST_P(ExampleTranscript, IsTracedAndPredictedRight)
{
    const Transcript &t = GetParam();
    const Example &example = exampleIn(t.file);
    const auto code
        = std::make_shared<const ExerciseCode>(example.file, source(example), example.procedure);
    ASSERT_FALSE(code->Error());
    ScriptedDialogue dialogue(t.answers, {"(earlier line)"});
    LoopTrace trace(*code);
    RunTraced(*code, dialogue, trace);
    EXPECT_EQ(dialogue.panel, t.panel);
    EXPECT_EQ(dialogue.messages, t.messages);
    ASSERT_TRUE(trace.Finished());

    // One line with spaces between the answers, as Predict takes them: 50, 25 and 37 become "50 25
    // 37".
    std::string answers;
    for (const std::string &answer : t.answers)
        answers += (answers.empty() ? "" : " ") + answer;
    for (std::size_t table = 0; table < trace.Tables().size(); ++table) {
        Prediction prediction([](Dialogue &) {}, code, table, 1);
        if (prediction.GiveAnswers(answers))
            continue; // a run Predict does not take, such as one with no pass
        const TraceTable &run = prediction.Trace()->Tables()[table];
        // Must hold before the loop, which uses the same row number in both traces.
        ASSERT_EQ(run.rows.size(), trace.Tables()[table].rows.size());
        for (std::size_t r = 0; r < run.rows.size(); ++r) {
            // The first row is filled without being added; only the later ones need AddRow.
            if (r > 0)
                prediction.AddRow();
            const Lines cells = trace_text::Cells(run, run.rows[r]);
            EXPECT_EQ(cells,
                      trace_text::Cells(trace.Tables()[table], trace.Tables()[table].rows[r]));
            // Starts at 1 because cell 0 is the number of the pass, which is not typed in.
            for (std::size_t c = 1; c < cells.size(); ++c)
                prediction.SetCell(r, c, cells[c]);
        }
        const auto checked = prediction.Check();
        ASSERT_TRUE(checked);
        EXPECT_TRUE(checked->AllRight()) << t.name << ": " << checked->summary;
    }
}

// The two that the trace once got wrong, cell by cell.
TEST(Examples, TraceTheirTrueValues)
{
    // Returns the code together with the trace made from it, so that the code lives as long as the
    // caller reads the trace.
    const auto traced = [](const char *file, Lines answers) {
        const Example &example = exampleIn(file);
        auto code = std::make_shared<const ExerciseCode>(example.file, source(example),
                                                         example.procedure);
        auto trace = std::make_shared<LoopTrace>(*code);
        ScriptedDialogue dialogue(std::move(answers));
        RunTraced(*code, dialogue, *trace);
        return std::pair(code, trace);
    };
    const auto [digits, digitTrace] = traced("digit_sum.cpp", {"-1234"});
    Lines steps;
    for (const TraceStep &step : digitTrace->Steps())
        steps.push_back(trace_text::StepText(step));
    // The step must show n as it was when tested, -1234, although the first row of the table below
    // already has 123.
    EXPECT_NE(std::ranges::find(steps, "n is -1234, so n < 0 is true: its block runs"),
              steps.end());
    Lines rows;
    const TraceTable &table = digitTrace->Tables().at(0);
    for (const TraceRow &row : table.rows) {
        std::string line;
        for (const std::string &cell : trace_text::Cells(table, row))
            line += (line.empty() ? "" : " | ") + cell;
        rows.push_back(line);
    }
    // The cells are the pass, n, the sum, the condition and an empty last one, which leaves the
    // separator at the end. From 1234 the first pass takes 4 and leaves 123; the next add 3, 2 and
    // 1, giving 7, 9 and 10. With n at 0 the condition is false.
    EXPECT_EQ(rows,
              (Lines{"1 | 123 | 4 | true | ", "2 | 12 | 7 | true | ", "3 | 1 | 9 | true | ",
                     "4 | 0 | 10 | false | "}));

    const auto [average, averageTrace] = traced("running_average.cpp", {"4", "8", "0"});
    const TraceTable &sums = averageTrace->Tables().at(0);
    EXPECT_EQ(sums.variables, (Lines{"sum", "count", "x"})); // total lives in the if alone
    ASSERT_EQ(sums.rows.size(), 3u);
    // The second pass, after 4 and 8: sum 12, count 2, x 8. The 0 that ends the loop has a row of
    // its own, hence three.
    EXPECT_EQ(sums.rows[1].values, (Lines{"12", "2", "8"}));
}

// A new example comes with its row above and its transcripts.
TEST(Examples, EachFileIsListedAndHasATranscript)
{
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".cpp")
            files.push_back(entry.path().filename().string());
    // A directory is read in no fixed order, so both lists are sorted before they are compared.
    std::ranges::sort(files);
    std::vector<std::string> listed;
    for (const Example &example : examples) {
        listed.emplace_back(example.file);
        EXPECT_TRUE(std::ranges::any_of(transcripts, [&](const Transcript &t) {
            return std::string_view(t.file) == example.file;
        })) << example.file;
    }
    std::ranges::sort(listed);
    // Fails both ways: for a file without a row in the table and for a row without a file. A file
    // listed twice fails too.
    EXPECT_EQ(files, listed);
}

} // namespace
