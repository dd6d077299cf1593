// The real Win32 window, prompts and message boxes under Wine, driven from a
// second thread with clicks and keys while the window's own thread runs the
// program's message loop.
#include "form1.h"
#include "form_layout.h"
#include "ui_driver.h"
#include "wide_text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

using namespace tarvelo::win32;
using namespace tarvelo::win32::testing;
using Lines = std::vector<std::string>;

namespace {

// Gives each test a window of its own, so neither panel lines nor a closed window pass from one
// test to the next.
class Win32Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<Form1>(GetModuleHandleW(nullptr));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no script is run
        // against a window that was not created.
        ASSERT_NE(form->hwnd(), nullptr);
    }
    void TearDown() override { form.reset(); }

    // Returns the exit code of the message loop, which the tests of quitting compare with 0.
    int drive(const std::function<void(Driver &)> &script) { return Drive(*form, script); }

    std::unique_ptr<Form1> form;
};

// Names each case after its name field. GoogleTest takes only letters, digits and underscores
// there, and no name twice within a suite.
template<typename Case>
std::string nameOf(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

RECT clientRectOf(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

bool operator==(const RECT &a, const RECT &b)
{
    return EqualRect(&a, &b) != 0;
}

std::ostream &operator<<(std::ostream &out, const RECT &rect)
{
    return out << "(" << rect.left << ", " << rect.top << ") to (" << rect.right << ", "
               << rect.bottom << ")";
}

// ---- The exercises end to end ------------------------------------------------

enum class Do { Answer, Cancel, Close, Dismiss };

// What to do with one box. Only Answer uses the text; the other actions leave it empty.
struct Step {
    Do action;
    std::string text;
};

Step answer(std::string text)
{
    return {Do::Answer, std::move(text)};
}
const Step cancel{Do::Cancel, {}};
const Step closeBox{Do::Close, {}};
const Step dismiss{Do::Dismiss, {}};

// One exercise from the click to the last box. Each step deals with exactly one box, so steps and
// seen must have the same length.
struct Script {
    std::string name;
    std::string button;
    std::vector<Step> steps;
    Lines seen; // each box as it opened: "prompt: ..." or "message: ..."
    Lines panel; // after the exercise; the panel shows "from before" when it starts
};

// Runs the steps against the boxes as they open; what each box showed.
Lines play(Driver &driver, const std::string &button, const std::vector<Step> &steps)
{
    // Collected on the driving thread and handed back, so the caller can compare the whole
    // sequence at once.
    Lines seen;
    driver.click(button);
    for (const Step &step : steps) {
        // The box's text is taken before the action, because the action closes the box.
        const Box box = driver.nextBox();
        seen.push_back(box.seen());
        switch (step.action) {
        case Do::Answer:
            driver.answer(box, step.text);
            break;
        case Do::Cancel:
            driver.cancel(box);
            break;
        case Do::Close:
            driver.close(box);
            break;
        // For message boxes; the other three actions are for prompts.
        case Do::Dismiss:
            driver.dismiss(box);
            break;
        }
    }
    // The last answer only sets the exercise going again. Without this wait the caller could read
    // the panel before the final lines are printed.
    driver.waitUntilIdle(button);
    return seen;
}

class ExerciseScript : public Win32Window, public ::testing::WithParamInterface<Script> {};

TEST_P(ExerciseScript, ShowsTheseBoxesAndLeavesTheseLines)
{
    const Script &script = GetParam();
    // Tells a cleared panel from an untouched one: a script that expects no lines shows that the
    // exercise cleared it, while a 0 given at once to cmdEj4 leaves this line in place.
    form->dialogue().PrintLine("from before");
    Lines seen;
    Lines panel;
    // The script fills variables of the test, which are compared once drive has returned.
    drive([&](Driver &driver) {
        seen = play(driver, script.button, script.steps);
        panel = driver.panelLines();
        // A modal box disables the window that owns it, so the window must take clicks again once
        // the last box has gone.
        EXPECT_TRUE(IsWindowEnabled(driver.window()));
    });
    EXPECT_EQ(seen, script.seen);
    EXPECT_EQ(panel, script.panel);
}

const std::string primePrompt = "prompt: Introduce a positive number";
const std::string squarePrompt = "prompt: Introduce a number (0 to finish)";
const std::string sumPrompt = "prompt: Introduce a natural number (0 to finish)";
const std::string tablePrompt = "prompt: The table for which natural number (0 to finish)?";
// The blank at the end belongs to the prompt's text; without it the comparison fails.
const std::string digitsPrompt = "prompt: Introduce a natural number ";

// A cancelled prompt hands over an empty text, which is why the message of cmdEj1 then starts with
// a blank. Lines printed before a failure stay: 5 * 5 = 25 is still there after 46341 overflows.
// In the even sum 2 and 4 are added and 3 is passed over, giving 6. For cmdEj4, 2.5 brings the
// prompt back with no message and leaves no lines.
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

// Three exercises in one window, the first two ending in a failure. Each expected panel holds only
// the lines of the exercise just run, so the next click both works and clears what the failed one
// left.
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

// ---- Quitting ------------------------------------------------------------------

TEST_F(Win32Window, QuitEndsTheProgram)
{
    // Kept beforehand, because the form gives up its handle when the window is destroyed and
    // IsWindow needs the old one.
    HWND window = form->hwnd();
    const int exitCode = drive([](Driver &driver) { driver.click("cmdSalir"); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(form->hwnd(), nullptr);
}

TEST_F(Win32Window, ClosingTheWindowEndsTheProgram)
{
    HWND window = form->hwnd();
    // Posts the command that the title bar's close box gives. PostMessageW returns at once, so the
    // driving thread does not wait for the window's thread to finish closing.
    const int exitCode
        = drive([](Driver &driver) { PostMessageW(driver.window(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(IsWindow(window));
}

} // namespace

// Has its own main because COM and the common controls must be ready on this thread before the
// first test creates a window.
int main(int argc, char **argv)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The structure carries its own size in its first field, and InitCommonControlsEx needs it
    // filled in.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    ::testing::InitGoogleTest(&argc, argv);
    // Held in a variable so that COM is closed after the last test's window has gone and the
    // result, nonzero if a test failed, still becomes the exit code.
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
