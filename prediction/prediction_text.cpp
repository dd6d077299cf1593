// The sentences of predicting: what the state line says and what a screen
// reader says for a cell, in the current language.
#include "prediction.h"

#include "number_text.h"
#include "translation.h"

namespace tarvelo {

std::optional<std::size_t> CheckResult::FirstWrongRow() const
{
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (const CellMark &cell : rows[row].cells)
            if (cell.counted && !cell.right)
                return row;
    return std::nullopt;
}

std::string CheckedCellText(const CellMark &cell, std::string_view pass)
{
    if (!cell.counted)
        return std::string(pass);
    std::string text = cell.written;
    if (!text.empty())
        text += ' ';
    return text + (cell.right ? "\u2713" : "\u2717");
}

namespace prediction_text {

std::string Heading(std::string_view codeName)
{
    // TRANSLATORS: {0} is the exercise's procedure and its file, such as
    // "PrimeExercise (prime_exercise.cpp)".
    return FormatText(Translate("Predict the trace table of {0}"), {codeName});
}

namespace {

// The sentence after a refusal: whether to change the one answer or several.
std::string tryAgain(bool several)
{
    std::string text(1, ' ');
    return text += several ? Translate("Try other answers.") : Translate("Try another number.");
}

} // namespace

std::string TooManyPasses(std::string_view answers, int passes, bool complete, bool several)
{
    const std::string_view sentence = complete
        // TRANSLATORS: {0} is the answers as typed, such as "12 7 0"; {1} the
        // number of passes.
        ? TranslatePlural("With {0} the loop runs {1} pass: too many to write.",
                          "With {0} the loop runs {1} passes: too many to write.", passes)
        // TRANSLATORS: {0} is the answers as typed; {1} the passes kept in the
        // trace, when more were left out of it.
        : TranslatePlural("With {0} the loop runs more than {1} pass: too many to write.",
                          "With {0} the loop runs more than {1} passes: too many to write.",
                          passes);
    return FormatText(sentence, {answers, std::to_string(passes)}) + " "
        + std::string(several ? Translate("Try fewer answers.")
                              : Translate("Try a smaller number."));
}

std::string NoPass(std::string_view answers, bool several)
{
    // TRANSLATORS: {0} is the answers as typed, such as "12 7 0".
    return FormatText(Translate("With {0} the loop runs no pass: nothing to write."), {answers})
        + tryAgain(several);
}

std::string StopsBeforeTheLoop(std::string_view answers, std::string_view message, bool several)
{
    std::string said = ShownText(WithoutBlanksAround(message), 200);
    if (!said.empty() && std::string_view(".!?").find(said.back()) == std::string_view::npos)
        said += '.';
    // TRANSLATORS: {0} is the answers as typed; {1} the exercise's message,
    // as it showed it, ending in a full stop.
    const std::string_view sentence = Translate("With {0} the exercise stops before the loop "
                                                "with the message: {1}");
    return FormatText(sentence, {answers, said}) + tryAgain(several);
}

std::string AsksForMore(std::string_view answers, std::size_t given)
{
    const std::string_view sentence
        // TRANSLATORS: {0} is the answers as typed; {1} how many they are.
        = TranslatePlural("With {0} the exercise asks for more than this answer: add the rest.",
                          "With {0} the exercise asks for more than these {1} answers: "
                          "add the rest.",
                          std::int64_t(given));
    return FormatText(sentence, {answers, std::to_string(given)});
}

std::string AsksForFewer(std::string_view answers, std::size_t asked, std::size_t given)
{
    const std::string_view sentence
        // TRANSLATORS: {0} is the answers as typed; {1} how many the exercise
        // asks for; {2} how many were given, more than {1}.
        = TranslatePlural("With {0} the exercise asks for {1} answer, not {2}: leave out the rest.",
                          "With {0} the exercise asks for {1} answers, not {2}: "
                          "leave out the rest.",
                          std::int64_t(asked));
    return FormatText(sentence, {answers, std::to_string(asked), std::to_string(given)});
}

std::string StopsInTheLoop(std::string_view message)
{
    // TRANSLATORS: said after the state line once answers are taken, when
    // the run stops inside the loop: {0} is the message it stops with.
    return FormatText(Translate("The run stops in the loop with the message: {0}"),
                      {ShownText(message, 200)});
}

std::string CellsRight(int right, int cells)
{
    // TRANSLATORS: {0} cells of the student's table are right of all {1};
    // the start of the summary after Check, followed by ". ".
    return FormatText(TranslatePlural("{0} of {1} cell right", "{0} of {1} cells right", cells),
                      {std::to_string(right), std::to_string(cells)});
}

std::string PassesDiffer(int run, int written)
{
    if (written == 0) {
        // TRANSLATORS: {0} is the passes the loop ran; the student wrote no row.
        return FormatText(TranslatePlural("The loop ran {0} pass; you wrote none.",
                                          "The loop ran {0} passes; you wrote none.", run),
                          {std::to_string(run)});
    }
    // TRANSLATORS: {0} is the passes the loop ran; {1} the passes the student
    // wrote.
    return FormatText(TranslatePlural("The loop ran {0} pass; you wrote {1}.",
                                      "The loop ran {0} passes; you wrote {1}.", run),
                      {std::to_string(run), std::to_string(written)});
}

std::string FirstWrongCell(std::string_view pass, std::string_view column, std::string_view written,
                           std::string_view expected)
{
    // The summary's sentence for the first wrong cell of the student's table,
    // told apart by what is empty: nothing written, no value in the run.
    if (!written.empty() && !expected.empty()) {
        // TRANSLATORS: {0} is the cell's pass ("2"), {1} its column (a
        // variable, such as "d", or a heading), {2} what the student wrote,
        // {3} what the run had.
        const std::string_view sentence = Translate("Pass {0}, {1}: you wrote {2}, it was {3}.");
        return FormatText(sentence, {pass, column, written, expected});
    }
    if (!written.empty()) {
        // TRANSLATORS: {0} is the pass; {1} the column; {2} what the student wrote.
        const std::string_view sentence = Translate("Pass {0}, {1}: you wrote {2}, it was empty.");
        return FormatText(sentence, {pass, column, written});
    }
    if (!expected.empty()) {
        // TRANSLATORS: {0} is the pass; {1} the column; {2} what the run had.
        const std::string_view sentence = Translate("Pass {0}, {1}: you wrote nothing, "
                                                    "it was {2}.");
        return FormatText(sentence, {pass, column, expected});
    }
    // TRANSLATORS: {0} is the pass; {1} the column.
    const std::string_view sentence = Translate("Pass {0}, {1}: you wrote nothing, it was empty.");
    return FormatText(sentence, {pass, column});
}

std::string WrittenCell(std::string_view pass, std::string_view column, std::string_view written)
{
    // TRANSLATORS: a cell of the student's table before Check, as a screen
    // reader says it: {0} is its pass ("2"), {1} its column, {2} what is
    // written in it, or "empty".
    return FormatText(Translate("Pass {0}, {1}: {2}"),
                      {pass, column, written.empty() ? Translate("empty") : written});
}

std::string SpokenCell(std::string_view pass, std::string_view column, std::string_view written,
                       bool right, std::string_view expected, bool extra)
{
    // A cell of the student's table after Check, as a screen reader says it.
    // TRANSLATORS: said for an empty cell, in "Pass 2, d: empty, right".
    const std::string_view empty = Translate("empty");
    const std::string shown(written.empty() ? empty : written);
    // TRANSLATORS: {0} is the cell's pass ("2"), {1} its column (a variable,
    // such as "d", or a heading), {2} what the student wrote.
    const std::string_view rightCell = Translate("Pass {0}, {1}: {2}, right");
    if (right)
        return FormatText(rightCell, {pass, column, shown});
    // TRANSLATORS: a cell in a row past the run's last: {0} is its pass, {1}
    // its column, {2} what the student wrote.
    const std::string_view pastTheEnd = Translate("Pass {0}, {1}: {2}, wrong, the loop had ended");
    if (extra)
        return FormatText(pastTheEnd, {pass, column, shown});
    // TRANSLATORS: {0} is the pass, {1} the column, {2} what the student wrote.
    const std::string_view wasEmpty = Translate("Pass {0}, {1}: {2}, wrong, it was empty");
    if (expected.empty())
        return FormatText(wasEmpty, {pass, column, shown});
    // TRANSLATORS: {0} is the pass, {1} the column, {2} what the student
    // wrote, {3} what the run had.
    const std::string_view wrongCell = Translate("Pass {0}, {1}: {2}, wrong, it was {3}");
    return FormatText(wrongCell, {pass, column, shown, expected});
}

} // namespace prediction_text

} // namespace tarvelo
