/*
 * Keeps one checked edit per changed exercise in a map and picks from it what a run executes.
 * Change normalizes the text, tries to build an interpreted procedure and the code for traces from
 * it, and stores the outcome, which the const methods then look up. An exercise without an entry
 * falls back to its registry source and its compiled form. An entry holds either an error or a
 * runnable procedure, never both.
 */
#include "code_edits.h"

#include "exercise_registry.h"
#include "trace_text.h"
#include "traced_run.h"
#include "translation.h"

#include <stdexcept>

namespace tarvelo {

std::string WithLf(std::string_view text)
{
    std::string lf;
    lf.reserve(text.size());
    // Drops a CR only when an LF follows, so "a\r\nb\rc" becomes "a\nb\rc" and a lone CR stays.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n')
            lf += text[i];
    return lf;
}

namespace {

// A text as an edit control may give it back: with CR LF line ends (Win32),
// and with or without a line end after its last line.
std::string normalized(std::string_view text)
{
    std::string plain = WithLf(text);
    // "x", "x\r\n" and "x\n\n" all become "x\n", and an empty text becomes "\n"; Change relies on
    // this to compare texts by plain equality.
    while (plain.ends_with('\n'))
        plain.pop_back();
    return plain + '\n';
}

} // namespace

std::string CodeEdits::OriginalText(Exercise exercise)
{
    const ExerciseEntry *entry = EntryFor(exercise);
    return entry == nullptr ? std::string() : normalized(entry->source);
}

std::string CodeEdits::Text(Exercise exercise) const
{
    const auto edit = edits_.find(exercise);
    return edit == edits_.end() ? OriginalText(exercise) : edit->second.text;
}

bool CodeEdits::Changed(Exercise exercise) const
{
    return edits_.contains(exercise);
}

void CodeEdits::Change(Exercise exercise, std::string_view text)
{
    const ExerciseCode *original = CodeOf(exercise);
    if (original == nullptr)
        return;
    const std::string plain = normalized(text);
    // Editing back to the original removes the entry, so the compiled exercise runs again.
    if (plain == OriginalText(exercise)) {
        edits_.erase(exercise);
        return;
    }
    Edit edit;
    edit.text = plain;
    auto procedure
        = std::make_shared<InterpretedProcedure>(original->FileName(), plain, original->Function());
    // The interpreter's error comes first; the one about the head is set only when there is none
    // yet.
    edit.error = procedure->Error();
    try {
        edit.code
            = std::make_shared<ExerciseCode>(original->FileName(), plain, original->Function());
    } catch (const std::invalid_argument &) {
        // The trace finds the procedure by a head on one line.
        if (!edit.error)
            edit.error = CodeError{1,
                                   "keep the head void " + std::string(original->Function())
                                       + "(Dialogue &dialogue) on one line."};
    }
    if (!edit.error)
        edit.procedure = std::move(procedure);
    // A text with an error is stored too, so Text gives back what the student typed and Changed
    // stays true.
    edits_[exercise] = std::move(edit);
}

void CodeEdits::Restore(Exercise exercise)
{
    edits_.erase(exercise);
}

std::optional<CodeError> CodeEdits::Error(Exercise exercise) const
{
    const auto edit = edits_.find(exercise);
    return edit == edits_.end() ? std::nullopt : edit->second.error;
}

std::string CodeEdits::Name(Exercise exercise) const
{
    const ExerciseCode *code = CodeOf(exercise);
    if (code == nullptr)
        return {};
    std::string name(code->Function());
    if (Changed(exercise))
        name += Translate(trace_text::changedSuffix);
    return name;
}

std::shared_ptr<const ExerciseCode> CodeEdits::Code(Exercise exercise) const
{
    // An edit whose code could not be built has a null pointer here and gets the original's code.
    const auto edit = edits_.find(exercise);
    if (edit != edits_.end() && edit->second.code)
        return edit->second.code;
    // The compiled exercise's code lives as long as the program.
    return std::shared_ptr<const ExerciseCode>(std::shared_ptr<void>(), CodeOf(exercise));
}

Procedure CodeEdits::ProcedureFor(Exercise exercise) const
{
    const auto edit = edits_.find(exercise);
    if (edit == edits_.end())
        return exercise;
    if (edit->second.error) {
        return [message = edit->second.error->Text()](Dialogue &dialogue) {
            dialogue.ShowMessage(message);
        };
    }
    // The lambda holds its own share of the procedure and a copy of the budget, so it still works
    // after a later Change or Restore.
    return [procedure = edit->second.procedure, budget = passBudget_](Dialogue &dialogue) {
        procedure->Run(dialogue, budget);
    };
}

void CodeEdits::Run(Exercise exercise, Dialogue &dialogue, LoopTrace *trace) const
{
    const std::optional<CodeError> error = Error(exercise);
    // Without a trace, ProcedureFor's lambda shows the same message.
    if (error && trace != nullptr) {
        trace->Refused(error->line, error->message);
        dialogue.ShowMessage(error->Text());
        return;
    }
    if (trace != nullptr)
        RunTraced(ProcedureFor(exercise), dialogue, *trace);
    else
        RunExercise(ProcedureFor(exercise), dialogue);
}

} // namespace tarvelo
