#include "code_edits.h"

#include "exercise_language.h"
#include "exercise_registry.h"
#include "trace_text.h"
#include "traced_run.h"
#include "translation.h"

#include <map>
#include <utility>

namespace tarvelo {

std::string WithLf(std::string_view text)
{
    std::string lf;
    lf.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n')
            lf += text[i];
    return lf;
}

std::string WithLastLineEnded(std::string_view lfText)
{
    while (lfText.ends_with('\n'))
        lfText.remove_suffix(1);
    std::string ended(lfText);
    return ended += '\n';
}

namespace {

// A text as an edit control may give it back: with CR LF line ends (Win32),
// and with or without a line end after its last line.
std::string normalized(std::string_view text)
{
    return WithLastLineEnded(WithLf(text));
}

// An exercise's code as written, in one language.
struct Original {
    std::string text;
    std::shared_ptr<const ExerciseCode> code;
    // What runs it: none for the compiled exercise, whose own code it is.
    std::shared_ptr<const InterpretedProcedure> procedure;
};

// The exercise as written in the current language: in English, the compiled
// exercise and its source; in a language whose catalog translates its texts
// and comments, that code, run through the interpreter (as a change is, but
// counted as none), so that what runs is what the student reads.
const Original *originalOf(Exercise exercise)
{
    const ExerciseEntry *entry = EntryFor(exercise);
    const ExerciseCode *compiled = CodeOf(exercise);
    if (entry == nullptr || compiled == nullptr)
        return nullptr;
    // Made once for each exercise and language, and kept while the program
    // runs: the catalogs are built in, and traces share the code.
    static std::map<std::pair<Exercise, std::string>, Original> made;
    const auto key = std::pair(exercise, std::string(CurrentLanguage()));
    if (const auto found = made.find(key); found != made.end())
        return &found->second;
    Original original{normalized(entry->source),
                      std::shared_ptr<const ExerciseCode>(std::shared_ptr<void>(), compiled),
                      nullptr};
    if (const std::string source = SourceInLanguage(entry->source); source != entry->source) {
        // A translation the interpreter cannot read leaves the exercise in
        // English rather than unable to run.
        std::string text = normalized(source);
        auto code = std::make_shared<const ExerciseCode>(compiled->FileName(), text,
                                                         compiled->Function());
        if (!code->Error()) {
            std::shared_ptr<const InterpretedProcedure> procedure(code, &code->Procedure());
            original = Original{std::move(text), std::move(code), std::move(procedure)};
        }
    }
    return &made.emplace(key, std::move(original)).first->second;
}

} // namespace

std::string CodeEdits::OriginalText(Exercise exercise)
{
    const Original *original = originalOf(exercise);
    return original == nullptr ? std::string() : original->text;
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
    if (plain == OriginalText(exercise)) {
        edits_.erase(exercise);
        return;
    }
    Edit edit;
    edit.text = plain;
    edit.code
        = std::make_shared<const ExerciseCode>(original->FileName(), plain, original->Function());
    edit.error = edit.code->Error();
    if (!edit.error)
        edit.procedure
            = std::shared_ptr<const InterpretedProcedure>(edit.code, &edit.code->Procedure());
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
    const auto edit = edits_.find(exercise);
    if (edit != edits_.end() && edit->second.code)
        return edit->second.code;
    const Original *original = originalOf(exercise);
    return original == nullptr ? nullptr : original->code;
}

Procedure CodeEdits::ProcedureFor(Exercise exercise) const
{
    const auto edit = edits_.find(exercise);
    if (edit == edits_.end()) {
        const Original *original = originalOf(exercise);
        if (original == nullptr || original->procedure == nullptr)
            return exercise;
        return [procedure = original->procedure, budget = passBudget_](Dialogue &dialogue) {
            procedure->Run(dialogue, budget);
        };
    }
    if (edit->second.error) {
        return [message = edit->second.error->Text()](Dialogue &dialogue) {
            dialogue.ShowMessage(message);
        };
    }
    return [procedure = edit->second.procedure, budget = passBudget_](Dialogue &dialogue) {
        procedure->Run(dialogue, budget);
    };
}

void CodeEdits::Run(Exercise exercise, Dialogue &dialogue, LoopTrace *trace) const
{
    const std::optional<CodeError> error = Error(exercise);
    if (error && trace != nullptr) {
        trace->Refused(error->line, error->message);
        dialogue.ShowMessage(error->Text());
        return;
    }
    if (trace != nullptr)
        RunTraced(*Code(exercise), dialogue, *trace, passBudget_);
    else
        RunExercise(ProcedureFor(exercise), dialogue);
}

} // namespace tarvelo
