// The student's session with the exercises' code, one per main window, which
// owns it: what the student changed (CodeEdits), and so what each exercise's
// button runs; the exercise the trace window shows and edits; and the trace
// of its last run made while the trace window was shown. The main window
// runs every exercise through it. The trace window is handed it and draws it
// through a TraceBrowser, which adds where the student is in the trace.
//
// A trace is made from an exercise's current code (Code) and run with the
// procedure its button runs (ProcedureFor): whatever else is built on the
// exercises' code, such as a trace table the student predicts, reads the
// same two.
#pragma once

#include "code_edits.h"
#include "exercise_code.h"
#include "exercises.h"
#include "loop_trace.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo {

// One entry of the trace window's Exercise list: named as the trace's
// heading names its procedure.
struct ExerciseChoice {
    std::string name; // "PrimeExercise"
    Exercise exercise;
};

class CodeSession {
public:
    // `passBudget`: how many loop passes a changed exercise may run.
    explicit CodeSession(std::int64_t passBudget = InterpretedProcedure::defaultPassBudget);

    // What the student changed in each exercise's code. Changing the code of
    // the exercise shown goes through ChangeShown and RestoreShown.
    const CodeEdits &ChangedCode() const { return edits_; }
    // Whether the exercise's code differs from the original, so that its
    // button runs the change.
    bool Changed(Exercise exercise) const { return edits_.Changed(exercise); }
    // `name`, the exercise's as the user knows it ("1: Prime"), with
    // trace_text::changedSuffix while it runs as changed: what a screen
    // reader hears on each of its prompts.
    std::string RunName(std::string_view name, Exercise exercise) const;
    // The exercise's current code, as its trace reads it, and the procedure
    // that runs it: the compiled exercise, the change, or one message that
    // says why the change cannot run.
    std::shared_ptr<const ExerciseCode> Code(Exercise exercise) const
    {
        return edits_.Code(exercise);
    }
    Procedure ProcedureFor(Exercise exercise) const { return edits_.ProcedureFor(exercise); }

    // Runs what the exercise's button runs, as RunExercise does. While
    // `traced` (the trace window is shown), the exercise becomes the one
    // shown, and its trace is recorded; the listener hears of it as each
    // prompt or message opens, and at the end.
    void Run(Exercise exercise, Dialogue &dialogue, bool traced);
    // One listener, the trace window's browser; none to let go.
    void OnTraceChanged(std::function<void()> listener) { onTraceChanged_ = std::move(listener); }

    // What the trace window's Exercise list offers, in its order: the five
    // exercises to begin with; a list that may grow.
    const std::vector<ExerciseChoice> &Choices() const { return choices_; }

    // The exercise the trace window shows and whose code it edits: the one
    // chosen in its list or the last one run traced; none before either.
    Exercise ShownExercise() const { return shown_; }
    // Shows the exercise without running it. The trace of another one is let
    // go, so that the window never shows one exercise's run beside another's
    // code; the listener hears of it whenever the exercise shown changes.
    void Choose(Exercise exercise);
    // The trace shown: the last recorded or given, null before the first or
    // after another exercise was chosen; and whether it was made from
    // changed code.
    const LoopTrace *Trace() const { return trace_.get(); }
    std::shared_ptr<const LoopTrace> SharedTrace() const { return trace_; }
    bool TraceOfChangedCode() const { return changedRun_; }
    // Shows a trace recorded elsewhere of the exercise shown, such as a
    // predicted table's silent run; the listener hears of it.
    void ShowTrace(std::shared_ptr<const LoopTrace> trace, bool changed);

    // The code of the exercise shown as the student edits it: the change, or
    // the exercise as written; lines end in LF. Empty with none shown.
    std::string ShownText() const;
    // Takes the student's text for the exercise shown, checked at once.
    void ChangeShown(std::string_view text);
    // Brings back the exercise shown as written.
    void RestoreShown();
    // Why the exercise shown cannot run as changed; nothing when it can.
    std::optional<CodeError> ShownError() const;

private:
    void traceChanged();

    CodeEdits edits_;
    Exercise shown_ = nullptr;
    bool changedRun_ = false;
    // Owns the code it was made from; shared with whoever shows it, and a
    // run still recording keeps its own.
    std::shared_ptr<const LoopTrace> trace_;
    std::function<void()> onTraceChanged_;
    std::vector<ExerciseChoice> choices_;
};

} // namespace tarvelo
