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
#include "code_file.h"
#include "exercise_code.h"
#include "exercises.h"
#include "loop_trace.h"
#include "own_code.h"
#include "recovery.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo {

// Stands for the student's own code wherever an exercise is named: in the
// Exercise list, as the exercise shown, in Run. A mark, not a procedure to
// call: the session runs the code it stands for.
void StudentCode(Dialogue &dialogue);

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
    // button runs the change; never for the student's own code.
    bool Changed(Exercise exercise) const { return edits_.Changed(exercise); }
    // The exercise's button caption in the current language ("1: Prime"),
    // with trace_text::changedSuffix while it runs as changed: what a screen
    // reader hears on each of its prompts, the same in both front ends.
    std::string RunName(Exercise exercise) const;
    // The exercise's current code, as its trace reads it, and the procedure
    // that runs it: the compiled exercise, the change, or one message that
    // says why the change cannot run.
    // The student's own code (StudentCode) has its own, null before New or Open.
    std::shared_ptr<const ExerciseCode> Code(Exercise exercise) const;
    Procedure ProcedureFor(Exercise exercise) const;

    // Runs what the exercise's button runs, as RunExercise does; for
    // StudentCode, the student's own code (nothing before New or Open). While
    // `traced` (the trace window is shown), the exercise becomes the one
    // shown, and its trace is recorded; the listener hears of it as each
    // prompt or message opens, and at the end.
    void Run(Exercise exercise, Dialogue &dialogue, bool traced);
    // One listener, the trace window's browser; none to let go.
    void OnTraceChanged(std::function<void()> listener) { onTraceChanged_ = std::move(listener); }

    // What the trace window's Exercise list offers, in its order: the five
    // exercises, then the student's own code once there is one, named
    // "MyLoop (your code)" after its procedure, in the current language.
    std::vector<ExerciseChoice> Choices() const;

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
    // What a screen reader hears on the prompts of a run of the exercise
    // shown, as Run in the trace window starts it: its button's caption as
    // RunName gives it ("1: Prime (changed)"), or the student's procedure's
    // name ("MyLoop").
    std::string ShownRunName() const;

    // The student's own code: written from a blank page (New) or opened from
    // a file, edited as a changed exercise is, and saved. Nothing is written
    // but by a save. Each of New, Open and a save as shows it.
    const OwnCode *Own() const { return own_ ? &*own_ : nullptr; }
    // Whether New, Open or closing the program would lose changes to it, so
    // that the front end first asks UnsavedQuestion().
    bool OwnUnsaved() const { return own_ && own_->Unsaved(); }
    // "Save the changes to loop.cpp?"
    std::string UnsavedQuestion() const;
    // Starts anew from BlankOwnCode(), with no file, and shows it.
    void NewCode();
    // Opens the file at `path` (UTF-8) as the student's own code and shows
    // it; or leaves everything as it was and gives one message: the file's
    // problem (OpenCodeFile), or the line where the procedure should be. Code
    // that holds a procedure but cannot run yet opens, its error kept as an
    // edit's is.
    std::optional<std::string> OpenCode(std::string_view path);
    // Whether Save must first ask for a file: Save saves the student's own
    // code, when it is shown and has one; otherwise it is Save as.
    bool SaveNeedsPath() const;
    // Saves the student's own code in its file (SaveCodeFile).
    std::optional<std::string> SaveCode(const ReplaceCodeFile &replace = RenameOver);
    // Saves what the code view holds, the student's own code or an exercise
    // as changed, at `path`; the file is from then on the student's own
    // code, shown (an exercise only while its procedure's head can be
    // found). On failure nothing changes but for the message. A save of the
    // code shown changes its heading and nothing else: no listener hears.
    std::optional<std::string> SaveCodeAs(std::string_view path,
                                          const ReplaceCodeFile &replace = RenameOver);
    // "MyLoop (loop.cpp, not saved)": the student's own code as the heading
    // names it, with its file and whether its changes are saved.
    std::string OwnCodeName() const;
    // Where Open and Save as start, the same in both front ends: the folder
    // of the file last opened or saved, else `documents` (the user's
    // Documents: the program's own folder may be one a student cannot
    // write). Save as offers the student's file, else the code shown named
    // after it ("MyLoop.cpp", "prime_exercise.cpp") in that folder.
    std::string OpenFolder(std::string_view documents) const;
    std::string SuggestedSavePath(std::string_view documents) const;

    // The student's own code, while it has unsaved changes, kept where a
    // crash cannot take it (recovery.h); once it has none, nothing is kept.
    // A front end calls it a few seconds after the typing stops, and after
    // New, Open, a save and the changes dropped.
    void KeepUnsaved() const;
    // After a crash: the code kept, shown as the student's own code with its
    // changes not saved, over its file as that is now (a blank page where
    // the file cannot be opened any more).
    void RestoreKept(const recovery::Kept &kept);

private:
    void traceChanged();
    // Shows the student's own code afresh, after New, Open or Save as.
    void showOwn();

    CodeEdits edits_;
    // The folder of the file last opened or saved, for the next dialog.
    std::string lastFolder_;
    Exercise shown_ = nullptr;
    bool changedRun_ = false;
    // Owns the code it was made from; shared with whoever shows it, and a
    // run still recording keeps its own.
    std::shared_ptr<const LoopTrace> trace_;
    std::function<void()> onTraceChanged_;
    // The five exercises of the Exercise list.
    std::vector<ExerciseChoice> choices_;
    std::int64_t passBudget_;
    std::optional<OwnCode> own_;
};

} // namespace tarvelo
