// Every rule of a trace window, the same in every front end: the step chosen
// in the session's trace, the loop whose trace table is shown, the state
// line, what the code view holds, when Edit code and Restore can be pressed,
// the keys and the moves they make. A front end makes the window's controls,
// fills them from here, and hands the user's clicks and keys to it; what it
// shows then follows from Step(), Table(), Row(), State(), CodeViewText()
// and the Redraw a request returns.
#pragma once

#include "code_session.h"
#include "loop_trace.h"
#include "prediction.h"
#include "trace_controls.h"
#include "trace_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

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
    // In the normal arrangement: the trace table shows this many rows where
    // the window has room (else it goes beside the steps), and the code takes
    // this share of the width it has beside the steps, for its longest line.
    static constexpr int tableRowsWanted = 8;
    static constexpr int CodeWidth(int across) { return across * 3 / 5; }

    // The controls that take the keyboard on the watched trace's page, in
    // the order Tab visits them: from the steps to the ways of moving through
    // them, then on to the table, the buttons that edit the code, the code,
    // and the exercise to watch or predict.
    using Control = trace_controls::Id;
    static constexpr auto tabOrder = trace_controls::TabOrder<trace_controls::Page::trace>();

    enum class Move { back, forward, startOfPass, endOfPass, endOfLoop };
    // The move a button makes; none for a control that is no such button.
    static constexpr std::optional<Move> MoveOf(Control button)
    {
        switch (button) {
        case Control::back:
            return Move::back;
        case Control::forward:
            return Move::forward;
        case Control::startOfPass:
            return Move::startOfPass;
        case Control::endOfPass:
            return Move::endOfPass;
        case Control::endOfLoop:
            return Move::endOfLoop;
        default:
            return std::nullopt;
        }
    }

    // The keys that press a button wherever the keyboard is in the window
    // (Copy's only in the steps: elsewhere Ctrl+C copies the text selected).
    using Modifier = trace_controls::Modifier;
    using Key = trace_controls::Key;
    using Shortcut = trace_controls::Press;
    static constexpr auto shortcuts = trace_controls::Shortcuts();

    // What a front end draws anew after a request that changes more than
    // the step shown.
    struct Redraw {
        bool state = false; // the state line
        bool step = false; // the step shown, and what follows from it
        bool source = false; // the code view's text, the source to edit
        bool buttons = false; // Edit code and Restore
        bool focusSteps = false; // the keyboard back to the list of steps
        bool prediction = false; // the predicted table: its rows and marks
        bool heading = false; // the heading and the Exercise list's names
        // The steps, the loops and the table anew (the code changed since the
        // run, or back as it ran), leaving the code view as it is.
        bool trace = false;
    };

    // Shows what `session` holds; the session must outlive the browser,
    // which is its one listener.
    explicit TraceBrowser(CodeSession &session);
    ~TraceBrowser();
    TraceBrowser(const TraceBrowser &) = delete;
    TraceBrowser &operator=(const TraceBrowser &) = delete;

    // Called whenever the trace itself changed: a run started, paused at a
    // prompt or a message, or ended. The window then fills its list of steps
    // and of loops anew and shows the chosen step, which is the latest.
    void OnTraceChanged(std::function<void()> listener) { onTraceChanged_ = std::move(listener); }

    // What the main window runs, what the student changed, and the trace.
    const CodeSession &Session() const { return session_; }
    // The trace shown; null before the first traced run, after another
    // exercise was chosen, while predicting, and once the code it ran has
    // changed (an edit, Restore): no steps of other code beside the code.
    const LoopTrace *Trace() const
    {
        return prediction_ || codeChangedSinceRun() ? nullptr : session_.Trace();
    }
    // "Loop trace of PrimeExercise (changed) (prime_exercise.cpp)"; before a
    // run of the exercise chosen, and while predicting, what it is.
    std::string Heading() const;
    // The step shown; none while the trace has no steps, and while predicting.
    std::optional<std::size_t> Step() const { return prediction_ ? std::nullopt : step_; }

    // The Exercise list: the session's choices, by name.
    std::vector<std::string> ExerciseNames() const;
    // The index in it of the exercise shown; -1 for none.
    int ChosenExercise() const;
    // Shows the exercise at `index` without running it: its code and its
    // loops, and no trace until it runs (the listener hears of it unless
    // it is the one shown already). While predicting, predicts its first loop.
    void ChooseExercise(int index);
    // The loops list: the trace's loops, or before a run of the exercise
    // shown, its code's; "line 12: while (n % d != 0)".
    std::vector<std::string> LoopNames() const;
    // The step shown, or nullptr.
    const TraceStep *ShownStep() const;
    // The line the code marks: the shown step's, 0 for none.
    int MarkedLine() const;
    // The line the code view keeps in view: the marked one, else while
    // predicting the head of the loop predicted; 0 for none.
    int LineInView() const;
    // The trace table shown, -1 for none: the one of the loop the step
    // shown is in, else the one chosen (also before a run, and while
    // predicting: the loop predicted); and the row of the shown step's pass
    // in it, -1 when it has none.
    int Table() const { return table_; }
    int Row() const;
    // The state line: whether the run waits, runs or has ended, or what
    // went wrong with the last thing asked or with the changed code.
    const std::string &State() const { return state_; }
    // After a switch of language: the state line said anew, in the new one.
    void LanguageChanged() { showRunState(); }

    // What the user asks for. Each returns whether the step shown changed.
    bool Go(Move move);
    bool ShowStep(std::size_t step);
    // A row of the table shown, chosen with Enter or a double click.
    bool ShowRow(int row);
    // The pass typed in "Go to pass": found, the step and the steps' focus;
    // else State() says the run has no such pass. Nothing without a trace.
    Redraw GoToPass(std::string_view typed);
    void ChooseTable(int table);
    // Copy: the text to put on the clipboard, empty without a trace; and
    // whether the clipboard took it.
    std::string TextToCopy() const;
    void Copied(bool done);

    // Predicting the trace table of the loop chosen (Table()) of the
    // exercise shown, as its code is now. Predict can be pressed while the
    // exercise shown has a loop.
    bool CanPredict() const;
    // Starts predicting, with a blank table: the trace, its steps and Edit
    // code are put away until it ends. `seed` starts New answers' draws (a
    // front end seeds from std::random_device, a test with a number).
    // Choosing another exercise or loop meanwhile predicts that one; a
    // traced run ends predicting and is shown.
    void Predict(std::uint32_t seed);
    // The table predicted; null while not predicting.
    const Prediction *Predicting() const { return prediction_.get(); }
    // Back to the trace as it was.
    void StopPredicting();
    // Predict is a toggle in both windows: down while predicting, and pressed
    // again it puts the table away. It can be pressed while predicting or
    // while it could start.
    bool PredictDown() const { return prediction_ != nullptr; }
    bool CanPressPredict() const { return prediction_ != nullptr || CanPredict(); }
    void PressPredict(std::uint32_t seed);
    // The Answers field's text, taken (State() says what to do next) or
    // refused (State() says why).
    Redraw GiveAnswers(std::string_view typed);
    Redraw NewAnswers();
    // The student's table, as Prediction's; a change forgets the last Check,
    // and the state line says so.
    Redraw SetCell(std::size_t row, std::size_t column, std::string text);
    Redraw AddRow();
    Redraw RemoveLastRow();
    // Compares; State() is the summary.
    Redraw Check();
    // Show the trace: leaves predicting and shows the silent run of the
    // answers taken, at the pass of the checked table's first wrong row, else
    // from its end as after a run. False without answers.
    bool ShowPredictedTrace();
    // Enter (or a double click) on a row of the table: once checked, the
    // trace at that row's pass when the run has it, as Show the trace does;
    // false before Check, when the key writes the cell instead.
    bool ShowCheckedRow(std::size_t row);

    // Changing the code of the exercise the trace shows (the session's
    // ShownExercise). Edit code can be turned on only while there is one,
    // and not while predicting.
    bool CanEdit() const { return session_.ShownExercise() != nullptr && !prediction_; }
    // Whether Edit code is on: the code view holds the source to edit,
    // rather than the run's code with its lines numbered and the step's
    // marked.
    bool EditingCode() const { return editing_; }
    void SetEditingCode(bool editing);
    // Restore: while the exercise shown runs as changed, whether or not the
    // code view shows its source.
    bool CanRestore() const;
    // The source of the exercise shown, lines ending in LF.
    std::string CodeText() const { return session_.ShownText(); }
    // The student's text, checked at once: State() says what is wrong.
    Redraw CodeChanged(std::string_view text);
    // A key typed into the code view while editing. It only notes that the
    // view's text is ahead of the session's: reading and checking the whole
    // text at every key costs a long program tens of milliseconds. The front
    // end hands the text to CodeChanged once the student has paused for
    // typingPauseMs, and first thing whenever it is asked to do anything
    // else (a run, a save, another exercise, closing), so that nothing reads
    // the code as it was before the last keys.
    static constexpr int typingPauseMs = 250;
    void CodeTyped();
    // Whether the code view holds text typed since CodeChanged last took it,
    // for the exercise shown and still being edited.
    bool TypedAhead() const;
    // Brings back the exercise shown as written.
    Redraw Restore();

    // The student's own code (CodeSession::NewCode, OpenCode, SaveCode,
    // SaveCodeAs). New, Open and Save as show it in the code view to edit;
    // the listener hears of it as of another exercise chosen, and a front end
    // draws everything anew; after a save of the code shown, the heading.
    // The messages are the session's; on one, nothing changed. The front end
    // asks Session().UnsavedQuestion() first where changes would go.
    void NewCode();
    std::optional<std::string> OpenCode(std::string_view path);
    // After a crash, the code kept (CodeSession::RestoreKept), shown to edit
    // as after New.
    void RestoreKept(const recovery::Kept &kept);
    // How long after the last key the unsaved code is kept for a crash
    // (CodeSession::KeepUnsaved).
    static constexpr int keepPauseMs = 2000;
    // Before the student's own code is saved where work would go (closing,
    // New, Open): shows it, whichever exercise the window shows, so that Save
    // saves it and no exercise over it. Whether the code shown changed.
    bool ShowOwnCode();
    std::optional<std::string> SaveCode(const ReplaceCodeFile &replace = RenameOver);
    std::optional<std::string> SaveCodeAs(std::string_view path,
                                          const ReplaceCodeFile &replace = RenameOver);

    // What the code view holds.
    enum class CodeShown {
        nothing, // before the first trace or exercise chosen
        source, // the exercise's source, to edit
        markedCode, // the run's code, numbered, with the step's line marked
        // The code, numbered: the run's while no step is shown; before a run
        // of the exercise shown, and while predicting, the code it runs.
        unmarkedCode,
    };
    CodeShown CodeViewShows() const;
    // Its text, lines joined by LF: the source ends in one, the code of the
    // run does not.
    std::string CodeViewText() const;
    // Whether the code view's source, as its control gives it back, must be
    // put there anew: while editing, when it holds another exercise's
    // source, as after a run of another one, or the one before Restore;
    // never while it holds text typed ahead, which is the student's.
    bool SourceMustBeReplaced(std::string_view shown) const;

private:
    bool codeChangedSinceRun() const;
    bool showPredictedTrace(std::optional<std::size_t> row);
    // What Edit code was before Predict, to come back to.
    bool editingBeforePrediction_ = false;
    // The exercise shown when the session last changed.
    Exercise lastShown_ = nullptr;
    // After a change to the code: whether the steps go, or come back with Undo.
    bool afterCodeChange(bool traceWasShown);
    void traceChanged();
    // Follows the run: the step shown is the latest, the table its loop's.
    void followLatestStep();
    // The state line says the run's state, or why the changed code cannot run.
    void showRunState();
    // The loops' blank tables of the trace, or of the code of the exercise shown.
    std::vector<TraceTable> loops() const;
    std::unique_ptr<Prediction> predictionOf(Exercise exercise, int table);
    void showPredictionState();

    CodeSession &session_;
    std::unique_ptr<Prediction> prediction_;
    bool predictedChanged_ = false; // whether the code predicted was changed
    bool choosing_ = false; // a prediction made for the exercise being chosen
    std::mt19937 seeds_;
    bool editing_ = false;
    // The exercise whose code was typed ahead in the view; none once taken.
    Exercise typedFor_ = nullptr;
    std::optional<std::size_t> step_;
    int table_ = -1;
    std::string state_ = trace_text::State(nullptr);
    std::function<void()> onTraceChanged_;
};

} // namespace tarvelo
