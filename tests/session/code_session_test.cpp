// The code session the main window owns and the trace window's rules that
// both front ends draw alike: when Edit code and Restore can be pressed,
// what the code view holds, the keys and their moves, and what a front end
// draws again after Go to pass, a change and Restore.
#include "code_session.h"
#include "exercise_registry.h"
#include "scripted_dialogue.h"
#include "trace_browser.h"
#include "trace_text.h"
#include "traced_run.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;
using Lines = std::vector<std::string>;
using Control = TraceBrowser::Control;
using Redraw = TraceBrowser::Redraw;

namespace {

// `text` with its one `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string crLf(std::string_view lf)
{
    std::string text;
    for (const char c : lf)
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return text;
}

class Session : public ::testing::Test {
protected:
    void run(Exercise exercise, Lines answers, bool traced = true)
    {
        ScriptedDialogue dialogue(std::move(answers));
        session.Run(exercise, dialogue, traced);
    }

    CodeSession session;
    TraceBrowser browser{session};
};

std::string describe(const Redraw &r)
{
    std::string d;
    for (const auto &[on, name] : {std::pair{r.state, "state"},
                                   {r.step, "step"},
                                   {r.source, "source"},
                                   {r.buttons, "buttons"},
                                   {r.focusSteps, "focusSteps"}})
        if (on)
            d += std::string(d.empty() ? "" : " ") + name;
    return d;
}

} // namespace

// Untraced, a run shows nothing in the trace window and chooses no exercise
// to edit; traced, it is the one shown.
TEST_F(Session, OnlyATracedRunChoosesTheExerciseShown)
{
    run(SquareExercise, {"3", "0"}, false);
    EXPECT_EQ(session.ShownExercise(), nullptr);
    EXPECT_EQ(session.Trace(), nullptr);
    EXPECT_EQ(session.ShownText(), "");
    EXPECT_FALSE(browser.CanEdit());

    run(SquareExercise, {"3", "0"});
    EXPECT_EQ(session.ShownExercise(), SquareExercise);
    ASSERT_NE(session.Trace(), nullptr);
    EXPECT_EQ(session.ShownText(), CodeEdits::OriginalText(SquareExercise));
    EXPECT_TRUE(browser.CanEdit());
    // An untraced run of another leaves the trace and the exercise shown.
    const LoopTrace *trace = session.Trace();
    run(PrimeExercise, {"7"}, false);
    EXPECT_EQ(session.ShownExercise(), SquareExercise);
    EXPECT_EQ(session.Trace(), trace);
}

// What a screen reader hears on the prompts of a changed exercise, and what
// its button runs, traced or not.
TEST_F(Session, AChangedExerciseRunsAndIsNamedAsChanged)
{
    EXPECT_EQ(session.RunName(PrimeExercise), "1: Prime");
    run(PrimeExercise, {"7"});
    session.ChangeShown(replaced(session.ShownText(), "\" is a prime\"", "\" is prime, changed\""));
    EXPECT_TRUE(session.Changed(PrimeExercise));
    EXPECT_FALSE(session.Changed(SquareExercise));
    EXPECT_EQ(session.RunName(PrimeExercise), "1: Prime (changed)");
    EXPECT_EQ(session.RunName(SquareExercise), "2: Square");

    for (const bool traced : {false, true}) {
        ScriptedDialogue dialogue({"7"});
        session.Run(PrimeExercise, dialogue, traced);
        EXPECT_EQ(dialogue.panel, Lines{"Number 7 is prime, changed"}) << traced;
    }
    EXPECT_TRUE(session.TraceOfChangedCode());
    // The code a trace or a prediction is made from, and what runs it.
    EXPECT_NE(session.Code(PrimeExercise)->Lines()[34].find("is prime, changed"),
              std::string::npos);
    ScriptedDialogue direct({"11"});
    RunExercise(session.ProcedureFor(PrimeExercise), direct);
    EXPECT_EQ(direct.panel, Lines{"Number 11 is prime, changed"});

    session.RestoreShown();
    EXPECT_FALSE(session.Changed(PrimeExercise));
    EXPECT_EQ(session.Code(PrimeExercise).get(), CodeOf(PrimeExercise));
}

// Edit code and Restore: Edit code once an exercise is shown; Restore while
// its code differs from the original, whether or not Edit code is on.
TEST_F(Session, EditAndRestoreCanBePressedByOneRule)
{
    struct Case {
        const char *what;
        bool canEdit;
        bool canRestore;
    };
    std::vector<std::pair<Case, Case>> seen;
    const auto check = [&](const char *what, bool canEdit, bool canRestore) {
        seen.push_back(
            {{what, canEdit, canRestore}, {what, browser.CanEdit(), browser.CanRestore()}});
    };

    check("before any run", false, false);
    browser.SetEditingCode(true);
    EXPECT_FALSE(browser.EditingCode());
    run(PrimeExercise, {"7"});
    check("after a run", true, false);
    browser.SetEditingCode(true);
    check("editing, unchanged", true, false);
    browser.CodeChanged(replaced(browser.CodeText(), "d = d + 1;", "d = d + 2;"));
    check("editing, changed", true, true);
    browser.SetEditingCode(false);
    check("not editing, changed", true, true);
    run(SquareExercise, {"0"});
    check("another exercise shown, unchanged", true, false);
    run(PrimeExercise, {"7"});
    check("the changed one shown again", true, true);
    browser.Restore();
    check("restored", true, false);
    // Typed back as it was: no change, nothing to restore.
    browser.CodeChanged(replaced(browser.CodeText(), "d = d + 1;", "d = d + 2;"));
    browser.CodeChanged(crLf(CodeEdits::OriginalText(PrimeExercise)));
    check("typed back as written", true, false);

    for (const auto &[expected, actual] : seen) {
        EXPECT_EQ(actual.canEdit, expected.canEdit) << expected.what;
        EXPECT_EQ(actual.canRestore, expected.canRestore) << expected.what;
    }
}

// What the code view holds: nothing, the run's code unmarked while the run
// has no step, marked at the step's line, or the source while editing.
TEST_F(Session, TheCodeViewHoldsTheRunsCodeOrTheSource)
{
    EXPECT_EQ(browser.CodeViewShows(), TraceBrowser::CodeShown::nothing);
    EXPECT_EQ(browser.CodeViewText(), "");

    // At the start of a run, before its first step.
    std::vector<std::pair<TraceBrowser::CodeShown, std::string>> atStart;
    browser.OnTraceChanged([&] {
        if (browser.Trace()->Steps().empty())
            atStart.emplace_back(browser.CodeViewShows(), browser.CodeViewText());
    });
    run(PrimeExercise, {"9"});
    ASSERT_EQ(atStart.size(), 1u);
    EXPECT_EQ(atStart[0].first, TraceBrowser::CodeShown::unmarkedCode);
    EXPECT_TRUE(atStart[0].second.starts_with("   1  // ")) << atStart[0].second;
    EXPECT_EQ(atStart[0].second.find("\u25BA"), std::string::npos);

    EXPECT_EQ(browser.CodeViewShows(), TraceBrowser::CodeShown::markedCode);
    const std::string marked = browser.CodeViewText();
    std::string joined;
    for (const std::string &line : trace_text::MarkedCode(*browser.Trace(), 40))
        joined += (joined.empty() ? "" : "\n") + line;
    EXPECT_EQ(marked, joined); // no line end after the last line
    const auto mark = marked.find("\u25BA");
    ASSERT_NE(mark, std::string::npos);
    EXPECT_EQ(marked.substr(mark, marked.find('\n', mark) - mark), "\u25BA 40  }");
    EXPECT_EQ(mark, marked.rfind("\u25BA")); // one line marked
    EXPECT_FALSE(browser.SourceMustBeReplaced("anything")); // not editing

    browser.SetEditingCode(true);
    EXPECT_EQ(browser.CodeViewShows(), TraceBrowser::CodeShown::source);
    EXPECT_EQ(browser.CodeViewText(), CodeEdits::OriginalText(PrimeExercise));
    EXPECT_TRUE(browser.CodeViewText().ends_with("tarvelo\n"));
}

// While editing, the view's source is put there anew only when it is not
// the exercise's: after a run of another one, or Restore; never for its
// line ends, which a Win32 edit control gives back as CR LF.
TEST_F(Session, TheSourceIsReplacedOnlyWhenItIsAnotherOne)
{
    run(PrimeExercise, {"7"});
    browser.SetEditingCode(true);
    const std::string prime = browser.CodeViewText();
    EXPECT_FALSE(browser.SourceMustBeReplaced(prime));
    EXPECT_FALSE(browser.SourceMustBeReplaced(crLf(prime)));

    const std::string typed = replaced(prime, "d = d + 1;", "d = d + 2;");
    browser.CodeChanged(crLf(typed));
    EXPECT_FALSE(browser.SourceMustBeReplaced(crLf(typed)));
    EXPECT_TRUE(browser.SourceMustBeReplaced(prime));

    // Restore puts the original back in the view.
    const Redraw restored = browser.Restore();
    EXPECT_EQ(describe(restored), "state source buttons");
    EXPECT_TRUE(browser.SourceMustBeReplaced(crLf(typed)));
    EXPECT_FALSE(browser.SourceMustBeReplaced(prime));

    // A traced run of another exercise: its code, to read, not Prime's to
    // edit, so that keys meant for Prime change nothing of another.
    run(DigitsExercise, {"12"});
    EXPECT_FALSE(browser.EditingCode());
    EXPECT_FALSE(browser.SourceMustBeReplaced(prime));
    EXPECT_EQ(browser.CodeViewShows(), TraceBrowser::CodeShown::markedCode);
    EXPECT_NE(browser.CodeViewText().find("void DigitsExercise"), std::string::npos);
}

// The student's own code is shown to edit, an exercise to read; Predict
// puts editing away and gives it back.
TEST_F(Session, EditingFollowsTheCodeShown)
{
    browser.NewCode();
    ASSERT_TRUE(browser.EditingCode());
    browser.CodeChanged("void MyLoop(Dialogue &dialogue)\n{\n    Integer i = 0;\n"
                        "    while (i < 2) {\n        i++;\n    }\n}\n");
    run(EvenSumExercise, {"2", "0"});
    EXPECT_FALSE(browser.EditingCode()); // the run of an exercise, shown to read
    browser.ChooseExercise(int(session.Choices().size()) - 1);
    ASSERT_EQ(session.ShownExercise(), StudentCode);
    EXPECT_TRUE(browser.EditingCode());
    browser.Predict(3);
    ASSERT_NE(browser.Predicting(), nullptr);
    EXPECT_FALSE(browser.EditingCode());
    browser.StopPredicting();
    EXPECT_TRUE(browser.EditingCode()); // typing goes into the code again
}

TEST(WithLf, TurnsEachCrLfIntoLfAndLeavesTheRest)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"a\r\nb\r\n", "a\nb\n"}, {"a\nb", "a\nb"}, {"a\rb\r", "a\rb\r"}, // a CR alone is text
        {"\r\r\n", "\r\n"},       {"", ""},
    };
    for (const auto &[given, expected] : cases)
        EXPECT_EQ(WithLf(given), expected) << given;
}

// The keys both front ends give the window, and the buttons' moves.
TEST(TraceWindowKeys, PressTheButtonsThatMove)
{
    using Key = TraceBrowser::Key;
    using Modifier = TraceBrowser::Modifier;
    using Move = TraceBrowser::Move;
    std::vector<std::string> keys;
    for (const TraceBrowser::Shortcut &shortcut : TraceBrowser::shortcuts)
        keys.push_back(std::string(shortcut.modifier == Modifier::alt ? "Alt+" : "Ctrl+")
                       + (shortcut.key == Key::left        ? "Left"
                              : shortcut.key == Key::right ? "Right"
                                                           : "C")
                       + " " + std::to_string(int(shortcut.button)));
    EXPECT_EQ(keys,
              (std::vector<std::string>{"Alt+Left " + std::to_string(int(Control::back)),
                                        "Alt+Right " + std::to_string(int(Control::forward)),
                                        "Ctrl+C " + std::to_string(int(Control::copy))}));
    // As the buttons' hints say.
    EXPECT_TRUE(trace_text::backHint.ends_with("(Alt+Left)"));
    EXPECT_TRUE(trace_text::forwardHint.ends_with("(Alt+Right)"));

    std::vector<std::pair<Control, Move>> moves;
    for (const Control control : TraceBrowser::tabOrder)
        if (const auto move = TraceBrowser::MoveOf(control))
            moves.emplace_back(control, *move);
    EXPECT_EQ(moves,
              (std::vector<std::pair<Control, Move>>{{Control::back, Move::back},
                                                     {Control::forward, Move::forward},
                                                     {Control::startOfPass, Move::startOfPass},
                                                     {Control::endOfPass, Move::endOfPass},
                                                     {Control::endOfLoop, Move::endOfLoop}}));
}

// What a front end draws again after Go to pass, a change and Restore.
TEST_F(Session, EachRequestSaysWhatToDrawAgain)
{
    EXPECT_EQ(describe(browser.GoToPass("1")), ""); // no trace yet
    EXPECT_EQ(describe(browser.CodeChanged("void X(Dialogue &dialogue) {}")), "");
    EXPECT_EQ(describe(browser.Restore()), "");

    run(TableExercise, {"7", "0"});
    EXPECT_EQ(describe(browser.GoToPass("1.3")), "state step focusSteps");
    const std::size_t at = *browser.Step();
    // Found, also when it is the step already shown.
    EXPECT_EQ(describe(browser.GoToPass("1.3")), "state step focusSteps");
    EXPECT_EQ(describe(browser.GoToPass("12")), "state");
    EXPECT_EQ(browser.State(), "This run has no pass 12.");
    EXPECT_EQ(*browser.Step(), at);

    // Not editing: the change is the session's, the view keeps the run's code.
    EXPECT_EQ(describe(browser.CodeChanged(replaced(browser.CodeText(), "i <= 9", "i <= 3"))),
              "state buttons");
    EXPECT_EQ(describe(browser.Restore()), "state buttons");
    browser.SetEditingCode(true);
    EXPECT_EQ(describe(browser.Restore()), "state source buttons");
}

std::string joinedLines(const std::vector<std::string> &lines)
{
    std::string joined;
    for (const std::string &line : lines)
        joined += (joined.empty() ? "" : "\n") + line;
    return joined;
}

// The Exercise list shows an exercise's code and loops before it runs; a
// traced run chooses it as before; another one chosen lets the trace go.
TEST_F(Session, ChoosingAnExerciseShowsItsCodeBeforeItRuns)
{
    EXPECT_EQ(browser.ExerciseNames(),
              (Lines{"PrimeExercise", "SquareExercise", "EvenSumExercise", "TableExercise",
                     "DigitsExercise"}));
    EXPECT_EQ(browser.ChosenExercise(), -1);
    EXPECT_EQ(browser.Heading(), "No run traced yet");
    EXPECT_EQ(browser.LoopNames(), Lines{});
    EXPECT_EQ(browser.Table(), -1);
    EXPECT_FALSE(browser.CanPredict());

    int changes = 0;
    browser.OnTraceChanged([&] { ++changes; });
    browser.ChooseExercise(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(session.ShownExercise(), SquareExercise);
    EXPECT_EQ(browser.ChosenExercise(), 1);
    EXPECT_EQ(browser.Trace(), nullptr);
    EXPECT_EQ(browser.Heading(), "No run of SquareExercise (square_exercise.cpp) traced yet");
    EXPECT_EQ(browser.CodeViewShows(), TraceBrowser::CodeShown::unmarkedCode);
    EXPECT_EQ(browser.CodeViewText(),
              joinedLines(trace_text::MarkedCode(*CodeOf(SquareExercise), 0)));
    EXPECT_EQ(browser.CodeViewText().find("\u25BA"), std::string::npos);
    EXPECT_EQ(browser.LoopNames(), Lines{"line 13: do ... while (x != 0)"});
    EXPECT_EQ(browser.Table(), 0);
    EXPECT_TRUE(browser.CanPredict());
    EXPECT_TRUE(browser.CanEdit());
    browser.ChooseExercise(1); // the one shown: nothing to hear
    browser.ChooseExercise(7); // none such
    EXPECT_EQ(changes, 1);

    // The loops before the run are the run's.
    run(SquareExercise, {"3", "0"});
    std::vector<std::string> runLoops;
    for (const TraceTable &table : browser.Trace()->Tables())
        runLoops.push_back(trace_text::LoopName(table));
    EXPECT_EQ(browser.LoopNames(), runLoops);
    run(PrimeExercise, {"9"});
    EXPECT_EQ(browser.ChosenExercise(), 0);
    EXPECT_EQ(browser.Heading(), "Loop trace of PrimeExercise (prime_exercise.cpp)");
    EXPECT_EQ(browser.LoopNames(), Lines{"line 30: while (n % d != 0)"});

    // Another exercise: never its code beside the other one's run.
    session.ChangeShown(replaced(session.ShownText(), "Integer d = 2;", "Integer d = 4;"));
    browser.ChooseExercise(3);
    EXPECT_EQ(browser.Trace(), nullptr);
    EXPECT_EQ(browser.Step(), std::nullopt);
    EXPECT_EQ(browser.Row(), -1);
    browser.ChooseExercise(0);
    EXPECT_EQ(browser.Heading(),
              "No run of PrimeExercise (changed) (prime_exercise.cpp) traced yet");
    EXPECT_NE(browser.CodeViewText().find("  29      Integer d = 4;"), std::string::npos)
        << browser.CodeViewText();
    browser.SetEditingCode(true);
    EXPECT_EQ(browser.CodeViewShows(), TraceBrowser::CodeShown::source);
    EXPECT_EQ(browser.CodeViewText(), session.ShownText());
}

// Choosing another exercise while a run waits for an answer: the run goes
// on to its end unseen, its trace never replaces the choice.
TEST_F(Session, AnExerciseChosenDuringARunIsShownAfterIt)
{
    int changes = 0;
    bool chose = false;
    browser.OnTraceChanged([&] {
        ++changes;
        if (!chose && browser.Trace() != nullptr && browser.Trace()->Waiting()) {
            chose = true;
            browser.ChooseExercise(4);
        }
    });
    ScriptedDialogue dialogue({"9"});
    session.Run(PrimeExercise, dialogue, true);
    EXPECT_TRUE(chose);
    EXPECT_EQ(dialogue.panel, (Lines{"Number 9 is not a prime", "First divisor: 3"}));
    // The start, the prompt, and the choice; not the run's end.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(browser.ChosenExercise(), 4);
    EXPECT_EQ(browser.Trace(), nullptr);
    EXPECT_EQ(browser.Heading(), "No run of DigitsExercise (digits_exercise.cpp) traced yet");
}

namespace {

// The session in Spanish, back in English after each test.
class SpanishSession : public Session {
protected:
    void SetUp() override { ASSERT_TRUE(SetLanguage("es")); }
    void TearDown() override { SetLanguage("en"); }
};

bool hasLine(const ExerciseCode &code, std::string_view text)
{
    for (const std::string &line : code.Lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

// In Spanish an exercise as written is Spanish code: shown, traced and run
// as it reads, through the interpreter, yet not a change; Restore brings it
// back. In English it is the compiled exercise and its source again.
TEST_F(SpanishSession, AnExerciseIsWrittenAndRunInSpanish)
{
    const std::shared_ptr<const ExerciseCode> code = session.Code(PrimeExercise);
    ASSERT_NE(code, nullptr);
    EXPECT_NE(code.get(), CodeOf(PrimeExercise));
    EXPECT_EQ(code->Lines()[0],
              "// ¿Es primo un número? Un bucle que comprueba su condición al principio:");
    EXPECT_EQ(code->Lines()[11],
              "    const std::string answer = dialogue.AskText(\"Escribe un número positivo\");");
    EXPECT_EQ(code->Lines().size(), CodeOf(PrimeExercise)->Lines().size());
    EXPECT_FALSE(session.Changed(PrimeExercise));
    EXPECT_EQ(session.RunName(PrimeExercise), "1: Primo");

    ScriptedDialogue traced({"7"});
    session.Run(PrimeExercise, traced, true);
    EXPECT_EQ(traced.events,
              (Lines{"clear", "ask Escribe un número positivo", "print El número 7 es primo"}));
    ASSERT_NE(session.Trace(), nullptr);
    EXPECT_EQ(&session.Trace()->Code(), code.get());
    EXPECT_FALSE(session.TraceOfChangedCode());
    EXPECT_FALSE(session.Trace()->Steps().empty());
    // Run from the trace window, its prompts name it as its button does.
    EXPECT_EQ(session.ShownRunName(), "1: Primo");
    run(PrimeExercise, {"9"}, false);
    ScriptedDialogue untraced({"9"});
    RunExercise(session.ProcedureFor(PrimeExercise), untraced);
    EXPECT_EQ(untraced.panel, (Lines{"El número 9 no es primo", "Primer divisor: 3"}));

    // Edited, it is a change like any other; as written again, none.
    const std::string spanish = session.ShownText();
    EXPECT_EQ(spanish, CodeEdits::OriginalText(PrimeExercise));
    session.ChangeShown(replaced(spanish, "\" es primo\"", "\" sí es primo\""));
    EXPECT_TRUE(session.Changed(PrimeExercise));
    EXPECT_EQ(session.RunName(PrimeExercise), "1: Primo (cambiado)");
    run(PrimeExercise, {"7"});
    EXPECT_TRUE(session.TraceOfChangedCode());
    session.RestoreShown();
    EXPECT_FALSE(session.Changed(PrimeExercise));
    EXPECT_EQ(session.ShownText(), spanish);
    EXPECT_EQ(session.Code(PrimeExercise), code);
    session.ChangeShown(crLf(spanish));
    EXPECT_FALSE(session.Changed(PrimeExercise));

    // The trace made in Spanish keeps its code; what follows is English.
    const std::shared_ptr<const LoopTrace> trace = session.SharedTrace();
    ASSERT_TRUE(SetLanguage("en"));
    EXPECT_EQ(session.ShownText(), std::string(EntryFor(PrimeExercise)->source));
    EXPECT_EQ(session.Code(PrimeExercise).get(), CodeOf(PrimeExercise));
    EXPECT_FALSE(session.Changed(PrimeExercise));
    EXPECT_TRUE(hasLine(trace->Code(), "\"Escribe un número positivo\""));
    ScriptedDialogue english({"7"});
    RunExercise(session.ProcedureFor(PrimeExercise), english);
    EXPECT_EQ(english.panel, Lines{"Number 7 is a prime"});
}

// A student's change stays as it is when the language changes; the other
// exercises, and Restore, follow the language.
TEST_F(SpanishSession, AChangeOutlivesTheLanguage)
{
    ASSERT_TRUE(SetLanguage("en"));
    run(SquareExercise, {"0"});
    const std::string changed = replaced(session.ShownText(), "\" * \"", "\" times \"");
    session.ChangeShown(changed);
    ASSERT_TRUE(SetLanguage("es"));
    EXPECT_TRUE(session.Changed(SquareExercise));
    EXPECT_EQ(session.ShownText(), changed);
    run(SquareExercise, {"3", "0"});
    EXPECT_TRUE(hasLine(session.Trace()->Code(), "\" times \""));
    EXPECT_TRUE(hasLine(*session.Code(PrimeExercise), "\"Escribe un número positivo\""));

    session.RestoreShown();
    EXPECT_FALSE(session.Changed(SquareExercise));
    EXPECT_TRUE(hasLine(*session.Code(SquareExercise), "\"Escribe un número (0 para terminar)\""));
    ScriptedDialogue dialogue({"3", "0"});
    session.Run(SquareExercise, dialogue, true);
    EXPECT_EQ(dialogue.events,
              (Lines{"clear", "ask Escribe un número (0 para terminar)", "print 3 * 3 = 9",
                     "ask Escribe un número (0 para terminar)"}));
}
