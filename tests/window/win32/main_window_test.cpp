// The main window under Wine as a user drives it: each exercise end to end
// with the mouse and with the keyboard alone, and quitting.
#include "window_test_support.h"

#include "captions.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <oleauto.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tarvelo::win32;
using namespace tarvelo::win32::testing;

namespace {

// ---- The exercises end to end ------------------------------------------------

struct Script {
    // Completes the name of the generated test. GoogleTest takes letters, digits and underscores
    // there and wants no duplicates, so a new script needs a name of its own in that form.
    std::string name;
    std::string button;
    // One step for each box, in the order the boxes open: in each script below, steps and seen
    // have the same length, and a message takes a dismiss step of its own.
    std::vector<Step> steps;
    Lines seen; // each box as it opened: "prompt: ..." or "message: ..."
    Lines panel; // after the exercise; the panel shows "from before" when it starts
};

// Joins the window fixture with a parameter, so that each script runs as a separate test and no
// lines or focus carry over from the script before.
class ExerciseScript : public Win32Window, public ::testing::WithParamInterface<Script> {};

// Plays one script with the mouse and compares two records: the boxes in the order they opened,
// and the lines left on the panel. The line printed beforehand tells a panel that was cleared from
// one that was never touched: an empty expected panel means the exercise cleared it and then
// printed nothing.
TEST_P(ExerciseScript, ShowsTheseBoxesAndLeavesTheseLines)
{
    const Script &script = GetParam();
    form->dialogue().PrintLine("from before");
    // Filled by the script and compared after drive has returned, when the exercise is over and
    // nothing writes to them any more.
    Lines seen;
    Lines panel;
    drive([&](Driver &driver) {
        seen = play(driver, script.button, script.steps);
        panel = driver.panelLines();
        // A modal box disables its owner while it is open; if the exercise forgot to enable the
        // window again, the boxes and lines would still match but the user could click nothing.
        EXPECT_TRUE(IsWindowEnabled(driver.window()));
    });
    EXPECT_EQ(seen, script.seen);
    EXPECT_EQ(panel, script.panel);
}

// With the loop trace open, the exercise still shows the same boxes and
// lines; only the trace window records it.
TEST_P(ExerciseScript, IsTheSameWithTheLoopTraceOpen)
{
    const Script &script = GetParam();
    form->dialogue().PrintLine("from before");
    Lines seen;
    Lines panel;
    // Starts at 0 so that a trace that recorded nothing fails the last check, even when the boxes
    // and lines are right.
    std::size_t steps = 0;
    drive([&](Driver &driver) {
        driver.key(VK_F2);
        // Three conditions, because the window may exist before it is shown, and be shown before
        // it has the keyboard. Starting the exercise earlier would let the opening trace window
        // compete with the first box for focus.
        driver.waitFor("the loop trace to open", [&] {
            return form->traceWindow() && form->traceWindow()->Shown()
                && GetAncestor(driver.focus(), GA_ROOT) == form->traceWindow()->hwnd();
        });
        seen = play(driver, script.button, script.steps);
        panel = driver.panelLines();
        // The trace belongs to the window's thread, which adds to it as exercises run, so its size
        // is read there and not from the script.
        driver.onWindowThread([&] { steps = form->traceWindow()->trace()->Steps().size(); });
    });
    EXPECT_EQ(seen, script.seen);
    EXPECT_EQ(panel, script.panel);
    // A low bound that suits the shortest script too, the table that is given 0 at once; the exact
    // steps are not this test's concern.
    EXPECT_GT(steps, 2u);
}

// The values sit on the edges. 32749 is the largest prime not above 32767, and 40000 is past that
// range. 46341 * 46341 is 2147488281, just over 2147483647, while 46340 squared would still fit.
// In the even sum, 3 adds no line and 0 ends the input, so 2 and 4 give 6. A failure after a good
// answer keeps the lines already printed, as "5 * 5 = 25" shows. The table given 0 at once is the
// one script whose panel keeps "from before".
INSTANTIATE_TEST_SUITE_P(
    Exercises, ExerciseScript,
    ::testing::Values(
        Script{"prime_composite",
               "cmdEj1",
               {answer("9")},
               {primePrompt},
               {"Number 9 is not a prime", "First divisor: 3"}},
        Script{"prime_largest_prime",
               "cmdEj1",
               {answer("32749")},
               {primePrompt},
               {"Number 32749 is a prime"}},
        Script{"prime_word",
               "cmdEj1",
               {answer("abc"), dismiss},
               {primePrompt, "message: abc does not have a numeric value"},
               {}},
        Script{"prime_cancelled",
               "cmdEj1",
               {cancel, dismiss},
               {primePrompt, "message:  does not have a numeric value"},
               {}},
        Script{"prime_not_positive",
               "cmdEj1",
               {answer("-7"), dismiss},
               {primePrompt, "message: -7 is not positive"},
               {}},
        Script{"prime_beyond_16_bits",
               "cmdEj1",
               {answer("40000"), dismiss},
               {primePrompt,
                "message: \"40000\" is beyond the range of whole numbers from -32768 to 32767."},
               {}},
        Script{"squares",
               "cmdEj2",
               {answer("12"), answer("-3"), answer("0")},
               {squarePrompt, squarePrompt, squarePrompt},
               {"12 * 12 = 144", "-3 * -3 = 9"}},
        Script{"square_beyond_32_bits",
               "cmdEj2",
               {answer("5"), answer("46341"), dismiss},
               {squarePrompt, squarePrompt,
                "message: The result of 46341 * 46341 is beyond the range of whole numbers from "
                "-2147483648 to 2147483647."},
               {"5 * 5 = 25"}},
        Script{"squares_cancelled",
               "cmdEj2",
               {answer("8"), cancel, dismiss},
               {squarePrompt, squarePrompt, "message: No number was entered."},
               {"8 * 8 = 64"}},
        Script{"even_sum_cr_lf",
               "cmdEj3",
               {answer("2"), answer("3"), answer("4"), answer("0")},
               {sumPrompt, sumPrompt, sumPrompt, sumPrompt},
               {"+ 2", "+ 4", "=", "6"}},
        Script{"even_sum_box_closed",
               "cmdEj3",
               {answer("8"), closeBox, dismiss},
               {sumPrompt, sumPrompt, "message: No number was entered."},
               {"+ 8"}},
        Script{"table",
               "cmdEj4",
               {answer("7"), answer("0")},
               {tablePrompt, tablePrompt},
               {"7 x 1 = 7", "7 x 2 = 14", "7 x 3 = 21", "7 x 4 = 28", "7 x 5 = 35", "7 x 6 = 42",
                "7 x 7 = 49", "7 x 8 = 56", "7 x 9 = 63"}},
        Script{"table_fraction_replaced_by_negative",
               "cmdEj4",
               {answer("2.5"), answer("-3"), answer("0")},
               {tablePrompt, tablePrompt, tablePrompt},
               {"-3 x 1 = -3", "-3 x 2 = -6", "-3 x 3 = -9", "-3 x 4 = -12", "-3 x 5 = -15",
                "-3 x 6 = -18", "-3 x 7 = -21", "-3 x 8 = -24", "-3 x 9 = -27"}},
        Script{"table_zero_at_once_keeps_the_panel",
               "cmdEj4",
               {answer("0")},
               {tablePrompt},
               {"from before"}},
        Script{
            "digits", "cmdEj5", {answer("12345")}, {digitsPrompt}, {"Number 12345 has 5 digits"}},
        Script{"digits_word",
               "cmdEj5",
               {answer("abc"), dismiss},
               {digitsPrompt, "message: \"abc\" is not a number."},
               {}},
        // UTF-16 in the boxes, UTF-8 in the core, and back, surrogate pairs too.
        Script{"unicode_digits",
               "cmdEj2",
               {answer("\u0663"), dismiss},
               {squarePrompt, "message: \"\u0663\" is not a number."},
               {}},
        Script{"unicode_minus",
               "cmdEj5",
               {answer("\u22127"), dismiss},
               {digitsPrompt, "message: \"\u22127\" is not a number."},
               {}},
        Script{"unicode_emoji",
               "cmdEj1",
               {answer("\U0001F600 x\u00e9"), dismiss},
               {primePrompt, "message: \U0001F600 x\u00e9 does not have a numeric value"},
               {}}),
    nameOf<Script>);

// Runs three exercises on one window, the first two ending in a failure. Each panel check shows
// two things: the line printed before the failure is still there, and the lines of the exercise
// before it are gone. The dismiss that ends a failing script matters, since the next click needs
// the main window enabled again.
TEST_F(Win32Window, AFailureKeepsEarlierLinesAndTheNextClickWorks)
{
    drive([&](Driver &driver) {
        play(driver, "cmdEj2", {answer("5"), answer("abc"), dismiss});
        EXPECT_EQ(driver.panelLines(), Lines{"5 * 5 = 25"});
        play(driver, "cmdEj3", {answer("8"), cancel, dismiss});
        EXPECT_EQ(driver.panelLines(), Lines{"+ 8"});
        play(driver, "cmdEj5", {answer("7")});
        EXPECT_EQ(driver.panelLines(), Lines{"Number 7 has 1 digits"});
    });
}

// ---- The keyboard --------------------------------------------------------------

TEST_F(Win32Window, FocusStartsOnPrimeAndTabFollowsTheControls)
{
    // Forward gets eight names, the starting control and one for each of seven Tabs, so the last
    // shows the wrap from Quit to Prime. Backward starts from there and records just the seven
    // moves, ending on Prime again.
    Lines forward;
    Lines backward;
    drive([&](Driver &driver) {
        driver.waitForFocus(driver.control("cmdEj1"));
        forward.push_back(driver.nameOf(driver.focus()));
        for (int i = 0; i < 7; ++i) {
            // Keys are handled on another thread, so the focus is noted before the key is sent and
            // awaited until it differs. Without the wait, a quick loop could record the same
            // control twice.
            const HWND before = driver.focus();
            driver.key(VK_TAB);
            driver.waitFor("Tab to move focus", [&] { return driver.focus() != before; });
            forward.push_back(driver.nameOf(driver.focus()));
        }
        for (int i = 0; i < 7; ++i) {
            const HWND before = driver.focus();
            // The second argument holds Shift down, which turns Tab backwards.
            driver.key(VK_TAB, true);
            driver.waitFor("Shift+Tab to move focus", [&] { return driver.focus() != before; });
            backward.push_back(driver.nameOf(driver.focus()));
        }
    });
    EXPECT_EQ(
        forward,
        (Lines{"cmdEj1", "cmdEj2", "cmdEj3", "cmdEj4", "cmdEj5", "pctRes", "cmdSalir", "cmdEj1"}));
    EXPECT_EQ(backward,
              (Lines{"cmdSalir", "pctRes", "cmdEj5", "cmdEj4", "cmdEj3", "cmdEj2", "cmdEj1"}));
}

// One exercise run without the mouse: Tab to the button, press it, then answer each box with keys.
struct KeyboardRun {
    std::string name;
    std::string button;
    // Counts the moves in tab order: 0 for "cmdEj1" up to 4 for "cmdEj5". A control put in between
    // would shift these numbers.
    int tabs; // from "1: Prime" to the button
    WORD key; // that presses it
    // Both Enter keys send VK_RETURN; the keypad's differs by the extended-key flag, so it needs a
    // run of its own.
    bool extended; // keypad Enter
    // One entry for each box expected, so the length is also the number of boxes the run must
    // show.
    Lines keys; // typed answers and Enter; "<Escape>" cancels, "<Enter>" dismisses a message
    std::string lastBox;
    Lines panel;
};

class KeyboardAlone : public Win32Window, public ::testing::WithParamInterface<KeyboardRun> {};

// Walks to the button, presses it and works through the boxes by keyboard. Of the boxes it checks
// how many there were and what the last one said; the full sequence is left to the mouse scripts.
TEST_P(KeyboardAlone, RunsTheExerciseAndGivesFocusBack)
{
    const KeyboardRun &run = GetParam();
    form->dialogue().PrintLine("from before");
    Lines seen;
    Lines panel;
    drive([&](Driver &driver) {
        driver.waitForFocus(driver.control("cmdEj1"));
        for (int i = 0; i < run.tabs; ++i) {
            const HWND before = driver.focus();
            driver.key(VK_TAB);
            driver.waitFor("Tab to move focus", [&] { return driver.focus() != before; });
        }
        // A fatal assertion returns from this lambda alone, not from the test: the checks after
        // drive still run, and then fail as well because no box was seen.
        ASSERT_EQ(driver.focus(), driver.control(run.button));

        driver.key(run.key, false, run.extended);
        for (const std::string &typed : run.keys) {
            const Box box = driver.nextBox();
            seen.push_back(box.seen());
            // The two words in angle brackets are commands, compared before anything is typed. An
            // exercise could therefore not be given either of them as a literal answer here.
            if (typed == "<Escape>") {
                driver.key(VK_ESCAPE);
            } else if (typed == "<Enter>") {
                driver.key(VK_RETURN);
            } else {
                driver.type(Widen(typed));
                // Enter goes out once the field holds the whole answer, so keys lost on the way
                // are reported as such and not as a wrong result of the exercise.
                driver.waitFor("the field to show " + typed,
                               [&] { return driver.text(box.field) == typed; });
                driver.key(VK_RETURN);
            }
            // The box must be gone before the next turn, or nextBox could find the same one again
            // and the following keys would go to it.
            driver.waitClosed(box);
        }
        driver.waitUntilIdle(run.button);
        panel = driver.panelLines();
    });
    EXPECT_EQ(seen.size(), run.keys.size());
    // The test for an empty list comes first because back() on an empty vector is undefined, and a
    // run that opened no box should fail here, not crash.
    EXPECT_EQ(seen.empty() ? "" : seen.back(), run.lastBox);
    EXPECT_EQ(panel, run.panel);
}

// Between them the runs press every exercise button, with Space, Enter and keypad Enter. In the
// squares run, one Tab reaches "cmdEj2", "12" prints 144, Escape cancels the second prompt and
// Enter dismisses the message: three keys entries, three boxes. The last run types two
// Arabic-Indic digits, which reach the field intact but are not accepted as a number.
INSTANTIATE_TEST_SUITE_P(Keys, KeyboardAlone,
                         ::testing::Values(KeyboardRun{"prime_space",
                                                       "cmdEj1",
                                                       0,
                                                       VK_SPACE,
                                                       false,
                                                       {"9"},
                                                       primePrompt,
                                                       {"Number 9 is not a prime",
                                                        "First divisor: 3"}},
                                           KeyboardRun{"squares_enter_then_escape",
                                                       "cmdEj2",
                                                       1,
                                                       VK_RETURN,
                                                       false,
                                                       {"12", "<Escape>", "<Enter>"},
                                                       "message: No number was entered.",
                                                       {"12 * 12 = 144"}},
                                           KeyboardRun{"even_sum_space",
                                                       "cmdEj3",
                                                       2,
                                                       VK_SPACE,
                                                       false,
                                                       {"2", "3", "4", "0"},
                                                       sumPrompt,
                                                       {"+ 2", "+ 4", "=", "6"}},
                                           KeyboardRun{"table_enter",
                                                       "cmdEj4",
                                                       3,
                                                       VK_RETURN,
                                                       false,
                                                       {"3", "0"},
                                                       tablePrompt,
                                                       {"3 x 1 = 3", "3 x 2 = 6", "3 x 3 = 9",
                                                        "3 x 4 = 12", "3 x 5 = 15", "3 x 6 = 18",
                                                        "3 x 7 = 21", "3 x 8 = 24", "3 x 9 = 27"}},
                                           KeyboardRun{"digits_keypad_enter_then_escape",
                                                       "cmdEj5",
                                                       4,
                                                       VK_RETURN,
                                                       true,
                                                       {"<Escape>", "<Enter>"},
                                                       "message: No number was entered.",
                                                       {}},
                                           KeyboardRun{"digits_typed_unicode",
                                                       "cmdEj5",
                                                       4,
                                                       VK_SPACE,
                                                       false,
                                                       {"\u0661\u0662", "<Enter>"},
                                                       "message: \"\u0661\u0662\" is not a number.",
                                                       {}}),
                         nameOf<KeyboardRun>);

// Guards against the panel passing Escape or Enter on as a dialog's Cancel or default button. Five
// Tabs from Prime reach the panel, and a line is printed beforehand so that clearing it would
// show.
TEST_F(Win32Window, EnterAndEscapeOnThePanelDoNothing)
{
    form->dialogue().PrintLine("Number 7 has 1 digits");
    drive([&](Driver &driver) {
        HWND panel = driver.control("pctRes");
        driver.waitForFocus(driver.control("cmdEj1"));
        for (int i = 0; i < 5; ++i) {
            const HWND before = driver.focus();
            driver.key(VK_TAB);
            driver.waitFor("Tab to move focus", [&] { return driver.focus() != before; });
        }
        ASSERT_EQ(driver.focus(), panel);
        // Nothing should happen after these two keys, so there is no change to wait for; the Tab
        // that follows serves as the marker that they have been handled.
        driver.key(VK_ESCAPE);
        driver.key(VK_RETURN);
        // Keys arrive in order: once Tab has moved on, the two before it are done.
        driver.key(VK_TAB);
        driver.waitForFocus(driver.control("cmdSalir"));
        // Three separate signs of a key that did something: the window closed, a box opened, or an
        // exercise started and changed the panel.
        EXPECT_TRUE(IsWindow(driver.window()));
        EXPECT_TRUE(driver.openBoxes().empty());
        EXPECT_EQ(driver.panelLines(), Lines{"Number 7 has 1 digits"});
    });
}

// Runs the squares with Space, then again with Enter and no Tab in between. The second run can
// start only if the end of the first gave the keyboard back to the same button.
TEST_F(Win32Window, EnterRunsTheFocusedButtonAgainAfterAnExercise)
{
    drive([&](Driver &driver) {
        driver.waitForFocus(driver.control("cmdEj1"));
        driver.key(VK_TAB);
        driver.waitForFocus(driver.control("cmdEj2"));
        driver.key(VK_SPACE);
        Box box = driver.nextBox();
        driver.answer(box, "-3");
        driver.answer(driver.nextBox(), "0");
        driver.waitUntilIdle("cmdEj2");
        EXPECT_EQ(driver.panelLines(), Lines{"-3 * -3 = 9"});

        driver.key(VK_RETURN);
        box = driver.nextBox();
        // Tells that Enter pressed "cmdEj2" and not another button, whose prompt would differ.
        EXPECT_EQ(box.seen(), squarePrompt);
        driver.answer(box, "2");
        driver.answer(driver.nextBox(), "0");
        driver.waitUntilIdle("cmdEj2");
        // One line, not two: the second run has cleared "-3 * -3 = 9" before printing its own.
        EXPECT_EQ(driver.panelLines(), Lines{"2 * 2 = 4"});
    });
}

// ---- Quitting ------------------------------------------------------------------

// ---- Languages -------------------------------------------------------------------

// View > Language relabels both windows at once, menus and hints included.
TEST_F(Win32Window, TheLanguageMenuRelabelsBothWindows)
{
    // The language is the whole process's: English again for the next test.
    const struct EnglishAfter {
        // A destructor, not a last statement, so the language is put back even when the test is
        // left early.
        ~EnglishAfter() { tarvelo::SetLanguage("en"); }
    } englishAfter;
    // A copy of the texts of both windows at one moment, taken once in Spanish and once in English
    // and compared after the script is over.
    struct Seen {
        std::string title, prime, quit, viewMenu, languageMenu, traceTitle, back, fileMenu, saveAs;
        bool spanishChecked = false;
    };
    const auto menuText = [](HMENU menu, UINT position) {
        // Room for 63 characters and the terminator; a longer text would be cut. Zeroed first, so
        // a position with no item gives an empty text. The '&' of the access key and the tab
        // before a shortcut stay in the result, and the expected texts below include them.
        wchar_t text[64]{};
        GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
        return Narrow(text);
    };
    // Sends the command that the menu item would send, waits for the main window's title to change
    // and then reads both windows. The language is its place in the menu: 0 for English, 1 for
    // Spanish.
    const auto choose = [&](Driver &driver, int language, std::string_view title) {
        PostMessageW(driver.window(), WM_COMMAND, WPARAM(Form1::firstLanguageId + language), 0);
        driver.waitFor("the title in another language",
                       [&] { return driver.text(driver.window()) == title; });
        Seen seen;
        // Read in one call on the window's thread, so no relabelling can come between two of the
        // texts.
        driver.onWindowThread([&] {
            const HWND trace = form->traceWindow()->hwnd();
            HMENU bar = GetMenu(driver.window());
            // Menus are found by position, since their texts are what changes: View comes first in
            // the main window's bar, File first in the trace window's, and Save as is the fourth
            // item of File. Separators count as positions too, so a new item can move these.
            HMENU view = GetSubMenu(bar, 0);
            // The last item: View > Language.
            const int languageItem = GetMenuItemCount(view) - 1;
            HMENU languages = GetSubMenu(view, languageItem);
            // The values fill Seen in the order its members are declared. Nearly all are strings,
            // so two swapped here would still compile.
            seen = {driver.text(driver.window()),
                    driver.text(driver.control("cmdEj1")),
                    driver.text(driver.control("cmdSalir")),
                    menuText(bar, 0),
                    menuText(view, UINT(languageItem)),
                    driver.text(trace),
                    driver.text(form->traceWindow()->control(TraceWindow::back)),
                    menuText(GetMenu(trace), 0),
                    menuText(GetSubMenu(GetMenu(trace), 0), 3),
                    (GetMenuState(languages, 1, MF_BYPOSITION) & MF_CHECKED) != 0};
        });
        return seen;
    };
    Seen spanish;
    Seen english;
    std::string spanishRunName;
    drive([&](Driver &driver) {
        driver.key(VK_F2);
        // The trace window has to exist before the first choice of language, which reads its
        // title, button and menu.
        driver.waitFor("the loop trace", [&] { return form->traceWindow() != nullptr; });
        spanish = choose(driver, 1, "Tarvelo: While y Do-Loop");
        // A screen reader hears the run named in the language it is shown in.
        driver.click("cmdEj1");
        const Box prompt = driver.nextBox();
        // Read while the prompt is open, because the description is attached to that box's own
        // window. The answer that follows ends the exercise before the language changes again.
        spanishRunName = form->annotations().Description(prompt.hwnd);
        driver.answer(prompt, "7");
        driver.waitUntilIdle("cmdEj1");
        english = choose(driver, 0, "Tarvelo: While and Do-Loop");
    });
    EXPECT_EQ(spanishRunName, "1: Primo");
    EXPECT_EQ(spanish.prime, "1: Primo");
    EXPECT_EQ(spanish.quit, "Salir");
    EXPECT_EQ(spanish.viewMenu, "&Ver");
    EXPECT_EQ(spanish.languageMenu, "&Idioma");
    EXPECT_EQ(spanish.traceTitle, "Tarvelo: Traza del bucle");
    EXPECT_EQ(spanish.back, "A&trás");
    EXPECT_EQ(spanish.fileMenu, "&Archivo");
    // Just the shortcut's end is compared: the key names are translated too, Shift becoming Mayús.
    EXPECT_TRUE(spanish.saveAs.ends_with("\tCtrl+Mayús+S")) << spanish.saveAs;
    EXPECT_TRUE(spanish.spanishChecked);
    EXPECT_EQ(english.prime, "1: Prime");
    EXPECT_EQ(english.viewMenu, "&View");
    EXPECT_EQ(english.back, "&Back");
    EXPECT_EQ(english.fileMenu, "&File");
    EXPECT_EQ(english.saveAs, "Save &as…\tCtrl+Shift+S");
    EXPECT_FALSE(english.spanishChecked);
}

// On a Windows whose UI language is Spanish, the program speaks Spanish from
// the start: ctest runs these again under Wine with a Spanish LANG
// (win32_window_tests_in_spanish), which sets TARVELO_EXPECT_LANGUAGE so
// that they cannot pass by being skipped.
class SpanishWindows : public Win32Window {
protected:
    // Settles the language before the base fixture is set up. With the variable set, another
    // language is a failure; without it, Spanish lets the test run and anything else skips it.
    // Both early exits return before the base SetUp.
    void SetUp() override
    {
        UseUserLanguage();
        const char *expected = std::getenv("TARVELO_EXPECT_LANGUAGE");
        if (expected != nullptr)
            ASSERT_EQ(tarvelo::CurrentLanguage(), expected);
        else if (tarvelo::CurrentLanguage() != "es")
            GTEST_SKIP() << "the UI language here is not Spanish";
        Win32Window::SetUp();
    }
    // GoogleTest calls this even after SetUp failed or skipped, so the base part can run without
    // its own SetUp having run. The language goes back last, once the window is done with.
    void TearDown() override
    {
        Win32Window::TearDown();
        tarvelo::SetLanguage("en");
    }
};

// Follows Spanish through what a student meets in one run: the button captions and whether they
// fit, the prompt, the panel, the code shown and the steps listed.
TEST_F(SpanishWindows, PrimeAndItsTraceSpeakSpanish)
{
    Lines captions;
    Lines seen;
    Lines panel;
    std::string code;
    Lines steps;
    bool captionsFit = true;
    drive([&](Driver &driver) {
        for (const char *name : {"cmdEj1", "cmdEj2", "cmdEj3", "cmdEj4", "cmdEj5", "cmdSalir"}) {
            const HWND button = driver.control(name);
            captions.push_back(driver.text(button));
            driver.onWindowThread([&] {
                RECT room{};
                GetClientRect(button, &room);
                const auto font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
                // GetClientRect puts the left edge at 0, so right is the width in pixels. The
                // result is joined with those before it, so one caption that is too wide fails the
                // check whatever comes after.
                captionsFit = captionsFit
                    && TextSize(button, font, driver.wideText(button).c_str()).cx <= room.right;
            });
        }
        driver.key(VK_F2);
        driver.waitFor("the loop trace to open", [&] {
            return form->traceWindow() && form->traceWindow()->Shown()
                && GetAncestor(driver.focus(), GA_ROOT) == form->traceWindow()->hwnd();
        });
        seen = play(driver, "cmdEj1", {answer("7")});
        panel = driver.panelLines();
        driver.onWindowThread([&] {
            const TraceWindow &trace = *form->traceWindow();
            code = driver.text(trace.control(TraceWindow::code));
            const HWND list = trace.control(TraceWindow::steps);
            for (int i = 0; i < int(SendMessageW(list, LB_GETCOUNT, 0, 0)); ++i) {
                // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra
                // place. The string is then cut to the length actually copied, so no null stays at
                // its end to spoil the comparisons.
                std::wstring item(std::size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1,
                                  L'\0');
                item.resize(std::size_t(SendMessageW(list, LB_GETTEXT, WPARAM(i),
                                                     reinterpret_cast<LPARAM>(item.data()))));
                steps.push_back(Narrow(item));
            }
        });
    });
    EXPECT_EQ(captions,
              (Lines{"1: Primo", "2: Cuadrado", "3: Sumar pares", "4: Tabla de multiplicar",
                     "5: Número de cifras", "Salir"}));
    EXPECT_TRUE(captionsFit);
    EXPECT_EQ(seen, Lines{"prompt: Escribe un número positivo"});
    EXPECT_EQ(panel, Lines{"El número 7 es primo"});
    EXPECT_NE(code.find("dialogue.AskText(\"Escribe un número positivo\");"), std::string::npos)
        << code;
    // The numbers 35 and 40 are lines of the code as the trace shows it; a line added or removed
    // above them in that code changes the expected text.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "Línea 35: Escribe \"El número 7 es primo\""),
              steps.end());
    EXPECT_NE(std::find(steps.begin(), steps.end(), "Línea 40: El ejercicio termina"), steps.end());
}

// Quits with the button. The handle is kept from before, because the form's own is null afterwards
// and could not show that the window was really destroyed.
TEST_F(Win32Window, QuitEndsTheProgram)
{
    HWND window = form->hwnd();
    const int exitCode = drive([](Driver &driver) { driver.click("cmdSalir"); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(form->hwnd(), nullptr);
}

TEST_F(Win32Window, ClosingTheWindowEndsTheProgram)
{
    HWND window = form->hwnd();
    // Takes the path of the window menu's Close instead of the button. The message is posted, not
    // sent, so the script does not wait inside a call to a window that is being destroyed.
    const int exitCode
        = drive([](Driver &driver) { PostMessageW(driver.window(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
