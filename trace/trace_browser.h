// How a trace window moves through a run, the same in every front end: the
// trace shown, the step chosen in it, the loop whose trace table is shown,
// and the state line. A front end makes the window's controls, fills them
// from here, and hands the user's clicks and keys to it; what it shows then
// follows from Step(), Table(), Row() and Status().
#pragma once

#include "code_edits.h"
#include "exercises.h"
#include "loop_trace.h"
#include "trace_text.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelo {

// Moving through the steps of `trace`. Each returns the index of the step to
// show. The first step of the pass `step` is in; from there, of the pass before.
std::size_t StartOfPass(const LoopTrace &trace, std::size_t step);
// The last step of the pass `step` is in; from there, of the pass after.
std::size_t EndOfPass(const LoopTrace &trace, std::size_t step);
// The last step of the innermost loop `step` is in, or of the next loop.
std::size_t EndOfLoop(const LoopTrace &trace, std::size_t step);
// The first step of a pass given as its label ("3", "2.5", blanks around it
// allowed, as typed), or the step that says it was left out; none when the
// run has no such pass.
std::optional<std::size_t> FindPass(const LoopTrace &trace, std::string_view label);

class TraceBrowser {
public:
    // The window's size in pixels at 96 dots per inch: what it asks for, and
    // the least it is made beside the main window (narrowest) or below it
    // (shortest) when the screen has no room for more, or what its controls
    // need if that is more.
    static constexpr int wantedWidth = 1100;
    static constexpr int wantedHeight = 720;
    static constexpr int narrowest = 720;
    static constexpr int shortest = 240;

    // The controls that take the keyboard, in the order Tab visits them:
    // from the steps to the ways of moving through them, then on to the
    // table, the buttons that edit the code, and the code.
    enum class Control {
        steps,
        variables,
        back,
        forward,
        startOfPass,
        endOfPass,
        endOfLoop,
        passNumber,
        goToPass,
        copy,
        loops,
        table,
        editCode,
        restore,
        code,
    };
    static constexpr std::array<Control, 15> tabOrder{
        Control::steps,       Control::variables, Control::back,      Control::forward,
        Control::startOfPass, Control::endOfPass, Control::endOfLoop, Control::passNumber,
        Control::goToPass,    Control::copy,      Control::loops,     Control::table,
        Control::editCode,    Control::restore,   Control::code,
    };

    enum class Move { back, forward, startOfPass, endOfPass, endOfLoop };

    // Called whenever the trace itself changed: a run started, paused at a
    // prompt or a message, or ended. The window then fills its list of steps
    // and of loops anew and shows the chosen step, which is the latest.
    void OnTraceChanged(std::function<void()> listener) { onTraceChanged_ = std::move(listener); }

    // Runs `exercise` as RunExercise does, or its code as the student
    // changed it. While `recording` (the window is shown), its trace is
    // recorded and followed here as it goes.
    void Run(Exercise exercise, Dialogue &dialogue, bool recording);

    // The trace shown; null before the first traced run.
    const LoopTrace *Trace() const { return trace_.get(); }
    // "Loop trace of PrimeExercise (changed) (prime_exercise.cpp)".
    std::string Heading() const;
    // The step shown; none while the trace has no steps.
    std::optional<std::size_t> Step() const { return step_; }
    // The step shown, or nullptr.
    const TraceStep *ShownStep() const;
    // The line the code marks: the shown step's, 0 for none.
    int MarkedLine() const;
    // The trace table shown, -1 for none; and the row of the shown step's
    // pass in it, -1 when it has none.
    int Table() const { return table_; }
    int Row() const;
    // The state line: whether the run waits, runs or has ended, or what
    // went wrong with the last thing asked.
    const std::string &Status() const { return status_; }

    // What the user asks for. Each returns whether the step shown changed.
    bool Go(Move move);
    bool ShowStep(std::size_t step);
    // A row of the table shown, chosen with Enter or a double click.
    bool ShowRow(int row);
    // The pass typed in "Go to pass": whether the run has it; says so in
    // Status() when it has not.
    bool GoToPass(std::string_view typed);
    void ChooseTable(int table);
    // Copy: the text to put on the clipboard, empty without a trace; and
    // whether the clipboard took it.
    std::string TextToCopy() const;
    void Copied(bool done);

    // Changing the code. The exercise edited is the one the trace shows,
    // the last one run with the window shown; none before that.
    Exercise Edited() const { return exercise_; }
    // Whether the code view holds the exercise's source to edit, rather than
    // the code of the run with its lines numbered and the step's marked.
    bool Editing() const { return editing_; }
    // Edit code: on only while there is an exercise to edit.
    void SetEditing(bool editing);
    // The source the code view holds while editing, lines ending in LF.
    std::string CodeText() const;
    // The student's text, checked at once: Status() says what is wrong.
    void CodeChanged(std::string_view text);
    // Brings back the edited exercise as written.
    void Restore();
    // Whether an exercise runs as changed; what each button runs.
    const CodeEdits &Edits() const { return edits_; }

private:
    void traceChanged();
    void showState();

    CodeEdits edits_;
    Exercise exercise_ = nullptr;
    bool editing_ = false;
    // The code the trace was made from, which a later change must not free.
    std::shared_ptr<const ExerciseCode> code_;
    bool changedRun_ = false;
    std::unique_ptr<LoopTrace> trace_;
    std::optional<std::size_t> step_;
    int table_ = -1;
    std::string status_ = trace_text::State(nullptr);
    std::function<void()> onTraceChanged_;
};

} // namespace tarvelo
