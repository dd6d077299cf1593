#include "code_session.h"

#include "trace_text.h"
#include "traced_run.h"

namespace tarvelo {

CodeSession::CodeSession(std::int64_t passBudget) : edits_(passBudget) {}

std::string CodeSession::RunName(std::string_view name, Exercise exercise) const
{
    std::string named(name);
    if (Changed(exercise))
        named += trace_text::changedSuffix;
    return named;
}

void CodeSession::Run(Exercise exercise, Dialogue &dialogue, bool traced)
{
    if (!traced || CodeOf(exercise) == nullptr) {
        edits_.Run(exercise, dialogue);
        return;
    }
    shown_ = exercise;
    changedRun_ = edits_.Changed(exercise);
    std::shared_ptr<const ExerciseCode> code = edits_.Code(exercise);
    trace_ = std::make_unique<LoopTrace>(*code);
    code_ = std::move(code); // after the trace that was made from the code before
    // Brought up to date as each prompt or message opens, and at the end:
    // while one is open the window can be read.
    trace_->OnPause([this] { traceChanged(); });
    traceChanged();
    edits_.Run(exercise, dialogue, trace_.get());
}

void CodeSession::traceChanged()
{
    if (onTraceChanged_)
        onTraceChanged_();
}

std::string CodeSession::ShownText() const
{
    return shown_ != nullptr ? edits_.Text(shown_) : std::string();
}

void CodeSession::ChangeShown(std::string_view text)
{
    if (shown_ != nullptr)
        edits_.Change(shown_, text);
}

void CodeSession::RestoreShown()
{
    if (shown_ != nullptr)
        edits_.Restore(shown_);
}

std::optional<CodeError> CodeSession::ShownError() const
{
    return shown_ != nullptr ? edits_.Error(shown_) : std::nullopt;
}

} // namespace tarvelo
