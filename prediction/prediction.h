// Predicting a loop's trace table: the student is given the answers an
// exercise will get, writes the chosen loop's table by hand before anything
// is seen of the run, and the program runs the code silently and marks each
// cell. Every front end draws the same table and says the same sentences;
// the answers, the silent run, the comparison and the new answers are here.
#pragma once

#include "exercise_code.h"
#include "exercises.h"
#include "loop_trace.h"
#include "translation.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo {

// "15", "12 7 0", "12, 7, 0": the answers in order, separated by blanks or
// commas (a comma is never a decimal point here, as in every answer).
std::vector<std::string> ParseAnswers(std::string_view text);
// The answers as the Answers field shows them: "12 7 0".
std::string AnswersText(std::span<const std::string> answers);

// One run of the code that nobody sees: each prompt is answered from
// `answers` in order, nothing is printed or shown anywhere, and the trace
// is recorded. Once the answers run out each further prompt is answered as
// Cancel answers it, with the empty text, so that the run ends as it would
// for a student who cancels; a second prompt past the end stops the run.
struct SilentRun {
    std::vector<std::string> answers;
    std::size_t asked = 0; // the prompts the exercise opened
    bool ranOut = false; // it asked for more answers than it was given
    std::vector<std::string> messages; // the messages it showed, in order
    // Keeps the code it was made from alive.
    std::shared_ptr<const LoopTrace> trace;
};
SilentRun RunSilently(const Procedure &procedure, std::shared_ptr<const ExerciseCode> code,
                      std::vector<std::string> answers);

// What one loop did in a run, from its trace table.
struct LoopCount {
    int passes = 0; // all its passes, those left out of the trace included
    // False when an outer loop's passes were left out with the rows of this
    // one, so that `passes` counts only those kept.
    bool complete = true;
    int endRows = 0; // rows of tests that ended it without a pass ("end")
    bool stopped = false; // a failure stopped the run inside it
};
LoopCount CountLoop(const LoopTrace &trace, std::size_t table);

// How a cell of the student's table is compared with the run's.
enum class CellKind {
    value, // a variable: numbers by their value, texts with or without quotes
    condition, // true or false in any case
    printed, // the lines as the table joins them, blanks at either end ignored
};
// Whether the student's `written` text means the run's `expected` cell.
bool CellMatches(CellKind kind, std::string_view written, std::string_view expected);

// A cell after Check.
struct CellMark {
    bool counted = true; // false for the Pass column, which the student does not write
    bool right = false;
    std::string written; // blanks around removed
    std::string expected; // the run's cell; "" in a row the run does not have
    // What a screen reader says for the cell: "Pass 2, d: 4, wrong, it was 3".
    std::string spoken;
};

// A checked cell as both windows show it: what the student wrote, then a
// tick or a cross ("4 ✗", or "✗" alone for a cell left empty). The Pass
// column, which is not counted, shows its label.
std::string CheckedCellText(const CellMark &cell, std::string_view pass);

struct RowMark {
    enum class Kind {
        written, // the student's row and the run's
        missing, // the run's row, which the student did not write
        extra, // the student's row, which the run does not have
    };
    Kind kind = Kind::written;
    std::string pass; // the label of the Pass column: "1", "2", ...
    std::string runPass; // the run's own label, e.g. "end" or "1.3"; "" for an extra row
    // The run's first step of this row, for the trace browser; none for an extra row.
    std::optional<std::size_t> step;
    std::vector<CellMark> cells; // one per column, the Pass column first
};

struct CheckResult {
    // The student's rows (blank ones at the end left out: Tab adds one), then
    // any the run had beyond them.
    std::vector<RowMark> rows;
    int right = 0;
    int cells = 0; // counted cells, in every row shown
    int passesRun = 0;
    int passesWritten = 0;
    // "9 of 12 cells right. Pass 2, d: you wrote 4, it was 3."
    std::string summary;
    bool AllRight() const { return right == cells; }
    // The first row with a wrong cell, where to look first.
    std::optional<std::size_t> FirstWrongRow() const;
};

// A prediction of one loop of one exercise, as its code runs now (the
// compiled exercise, or the code as changed): code changed later is
// predicted by a new Prediction.
class Prediction {
public:
    // The loop may run at most this many passes to be written by hand.
    static constexpr int mostPasses = 20;
    // New answers: the passes aimed for, and how many runs they may take.
    static constexpr int fewestNewPasses = 2;
    static constexpr int mostNewPasses = 8;
    static constexpr int newAnswerRuns = 160;

    // `table` numbers the loop as LoopTrace numbers its tables (the loops in
    // the order of their heads); std::out_of_range when the code has no such
    // loop. `seed` starts New answers' random draws; a front end seeds from
    // std::random_device, a test with a number.
    Prediction(Procedure procedure, std::shared_ptr<const ExerciseCode> code, std::size_t table,
               std::uint32_t seed);

    const ExerciseCode &Code() const { return *code_; }
    std::size_t TableIndex() const { return table_; }
    // The chosen loop's table before any run: its head, condition and variables.
    const TraceTable &Table() const { return blank_; }
    // As the watched trace table's: Pass, the variables, the condition, Printed,
    // the headings in the language of when the prediction was made.
    const std::vector<std::string> &Columns() const { return columns_; }
    CellKind KindOf(std::size_t column) const;
    static bool Editable(std::size_t column) { return column != 0; }

    // The answers, checked at once by a silent run. Nothing when they are
    // taken (or are those taken already, which changes nothing); otherwise
    // the one sentence that says why not, and the answers, the table and the
    // run stay as they were.
    std::optional<std::string> GiveAnswers(std::string_view typed);
    // Draws answers with which the loop runs 2 to 8 passes (or as few as it
    // can) and the exercise ends normally, other than those it has, and
    // takes them; the sentence that says why not when no draw fits.
    std::optional<std::string> NewAnswers();
    bool HasAnswers() const { return run_.has_value(); }
    // The code asks for nothing, and is predicted without answers.
    bool AsksNothing() const { return run_ && run_->asked == 0; }
    // The message the run stopped with inside the loop, where the table
    // ends; none when the loop ran to its end.
    std::optional<std::string> StoppedWith() const;
    // The answers taken, as the Answers field shows them; "" for none.
    std::string AnswersText() const;

    // The student's table: one row to begin with, and again whenever other
    // answers are taken. Any change forgets the last Check.
    std::size_t RowCount() const { return cells_.size(); }
    // The Pass column fills itself: "1", "2", ...
    static std::string PassLabel(std::size_t row) { return std::to_string(row + 1); }
    std::string Cell(std::size_t row, std::size_t column) const;
    // What a screen reader says for a cell before Check: "Pass 2" in the
    // Pass column, "Pass 2, d: 4" where something is written, "Pass 2, d:
    // empty" where not.
    std::string SaidWhileWriting(std::size_t row, std::size_t column) const;
    // Ignored for the Pass column and beyond the table.
    void SetCell(std::size_t row, std::size_t column, std::string text);
    void AddRow();
    // Whether there was a row to remove.
    bool RemoveLastRow();

    // Compares the table with the silent run's; none without answers.
    std::optional<CheckResult> Check();
    const std::optional<CheckResult> &Checked() const { return checked_; }

    // The silent run of the answers taken, for Show the trace; null without.
    std::shared_ptr<const LoopTrace> Trace() const { return run_ ? run_->trace : nullptr; }

private:
    std::optional<std::string> refusal(const SilentRun &run) const;
    void take(SilentRun run);
    void forgetCheck() { checked_.reset(); }

    Procedure procedure_;
    std::shared_ptr<const ExerciseCode> code_;
    std::size_t table_;
    TraceTable blank_;
    std::vector<std::string> columns_;
    std::mt19937 engine_;
    std::optional<SilentRun> run_;
    std::vector<std::vector<std::string>> cells_; // the student's, the Pass column included
    std::optional<CheckResult> checked_;
};

// Draws answers for `table` of the code as `procedure` runs it: the first
// draw with which the loop runs `fewestNewPasses` to `mostNewPasses` passes
// and the exercise ends normally (no message), else the one with the fewest
// passes above that, up to `mostPasses`; none when no draw of
// `newAnswerRuns` fits.
std::optional<std::vector<std::string>> DrawAnswers(const Procedure &procedure,
                                                    std::shared_ptr<const ExerciseCode> code,
                                                    std::size_t table, std::mt19937 &engine);

// What a prediction says, the same in every front end. The texts are marked
// for the catalog: a front end looks each up with Translate where it shows
// it; the functions' sentences come back in the current language.
namespace prediction_text {

// The controls, with "&" before the access key.
// Alt+P is the watched trace's Go to pass.
inline constexpr std::string_view predict = N_("Pred&ict");
inline constexpr std::string_view answersLabel = N_("&Answers:");
inline constexpr std::string_view newAnswers = N_("&New answers");
inline constexpr std::string_view check = N_("Chec&k");
inline constexpr std::string_view showTrace = N_("Show the &trace");
inline constexpr std::string_view removeRow = N_("Remove last ro&w");

inline constexpr std::string_view answersName = N_("Answers");
inline constexpr std::string_view tableName = N_("Predicted trace table");
inline constexpr std::string_view answersHint = N_("The answers in order, e.g. 15 or 12 7 0");

inline constexpr std::string_view noAnswers
    = N_("Write the answers, separated by blanks or commas, or press New answers.");
// The state line once answers are taken.
inline constexpr std::string_view fillIn
    = N_("Fill in the table, a row per pass; the last row is the test that ends the loop. Then "
         "press Check.");
// The state line once no answers are taken for code that asks for none.
inline constexpr std::string_view asksNothing
    = N_("This code asks for nothing: fill in the table, a row per pass; the last row is the "
         "test that ends the loop. Then press Check.");
// The trace window's heading: "Predict the trace table of PrimeExercise (prime_exercise.cpp)".
std::string Heading(std::string_view codeName);

// After the state line of the answers taken, when the run stops inside the
// loop: "The run stops in the loop with the message: ...".
std::string StopsInTheLoop(std::string_view message);

inline constexpr std::string_view noNewAnswers
    = N_("No answers were found with which this loop runs a few passes and the exercise ends "
         "normally. Write answers of your own.");

// The refusals; `answers` as typed, in the Answers field's form.
std::string TooManyPasses(std::string_view answers, int passes, bool complete, bool several);
std::string NoPass(std::string_view answers, bool several);
std::string StopsBeforeTheLoop(std::string_view answers, std::string_view message, bool several);
std::string AsksForMore(std::string_view answers, std::size_t given);
std::string AsksForFewer(std::string_view answers, std::size_t asked, std::size_t given);

// "9 of 12 cells right"
std::string CellsRight(int right, int cells);
// "The loop ran 4 passes; you wrote 3."
std::string PassesDiffer(int run, int written);
// "Pass 2, d: you wrote 4, it was 3."
std::string FirstWrongCell(std::string_view pass, std::string_view column, std::string_view written,
                           std::string_view expected);
inline constexpr std::string_view allRight = N_("The table matches the run.");
// "Pass 2, d: 4" as it is written, before Check; "Pass 2, d: empty".
std::string WrittenCell(std::string_view pass, std::string_view column, std::string_view written);
// "Pass 2, d: 4, wrong, it was 3"; "Pass 2, d: 3, right".
std::string SpokenCell(std::string_view pass, std::string_view column, std::string_view written,
                       bool right, std::string_view expected, bool extra);

} // namespace prediction_text

} // namespace tarvelo
