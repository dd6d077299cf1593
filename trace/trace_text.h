// What a trace window says, in the same words in every front end: each step
// as one line of the list, the step shown and the variables after it, the
// window's heading and state, and the trace table's columns. The texts are
// marked for the catalog: a front end looks each up with Translate where it
// shows it; the functions' texts come back in the current language.
#pragma once

#include "loop_trace.h"
#include "translation.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo::trace_text {

inline constexpr std::string_view windowTitle = N_("Tarvelo: Loop trace");

// The controls' captions, with "&" before the access key, and the names a
// screen reader reads for the controls that have no caption.
inline constexpr std::string_view exerciseLabel = N_("E&xercise:");
inline constexpr std::string_view codeLabel = N_("Co&de (\u25BA marks the line of the step):");
inline constexpr std::string_view stepsLabel = N_("S&teps:");
inline constexpr std::string_view back = N_("&Back");
// Alt+F opens the File menu; Alt+W is Remove last row's only while
// predicting, when Forward is put away.
inline constexpr std::string_view forward = N_("For&ward");
inline constexpr std::string_view startOfPass = N_("&Start of pass");
inline constexpr std::string_view endOfPass = N_("E&nd of pass");
inline constexpr std::string_view endOfLoop = N_("End of &loop");
inline constexpr std::string_view passLabel = N_("Go to &pass:");
inline constexpr std::string_view goToPass = N_("&Go");
inline constexpr std::string_view copy = N_("&Copy");
inline constexpr std::string_view loopLabel = N_("Trace table of the l&oop:");
inline constexpr std::string_view editCode = N_("&Edit code");
inline constexpr std::string_view restore = N_("&Restore");

// The File menu and Run, for the student's own code.
inline constexpr std::string_view fileMenu = N_("&File");
inline constexpr std::string_view newCode = N_("&New");
inline constexpr std::string_view openCode = N_("&Open…");
inline constexpr std::string_view saveCode = N_("&Save");
inline constexpr std::string_view saveCodeAs = N_("Save &as…");
inline constexpr std::string_view run = N_("R&un");
inline constexpr std::string_view runHint
    = N_("Run the code shown, traced, through the main window (F5)");
// The state line once the code shown has changed since the run traced.
inline constexpr std::string_view codeChangedSinceRun
    = N_("The code has changed since its last run: press Run (F5) to trace it again.");
// The state line of the student's own code before its first run.
inline constexpr std::string_view runOwnCode = N_("Press Run (F5) to run your code, traced.");
// The file dialogs' one kind of file, and the answers to
// CodeSession::UnsavedQuestion().
inline constexpr std::string_view codeFiles = N_("C++ source (*.cpp)");
inline constexpr std::string_view saveAnswer = N_("&Save");
inline constexpr std::string_view dontSaveAnswer = N_("Do&n't Save");
inline constexpr std::string_view cancelAnswer = N_("Cancel");

inline constexpr std::string_view exerciseName = N_("Exercise");
inline constexpr std::string_view codeName = N_("Code");
inline constexpr std::string_view stepsName = N_("Steps");
inline constexpr std::string_view currentStepName = N_("Current step");
inline constexpr std::string_view variablesName = N_("Variables");
inline constexpr std::string_view passName = N_("Pass number");
inline constexpr std::string_view loopName = N_("Loop");
inline constexpr std::string_view tableName = N_("Trace table");

inline constexpr std::string_view passHint = N_("e.g. 3 or 2.5");
inline constexpr std::string_view backHint = N_("One step back (Alt+Left)");
inline constexpr std::string_view forwardHint = N_("One step on (Alt+Right)");
inline constexpr std::string_view copyHint
    = N_("Copy the steps and the trace tables as plain text");
inline constexpr std::string_view editCodeHint
    = N_("Change this exercise's code; its button then runs the code as changed");
inline constexpr std::string_view restoreHint = N_("Bring back the exercise as written");

// "Line 12, pass 3: 9 % 2 = 1, so ...": complete when read out on its own.
std::string Step(const TraceStep &step);
// What the step did, without its line and pass: "9 % 2 = 1, so ...".
std::string StepText(const TraceStep &step);
// "Step 4 of 11. " and the step.
std::string Position(const LoopTrace &trace, std::size_t step);
// "After this step: n = 9, d = 3", or that no variable has a value yet.
std::string Variables(const LoopTrace &trace, std::size_t step);

// Said after a changed exercise's name, in the trace heading and to a screen
// reader on its prompts: "PrimeExercise (changed)". Looked up, like every
// text here, with Translate where it is shown.
// TRANSLATORS: after the name of an exercise whose code the student changed,
// with the blank before it.
inline constexpr std::string_view changedSuffix = N_(" (changed)");

// Which exercise's trace this is, and whether its code was changed; `trace`
// is null before the first run.
std::string Heading(const LoopTrace *trace, bool changed = false);
// "PrimeExercise (changed) (prime_exercise.cpp)", as the heading names it.
std::string CodeName(const ExerciseCode &code, bool changed = false);
// The heading before a run of the exercise chosen:
// "No run of PrimeExercise (prime_exercise.cpp) traced yet".
std::string NotRunYet(const ExerciseCode &code, bool changed = false);
// The same two for code named otherwise, such as the student's own:
// "Loop trace of MyLoop (loop.cpp, not saved)".
std::string HeadingOf(std::string_view name);
std::string NotRunYet(std::string_view name);
// Whether the run waits for an answer, runs or has ended.
std::string State(const LoopTrace *trace);
// What the student is told when another program keeps the clipboard.
inline constexpr std::string_view clipboardBusy
    = N_("The clipboard is in use by another program; try Copy again.");

// What the student is told when a pass asked for (as typed) is not in the run.
std::string NoSuchPass(std::string_view label);

// A loop as its table is chosen: "line 12: while (n % d != 0)".
std::string LoopName(const TraceTable &table);
// Pass, one column per variable, the condition, what was printed; the
// first and last headings in the current language.
std::vector<std::string> Columns(const TraceTable &table);
std::vector<std::string> Cells(const TraceTable &table, const TraceRow &row);
// The row whose pass `step` is in: the last that starts at or before it;
// -1 when none does.
int RowOf(const TraceTable &table, std::size_t step);

// The source with `line` marked by "\u25BA" and a line number on each line.
std::vector<std::string> MarkedCode(const LoopTrace &trace, int line);
std::vector<std::string> MarkedCode(const ExerciseCode &code, int line);
// Everything as plain text: the heading, the steps, then each trace table with
// its columns separated by tabs.
std::string Text(const LoopTrace &trace);

} // namespace tarvelo::trace_text
