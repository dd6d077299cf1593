// What a trace window shows as the student moves through a run, the same in
// every front end: the step, the table and its row, and the state line.
#include "scripted_dialogue.h"
#include "trace_browser.h"
#include "trace_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;

namespace {

// The step shown, as the list writes it.
std::string shown(const TraceBrowser &browser)
{
    const TraceStep *step = browser.ShownStep();
    return step != nullptr ? trace_text::Step(*step) : "(none)";
}

} // namespace

TEST(TraceBrowser, RunsUntracedWhileTheWindowIsHidden)
{
    CodeSession session;
    TraceBrowser browser(session);
    int changes = 0;
    browser.OnTraceChanged([&] { ++changes; });
    ScriptedDialogue dialogue({"9"});
    session.Run(PrimeExercise, dialogue, false);

    EXPECT_EQ(dialogue.panel,
              (std::vector<std::string>{"Number 9 is not a prime", "First divisor: 3"}));
    EXPECT_EQ(browser.Trace(), nullptr);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(browser.Step(), std::nullopt);
    EXPECT_EQ(browser.State(), "Run an exercise while this window is open to see its trace.");
    EXPECT_FALSE(browser.Go(TraceBrowser::Move::back));
    EXPECT_FALSE(browser.GoToPass("1").step);
    EXPECT_EQ(browser.TextToCopy(), "");
}

// While a run records, the step shown is the latest at each pause, and the
// state line says the exercise waits; at the end, the last step.
TEST(TraceBrowser, FollowsTheLatestStepWhileTheRunRecords)
{
    CodeSession session;
    TraceBrowser browser(session);
    int changes = 0;
    std::vector<std::string> seen; // at each prompt
    browser.OnTraceChanged([&] {
        ++changes;
        if (browser.Trace()->Waiting())
            seen.push_back(shown(browser) + " / " + browser.State());
    });
    ScriptedDialogue dialogue({"3", "0"});
    session.Run(SquareExercise, dialogue, true);

    ASSERT_EQ(seen.size(), 2u);
    for (const std::string &atPrompt : seen) {
        EXPECT_NE(atPrompt.find("Asks \"Introduce a number (0 to finish)\""), std::string::npos)
            << atPrompt;
        EXPECT_TRUE(atPrompt.ends_with(" / The exercise waits for your answer.")) << atPrompt;
    }
    ASSERT_NE(browser.Trace(), nullptr);
    EXPECT_EQ(*browser.Step(), browser.Trace()->Steps().size() - 1);
    EXPECT_TRUE(shown(browser).ends_with(": The exercise ends")) << shown(browser);
    EXPECT_EQ(browser.State(), "The run has ended.");
    EXPECT_GE(changes, 3); // the start, each prompt, the end
}

// Moving through the table exercise's nested loops: by step, by pass, to a
// pass by its number, to a row of the table; the table shown follows the
// loop the step is in, and its row the step's pass.
TEST(TraceBrowser, MovesAndTheTableFollows)
{
    CodeSession session;
    TraceBrowser browser(session);
    ScriptedDialogue dialogue({"7", "0"});
    session.Run(TableExercise, dialogue, true);
    const LoopTrace &trace = *browser.Trace();

    ASSERT_TRUE(browser.GoToPass(" 1.3 ").step);
    EXPECT_EQ(browser.State(), "The run has ended.");
    EXPECT_EQ(browser.Table(), 1); // the inner loop's table
    const TraceTable &inner = trace.Tables()[1];
    ASSERT_GE(browser.Row(), 0);
    EXPECT_EQ(inner.rows[std::size_t(browser.Row())].pass, "1.3");
    EXPECT_NE(shown(browser).find(", pass 1.3: i is 3, so i <= 9 is true"), std::string::npos)
        << shown(browser);
    const int marked = browser.MarkedLine();
    EXPECT_GT(marked, 0);
    EXPECT_EQ(marked, browser.ShownStep()->line);

    const std::size_t at = *browser.Step();
    EXPECT_TRUE(browser.Go(TraceBrowser::Move::back));
    EXPECT_EQ(*browser.Step(), at - 1);
    EXPECT_TRUE(browser.Go(TraceBrowser::Move::forward));
    EXPECT_EQ(*browser.Step(), at);
    EXPECT_TRUE(browser.Go(TraceBrowser::Move::endOfPass));
    EXPECT_EQ(*browser.Step(), EndOfPass(trace, at));
    EXPECT_TRUE(browser.Go(TraceBrowser::Move::endOfLoop));
    EXPECT_EQ(*browser.Step(), EndOfLoop(trace, EndOfPass(trace, at)));
    EXPECT_TRUE(browser.Go(TraceBrowser::Move::startOfPass));

    // A row chosen in the table shows its pass's first step.
    ASSERT_TRUE(browser.ShowRow(4));
    EXPECT_EQ(*browser.Step(), inner.rows[4].firstStep);
    EXPECT_EQ(browser.Row(), 4);
    EXPECT_FALSE(browser.ShowRow(int(inner.rows.size())));
    EXPECT_FALSE(browser.ShowRow(-1));

    // The outer loop's table chosen by hand: the step is in the inner loop,
    // so it has no row there.
    browser.ChooseTable(0);
    EXPECT_EQ(browser.Table(), 0);
    EXPECT_EQ(browser.Row(), -1);
    browser.ChooseTable(7);
    EXPECT_EQ(browser.Table(), -1);

    // The first step cannot go back, the last cannot go on.
    ASSERT_TRUE(browser.ShowStep(0));
    EXPECT_FALSE(browser.Go(TraceBrowser::Move::back));
    EXPECT_FALSE(browser.ShowStep(trace.Steps().size()));
    ASSERT_TRUE(browser.ShowStep(trace.Steps().size() - 1));
    EXPECT_FALSE(browser.Go(TraceBrowser::Move::forward));
}

// What the state line says after a pass that is not there, a busy
// clipboard, and then a good Go or Copy.
TEST(TraceBrowser, SaysWhatWentWrongUntilTheNextGoodRequest)
{
    CodeSession session;
    TraceBrowser browser(session);
    ScriptedDialogue dialogue({"9"});
    session.Run(PrimeExercise, dialogue, true);
    const std::size_t last = *browser.Step();

    EXPECT_FALSE(browser.GoToPass("  7 ").step);
    EXPECT_EQ(browser.State(), "This run has no pass 7.");
    EXPECT_EQ(*browser.Step(), last);
    EXPECT_FALSE(browser.GoToPass("two").step);
    EXPECT_EQ(browser.State(), "This run has no pass two.");
    EXPECT_TRUE(browser.GoToPass("1").step);
    EXPECT_EQ(browser.State(), "The run has ended.");

    browser.Copied(false);
    EXPECT_EQ(browser.State(), "The clipboard is in use by another program; try Copy again.");
    EXPECT_EQ(browser.TextToCopy(), trace_text::Text(*browser.Trace()));
    browser.Copied(true);
    EXPECT_EQ(browser.State(), "The run has ended.");
}

// A new run replaces the trace; the table chosen stays where the new run
// has one.
TEST(TraceBrowser, ANewRunStartsAnew)
{
    CodeSession session;
    TraceBrowser browser(session);
    ScriptedDialogue first({"7", "0"});
    session.Run(TableExercise, first, true);
    const LoopTrace *before = browser.Trace();
    ScriptedDialogue second({"9"});
    session.Run(PrimeExercise, second, true);

    ASSERT_NE(browser.Trace(), nullptr);
    EXPECT_NE(browser.Trace(), before);
    EXPECT_EQ(trace_text::Heading(browser.Trace()),
              "Loop trace of PrimeExercise (prime_exercise.cpp)");
    EXPECT_EQ(browser.Table(), 0);
    EXPECT_EQ(*browser.Step(), browser.Trace()->Steps().size() - 1);
}

// Changing the code of the exercise the trace shows: the button then runs
// the change, traced the same, under a heading that says so; code that
// cannot run asks nothing, prints nothing and says why; Restore brings the
// exercise back.
TEST(TraceBrowser, EditsTheExerciseItShows)
{
    CodeSession session;
    TraceBrowser browser(session);
    browser.SetEditingCode(true);
    EXPECT_FALSE(browser.EditingCode()); // nothing to edit before a run
    ScriptedDialogue first({"7"});
    session.Run(PrimeExercise, first, true);
    browser.SetEditingCode(true);
    ASSERT_TRUE(browser.EditingCode());
    ASSERT_EQ(session.ShownExercise(), PrimeExercise);

    std::string code = browser.CodeText();
    const auto at = code.find("\" is a prime\"");
    ASSERT_NE(at, std::string::npos);
    code.replace(at, 13, "\" is prime, changed\"");
    browser.CodeChanged(code);
    // No steps of the code as it was beside the code as it is.
    EXPECT_EQ(browser.State(),
              "The code has changed since its last run: press Run (F5) to trace it again.");
    EXPECT_EQ(browser.Trace(), nullptr);
    EXPECT_EQ(browser.Step(), std::nullopt);
    EXPECT_EQ(browser.Heading(), "Loop trace of PrimeExercise (changed) (prime_exercise.cpp)");
    ScriptedDialogue changed({"7"});
    session.Run(PrimeExercise, changed, true);
    EXPECT_EQ(changed.panel, (std::vector<std::string>{"Number 7 is prime, changed"}));
    EXPECT_EQ(browser.Heading(), "Loop trace of PrimeExercise (changed) (prime_exercise.cpp)");

    // A ')' taken out of the loop's head.
    const auto head = code.find("while (n % d != 0) {");
    ASSERT_NE(head, std::string::npos);
    code.replace(head, 20, "while (n % d != 0 {");
    browser.CodeChanged(code);
    const int line = int(std::count(code.begin(), code.begin() + std::ptrdiff_t(head), '\n')) + 1;
    EXPECT_TRUE(browser.State().starts_with("Line " + std::to_string(line) + ": "))
        << browser.State();
    ScriptedDialogue refused({}, {"kept"});
    session.Run(PrimeExercise, refused, true);
    EXPECT_EQ(refused.panel, (std::vector<std::string>{"kept"}));
    ASSERT_EQ(refused.events.size(), 1u);
    EXPECT_EQ(refused.events[0], "message " + browser.State());
    EXPECT_EQ(browser.MarkedLine(), line);

    browser.Restore();
    EXPECT_EQ(browser.CodeText(), CodeEdits::OriginalText(PrimeExercise));
    ScriptedDialogue restored({"7"});
    session.Run(PrimeExercise, restored, false);
    EXPECT_EQ(restored.panel, (std::vector<std::string>{"Number 7 is a prime"}));
}

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Writes `rows` into the predicted table, the Pass column left to fill itself.
void write(TraceBrowser &browser, const Rows &rows)
{
    while (browser.Predicting()->RowCount() > 1)
        browser.RemoveLastRow();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            browser.AddRow();
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            browser.SetCell(r, c + 1, rows[r][c]);
    }
}

// Answers that stop the run inside the loop: the table ends there, and the
// state line says with which message.
TEST(TraceBrowser, PredictingARunThatStopsInTheLoopSaysWhy)
{
    CodeSession session;
    TraceBrowser browser(session);
    session.Choose(SquareExercise);
    browser.Predict(5);
    browser.GiveAnswers("3 46341");
    EXPECT_EQ(browser.State(),
              std::string(prediction_text::fillIn)
                  + " The run stops in the loop with the message: The result of 46341 * 46341 is "
                    "beyond the range of whole numbers from -2147483648 to 2147483647.");
}

} // namespace

// Predicting puts the run away: no trace, no step, no copy, no Edit code;
// the state line leads through the answers, the table and Check.
TEST(TraceBrowser, PredictsWithoutShowingTheRun)
{
    CodeSession session;
    TraceBrowser browser(session);
    ScriptedDialogue watched({"9"});
    session.Run(PrimeExercise, watched, true);
    const std::optional<std::size_t> step = browser.Step();
    ASSERT_TRUE(step);
    int changes = 0;
    browser.OnTraceChanged([&] { ++changes; });

    ASSERT_TRUE(browser.CanPredict());
    browser.Predict(7);
    ASSERT_NE(browser.Predicting(), nullptr);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(browser.Trace(), nullptr);
    EXPECT_EQ(browser.Step(), std::nullopt);
    EXPECT_EQ(browser.Row(), -1);
    EXPECT_EQ(browser.Table(), 0);
    EXPECT_EQ(browser.TextToCopy(), "");
    EXPECT_FALSE(browser.CanEdit());
    EXPECT_EQ(browser.Heading(), "Predict the trace table of PrimeExercise (prime_exercise.cpp)");
    EXPECT_EQ(browser.CodeViewShows(), TraceBrowser::CodeShown::unmarkedCode);
    EXPECT_EQ(browser.CodeViewText().find("\u25BA"), std::string::npos);
    EXPECT_EQ(browser.State(), prediction_text::noAnswers);
    EXPECT_EQ(browser.Predicting()->Columns(),
              (std::vector<std::string>{"Pass", "n", "d", "n % d != 0", "Printed"}));

    // Refused answers never reach the table.
    TraceBrowser::Redraw redraw = browser.GiveAnswers("32749");
    EXPECT_TRUE(redraw.state);
    EXPECT_FALSE(redraw.prediction);
    EXPECT_TRUE(browser.State().starts_with("With 32749 the loop runs ")) << browser.State();
    EXPECT_FALSE(browser.Predicting()->HasAnswers());
    redraw = browser.GiveAnswers("15");
    EXPECT_TRUE(redraw.state && redraw.prediction);
    EXPECT_EQ(browser.State(), prediction_text::fillIn);

    write(browser, {{"15", "2", "true", ""}, {"15", "4", "false", ""}});
    redraw = browser.Check();
    EXPECT_TRUE(redraw.state && redraw.prediction);
    EXPECT_EQ(browser.State(), "7 of 8 cells right. Pass 2, d: you wrote 4, it was 3.");
    // The same answers again, as when the field loses focus: the check stays.
    redraw = browser.GiveAnswers(" 15 ");
    EXPECT_FALSE(redraw.state || redraw.prediction);
    EXPECT_EQ(browser.State(), "7 of 8 cells right. Pass 2, d: you wrote 4, it was 3.");
    // A change forgets it.
    redraw = browser.SetCell(1, 2, "3");
    EXPECT_TRUE(redraw.state && redraw.prediction);
    EXPECT_EQ(browser.State(), prediction_text::fillIn);
    browser.Check();
    EXPECT_EQ(browser.State(), "8 of 8 cells right. The table matches the run.");
    EXPECT_EQ(changes, 0); // the watched trace untouched all along

    // Back to the trace as it was.
    browser.StopPredicting();
    EXPECT_EQ(browser.Predicting(), nullptr);
    EXPECT_EQ(browser.Step(), step);
    EXPECT_EQ(browser.Trace(), session.Trace());
    EXPECT_EQ(browser.State(), "The run has ended.");
    EXPECT_EQ(watched.panel,
              (std::vector<std::string>{"Number 9 is not a prime", "First divisor: 3"}));
}

// Show the trace: the silent run becomes the trace shown, at the pass of
// the first wrong row, or from its end when all is right; Enter on a row of
// the checked table, at that row's pass.
TEST(TraceBrowser, ShowsThePredictedRunAtTheRowChosen)
{
    struct Case {
        std::optional<std::size_t> entered; // else Show the trace
        std::string pass2d; // what the student wrote for pass 2's d
        int shownRow; // in the table, -1 for a step outside the loop
        std::string step;
    };
    const std::string wrongRow
        = "Line 30, pass 1: 15 % 3 = 0, so n % d != 0 is false: the loop ends";
    const std::string firstRow
        = "Line 30, pass 1: 15 % 2 = 1, so n % d != 0 is true: pass 1 begins";
    for (const Case &c : std::vector<Case>{
             {std::nullopt, "4", 1, wrongRow},
             {std::nullopt, "3", -1, "Line 40: The exercise ends"},
             {1, "4", 1, wrongRow},
             {0, "4", 0, firstRow},
             {0, "3", 0, firstRow},
         }) {
        CodeSession session;
        TraceBrowser browser(session);
        browser.ChooseExercise(0);
        EXPECT_FALSE(browser.ShowPredictedTrace()); // not predicting
        browser.Predict(3);
        EXPECT_FALSE(browser.ShowPredictedTrace()); // no answers
        browser.GiveAnswers("15");
        write(browser, {{"15", "2", "true", ""}, {"15", c.pass2d, "false", ""}});
        // Before Check, Enter writes the cell.
        EXPECT_FALSE(browser.ShowCheckedRow(0));
        browser.Check();
        const std::shared_ptr<const LoopTrace> silent = browser.Predicting()->Trace();
        int changes = 0;
        browser.OnTraceChanged([&] { ++changes; });
        EXPECT_TRUE(c.entered ? browser.ShowCheckedRow(*c.entered) : browser.ShowPredictedTrace());
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(browser.Predicting(), nullptr);
        EXPECT_EQ(browser.Trace(), silent.get());
        EXPECT_EQ(session.SharedTrace(), silent);
        EXPECT_EQ(browser.Heading(), "Loop trace of PrimeExercise (prime_exercise.cpp)");
        EXPECT_EQ(browser.State(), "The run has ended.");
        EXPECT_EQ(browser.Table(), 0);
        EXPECT_EQ(browser.Row(), c.shownRow);
        EXPECT_EQ(shown(browser), c.step);
    }
}

// Predict is a toggle: down while predicting, and pressed again the table
// goes and the trace is as it was.
TEST(TraceBrowser, PredictPressedAgainPutsTheTableAway)
{
    CodeSession session;
    TraceBrowser browser(session);
    EXPECT_FALSE(browser.CanPressPredict()); // nothing shown yet
    browser.ChooseExercise(0);
    ASSERT_TRUE(browser.CanPressPredict());
    EXPECT_FALSE(browser.PredictDown());
    browser.PressPredict(3);
    EXPECT_TRUE(browser.PredictDown());
    EXPECT_TRUE(browser.CanPressPredict());
    ASSERT_NE(browser.Predicting(), nullptr);
    browser.PressPredict(3);
    EXPECT_FALSE(browser.PredictDown());
    EXPECT_EQ(browser.Predicting(), nullptr);
    EXPECT_EQ(browser.Heading(), "No run of PrimeExercise (prime_exercise.cpp) traced yet");
}

// Editing, then Predict, then Predict again: the code cannot be edited while
// the table is written, and editing comes back where the student left it,
// with what was typed.
TEST(TraceBrowser, PredictThenEditingGivesTheCodeBackToEdit)
{
    CodeSession session;
    TraceBrowser browser(session);
    browser.ChooseExercise(0);
    browser.SetEditingCode(true);
    ASSERT_TRUE(browser.EditingCode());
    std::string text = session.ShownText();
    text.replace(text.find("Integer d = 2;"), 14, "Integer d = 3;");
    browser.CodeChanged(text);

    browser.PressPredict(5);
    EXPECT_FALSE(browser.EditingCode());
    EXPECT_FALSE(browser.CanEdit());
    EXPECT_NE(browser.CodeViewText().find("Integer d = 3;"), std::string::npos);
    browser.PressPredict(5);
    EXPECT_TRUE(browser.EditingCode());
    EXPECT_EQ(browser.CodeViewText(), text);

    // Not editing before Predict: not editing after it.
    browser.SetEditingCode(false);
    browser.PressPredict(5);
    browser.PressPredict(5);
    EXPECT_FALSE(browser.EditingCode());
}

// The code view keeps in view the line of the step shown, and while
// predicting, where no step is shown, the head of the loop predicted.
TEST(TraceBrowser, TheCodeKeepsTheLoopPredictedInView)
{
    CodeSession session;
    TraceBrowser browser(session);
    browser.ChooseExercise(0);
    EXPECT_EQ(browser.LineInView(), 0); // nothing run, nothing predicted
    browser.PressPredict(5);
    ASSERT_NE(browser.Predicting(), nullptr);
    const std::string text = browser.CodeViewText();
    const std::size_t head = text.find("while (n % d != 0)");
    ASSERT_NE(head, std::string::npos);
    EXPECT_EQ(browser.LineInView(), 1 + std::count(text.begin(), text.begin() + head, '\n'));

    browser.PressPredict(5);
    ScriptedDialogue dialogue({"9"});
    session.Run(PrimeExercise, dialogue, true);
    ASSERT_NE(browser.ShownStep(), nullptr);
    EXPECT_EQ(browser.LineInView(), browser.ShownStep()->line);
}

// A view that holds the code shown, its last line ended or not, or with CR
// LF, is left as it is: putting the text there anew would add a line to it.
TEST(TraceBrowser, TheSourceShownIsLeftAsTheViewHasIt)
{
    CodeSession session;
    TraceBrowser browser(session);
    browser.NewCode();
    browser.SetEditingCode(true);
    ASSERT_TRUE(browser.EditingCode());
    const std::string text = browser.CodeText();
    ASSERT_TRUE(text.ends_with("}\n"));
    std::string crLf;
    for (const char c : text)
        crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string &shown :
         {text, text.substr(0, text.size() - 1), crLf, crLf.substr(0, crLf.size() - 2)})
        EXPECT_FALSE(browser.SourceMustBeReplaced(shown)) << shown;
    EXPECT_TRUE(browser.SourceMustBeReplaced(text + "// more\n"));
}

// A key typed only notes that the code view is ahead of the session, whose
// check waits for CodeChanged; whatever shows other code in the view, or
// throws the change away, lets it go.
TEST(TraceBrowser, KeysTypedWaitForCodeChanged)
{
    CodeSession session;
    TraceBrowser browser(session);
    browser.ChooseExercise(0);
    browser.CodeTyped();
    EXPECT_FALSE(browser.TypedAhead()); // not being edited
    browser.SetEditingCode(true);
    ASSERT_TRUE(browser.EditingCode());

    const std::string original = browser.CodeText();
    const std::string state = browser.State();
    std::string text = original;
    text.replace(text.find("while (n % d != 0) {"), 20, "while (n % d != 0 {");
    browser.CodeTyped();
    EXPECT_TRUE(browser.TypedAhead());
    EXPECT_EQ(browser.State(), state);
    EXPECT_FALSE(session.Changed(PrimeExercise));
    // The view's text is the student's until it is taken.
    EXPECT_FALSE(browser.SourceMustBeReplaced(text));
    browser.CodeChanged(text);
    EXPECT_FALSE(browser.TypedAhead());
    EXPECT_EQ(browser.State(), "Line 30: a ')' is missing before '{'.");
    EXPECT_TRUE(browser.SourceMustBeReplaced(original));

    // Typed for another exercise than the one shown now, even once it is
    // shown and edited again.
    browser.CodeTyped();
    ASSERT_TRUE(browser.TypedAhead());
    browser.ChooseExercise(1);
    EXPECT_FALSE(browser.TypedAhead());
    browser.ChooseExercise(0);
    browser.SetEditingCode(true);
    ASSERT_TRUE(browser.EditingCode());
    EXPECT_FALSE(browser.TypedAhead());

    browser.CodeTyped();
    browser.Restore();
    EXPECT_FALSE(browser.TypedAhead());
    browser.CodeTyped();
    browser.SetEditingCode(false);
    browser.SetEditingCode(true);
    EXPECT_FALSE(browser.TypedAhead());
    browser.CodeTyped();
    browser.Predict(1);
    browser.StopPredicting();
    ASSERT_TRUE(browser.EditingCode());
    EXPECT_FALSE(browser.TypedAhead());

    // New puts a blank page in the view, which nobody typed.
    browser.NewCode();
    browser.CodeTyped();
    EXPECT_TRUE(browser.TypedAhead());
    browser.NewCode();
    EXPECT_FALSE(browser.TypedAhead());
}

// Changed code is predicted as it runs now; another exercise or loop chosen
// is predicted anew; a traced run ends predicting.
TEST(TraceBrowser, PredictsWhatTheCodeViewHolds)
{
    CodeSession session;
    TraceBrowser browser(session);
    browser.ChooseExercise(0);
    std::string text = session.ShownText();
    text.replace(text.find("Integer d = 2;"), 14, "Integer d = 4;");
    browser.CodeChanged(text);
    browser.Predict(11);
    EXPECT_EQ(browser.Heading(),
              "Predict the trace table of PrimeExercise (changed) (prime_exercise.cpp)");
    EXPECT_NE(browser.CodeViewText().find("Integer d = 4;"), std::string::npos);
    browser.GiveAnswers("15");
    write(browser, {{"15", "4", "true", ""}, {"15", "5", "false", ""}});
    browser.Check();
    EXPECT_EQ(browser.State(), "8 of 8 cells right. The table matches the run.");

    int changes = 0;
    browser.OnTraceChanged([&] { ++changes; });
    browser.ChooseExercise(3); // the multiplying table: two loops
    EXPECT_EQ(changes, 1);
    ASSERT_NE(browser.Predicting(), nullptr);
    EXPECT_EQ(browser.Predicting()->Code().Function(), "TableExercise");
    EXPECT_EQ(browser.Predicting()->TableIndex(), 0u);
    EXPECT_EQ(browser.State(), prediction_text::noAnswers);
    ASSERT_EQ(browser.LoopNames().size(), 2u);
    browser.ChooseTable(1);
    EXPECT_EQ(browser.Predicting()->TableIndex(), 1u);
    EXPECT_EQ(browser.Table(), 1);

    // Code that cannot run has no loop to predict until it is mended.
    browser.ChooseExercise(0);
    ASSERT_NE(browser.Predicting(), nullptr);
    text.replace(text.find("while (n % d != 0) {"), 20, "while (n % d != 0 {");
    EXPECT_FALSE(browser.CodeChanged(text).state); // no editing while predicting
    EXPECT_FALSE(session.ShownError());
    browser.StopPredicting();
    browser.CodeChanged(text);
    ASSERT_TRUE(session.ShownError());
    EXPECT_FALSE(browser.CanPredict());
    browser.Predict(5);
    EXPECT_EQ(browser.Predicting(), nullptr);
    EXPECT_EQ(browser.State(), "Line 30: a ')' is missing before '{'.");
    browser.Restore();
    EXPECT_TRUE(browser.CanPredict());

    ScriptedDialogue dialogue({"3", "0"});
    session.Run(SquareExercise, dialogue, true);
    EXPECT_EQ(browser.Predicting(), nullptr);
    EXPECT_EQ(browser.ChosenExercise(), 1);
    ASSERT_NE(browser.Trace(), nullptr);
    EXPECT_EQ(browser.State(), "The run has ended.");
}
