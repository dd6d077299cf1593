#include "prediction.h"

#include "number_text.h"
#include "trace_text.h"
#include "traced_run.h"
#include "tracing_dialogue.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tarvelo {

namespace {

// Ends a silent run early, out of the dialogue or the number hooks; only this
// file throws and catches it.
struct RunCut {};

// The dialogue of a silent run: it answers from the script and keeps what
// the exercise showed, and nobody sees any of it.
class AnsweringDialogue final : public Dialogue {
public:
    explicit AnsweringDialogue(SilentRun &run) : run_(run) {}

    void ClearResults() override {}
    void PrintLine(std::string_view) override {}
    std::string AskText(std::string_view) override
    {
        ++run_.asked;
        if (next_ < run_.answers.size())
            return run_.answers[next_++];
        // Cancel's empty answer once; code that asks on regardless is cut short.
        if (run_.ranOut)
            throw RunCut{};
        run_.ranOut = true;
        return {};
    }
    void ShowMessage(std::string_view text) override { run_.messages.emplace_back(text); }
    void EndProgram() override {}

private:
    SilentRun &run_;
    std::size_t next_ = 0;
};

// A trace that owns the code it reads.
struct OwnedTrace {
    std::shared_ptr<const ExerciseCode> code;
    LoopTrace trace;

    explicit OwnedTrace(std::shared_ptr<const ExerciseCode> c) : code(std::move(c)), trace(*code) {}
};

// Runs as RunTraced does; with `cutTable`, the run is cut short once that
// loop has run more rows than a draw of new answers could use, or the run
// has tested more conditions than any of them needs: changed code may loop
// long. Whether the run went to its end.
bool runSilently(const Procedure &procedure, SilentRun &run,
                 const std::shared_ptr<OwnedTrace> &owned, std::optional<std::size_t> cutTable)
{
    AnsweringDialogue answering(run);
    LoopTrace &trace = owned->trace;
    const ExerciseCode &code = *owned->code;
    bool whole = true;
    if (code.Error()) {
        trace.Refused(code.Error()->line, code.Error()->message);
        RunExercise(procedure, answering);
    } else {
        if (cutTable) {
            constexpr std::int64_t mostTests = 5000;
            constexpr std::size_t mostRows = 2 * std::size_t(Prediction::mostPasses) + 2;
            trace.OnTest([&trace, table = *cutTable] {
                if (trace.Tests() > mostTests || trace.Tables()[table].rows.size() > mostRows)
                    throw RunCut{};
            });
        }
        try {
            RunTraced(code, answering, trace);
        } catch (const RunCut &) {
            whole = false; // RunTraced ended the trace
        }
        trace.OnTest({});
    }
    run.trace = std::shared_ptr<const LoopTrace>(owned, &owned->trace);
    return whole;
}

std::string trimmed(std::string_view text)
{
    return std::string(WithoutBlanksAround(text));
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The printed lines of a cell: split where the table joins them ("; ") or
// where the student started a new line, each without blanks around it.
std::vector<std::string> printedLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ';' && text[i] != '\n' && text[i] != '\r')
            continue;
        std::string line = trimmed(text.substr(start, i - start));
        if (!line.empty())
            lines.push_back(std::move(line));
        start = i + 1;
    }
    return lines;
}

bool rowIsBlank(const std::vector<std::string> &row)
{
    return std::all_of(row.begin() + 1, row.end(),
                       [](const std::string &cell) { return trimmed(cell).empty(); });
}

} // namespace

std::vector<std::string> ParseAnswers(std::string_view text)
{
    std::vector<std::string> answers;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool separator = i == text.size() || text[i] == ',' || text[i] == ' '
            || text[i] == '\t' || text[i] == '\n' || text[i] == '\r';
        if (!separator)
            continue;
        if (i > start)
            answers.emplace_back(text.substr(start, i - start));
        start = i + 1;
    }
    return answers;
}

std::string AnswersText(std::span<const std::string> answers)
{
    std::string text;
    for (const std::string &answer : answers)
        (text += text.empty() ? "" : " ") += answer;
    return text;
}

SilentRun RunSilently(const Procedure &procedure, std::shared_ptr<const ExerciseCode> code,
                      std::vector<std::string> answers)
{
    SilentRun run;
    run.answers = std::move(answers);
    runSilently(procedure, run, std::make_shared<OwnedTrace>(std::move(code)), std::nullopt);
    return run;
}

LoopCount CountLoop(const LoopTrace &trace, std::size_t table)
{
    LoopCount count;
    for (const TraceRow &row : trace.Tables().at(table).rows) {
        if (row.leftOut) {
            // The last part of "101-32647", or of "3.101-32647" inside pass 3.
            const std::string_view label = row.pass;
            const std::string_view range = label.substr(label.rfind('.') + 1);
            const std::size_t dash = range.find('-');
            count.passes += std::stoi(std::string(range.substr(dash + 1)))
                - std::stoi(std::string(range.substr(0, dash))) + 1;
        } else if (row.pass.ends_with("end")) {
            ++count.endRows;
        } else {
            ++count.passes;
            count.stopped = count.stopped || row.condition == "stopped";
        }
    }
    // An outer loop's passes left out took this loop's rows in them along.
    const ExerciseCode &code = trace.Code();
    for (std::size_t outer = 0; outer < code.Loops().size(); ++outer) {
        const auto &rows = trace.Tables()[outer].rows;
        if (outer != table && code.Encloses(int(outer), int(table))
            && std::any_of(rows.begin(), rows.end(), [](const TraceRow &r) { return r.leftOut; }))
            count.complete = false;
    }
    return count;
}

bool CellMatches(CellKind kind, std::string_view written, std::string_view expected)
{
    const std::string w = trimmed(written);
    const std::string e = trimmed(expected);
    switch (kind) {
    case CellKind::condition:
        // true and false as C++ writes them, or as the student's language says them.
        if (lowered(w) == lowered(e))
            return true;
        // TRANSLATORS: true or false as a student may write it in a predicted
        // table's condition column, beside C++'s own.
        if (e == "true")
            return lowered(w) == lowered(TranslateIn("truth value", "true"));
        if (e == "false")
            return lowered(w) == lowered(TranslateIn("truth value", "false"));
        return false;
    case CellKind::printed:
        return printedLines(w) == printedLines(e);
    case CellKind::value:
        break;
    }
    if (IsNumericText(e)) {
        // By value, as the run writes it: "3.0" and "3e0" are 3, "3.4" is not.
        if (!IsNumericText(w))
            return false;
        try {
            return NumberText(TextToDouble(w)) == e;
        } catch (const NumberFailure &) {
            return false;
        }
    }
    // A text is shown in quotes; the student may leave them out.
    if (e.size() >= 2 && e.front() == '"' && e.back() == '"' && w == e.substr(1, e.size() - 2))
        return true;
    return w == e;
}

// ---- The prediction ----------------------------------------------------------

Prediction::Prediction(Procedure procedure, std::shared_ptr<const ExerciseCode> code,
                       std::size_t table, std::uint32_t seed)
    : procedure_(std::move(procedure)), code_(std::move(code)), table_(table), engine_(seed)
{
    const LoopTrace none(*code_);
    blank_ = none.Tables().at(table_);
    columns_ = trace_text::Columns(blank_);
    cells_.assign(1, std::vector<std::string>(columns_.size()));
    cells_[0][0] = PassLabel(0);
}

CellKind Prediction::KindOf(std::size_t column) const
{
    if (column + 2 == columns_.size())
        return CellKind::condition;
    if (column + 1 == columns_.size())
        return CellKind::printed;
    return CellKind::value;
}

std::optional<std::string> Prediction::refusal(const SilentRun &run) const
{
    const std::string answers = ShownText(tarvelo::AnswersText(run.answers), 40);
    // Code that asks for nothing is predicted with no answers.
    if (run.answers.empty() && run.asked > 0)
        return std::string(Translate(prediction_text::noAnswers));
    if (run.ranOut)
        return prediction_text::AsksForMore(answers, run.answers.size());
    const bool several = run.asked > 1;
    if (run.trace->Tables()[table_].rows.empty() && !run.messages.empty())
        return prediction_text::StopsBeforeTheLoop(answers, run.messages.front(), several);
    const LoopCount count = CountLoop(*run.trace, table_);
    // A loop tested once runs no pass: its one row is the test that ends it.
    if (run.trace->Tables()[table_].rows.empty())
        return prediction_text::NoPass(answers, several);
    if (count.passes > mostPasses || !count.complete)
        return prediction_text::TooManyPasses(answers, count.passes, count.complete, several);
    if (run.asked < run.answers.size())
        return prediction_text::AsksForFewer(answers, run.asked, run.answers.size());
    return std::nullopt;
}

void Prediction::take(SilentRun run)
{
    run_ = std::move(run);
    forgetCheck();
    cells_.assign(1, std::vector<std::string>(columns_.size()));
    cells_[0][0] = PassLabel(0);
}

std::optional<std::string> Prediction::GiveAnswers(std::string_view typed)
{
    std::vector<std::string> answers = ParseAnswers(typed);
    if (run_ && run_->answers == answers)
        return std::nullopt; // the same again, as when the field loses focus: the check stays
    SilentRun run = RunSilently(procedure_, code_, std::move(answers));
    if (auto why = refusal(run))
        return why;
    take(std::move(run));
    return std::nullopt;
}

std::optional<std::string> Prediction::NewAnswers()
{
    // Code that asks for nothing has one run to predict.
    if (SilentRun run = RunSilently(procedure_, code_, {}); run.asked == 0) {
        if (const auto why = refusal(run))
            return why;
        take(std::move(run));
        return std::nullopt;
    }
    // A few draws more, for answers other than those the student has; a
    // loop that only a few answers fit may have to keep them.
    for (int tries = 0; tries < 4; ++tries) {
        const auto answers = DrawAnswers(procedure_, code_, table_, engine_);
        if (!answers)
            break;
        if (run_ && run_->answers == *answers) {
            if (tries == 3)
                return std::nullopt;
            continue;
        }
        SilentRun run = RunSilently(procedure_, code_, *answers);
        if (refusal(run))
            break; // a draw the whole run refuses: not offered
        take(std::move(run));
        return std::nullopt;
    }
    return std::string(Translate(prediction_text::noNewAnswers));
}

std::optional<std::string> Prediction::StoppedWith() const
{
    if (!run_ || run_->messages.empty() || !CountLoop(*run_->trace, table_).stopped)
        return std::nullopt;
    return run_->messages.front();
}

std::string Prediction::AnswersText() const
{
    return run_ ? tarvelo::AnswersText(run_->answers) : std::string();
}

std::string Prediction::Cell(std::size_t row, std::size_t column) const
{
    if (row >= cells_.size() || column >= columns_.size())
        return {};
    return cells_[row][column];
}

std::string Prediction::SaidWhileWriting(std::size_t row, std::size_t column) const
{
    const std::string pass = PassLabel(row);
    if (column == 0 || column >= columns_.size())
        // TRANSLATORS: what a screen reader says for the Pass column's cell:
        // {0} is the pass, "2".
        return FormatText(Translate("Pass {0}"), {pass});
    return prediction_text::WrittenCell(pass, columns_[column], Cell(row, column));
}

void Prediction::SetCell(std::size_t row, std::size_t column, std::string text)
{
    if (row >= cells_.size() || column >= columns_.size() || !Editable(column))
        return;
    cells_[row][column] = std::move(text);
    forgetCheck();
}

void Prediction::AddRow()
{
    cells_.emplace_back(columns_.size());
    cells_.back()[0] = PassLabel(cells_.size() - 1);
    forgetCheck();
}

bool Prediction::RemoveLastRow()
{
    if (cells_.empty())
        return false;
    cells_.pop_back();
    forgetCheck();
    return true;
}

std::optional<CheckResult> Prediction::Check()
{
    if (!run_)
        return std::nullopt;
    const TraceTable &table = run_->trace->Tables()[table_];
    const LoopCount count = CountLoop(*run_->trace, table_);

    // Blank rows at the end are not written: Tab from the last cell adds one.
    std::size_t written = cells_.size();
    while (written > 0 && rowIsBlank(cells_[written - 1]))
        --written;

    CheckResult result;
    result.passesRun = count.passes;
    result.passesWritten = std::max(0, int(written) - count.endRows);
    std::string firstWrong;
    const std::size_t rows = std::max(written, table.rows.size());
    for (std::size_t i = 0; i < rows; ++i) {
        RowMark mark;
        mark.kind = i >= table.rows.size() ? RowMark::Kind::extra
            : i >= written                 ? RowMark::Kind::missing
                                           : RowMark::Kind::written;
        mark.pass = PassLabel(i);
        const bool extra = mark.kind == RowMark::Kind::extra;
        std::vector<std::string> expected(columns_.size());
        if (!extra) {
            const TraceRow &row = table.rows[i];
            expected = trace_text::Cells(table, row);
            mark.runPass = row.pass;
            mark.step = row.firstStep;
        }
        mark.cells.push_back(CellMark{.counted = false,
                                      .right = true,
                                      .written = mark.pass,
                                      .expected = mark.runPass,
                                      // TRANSLATORS: what a screen reader says for the
                                      // Pass column's cell: {0} is the pass, "2".
                                      .spoken = FormatText(Translate("Pass {0}"), {mark.pass})});
        for (std::size_t c = 1; c < columns_.size(); ++c) {
            CellMark cell;
            cell.written = i < written ? trimmed(cells_[i][c]) : std::string();
            cell.expected = expected[c];
            cell.right = mark.kind == RowMark::Kind::written
                && CellMatches(KindOf(c), cell.written, cell.expected);
            cell.spoken = prediction_text::SpokenCell(mark.pass, columns_[c], cell.written,
                                                      cell.right, cell.expected, extra);
            ++result.cells;
            if (cell.right)
                ++result.right;
            else if (firstWrong.empty())
                firstWrong = prediction_text::FirstWrongCell(mark.pass, columns_[c], cell.written,
                                                             cell.expected);
            mark.cells.push_back(std::move(cell));
        }
        result.rows.push_back(std::move(mark));
    }

    result.summary = prediction_text::CellsRight(result.right, result.cells) + ". ";
    if (result.passesWritten != result.passesRun || written != table.rows.size())
        result.summary += prediction_text::PassesDiffer(result.passesRun, result.passesWritten);
    else if (!firstWrong.empty())
        result.summary += firstWrong;
    else
        result.summary += Translate(prediction_text::allRight);
    checked_ = result;
    return result;
}

// ---- New answers -------------------------------------------------------------

std::optional<std::vector<std::string>> DrawAnswers(const Procedure &procedure,
                                                    std::shared_ptr<const ExerciseCode> code,
                                                    std::size_t table, std::mt19937 &engine)
{
    using Uniform = std::uniform_int_distribution<int>;
    constexpr int fewest = Prediction::fewestNewPasses;
    constexpr int most = Prediction::mostNewPasses;
    // The passes aimed for first, so that a loop that can run any number of
    // passes runs each as often; failing that, any number in the range.
    const int wanted = Uniform(fewest, most)(engine);
    constexpr int aiming = 40;
    constexpr int smallRuns = 60;
    static_assert(smallRuns > aiming && Prediction::newAnswerRuns > smallRuns + aiming);

    // A number of `digits` digits, the first not 0.
    const auto number = [&engine](int digits) {
        std::string text(1, char('1' + Uniform(0, 8)(engine)));
        for (int i = 1; i < digits; ++i)
            text += char('0' + Uniform(0, 9)(engine));
        return text;
    };

    std::optional<std::vector<std::string>> inRange;
    std::optional<std::vector<std::string>> fewestAbove;
    int fewestAbovePasses = 0;
    // One draw: numbers a student works out in the head, mostly of one or
    // two digits, or (`small` false) of three to nine, which loops over
    // digits need. Whether the loop ran the passes wanted.
    const auto draw = [&](bool small) {
        const auto digits = [&] {
            const int die = Uniform(0, 19)(engine);
            return !small ? Uniform(3, 9)(engine) : die < 8 ? 1 : die < 19 ? 2 : 3;
        };
        // Each set ends with 0, which ends the loops that read until 0; an
        // exercise that asks once takes the first answer only.
        const int count = Uniform(fewest, most)(engine);
        SilentRun run;
        for (int i = 1; i < count; ++i)
            run.answers.push_back(number(digits()));
        run.answers.emplace_back("0");
        const bool whole = runSilently(procedure, run, std::make_shared<OwnedTrace>(code), table);
        if (!whole || run.ranOut || !run.messages.empty())
            return false;
        const LoopCount loop = CountLoop(*run.trace, table);
        if (!loop.complete || loop.stopped)
            return false;
        run.answers.resize(std::min(run.answers.size(), run.asked));
        if (loop.passes >= fewest && loop.passes <= most && (!inRange || loop.passes == wanted))
            inRange = run.answers;
        if (loop.passes > most && loop.passes <= Prediction::mostPasses
            && (!fewestAbove || loop.passes < fewestAbovePasses)) {
            fewestAbove = run.answers;
            fewestAbovePasses = loop.passes;
        }
        return loop.passes == wanted;
    };

    int runs = 0;
    for (; runs < aiming; ++runs)
        if (draw(true))
            return inRange;
    for (; runs < smallRuns && !inRange; ++runs)
        if (draw(true))
            return inRange;
    // A loop that runs more passes than wanted even for small numbers runs
    // as few as it can with them.
    if (!inRange && fewestAbove)
        return fewestAbove;
    for (int aimed = 0; aimed < aiming; ++aimed, ++runs)
        if (draw(false))
            return inRange;
    for (; runs < Prediction::newAnswerRuns && !inRange; ++runs)
        if (draw(false))
            return inRange;
    return inRange ? inRange : fewestAbove;
}

} // namespace tarvelo
