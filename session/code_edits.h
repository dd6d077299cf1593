// What the student changed in the exercises' code, and what each exercise's
// button runs because of it: the exercise as written while its code is, the
// changed code once it differs. As written is in the current language
// (exercise_language.h): in English the compiled exercise, in a language that
// translates its texts and comments that code, run through the interpreter.
// A change lasts until Restore or until the program ends, whatever the
// language; nothing is written anywhere. Every front end shows this state
// alike.
#pragma once

#include "exercise_code.h"
#include "exercises.h"
#include "interpreter.h"
#include "loop_trace.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelo {

// `text` with each CR LF as LF: the one way a code view's text comes back
// to the core, whether its control breaks lines at CR LF (Win32) or not.
std::string WithLf(std::string_view text);
// A text with LF line ends as the session keeps it, whether or not the view
// ended its last line: that line ended once, and no blank lines after it.
std::string WithLastLineEnded(std::string_view lfText);

class CodeEdits {
public:
    // `passBudget`: how many loop passes a changed exercise may run.
    explicit CodeEdits(std::int64_t passBudget = InterpretedProcedure::defaultPassBudget)
        : passBudget_(passBudget)
    {
    }

    // The exercise's source as it is written into the program, in the
    // current language; lines end in LF.
    static std::string OriginalText(Exercise exercise);

    // The text to edit: the change, or the exercise as written; lines end
    // in LF.
    std::string Text(Exercise exercise) const;
    bool Changed(Exercise exercise) const;
    // Takes the student's text and checks it at once, so that a front end
    // may show the error while the student types. The text as written
    // counts as no change, whatever its line ends.
    void Change(Exercise exercise, std::string_view text);
    // Brings back the exercise as written.
    void Restore(Exercise exercise);
    // Why the changed code cannot run; nothing when it can or is unchanged.
    std::optional<CodeError> Error(Exercise exercise) const;
    // The procedure's name, with trace_text::changedSuffix when changed.
    std::string Name(Exercise exercise) const;

    // The code that a trace of the next run is made from; kept alive by
    // whoever holds it, also after another change.
    std::shared_ptr<const ExerciseCode> Code(Exercise exercise) const;
    // What the exercise's button runs, for RunExercise: the compiled
    // exercise, the changed code, or (when that cannot run) one message that
    // says why.
    Procedure ProcedureFor(Exercise exercise) const;
    // Runs what the button runs, as RunExercise does; with a trace made from
    // Code(exercise), records it as RunTraced does. Code that cannot run asks
    // nothing and prints nothing: its one message is shown, and the trace
    // marks the line.
    void Run(Exercise exercise, Dialogue &dialogue, LoopTrace *trace = nullptr) const;

private:
    struct Edit {
        std::string text;
        std::shared_ptr<const InterpretedProcedure> procedure;
        std::shared_ptr<const ExerciseCode> code;
        std::optional<CodeError> error;
    };
    std::int64_t passBudget_;
    std::map<Exercise, Edit> edits_;
};

} // namespace tarvelo
