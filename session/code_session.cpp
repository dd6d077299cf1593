#include "code_session.h"

#include "exercise_registry.h"
#include "trace_text.h"
#include "traced_run.h"
#include "translation.h"

namespace tarvelo {

namespace {

// "loop.cpp cannot be opened: line 2: there is no procedure here; ...".
std::string refusedFor(std::string_view path, bool opening, const CodeError &error)
{
    // TRANSLATORS: {0} is a file's name, such as loop.cpp; {1} a line's
    // number; {2} what is wrong there, a sentence of its own.
    return FormatText(opening ? Translate("{0} cannot be opened: line {1}: {2}")
                              : Translate("{0} was not saved: line {1}: {2}"),
                      {CodeFileName(path), std::to_string(error.line), error.message});
}

CodeError unreadable()
{
    return CodeError{1, std::string(Translate("its procedure cannot be read."))};
}

struct OwnedTrace {
    std::shared_ptr<const ExerciseCode> code;
    LoopTrace trace;

    explicit OwnedTrace(std::shared_ptr<const ExerciseCode> c) : code(std::move(c)), trace(*code) {}
};

} // namespace

void StudentCode(Dialogue &)
{
    // Never called: CodeSession runs the code this stands for.
}

CodeSession::CodeSession(std::int64_t passBudget) : edits_(passBudget), passBudget_(passBudget)
{
    for (const ExerciseEntry &entry : exerciseRegistry)
        choices_.push_back({std::string(entry.procedure), entry.run});
}

std::string CodeSession::RunName(Exercise exercise) const
{
    const ExerciseEntry *entry = EntryFor(exercise);
    if (entry == nullptr)
        return {};
    std::string named(Translate(entry->caption));
    if (Changed(exercise))
        named += Translate(trace_text::changedSuffix);
    return named;
}

std::shared_ptr<const ExerciseCode> CodeSession::Code(Exercise exercise) const
{
    if (exercise == StudentCode)
        return own_ ? own_->Code() : nullptr;
    return edits_.Code(exercise);
}

Procedure CodeSession::ProcedureFor(Exercise exercise) const
{
    if (exercise == StudentCode)
        return own_ ? own_->ProcedureFor() : Procedure([](Dialogue &) {});
    return edits_.ProcedureFor(exercise);
}

void CodeSession::Run(Exercise exercise, Dialogue &dialogue, bool traced)
{
    const bool own = exercise == StudentCode;
    if (own && !own_)
        return;
    const auto run = [&](LoopTrace *trace) {
        if (own)
            own_->Run(dialogue, trace);
        else
            edits_.Run(exercise, dialogue, trace);
    };
    if (!traced || Code(exercise) == nullptr) {
        run(nullptr);
        return;
    }
    shown_ = exercise;
    changedRun_ = edits_.Changed(exercise);
    // The trace owns the code it reads, which a later change must not free.
    const auto owned = std::make_shared<OwnedTrace>(Code(exercise));
    const std::shared_ptr<LoopTrace> recording(owned, &owned->trace);
    trace_ = recording;
    // Brought up to date as each prompt or message opens, and at the end:
    // while one is open the window can be read, and another exercise chosen.
    recording->OnPause([this, shown = recording.get()] {
        if (trace_.get() == shown)
            traceChanged();
    });
    traceChanged();
    run(recording.get());
}

void CodeSession::Choose(Exercise exercise)
{
    if (exercise == shown_)
        return;
    shown_ = exercise;
    trace_.reset();
    changedRun_ = false;
    traceChanged();
}

void CodeSession::ShowTrace(std::shared_ptr<const LoopTrace> trace, bool changed)
{
    trace_ = std::move(trace);
    changedRun_ = changed;
    traceChanged();
}

void CodeSession::traceChanged()
{
    if (onTraceChanged_)
        onTraceChanged_();
}

std::string CodeSession::ShownText() const
{
    if (shown_ == StudentCode)
        return own_ ? own_->Text() : std::string();
    return shown_ != nullptr ? edits_.Text(shown_) : std::string();
}

void CodeSession::ChangeShown(std::string_view text)
{
    if (shown_ == StudentCode && own_) {
        own_->Change(text);
    } else if (shown_ != nullptr && shown_ != StudentCode) {
        edits_.Change(shown_, text);
    }
}

void CodeSession::KeepUnsaved() const
{
    if (OwnUnsaved())
        recovery::Keep(own_->Text(), own_->Path());
    else
        recovery::Forget();
}

void CodeSession::RestoreKept(const recovery::Kept &kept)
{
    if (kept.path.empty() || OpenCode(kept.path))
        NewCode();
    ChangeShown(kept.text);
    // Shown afresh, with the code kept.
    showOwn();
}

void CodeSession::RestoreShown()
{
    // The student's own code has nothing to restore.
    if (shown_ != nullptr && shown_ != StudentCode)
        edits_.Restore(shown_);
}

std::optional<CodeError> CodeSession::ShownError() const
{
    if (shown_ == StudentCode)
        return own_ ? own_->Error() : std::nullopt;
    return shown_ != nullptr ? edits_.Error(shown_) : std::nullopt;
}

std::string CodeSession::ShownRunName() const
{
    if (shown_ == StudentCode)
        return own_ ? own_->Name() : std::string();
    return RunName(shown_);
}

std::string CodeSession::UnsavedQuestion() const
{
    return SaveChangesQuestion(own_ ? own_->Path() : std::string());
}

void CodeSession::NewCode()
{
    own_.emplace(BlankOwnCode(), std::string(), passBudget_);
    showOwn();
}

std::optional<std::string> CodeSession::OpenCode(std::string_view path)
{
    OpenedCode opened = OpenCodeFile(path);
    if (opened.problem)
        return opened.problem;
    if (const FoundProcedure found = FindProcedure(opened.text); found.none)
        return refusedFor(path, true, *found.none);
    OwnCode code(opened.text, std::string(path), passBudget_, opened.form);
    if (code.Code() == nullptr) // a head the trace cannot find on its line
        return refusedFor(path, true, code.Error().value_or(unreadable()));
    own_.emplace(std::move(code));
    lastFolder_ = CodeFolder(path);
    showOwn();
    return std::nullopt;
}

bool CodeSession::SaveNeedsPath() const
{
    return shown_ != StudentCode || !own_ || own_->Path().empty();
}

std::optional<std::string> CodeSession::SaveCode(const ReplaceCodeFile &replace)
{
    if (SaveNeedsPath())
        return std::nullopt;
    if (std::optional<std::string> failed
        = SaveCodeFile(own_->Path(), own_->Text(), replace, own_->Form()))
        return failed;
    own_->Saved(own_->Path());
    return std::nullopt;
}

std::optional<std::string> CodeSession::SaveCodeAs(std::string_view path,
                                                   const ReplaceCodeFile &replace)
{
    if (shown_ == nullptr)
        return std::nullopt;
    const std::string text = ShownText();
    if (shown_ == StudentCode) {
        if (std::optional<std::string> failed = SaveCodeFile(path, text, replace, own_->Form()))
            return failed;
        own_->Saved(std::string(path));
        lastFolder_ = CodeFolder(path);
        return std::nullopt;
    }
    // An exercise saved as a file of the student's own, from then on theirs:
    // only while its procedure can be found, as a file that opens.
    OwnCode code(text, std::string(path), passBudget_);
    if (code.Code() == nullptr)
        return refusedFor(path, false, code.Error().value_or(unreadable()));
    if (std::optional<std::string> failed = SaveCodeFile(path, text, replace))
        return failed;
    own_.emplace(std::move(code));
    lastFolder_ = CodeFolder(path);
    showOwn();
    return std::nullopt;
}

std::string CodeSession::OpenFolder(std::string_view documents) const
{
    return lastFolder_.empty() ? std::string(documents) : lastFolder_;
}

std::string CodeSession::SuggestedSavePath(std::string_view documents) const
{
    if (shown_ == StudentCode && own_ && !own_->Path().empty())
        return own_->Path();
    std::string name;
    if (shown_ == StudentCode && own_)
        name = own_->Name() + ".cpp";
    else if (const ExerciseEntry *entry = EntryFor(shown_))
        name = entry->sourceFile;
    else
        name = "loop.cpp";
    return PathInFolder(OpenFolder(documents), name);
}

std::string CodeSession::OwnCodeName() const
{
    return own_ ? own_->Name() + " (" + own_->FileLabel() + ")" : std::string();
}

void CodeSession::showOwn()
{
    shown_ = StudentCode;
    trace_.reset();
    changedRun_ = false;
    traceChanged();
}

std::vector<ExerciseChoice> CodeSession::Choices() const
{
    std::vector<ExerciseChoice> choices = choices_;
    // Named afresh, so that it follows its procedure's name and the language.
    if (own_)
        // TRANSLATORS: {0} is the procedure's name, such as MyLoop.
        choices.push_back({FormatText(Translate("{0} (your code)"), {own_->Name()}), StudentCode});
    return choices;
}

} // namespace tarvelo
