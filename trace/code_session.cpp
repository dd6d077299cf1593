/*
 * Keeps the exercise shown, its trace and the student's edits together, and tells one listener
 * when the exercise or trace shown changes. Run, Choose and ShowTrace set the state before calling
 * traceChanged, so the listener reads the new one. The text methods only pass on to edits_ and do
 * not notify.
 */
#include "code_session.h"

#include "exercise_registry.h"
#include "trace_text.h"
#include "traced_run.h"

namespace tarvelo {

namespace {

// Member order matters: trace is built from *code, so code must be constructed first and destroyed
// last.
struct OwnedTrace {
    std::shared_ptr<const ExerciseCode> code;
    LoopTrace trace;

    explicit OwnedTrace(std::shared_ptr<const ExerciseCode> c) : code(std::move(c)), trace(*code) {}
};

} // namespace

CodeSession::CodeSession(std::int64_t passBudget) : edits_(passBudget)
{
    for (const ExerciseEntry &entry : exerciseRegistry)
        choices_.push_back({std::string(entry.procedure), entry.run});
}

std::string CodeSession::RunName(std::string_view name, Exercise exercise) const
{
    std::string named(name);
    if (Changed(exercise))
        named += trace_text::changedSuffix;
    return named;
}

void CodeSession::Run(Exercise exercise, Dialogue &dialogue, bool traced)
{
    // An untraced run leaves the exercise and trace shown as they were.
    if (!traced || CodeOf(exercise) == nullptr) {
        edits_.Run(exercise, dialogue);
        return;
    }
    shown_ = exercise;
    changedRun_ = edits_.Changed(exercise);
    // The trace owns the code it reads, which a later change must not free.
    const auto owned = std::make_shared<OwnedTrace>(edits_.Code(exercise));
    // Points at the trace but shares ownership of the whole OwnedTrace, so the code lives as long
    // as any holder of the trace.
    const std::shared_ptr<LoopTrace> recording(owned, &owned->trace);
    trace_ = recording;
    // Brought up to date as each prompt or message opens, and at the end:
    // while one is open the window can be read, and another exercise chosen.
    recording->OnPause([this, shown = recording.get()] {
        // Once Choose or another run has replaced trace_, this recording's pauses no longer
        // notify.
        if (trace_.get() == shown)
            traceChanged();
    });
    traceChanged();
    edits_.Run(exercise, dialogue, recording.get());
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
