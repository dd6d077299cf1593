// Predicting a trace table: the answers refused or taken, the student's
// table checked cell by cell with the sentences both front ends say, and new
// answers drawn for every loop of every exercise.
#include "code_edits.h"
#include "exercise_registry.h"
#include "prediction.h"
#include "trace_text.h"
#include "traced_run.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace tarvelo;
using Lines = std::vector<std::string>;

namespace {

// The exercise as written; its code lives as long as the program.
std::shared_ptr<const ExerciseCode> codeOf(Exercise exercise)
{
    return {std::shared_ptr<const ExerciseCode>(), CodeOf(exercise)};
}

Prediction predictionOf(Exercise exercise, std::size_t table = 0, std::uint32_t seed = 1)
{
    return Prediction(exercise, codeOf(exercise), table, seed);
}

// Writes `rows` into the student's table, one row of cells after the Pass column each.
void write(Prediction &prediction, const std::vector<Lines> &rows)
{
    while (prediction.RowCount() < rows.size())
        prediction.AddRow();
    while (prediction.RowCount() > rows.size())
        prediction.RemoveLastRow();
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            prediction.SetCell(r, c + 1, rows[r][c]);
}

std::string summaryOf(Prediction &prediction, const std::vector<Lines> &rows)
{
    write(prediction, rows);
    const auto checked = prediction.Check();
    return checked ? checked->summary : "(no check)";
}

} // namespace

TEST(Prediction, ReadsTheAnswersSeparatedByBlanksOrCommas)
{
    const struct {
        const char *typed;
        Lines answers;
    } cases[] = {
        {"15", {"15"}},
        {"12 7 0", {"12", "7", "0"}},
        {"12, 7, 0", {"12", "7", "0"}},
        {" 12,,7 ,0 ", {"12", "7", "0"}},
        {"2.5\t0\n", {"2.5", "0"}},
        {"", {}},
        {" , ", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ParseAnswers(c.typed), c.answers) << c.typed;
        EXPECT_EQ(AnswersText(ParseAnswers(c.typed)), AnswersText(c.answers)) << c.typed;
    }
    EXPECT_EQ(AnswersText(Lines{"12", "7", "0"}), "12 7 0");
}

// A cell matches by what it means: numbers by value, the condition in any
// case, the printed lines with blanks at their ends ignored.
TEST(Prediction, ComparesEachCellByItsMeaning)
{
    using enum CellKind;
    const struct {
        CellKind kind;
        const char *written;
        const char *expected;
        bool right;
    } cases[] = {
        // Whole numbers.
        {value, "3", "3", true},
        {value, "3.0", "3", true},
        {value, " 3 ", "3", true},
        {value, "3e0", "3", true},
        {value, "+3", "3", true},
        {value, "-3", "-3", true},
        {value, "3.4", "3", false},
        {value, "4", "3", false},
        {value, "three", "3", false},
        {value, "", "3", false},
        {value, "32749", "32749", true},
        // Decimals, by their number text.
        {value, "2.5", "2.5", true},
        {value, "2.50", "2.5", true},
        {value, "2.4", "2.5", false},
        {value, "0.30000000000000004", "0.3", true},
        {value, "1e308", "1e+308", true},
        {value, "1e999", "1e+308", false},
        // Texts, shown in quotes, with or without them; no value yet.
        {value, "\"9\"", "\"9\"", true},
        {value, " 9 ", "\"9\"", true},
        {value, "8", "\"9\"", false},
        {value, "", "", true},
        {value, "0", "", false},
        // The condition.
        {condition, "true", "true", true},
        {condition, "TRUE", "true", true},
        {condition, " False ", "false", true},
        {condition, "false", "true", false},
        {condition, "yes", "true", false},
        {condition, "", "false", false},
        {condition, "Stopped", "stopped", true},
        // What was printed.
        {printed, "7 x 1 = 7", "7 x 1 = 7", true},
        {printed, "  7 x 1 = 7 ", "7 x 1 = 7", true},
        {printed, "7 x 1 = 8", "7 x 1 = 7", false},
        {printed, "7 x 1  = 7", "7 x 1 = 7", false},
        {printed, "7 x 1 = 7; 7 x 2 = 14", "7 x 1 = 7; 7 x 2 = 14", true},
        {printed, "7 x 1 = 7\n7 x 2 = 14", "7 x 1 = 7; 7 x 2 = 14", true},
        {printed, "7 x 1 = 7 ;7 x 2 = 14", "7 x 1 = 7; 7 x 2 = 14", true},
        {printed, "7 x 1 = 7", "7 x 1 = 7; 7 x 2 = 14", false},
        {printed, "7 x 2 = 14; 7 x 1 = 7", "7 x 1 = 7; 7 x 2 = 14", false},
        {printed, "", "", true},
        {printed, " ", "", true},
        {printed, "+ 2", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CellMatches(c.kind, c.written, c.expected), c.right)
            << int(c.kind) << " \"" << c.written << "\" for \"" << c.expected << "\"";
}

// A Spanish student may write true and false as C++ does or in Spanish.
TEST(Prediction, TrueAndFalseInTheStudentsLanguage)
{
    EXPECT_FALSE(CellMatches(CellKind::condition, "verdadero", "true"));
    ASSERT_TRUE(SetLanguage("es"));
    EXPECT_TRUE(CellMatches(CellKind::condition, "Verdadero", "true"));
    EXPECT_TRUE(CellMatches(CellKind::condition, "falso", "false"));
    EXPECT_TRUE(CellMatches(CellKind::condition, "false", "false"));
    EXPECT_FALSE(CellMatches(CellKind::condition, "falso", "true"));
    SetLanguage("en");
}

TEST(Prediction, TheBlankTableHasTheTraceTablesColumns)
{
    Prediction prime = predictionOf(PrimeExercise);
    EXPECT_EQ(prime.Columns(), (Lines{"Pass", "n", "d", "n % d != 0", "Printed"}));
    EXPECT_EQ(prime.Columns(), trace_text::Columns(prime.Table()));
    EXPECT_EQ(prime.KindOf(1), CellKind::value);
    EXPECT_EQ(prime.KindOf(3), CellKind::condition);
    EXPECT_EQ(prime.KindOf(4), CellKind::printed);
    EXPECT_FALSE(prime.HasAnswers());
    EXPECT_EQ(prime.Check(), std::nullopt);
    EXPECT_EQ(prime.Trace(), nullptr);

    // One row to begin with; the Pass column fills itself and is not written.
    ASSERT_EQ(prime.RowCount(), 1u);
    prime.AddRow();
    prime.AddRow();
    EXPECT_EQ((Lines{prime.Cell(0, 0), prime.Cell(1, 0), prime.Cell(2, 0)}),
              (Lines{"1", "2", "3"}));
    prime.SetCell(1, 0, "x");
    prime.SetCell(1, 2, "3");
    EXPECT_EQ(prime.Cell(1, 0), "2");
    EXPECT_EQ(prime.Cell(1, 2), "3");
    EXPECT_TRUE(prime.RemoveLastRow());
    EXPECT_EQ(prime.RowCount(), 2u);

    const Prediction square = predictionOf(SquareExercise);
    EXPECT_EQ(square.Columns(), (Lines{"Pass", "x", "x != 0", "Printed"}));
    const Prediction table = predictionOf(TableExercise, 1);
    EXPECT_EQ(table.Columns(), (Lines{"Pass", "x", "i", "i <= 9", "Printed"}));
    const Prediction digits = predictionOf(DigitsExercise);
    EXPECT_EQ(digits.Columns(), (Lines{"Pass", "x", "k", "TenToThe(k) <= x", "Printed"}));
}

// Answers the loop cannot be written for are refused with one sentence, and
// leave the answers, the table and the run as they were.
TEST(Prediction, RefusesAnswersThatCannotBeWritten)
{
    const struct {
        Exercise exercise;
        std::size_t table;
        const char *taken; // answers given before, which stay
        const char *typed;
        const char *said;
    } cases[] = {
        {PrimeExercise, 0, "15", "32749",
         "With 32749 the loop runs 32747 passes: too many to write. Try a smaller number."},
        {PrimeExercise, 0, "15", "23",
         "With 23 the loop runs 21 passes: too many to write. Try a smaller number."},
        {PrimeExercise, 0, "15", "abc",
         "With abc the exercise stops before the loop with the message: abc does not have a "
         "numeric value. Try another number."},
        {PrimeExercise, 0, "15", "-3",
         "With -3 the exercise stops before the loop with the message: -3 is not positive. Try "
         "another number."},
        {PrimeExercise, 0, "15", "40000",
         "With 40000 the exercise stops before the loop with the message: \"40000\" is beyond the "
         "range of whole numbers from -32768 to 32767. Try another number."},
        {PrimeExercise, 0, "15", "1",
         "With 1 the loop runs no pass: nothing to write. Try another number."},
        {PrimeExercise, 0, "15", "15 3",
         "With 15 3 the exercise asks for 1 answer, not 2: leave out the rest."},
        {PrimeExercise, 0, "15", "",
         "Write the answers, separated by blanks or commas, or press New answers."},
        {PrimeExercise, 0, "15", " , ",
         "Write the answers, separated by blanks or commas, or press New answers."},
        {SquareExercise, 0, "12 7 0", "12 7",
         "With 12 7 the exercise asks for more than these 2 answers: add the rest."},
        {SquareExercise, 0, "12 7 0", "12",
         "With 12 the exercise asks for more than this answer: add the rest."},
        {SquareExercise, 0, "12 7 0", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0",
         "With 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1... the loop runs 21 passes: too many to "
         "write. Try fewer answers."},
        {SquareExercise, 0, "12 7 0", "3 46341 0",
         "With 3 46341 0 the exercise asks for 2 answers, not 3: leave out the rest."},
        {EvenSumExercise, 0, "2 4 0", "2 4 0 6",
         "With 2 4 0 6 the exercise asks for 3 answers, not 4: leave out the rest."},
        {TableExercise, 1, "7 0", "3 4 5 0",
         "With 3 4 5 0 the loop runs 27 passes: too many to write. Try fewer answers."},
        {TableExercise, 1, "7 0", "0",
         "With 0 the loop runs no pass: nothing to write. Try another number."},
        {DigitsExercise, 0, "123", "1e25",
         "With 1e25 the loop runs 25 passes: too many to write. Try a smaller number."},
    };
    for (const auto &c : cases) {
        Prediction prediction = predictionOf(c.exercise, c.table);
        ASSERT_EQ(prediction.GiveAnswers(c.taken), std::nullopt) << c.taken;
        const auto taken = prediction.Trace();
        prediction.SetCell(0, 1, "15");
        EXPECT_EQ(prediction.GiveAnswers(c.typed), std::optional<std::string>(c.said));
        EXPECT_EQ(prediction.AnswersText(), c.taken) << c.typed;
        EXPECT_EQ(prediction.Trace(), taken) << c.typed;
        EXPECT_EQ(prediction.Cell(0, 1), "15") << c.typed;
    }
}

// A loop whose first test ends it is predicted as the one row of that test.
TEST(Prediction, TakesALoopThatRunsNoPass)
{
    Prediction digits = predictionOf(DigitsExercise);
    ASSERT_EQ(digits.GiveAnswers("7"), std::nullopt);
    EXPECT_EQ(summaryOf(digits, {{"7", "1", "false", ""}}),
              "4 of 4 cells right. The table matches the run.");
}

// A failure inside the loop ends it in the middle of a pass, which the
// student can predict as the watched table shows it.
TEST(Prediction, TakesARunThatStopsInsideTheLoop)
{
    Prediction square = predictionOf(SquareExercise);
    ASSERT_EQ(square.GiveAnswers("3 46341"), std::nullopt);
    EXPECT_EQ(summaryOf(square, {{"3", "true", "3 * 3 = 9"}, {"46341", "STOPPED", ""}}),
              "6 of 6 cells right. The table matches the run.");
}

// The prime test of 15: one pass, then the test that ends the loop.
TEST(Prediction, ChecksThePrimeTestOf15)
{
    Prediction prime = predictionOf(PrimeExercise);
    ASSERT_EQ(prime.GiveAnswers(" 15 "), std::nullopt);
    EXPECT_EQ(prime.AnswersText(), "15");
    EXPECT_EQ(summaryOf(prime, {{"15", "2", "true", ""}, {"15", "3", "false", ""}}),
              "8 of 8 cells right. The table matches the run.");
    const CheckResult right = *prime.Checked();
    EXPECT_TRUE(right.AllRight());
    EXPECT_EQ(right.passesRun, 1);
    EXPECT_EQ(right.passesWritten, 1);
    ASSERT_EQ(right.rows.size(), 2u);
    EXPECT_EQ(right.rows[1].runPass, "end");
    EXPECT_EQ(right.rows[1].cells[2].spoken, "Pass 2, d: 3, right");
    EXPECT_EQ(right.rows[0].cells[3].spoken, "Pass 1, n % d != 0: true, right");
    EXPECT_EQ(right.rows[0].cells[4].spoken, "Pass 1, Printed: empty, right");

    // One wrong cell: the summary names it, and so does the cell.
    prime.SetCell(1, 2, "4");
    EXPECT_EQ(prime.Checked(), std::nullopt); // a change forgets the check
    const CheckResult wrong = *prime.Check();
    EXPECT_EQ(wrong.summary, "7 of 8 cells right. Pass 2, d: you wrote 4, it was 3.");
    EXPECT_FALSE(wrong.rows[1].cells[2].right);
    EXPECT_EQ(wrong.rows[1].cells[2].expected, "3");
    EXPECT_EQ(wrong.rows[1].cells[2].spoken, "Pass 2, d: 4, wrong, it was 3");
    // As both windows show the row: its label, then each cell with its mark.
    std::vector<std::string> shown;
    for (const CellMark &cell : wrong.rows[1].cells)
        shown.push_back(CheckedCellText(cell, wrong.rows[1].pass));
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "15 \u2713", "4 \u2717", "false \u2713",
                                               "\u2713"}));

    // Show the trace: the wrong cell's row leads to the test that ended the loop.
    const auto trace = prime.Trace();
    ASSERT_NE(trace, nullptr);
    ASSERT_TRUE(wrong.rows[1].step.has_value());
    EXPECT_EQ(trace_text::StepText(trace->Steps().at(*wrong.rows[1].step)),
              "15 % 3 = 0, so n % d != 0 is false: the loop ends");
    EXPECT_EQ(trace_text::StepText(trace->Steps().at(*wrong.rows[0].step)),
              "15 % 2 = 1, so n % d != 0 is true: pass 1 begins");
}

// Whole tables: what the summary names first, and what each cell says.
TEST(Prediction, SummarizesTheFirstDifferenceThatMatters)
{
    const struct {
        const char *name;
        std::vector<Lines> rows;
        const char *summary;
    } cases[] = {
        {"written as numbers may be",
         {{"15.0", " 2 ", "TRUE", " "}, {"1.5e1", "3", "False", ""}},
         "8 of 8 cells right. The table matches the run."},
        {"a blank row at the end is not written",
         {{"15", "2", "true", ""}, {"15", "3", "false", ""}, {"", "", "", ""}},
         "8 of 8 cells right. The table matches the run."},
        {"first of two wrong cells",
         {{"15", "2", "false", ""}, {"15", "4", "false", ""}},
         "6 of 8 cells right. Pass 1, n % d != 0: you wrote false, it was true."},
        {"a cell left empty",
         {{"15", "", "true", ""}, {"15", "3", "false", ""}},
         "7 of 8 cells right. Pass 1, d: you wrote nothing, it was 2."},
        {"printed where nothing was",
         {{"15", "2", "true", "15"}, {"15", "3", "false", ""}},
         "7 of 8 cells right. Pass 1, Printed: you wrote 15, it was empty."},
        {"a row missing",
         {{"15", "2", "true", ""}},
         "4 of 8 cells right. The loop ran 1 pass; you wrote none."},
        {"a row too many",
         {{"15", "2", "true", ""}, {"15", "3", "true", ""}, {"15", "4", "false", ""}},
         "7 of 12 cells right. The loop ran 1 pass; you wrote 2."},
        {"an empty table", {}, "0 of 8 cells right. The loop ran 1 pass; you wrote none."},
    };
    for (const auto &c : cases) {
        Prediction prime = predictionOf(PrimeExercise);
        ASSERT_EQ(prime.GiveAnswers("15"), std::nullopt);
        EXPECT_EQ(summaryOf(prime, c.rows), c.summary) << c.name;
    }

    // The cells of rows missing and rows too many.
    Prediction prime = predictionOf(PrimeExercise);
    ASSERT_EQ(prime.GiveAnswers("15"), std::nullopt);
    write(prime, {{"15", "2", "true", ""}, {"15", "3", "true", ""}, {"15", "4", "false", ""}});
    const CheckResult extra = *prime.Check();
    ASSERT_EQ(extra.rows.size(), 3u);
    EXPECT_EQ(extra.rows[2].kind, RowMark::Kind::extra);
    EXPECT_EQ(extra.rows[2].step, std::nullopt);
    EXPECT_EQ(extra.rows[2].cells[1].spoken, "Pass 3, n: 15, wrong, the loop had ended");
    EXPECT_FALSE(extra.rows[2].cells[4].right); // even an empty cell of a row too many
    write(prime, {{"15", "2", "true", ""}});
    const CheckResult missing = *prime.Check();
    ASSERT_EQ(missing.rows.size(), 2u);
    EXPECT_EQ(missing.rows[1].kind, RowMark::Kind::missing);
    EXPECT_EQ(missing.rows[1].cells[2].spoken, "Pass 2, d: empty, wrong, it was 3");
    EXPECT_EQ(missing.rows[1].cells[2].expected, "3");
}

// The Square exercise with 12 7 0: a loop that tests at its end, so that its
// last pass is the test that ends it.
TEST(Prediction, ChecksTheSquareExerciseWith12And7And0)
{
    Prediction square = predictionOf(SquareExercise);
    ASSERT_EQ(square.GiveAnswers("12, 7, 0"), std::nullopt);
    EXPECT_EQ(square.AnswersText(), "12 7 0");
    EXPECT_EQ(
        summaryOf(
            square,
            {{"12", "true", "12 * 12 = 144"}, {"7", "true", "7 * 7 = 49"}, {"0", "false", ""}}),
        "9 of 9 cells right. The table matches the run.");
    EXPECT_EQ(square.Checked()->passesRun, 3);
    EXPECT_EQ(summaryOf(square, {{"12", "true", "12 * 12 = 144"}, {"7", "true", "7 * 7 = 49"}}),
              "6 of 9 cells right. The loop ran 3 passes; you wrote 2.");
    EXPECT_EQ(
        summaryOf(
            square,
            {{"12", "true", "12 * 12 = 144"}, {"7", "true", "7 * 7 = 14"}, {"0", "false", ""}}),
        "8 of 9 cells right. Pass 2, Printed: you wrote 7 * 7 = 14, it was 7 * 7 = 49.");
}

// Decimals and printed lines joined as the table joins them.
TEST(Prediction, ChecksTheTablesLoopsWithADecimal)
{
    Prediction outer = predictionOf(TableExercise, 0);
    ASSERT_EQ(outer.GiveAnswers("2.5 0"), std::nullopt);
    const std::string printed = "2.5 x 1 = 2.5; 2.5 x 2 = 5; 2.5 x 3 = 7.5; 2.5 x 4 = 10; "
                                "2.5 x 5 = 12.5; 2.5 x 6 = 15; 2.5 x 7 = 17.5; 2.5 x 8 = 20; "
                                "2.5 x 9 = 22.5";
    EXPECT_EQ(summaryOf(outer, {{"2.50", "true", printed}, {"0", "false", ""}}),
              "6 of 6 cells right. The table matches the run.");

    Prediction inner = predictionOf(TableExercise, 1);
    ASSERT_EQ(inner.GiveAnswers("2.5 0"), std::nullopt);
    std::vector<Lines> rows;
    for (int i = 1; i <= 9; ++i)
        rows.push_back({"2.5", std::to_string(i), "true", ""});
    const std::string products[] = {"2.5", "5", "7.5", "10", "12.5", "15", "17.5", "20", "22.5"};
    for (int i = 0; i < 9; ++i)
        rows[std::size_t(i)][3] = "2.5 x " + std::to_string(i + 1) + " = " + products[i];
    rows.push_back({"2.5", "10", "false", ""});
    EXPECT_EQ(summaryOf(inner, rows), "40 of 40 cells right. The table matches the run.");
    EXPECT_EQ(inner.Checked()->rows.back().runPass, "1.end");
    rows[4][0] = "2";
    EXPECT_EQ(summaryOf(inner, rows), "39 of 40 cells right. Pass 5, x: you wrote 2, it was 2.5.");
}

// Changed code is predicted as it runs now.
TEST(Prediction, PredictsChangedCode)
{
    CodeEdits edits;
    std::string text = edits.Text(PrimeExercise);
    const std::string from = "Integer d = 2;";
    text.replace(text.find(from), from.size(), "Integer d = 3;");
    edits.Change(PrimeExercise, text);
    ASSERT_EQ(edits.Error(PrimeExercise), std::nullopt);

    Prediction changed(edits.ProcedureFor(PrimeExercise), edits.Code(PrimeExercise), 0, 1);
    // A loop that runs no pass has one row: the test that ends it.
    ASSERT_EQ(changed.GiveAnswers("15"), std::nullopt);
    EXPECT_EQ(summaryOf(changed, {{"15", "3", "false", ""}}),
              "4 of 4 cells right. The table matches the run.");
    ASSERT_EQ(changed.GiveAnswers("25"), std::nullopt);
    EXPECT_EQ(
        summaryOf(changed,
                  {{"25", "3", "true", ""}, {"25", "4", "true", ""}, {"25", "5", "false", ""}}),
        "12 of 12 cells right. The table matches the run.");
}

// New answers for every loop of every exercise: each draw runs the loop 2 to
// 8 passes (the counted loop of the table exercise always 9) and the
// exercise to a normal end, and the draws differ from seed to seed.
TEST(Prediction, DrawsNewAnswersForEveryLoop)
{
    for (const ExerciseEntry &entry : exerciseRegistry) {
        const auto code = codeOf(entry.run);
        const LoopTrace blank(*code);
        ASSERT_FALSE(blank.Tables().empty()) << entry.procedure;
        for (std::size_t table = 0; table < blank.Tables().size(); ++table) {
            const bool counted = blank.Tables()[table].loop.starts_with("for ");
            std::set<Lines> drawn;
            for (std::uint32_t seed = 1; seed <= 200; ++seed) {
                std::mt19937 engine(seed);
                const auto answers = DrawAnswers(entry.run, code, table, engine);
                ASSERT_TRUE(answers.has_value()) << entry.procedure << " seed " << seed;
                const SilentRun run = RunSilently(entry.run, code, *answers);
                const std::string what = std::string(entry.procedure) + " loop "
                    + std::to_string(table) + ": " + AnswersText(*answers);
                EXPECT_FALSE(run.ranOut) << what;
                EXPECT_EQ(run.asked, answers->size()) << what;
                EXPECT_EQ(run.messages, Lines{}) << what;
                EXPECT_TRUE(run.trace->Finished()) << what;
                const LoopCount count = CountLoop(*run.trace, table);
                if (counted) {
                    EXPECT_EQ(count.passes, 9) << what;
                } else {
                    EXPECT_GE(count.passes, Prediction::fewestNewPasses) << what;
                    EXPECT_LE(count.passes, Prediction::mostNewPasses) << what;
                }
                drawn.insert(*answers);
            }
            EXPECT_GE(drawn.size(), 10u) << entry.procedure << " loop " << table;
        }
    }
}

TEST(Prediction, NewAnswersAreTakenAndDifferEachTime)
{
    Prediction square = predictionOf(SquareExercise, 0, 7);
    ASSERT_EQ(square.NewAnswers(), std::nullopt);
    const std::string first = square.AnswersText();
    EXPECT_TRUE(first.ends_with(" 0")) << first;
    square.SetCell(0, 1, "5");
    ASSERT_EQ(square.NewAnswers(), std::nullopt);
    EXPECT_NE(square.AnswersText(), first);
    EXPECT_EQ(square.Cell(0, 1), ""); // other answers, a blank table
    EXPECT_EQ(square.RowCount(), 1u);
    // What New answers gave, typed again, changes nothing: not the table,
    // not its check.
    const std::string second = square.AnswersText();
    square.SetCell(0, 1, "5");
    ASSERT_TRUE(square.Check().has_value());
    EXPECT_EQ(square.GiveAnswers(" " + second + " "), std::nullopt);
    EXPECT_EQ(square.AnswersText(), second);
    EXPECT_EQ(square.Cell(0, 1), "5");
    EXPECT_TRUE(square.Checked().has_value());
    // Other answers start a blank table.
    ASSERT_EQ(square.GiveAnswers("12 7 0"), std::nullopt);
    EXPECT_EQ(square.Cell(0, 1), "");
    EXPECT_FALSE(square.Checked().has_value());
}
