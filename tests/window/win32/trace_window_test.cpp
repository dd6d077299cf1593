// The loop trace window of the Win32 program under Wine: opened with F2 from
// the main window, following a run of "1: Prime" with 9, and read step by
// step with the keyboard, as a student reads it, and through MSAA, as a
// screen reader reads it.
#include "arrangement.h"
#include "boxes.h"
#include "code_edits.h"
#include "controls.h"
#include "font.h"
#include "form1.h"
#include "scripted_dialogue.h"
#include "text_size.h"
#include "trace_text.h"
#include "trace_window.h"
#include "traced_run.h"
#include "translation.h"
#include "ui_driver.h"
#include "wide_text.h"
#include "window_frame.h"
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace tarvelo;
using namespace tarvelo::win32;
using namespace tarvelo::win32::testing;
using Lines = std::vector<std::string>;

namespace {

// What the trace window shows, read on its own thread.
struct TraceView {
    std::string heading;
    std::string state;
    Lines steps;
    int chosen = -1; // the step shown
    std::string current;
    std::string variables;
    Lines marked; // the code's lines that carry the mark
    std::string selectedCode;
    std::string loop;
    Lines columns;
    std::vector<Lines> rows;
    int selectedRow = -1;
};

TraceView viewOf(const Driver &driver, const TraceWindow &window)
{
    TraceView view;
    view.heading = driver.text(window.control(TraceWindow::heading));
    view.state = driver.text(window.control(TraceWindow::state));
    HWND list = window.control(TraceWindow::steps);
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring item(std::size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
        item.resize(std::size_t(
            SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item.data()))));
        view.steps.push_back(Narrow(item));
    }
    view.chosen = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
    view.current = driver.text(window.control(TraceWindow::currentStep));
    view.variables = driver.text(window.control(TraceWindow::variables));

    HWND code = window.control(TraceWindow::code);
    const std::string source = driver.text(code);
    for (const std::string &line : LinesOf(source))
        if (line.starts_with("\u25BA"))
            view.marked.push_back(line);
    DWORD from = 0;
    DWORD to = 0;
    SendMessageW(code, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    view.selectedCode = Narrow(Widen(source).substr(from, to - from));

    view.loop = driver.text(window.control(TraceWindow::loops));
    HWND table = window.control(TraceWindow::table);
    for (int c = 0;; ++c) {
        wchar_t name[128]{};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = name;
        column.cchTextMax = int(std::size(name));
        if (!SendMessageW(table, LVM_GETCOLUMNW, WPARAM(c), reinterpret_cast<LPARAM>(&column)))
            break;
        view.columns.push_back(Narrow(name));
    }
    const auto rows = SendMessageW(table, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT r = 0; r < rows; ++r) {
        Lines cells;
        for (std::size_t c = 0; c < view.columns.size(); ++c) {
            wchar_t cell[256]{};
            LVITEMW item{};
            item.iSubItem = int(c);
            item.pszText = cell;
            item.cchTextMax = int(std::size(cell));
            SendMessageW(table, LVM_GETITEMTEXTW, WPARAM(r), reinterpret_cast<LPARAM>(&item));
            cells.push_back(Narrow(cell));
        }
        view.rows.push_back(cells);
    }
    view.selectedRow = int(SendMessageW(table, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    return view;
}

// The steps the core records for the same run, as the list shows them.
Lines coreSteps(Exercise exercise, std::vector<std::string> answers)
{
    LoopTrace trace(*CodeOf(exercise));
    tarvelo::testing::ScriptedDialogue dialogue(std::move(answers));
    RunTraced(exercise, dialogue, trace);
    Lines steps;
    for (const TraceStep &step : trace.Steps())
        steps.push_back(trace_text::Step(step));
    return steps;
}

// MSAA's names of a list's items, as a screen reader reads them.
Lines accessibleItems(HWND control)
{
    Lines names;
    for (long i = 1; i <= AccessibleItemCount(control); ++i)
        names.push_back(Accessible(control, &IAccessible::get_accName, i));
    return names;
}

// The pixels of a window's client area as the screen shows them.
struct Shown {
    SIZE size{};
    std::vector<DWORD> pixels;
    friend bool operator==(const Shown &a, const Shown &b)
    {
        return a.size.cx == b.size.cx && a.size.cy == b.size.cy && a.pixels == b.pixels;
    }
};

Shown shownOnScreen(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT *>(&client), 2);
    Shown shown;
    shown.size = {client.right - client.left, client.bottom - client.top};
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shown.size.cx;
    info.bmiHeader.biHeight = -shown.size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shown.size.cx, shown.size.cy, screen, client.left, client.top, SRCCOPY);
    GdiFlush();
    const auto *first = static_cast<const DWORD *>(bits);
    shown.pixels.assign(first, first + std::size_t(shown.size.cx) * std::size_t(shown.size.cy));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shown;
}

// How many pixels of a control, as the screen shows it, are as dark as the
// text written in it: none where it shows no writing.
std::size_t writingIn(HWND control)
{
    const Shown shown = shownOnScreen(control);
    return std::size_t(std::count_if(shown.pixels.begin(), shown.pixels.end(), [](DWORD pixel) {
        return (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3 < 96;
    }));
}

// Whether the window or a control of it has something left to draw.
bool paintsPending(HWND window)
{
    if (GetUpdateRect(window, nullptr, FALSE))
        return true;
    bool pending = false;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM found) {
            if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE))
                *reinterpret_cast<bool *>(found) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&pending));
    return pending;
}

// What the screen shows of the window once it has drawn what it was asked
// to and the picture no longer changes.
Shown settled(const Driver &driver, HWND window)
{
    Shown last;
    driver.waitFor("the window to draw itself", [&] {
        if (paintsPending(window))
            return false;
        Sleep(150);
        Shown now = shownOnScreen(window);
        const bool same = now == last;
        last = std::move(now);
        return same && !paintsPending(window);
    });
    return last;
}

// The window on the screen is what it draws when all of it is drawn anew:
// nothing of what it showed before is left behind.
void expectDrawnAsNew(const Driver &driver, HWND window)
{
    const Shown before = settled(driver, window);
    driver.onWindowThread([&] {
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    });
    const Shown anew = settled(driver, window);
    ASSERT_EQ(before.size.cx, anew.size.cx);
    ASSERT_EQ(before.size.cy, anew.size.cy);
    // Where the picture differs, as a rectangle of the client area.
    RECT differs{LONG_MAX, LONG_MAX, -1, -1};
    std::size_t count = 0;
    for (LONG y = 0; y < anew.size.cy; ++y)
        for (LONG x = 0; x < anew.size.cx; ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(anew.size.cx) + std::size_t(x);
            if (before.pixels[at] == anew.pixels[at])
                continue;
            ++count;
            differs = {std::min(differs.left, x), std::min(differs.top, y),
                       std::max(differs.right, x + 1), std::max(differs.bottom, y + 1)};
        }
    EXPECT_EQ(count, 0u) << count << " pixels were left from before, within " << differs;
}

class Win32Trace : public Win32Window {
protected:
    // F2 from the main window; once the trace window is up with the keyboard
    // in its list of steps.
    TraceWindow &openTrace(Driver &driver)
    {
        driver.key(VK_F2);
        driver.waitFor("the trace window to open with focus on its steps", [&] {
            TraceWindow *trace = form->traceWindow();
            return trace && trace->Shown() && driver.focus() == trace->control(TraceWindow::steps);
        });
        return *form->traceWindow();
    }

    TraceView view(Driver &driver)
    {
        TraceView seen;
        driver.onWindowThread([&] { seen = viewOf(driver, *form->traceWindow()); });
        return seen;
    }

    // "1: Prime" with 9, traced, to its end.
    void runPrimeOfNine(Driver &driver)
    {
        driver.click("cmdEj1");
        driver.answer(driver.nextBox(), "9");
        driver.waitUntilIdle("cmdEj1");
    }
};

const std::string lastPrimeStep = "Line 40: The exercise ends";
const std::string primeLoopEnds
    = "Line 30, pass 1: 9 % 3 = 0, so n % d != 0 is false: the loop ends";
const std::string primePassBegins
    = "Line 30, pass 1: 9 % 2 = 1, so n % d != 0 is true: pass 1 begins";

TEST_F(Win32Trace, OpensWithF2BesideTheMainWindowAndClosesWithEscape)
{
    // The menu bar that offers it sits above the unchanged client area.
    HMENU bar = GetMenu(form->hwnd());
    ASSERT_NE(bar, nullptr);
    wchar_t text[64]{};
    GetMenuStringW(bar, 0, text, int(std::size(text)), MF_BYPOSITION);
    EXPECT_EQ(Narrow(text), "&View");
    GetMenuStringW(GetSubMenu(bar, 0), 0, text, int(std::size(text)), MF_BYPOSITION);
    EXPECT_EQ(Narrow(text), "&Loop trace\tF2");
    GetMenuStringW(bar, 1, text, int(std::size(text)), MF_BYPOSITION);
    EXPECT_EQ(Narrow(text), "&Help");
    RECT client{};
    GetClientRect(form->hwnd(), &client);
    EXPECT_EQ(client.right, layout::ToPixels(layout::clientArea.width, int(form->dpi())));
    EXPECT_EQ(client.bottom, layout::ToPixels(layout::clientArea.height, int(form->dpi())));

    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        EXPECT_EQ(driver.text(trace.hwnd()), "Tarvelo: Loop trace");
        const TraceView empty = view(driver);
        EXPECT_EQ(empty.heading, "No run traced yet");
        EXPECT_EQ(empty.state, "Run an exercise while this window is open to see its trace.");
        EXPECT_TRUE(empty.steps.empty());

        // Beside the main window, clear of it, on the screen.
        RECT traceFrame = VisibleFrame(trace.hwnd());
        RECT mainFrame = VisibleFrame(form->hwnd());
        RECT overlap{};
        EXPECT_FALSE(IntersectRect(&overlap, &traceFrame, &mainFrame));
        const RECT screen = WorkArea(form->hwnd());
        EXPECT_GE(traceFrame.left, screen.left);
        EXPECT_GE(traceFrame.top, screen.top);
        EXPECT_LE(traceFrame.right, screen.right);
        EXPECT_LE(traceFrame.bottom, screen.bottom);

        // What screen readers are told each control is.
        for (auto [id, name] :
             {std::pair{TraceWindow::steps, "Steps"}, std::pair{TraceWindow::code, "Code"},
              std::pair{TraceWindow::variables, "Variables"},
              std::pair{TraceWindow::table, "Trace table"}, std::pair{TraceWindow::loops, "Loop"},
              std::pair{TraceWindow::passNumber, "Pass number"}})
            EXPECT_EQ(form->annotations().Name(trace.control(id)), name);
        // Where annotations are missing, as in Wine, MSAA names a text after
        // the label before it.
        const std::string codeName
            = Accessible(trace.control(TraceWindow::code), &IAccessible::get_accName);
        EXPECT_TRUE(codeName == "Code" || codeName == "Code (\u25BA marks the line of the step):")
            << codeName;
        // Every label in the dialog font, the code's as well; only the code is monospaced.
        const auto fontOf = [&](TraceWindow::Id id) {
            return SendMessageW(trace.control(id), WM_GETFONT, 0, 0);
        };
        EXPECT_NE(fontOf(TraceWindow::stepsLabel), 0);
        EXPECT_EQ(fontOf(TraceWindow::codeLabel), fontOf(TraceWindow::stepsLabel));
        EXPECT_NE(fontOf(TraceWindow::code), fontOf(TraceWindow::stepsLabel));

        driver.key(VK_ESCAPE);
        driver.waitFor("Escape to hide the trace window", [&] { return !trace.Shown(); });
        driver.waitForFocus(driver.control("cmdEj1"));
        // F2 again brings back the same window.
        EXPECT_EQ(&openTrace(driver), &trace);
    });
}

TEST_F(Win32Trace, FollowsARunOfPrimeWithNineStepByStep)
{
    drive([&](Driver &driver) {
        openTrace(driver);
        driver.click("cmdEj1");
        const Box prompt = driver.nextBox();
        // While the prompt waits, everything up to it.
        const TraceView waiting = view(driver);
        EXPECT_EQ(waiting.state, "The exercise waits for your answer.");
        EXPECT_EQ(waiting.steps,
                  Lines({"Line 11: Clears the results panel",
                         "Line 12: Asks \"Introduce a positive number\" and waits "
                         "for the answer"}));
        EXPECT_EQ(waiting.chosen, 1);
        driver.answer(prompt, "9");
        driver.waitUntilIdle("cmdEj1");
        // The exercise itself is unchanged by its trace.
        EXPECT_EQ(driver.panelLines(), Lines({"Number 9 is not a prime", "First divisor: 3"}));

        const TraceView ended = view(driver);
        EXPECT_EQ(ended.heading, "Loop trace of PrimeExercise (prime_exercise.cpp)");
        EXPECT_EQ(ended.state, "The run has ended.");
        EXPECT_EQ(ended.steps, coreSteps(PrimeExercise, {"9"}));
        ASSERT_EQ(ended.steps.size(), 15u);
        EXPECT_EQ(ended.steps[10], primeLoopEnds);
        EXPECT_EQ(ended.chosen, 14);
        EXPECT_EQ(ended.current, "Step 15 of 15. " + lastPrimeStep);
        EXPECT_EQ(ended.variables, "After this step: answer = \"9\", n = 9, d = 3");
        EXPECT_EQ(ended.marked, Lines({"\u25BA 40  }"}));
        EXPECT_EQ(ended.selectedCode, "\u25BA 40  }");

        EXPECT_EQ(ended.loop, "line 30: while (n % d != 0)");
        EXPECT_EQ(ended.columns, Lines({"Pass", "n", "d", "n % d != 0", "Printed"}));
        EXPECT_EQ(
            ended.rows,
            (std::vector<Lines>{{"1", "9", "2", "true", ""}, {"end", "9", "3", "false", ""}}));
    });
}

// The main window, a prompt and the trace window share the work area: with
// the trace open, Square's prompt covers neither window, and none leaves the
// screen. The main window starts in the middle, where the desktop puts it,
// and moves aside for the trace. A trace the user moved where the prompt
// would go keeps the prompt clear of it as well.
TEST_F(Win32Trace, MainWindowPromptAndTraceShareTheScreen)
{
    const RECT screen = WorkArea(form->hwnd());
    const auto expectApart = [&](const std::vector<std::pair<std::string, RECT>> &frames) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const auto &[name, frame] = frames[i];
            EXPECT_TRUE(frame.left >= screen.left && frame.top >= screen.top
                        && frame.right <= screen.right && frame.bottom <= screen.bottom)
                << name << " at " << frame << " is not wholly on the work area " << screen;
            for (std::size_t j = i + 1; j < frames.size(); ++j) {
                RECT overlap{};
                EXPECT_FALSE(IntersectRect(&overlap, &frame, &frames[j].second))
                    << name << " at " << frame << " overlaps " << frames[j].first << " at "
                    << frames[j].second;
            }
        }
    };
    drive([&](Driver &driver) {
        RECT main{};
        driver.onWindowThread([&] {
            ScreenRect centred = ToScreenRect(VisibleFrame(form->hwnd()));
            centred.left = screen.left + (screen.right - screen.left - centred.width) / 2;
            centred.top = screen.top + (screen.bottom - screen.top - centred.height) / 2;
            SetVisibleFrame(form->hwnd(), centred, SWP_NOSIZE);
            main = VisibleFrame(form->hwnd());
        });
        TraceWindow &trace = openTrace(driver);
        // Only moved, not resized.
        const RECT moved = VisibleFrame(form->hwnd());
        EXPECT_EQ(moved.right - moved.left, main.right - main.left);
        EXPECT_EQ(moved.bottom - moved.top, main.bottom - main.top);
        driver.click("cmdEj2");
        Box prompt = driver.nextBox();
        expectApart({{"main window", VisibleFrame(form->hwnd())},
                     {"prompt", VisibleFrame(prompt.hwnd)},
                     {"trace", VisibleFrame(trace.hwnd())}});
        driver.answer(prompt, "0");
        driver.waitUntilIdle("cmdEj2");

        // The main window dragged to the top, the trace to just below it.
        driver.onWindowThread([&] {
            SetVisibleFrame(form->hwnd(), {int(screen.left), int(screen.top), 0, 0}, SWP_NOSIZE);
            const RECT at = VisibleFrame(form->hwnd());
            SetVisibleFrame(trace.hwnd(), {int(at.left), int(at.bottom), 760, 500});
        });
        driver.click("cmdEj2");
        prompt = driver.nextBox();
        expectApart({{"main window", VisibleFrame(form->hwnd())},
                     {"prompt", VisibleFrame(prompt.hwnd)},
                     {"trace", VisibleFrame(trace.hwnd())}});
        driver.answer(prompt, "0");
        driver.waitUntilIdle("cmdEj2");
    });
}

// Windows reads a list box's items through MSAA; Wine 8's MSAA has the list
// box as a window only, without its items.
// As the trace opens beside the main window on a laptop: a message wider
// than the main window is wrapped to fit the window's column, and opens
// below it, clear of the trace.
TEST_F(Win32Trace, AWideMessageKeepsToTheMainWindowsColumnBesideTheTrace)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        RECT main{};
        driver.onWindowThread([&] {
            const RECT screen = WorkArea(form->hwnd());
            SetVisibleFrame(form->hwnd(), {int(screen.left), int(screen.top) + 281, 0, 0},
                            SWP_NOSIZE);
            main = VisibleFrame(form->hwnd());
            SetVisibleFrame(
                trace.hwnd(),
                {int(main.right), int(screen.top) + 26, int(screen.right - main.right), 742});
        });
        driver.click("cmdEj2");
        driver.answer(driver.nextBox(), "46341");
        const Box message = driver.nextBox();
        const RECT box = VisibleFrame(message.hwnd);
        const RECT traceFrame = VisibleFrame(trace.hwnd());
        RECT overlap{};
        EXPECT_FALSE(IntersectRect(&overlap, &box, &traceFrame))
            << "message at " << box << " overlaps the trace at " << traceFrame;
        EXPECT_FALSE(IntersectRect(&overlap, &box, &main))
            << "message at " << box << " overlaps the main window at " << main;
        // The text as it was, wrapped by its control, every line of it in sight.
        EXPECT_EQ(message.text,
                  "The result of 46341 * 46341 is beyond the range of whole "
                  "numbers from -2147483648 to 2147483647.");
        driver.onWindowThread([&] {
            HWND text = GetDlgItem(message.hwnd, 0xFFFF);
            RECT shown{};
            GetClientRect(text, &shown);
            const std::wstring wide = Widen(message.text);
            RECT needed{0, 0, shown.right, 0};
            DrawTextW(
                WindowDC(text, reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0))).get(),
                wide.c_str(), int(wide.size()), &needed,
                DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
            EXPECT_LE(needed.bottom, shown.bottom) << "the message's lines are cut off";
            EXPECT_LE(needed.right, shown.right) << "the message's lines are cut off";
        });
        driver.dismiss(message);
        driver.waitUntilIdle("cmdEj2");
    });
}

TEST_F(Win32Trace, StepsAreReadAsTheItemsOfAList)
{
    Lines steps;
    Lines items;
    drive([&](Driver &driver) {
        openTrace(driver);
        runPrimeOfNine(driver);
        steps = view(driver).steps;
        items = accessibleItems(form->traceWindow()->control(TraceWindow::steps));
    });
    ASSERT_EQ(steps.size(), 15u);
    if (items.empty())
        GTEST_SKIP() << "no list box items through MSAA here (Wine 8)";
    EXPECT_EQ(items, steps);
}

TEST_F(Win32Trace, MovesThroughTheStepsWithTheKeyboardAndTheMarkFollows)
{
    drive([&](Driver &driver) {
        openTrace(driver);
        runPrimeOfNine(driver);
        TraceWindow &trace = openTrace(driver); // F2 again: back in its list

        driver.keyWith(VK_MENU, VK_LEFT, true);
        driver.waitFor("Alt+Left to go one step back", [&] { return view(driver).chosen == 13; });
        TraceView seen = view(driver);
        EXPECT_EQ(seen.current, "Step 14 of 15. Line 38: Prints \"First divisor: 3\"");
        EXPECT_EQ(seen.marked.size(), 1u);
        EXPECT_TRUE(seen.marked.front().starts_with("\u25BA 38  ")) << seen.marked.front();
        driver.keyWith(VK_MENU, VK_RIGHT, true);
        driver.waitFor("Alt+Right to go one step on", [&] { return view(driver).chosen == 14; });

        // The list's own keys: Home, then the end of the loop.
        driver.key(VK_HOME, false, true);
        driver.waitFor("Home to show the first step", [&] { return view(driver).chosen == 0; });
        driver.keyWith(VK_MENU, 'L');
        driver.waitFor("End of loop", [&] { return view(driver).chosen == 10; });
        seen = view(driver);
        EXPECT_EQ(seen.current, "Step 11 of 15. " + primeLoopEnds);
        EXPECT_EQ(seen.selectedRow, 1); // the "end" row of the table
        driver.keyWith(VK_MENU, 'S'); // start of that pass
        driver.waitFor("Start of pass", [&] { return view(driver).chosen == 8; });

        // Go to pass: its field by its access key, Enter, and back in the list.
        driver.keyWith(VK_MENU, 'P');
        driver.waitForFocus(trace.control(TraceWindow::passNumber));
        driver.type(L"7");
        driver.key(VK_RETURN);
        driver.waitFor("the state to say there is no pass 7",
                       [&] { return view(driver).state == "This run has no pass 7."; });
        driver.key(VK_BACK);
        driver.type(L"1");
        driver.waitFor("1 typed in the pass number",
                       [&] { return driver.text(trace.control(TraceWindow::passNumber)) == "1"; });
        driver.click(trace.control(TraceWindow::back)); // from step 9 to 8
        driver.waitFor("Back", [&] { return view(driver).chosen == 7; });
        driver.keyWith(VK_MENU, 'P');
        driver.waitForFocus(trace.control(TraceWindow::passNumber));
        driver.key(VK_RETURN);
        driver.waitForFocus(trace.control(TraceWindow::steps));
        seen = view(driver);
        EXPECT_EQ(seen.state, "The run has ended."); // no longer the missing pass
        EXPECT_EQ(seen.current, "Step 9 of 15. " + primePassBegins);
        EXPECT_EQ(seen.variables, "After this step: answer = \"9\", n = 9, d = 2");
        EXPECT_EQ(seen.marked, Lines({"\u25BA 30      while (n % d != 0) {"}));
        EXPECT_EQ(seen.selectedRow, 0);

        // A row of the table, chosen with the keyboard, goes to its pass.
        driver.keyWith(VK_MENU, 'O');
        driver.waitForFocus(trace.control(TraceWindow::loops));
        driver.key(VK_TAB);
        driver.waitForFocus(trace.control(TraceWindow::table));
        driver.key(VK_END, false, true);
        driver.key(VK_RETURN);
        driver.waitFor("Enter on the table's end row", [&] { return view(driver).chosen == 10; });
        EXPECT_EQ(view(driver).selectedRow, 1);
    });
}

TEST_F(Win32Trace, CanBeReadWhileAPromptWaits)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        driver.click("cmdEj2");
        driver.answer(driver.nextBox(), "12");
        const Box second = driver.nextBox();
        TraceView seen = view(driver);
        EXPECT_EQ(seen.state, "The exercise waits for your answer.");
        const int waitingAt = seen.chosen;
        EXPECT_EQ(seen.steps.back(), seen.steps[std::size_t(waitingAt)]);
        EXPECT_TRUE(seen.steps.back().ends_with(
            "Asks \"Introduce a number (0 to finish)\" and waits for the answer"))
            << seen.steps.back();

        // The student turns to the trace, as a click on it would, and steps
        // back with the keyboard while the prompt stays open.
        driver.onWindowThread([&] { SetActiveWindow(trace.hwnd()); });
        driver.waitForFocus(trace.control(TraceWindow::steps));
        driver.keyWith(VK_MENU, VK_LEFT, true);
        driver.waitFor("Alt+Left while the prompt waits",
                       [&] { return view(driver).chosen == waitingAt - 1; });
        EXPECT_TRUE(IsWindow(second.hwnd));

        driver.answer(second, "0");
        driver.waitFor("the exercise to end", [&] {
            return driver.openBoxes().empty() && IsWindowEnabled(driver.window());
        });
        EXPECT_EQ(driver.panelLines(), Lines({"12 * 12 = 144"}));
        EXPECT_EQ(view(driver).state, "The run has ended.");
    });
}

// Every visible control inside the client area and clear of the others, so
// that nothing the trace shows is cut off or covered. Where the window
// scrolls (the column beside the code with the text grown), a control need
// only be within what scrolls into the window.
void expectLaidOut(HWND window, bool editing = false)
{
    RECT client{};
    GetClientRect(window, &client);
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_ALL;
    const bool scrolls = (GetWindowLongPtrW(window, GWL_STYLE) & WS_VSCROLL)
        && GetScrollInfo(window, SB_VERT, &scroll) && scroll.nMax >= int(scroll.nPage);
    const LONG highest = scrolls ? -scroll.nPos : 0;
    const LONG lowest
        = client.bottom + (scrolls ? scroll.nMax + 1 - int(scroll.nPage) - scroll.nPos : 0);
    std::vector<std::pair<int, RECT>> shown;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT *>(&rect), 2);
        const int id = GetDlgCtrlID(child);
        EXPECT_TRUE(rect.left >= 0 && rect.top >= highest && rect.right <= client.right
                    && rect.bottom <= lowest && rect.right > rect.left && rect.bottom > rect.top)
            << "control " << id << " is not wholly in the window: " << rect;
        for (const auto &[other, otherRect] : shown) {
            RECT overlap{};
            EXPECT_FALSE(IntersectRect(&overlap, &rect, &otherRect))
                << "controls " << other << " and " << id << " overlap";
        }
        shown.emplace_back(id, rect);
    }
    // All of the watched trace's but the two labels that only name a
    // control, and the code's line numbers but while it is edited.
    int watched = 0;
    for (int id = TraceGeometry::heading; id < TraceGeometry::heading + TraceGeometry::count; ++id)
        watched += TraceGeometry::Shown(TraceGeometry::Id(id), false) ? 1 : 0;
    EXPECT_EQ(shown.size(), std::size_t(watched - 2 - (editing ? 0 : 1)));
}

// Edit code, a change typed into the code, the run that follows it, code
// that cannot run, and Restore, through the window as a student uses it.
TEST_F(Win32Trace, EditsRunsAndRestoresTheCode)
{
    const std::wstring original = Widen(CodeEdits::OriginalText(PrimeExercise));
    const auto crLf = [](std::wstring text) {
        for (std::size_t at = text.find(L'\n'); at != std::wstring::npos;
             at = text.find(L'\n', at + 2))
            text.insert(at, 1, L'\r');
        return text;
    };
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        HWND edit = trace.control(TraceWindow::code);
        HWND toggle = trace.control(TraceWindow::editCode);
        EXPECT_FALSE(IsWindowEnabled(toggle)); // nothing to edit before a run
        runPrimeOfNine(driver);
        openTrace(driver); // F2 again: back in its list
        const Lines before = driver.panelLines();
        EXPECT_TRUE(Accessible(toggle, &IAccessible::get_accName).find("Edit")
                    != std::string::npos);
        HWND restore = trace.control(TraceWindow::restore);
        EXPECT_TRUE(Accessible(restore, &IAccessible::get_accName).find("Restore")
                    != std::string::npos);
        // Restore is enabled while the code differs from the original.
        EXPECT_FALSE(IsWindowEnabled(restore)); // nothing changed yet

        // Tab from the table reaches Edit code, Run and the code; Restore
        // once there is a change to bring back (below).
        driver.keyWith(VK_MENU, 'O');
        driver.waitForFocus(trace.control(TraceWindow::loops));
        driver.key(VK_TAB);
        driver.waitForFocus(trace.control(TraceWindow::table));
        driver.key(VK_TAB);
        driver.waitForFocus(toggle);
        driver.key(VK_TAB);
        driver.waitForFocus(trace.control(TraceWindow::run));
        EXPECT_EQ(Accessible(trace.control(TraceWindow::run), &IAccessible::get_accName), "Run");
        driver.key(VK_TAB);
        driver.waitForFocus(edit);

        // Edit code: the source alone, editable, its line numbers beside it.
        driver.keyWith(VK_MENU, 'E');
        driver.waitFor("Edit code to make the code editable",
                       [&] { return !(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY); });
        EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(driver.wideText(edit), crLf(original));
        EXPECT_TRUE(IsWindowVisible(trace.control(TraceWindow::codeLines)));
        driver.onWindowThread([&] { expectLaidOut(trace.hwnd(), true); });

        // Typed over the text of the prime's line, as a student types.
        const auto select = [&](std::wstring_view what, std::size_t from, std::size_t length) {
            driver.onWindowThread([&] {
                const std::wstring text = TextOf(edit);
                const std::size_t at = text.find(what);
                ASSERT_NE(at, std::wstring::npos);
                SendMessageW(edit, EM_SETSEL, at + from, LPARAM(at + from + length));
            });
        };
        driver.keyWith(VK_MENU, 'D');
        driver.waitForFocus(edit);
        select(L" is a prime\"", 0, 11);
        driver.type(L" is prime, changed");
        // Enter makes a line, indented as the line it breaks, rather than
        // press a button; Ctrl+Z takes it back.
        driver.key(VK_RETURN);
        driver.waitFor("Enter to make a new line", [&] {
            return driver.wideText(edit).find(L"changed\r\n        \");") != std::wstring::npos;
        });
        EXPECT_TRUE(trace.Shown());
        driver.keyWith(VK_CONTROL, 'Z');
        driver.waitFor("the change to reach the browser", [&] {
            return trace.browser().Session().Changed(PrimeExercise)
                && trace.browser().CodeText().find("\" is prime, changed\");") != std::string::npos;
        });
        // Checked as the typing pauses, then drawn.
        driver.waitFor("Restore to be enabled", [&] { return IsWindowEnabled(restore) != FALSE; });
        // Now Tab from Edit code reaches Restore, then Run and the code.
        driver.onWindowThread([&] { SetFocus(toggle); });
        driver.waitForFocus(toggle);
        driver.key(VK_TAB);
        driver.waitForFocus(restore);
        driver.key(VK_TAB);
        driver.waitForFocus(trace.control(TraceWindow::run));
        driver.key(VK_TAB);
        driver.waitForFocus(edit);

        // The button runs it as changed; the prompt says so to a screen reader.
        driver.click("cmdEj1");
        const Box prompt = driver.nextBox();
        EXPECT_EQ(form->annotations().Description(prompt.hwnd), "1: Prime (changed)");
        driver.answer(prompt, "7");
        driver.waitUntilIdle("cmdEj1");
        EXPECT_EQ(driver.panelLines(), Lines({"Number 7 is prime, changed"}));
        TraceView seen = view(driver);
        EXPECT_EQ(seen.heading, "Loop trace of PrimeExercise (changed) (prime_exercise.cpp)");
        EXPECT_EQ(seen.steps.back(), lastPrimeStep);
        EXPECT_TRUE(seen.marked.empty()); // the mark stands beside the text
        EXPECT_EQ(driver.wideText(edit).find(L"\u25BA"), std::wstring::npos);

        // A ')' taken out of the loop's line: the state says so once the
        // typing pauses, and the button shows one message, no prompt, and
        // keeps the panel.
        const Lines changedRun = driver.panelLines();
        driver.onWindowThread([&] { SetFocus(edit); });
        select(L"!= 0) {", 4, 1);
        driver.key(VK_DELETE, false, true);
        const std::string missing = "Line 30: a ')' is missing before '{'.";
        driver.waitFor("the state line to say what is wrong",
                       [&] { return view(driver).state == missing; });
        driver.click("cmdEj1");
        const Box message = driver.nextBox();
        EXPECT_EQ(message.seen(), "message: " + missing);
        driver.dismiss(message);
        driver.waitUntilIdle("cmdEj1");
        EXPECT_EQ(driver.panelLines(), changedRun);
        EXPECT_EQ(trace.browser().MarkedLine(), 30);

        // Also with Edit code off, the change can be restored.
        driver.click(toggle);
        driver.waitFor("Edit code off",
                       [&] { return GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY; });
        EXPECT_TRUE(IsWindowEnabled(restore));
        driver.click(toggle);
        driver.waitFor("Edit code on again",
                       [&] { return !(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY); });

        // Restore: the exercise as written, here and on the button.
        driver.click(restore);
        driver.waitFor("Restore to bring the original back",
                       [&] { return driver.wideText(edit) == crLf(original); });
        EXPECT_FALSE(trace.browser().Session().Changed(PrimeExercise));
        EXPECT_FALSE(IsWindowEnabled(restore)); // nothing to bring back
        EXPECT_NE(view(driver).state, missing);
        // The code view's own select-all and copy keep the student's code.
        driver.keyWith(VK_MENU, 'D');
        driver.waitForFocus(edit);
        // Again while the clipboard is not the code: the copy fails while
        // this thread has the clipboard open to read it.
        driver.waitFor("Ctrl+A and Ctrl+C to copy the code", [&] {
            driver.keyWith(VK_CONTROL, 'A');
            driver.keyWith(VK_CONTROL, 'C');
            Sleep(200);
            return clipboardText() == Narrow(crLf(original));
        });
        driver.click(toggle);
        driver.waitFor("Edit code off to show the code again",
                       [&] { return GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY; });
        // The last run was of the changed code: none of its steps beside the
        // code restored, until it runs again.
        EXPECT_TRUE(view(driver).marked.empty());
        EXPECT_TRUE(view(driver).steps.empty());
        EXPECT_EQ(view(driver).state,
                  "The code has changed since its last run: press Run (F5) to trace it again.");
        EXPECT_FALSE(IsWindowVisible(trace.control(TraceWindow::codeLines)));
        driver.onWindowThread([&] { expectLaidOut(trace.hwnd()); });
        driver.click("cmdEj1");
        driver.answer(driver.nextBox(), "9");
        driver.waitUntilIdle("cmdEj1");
        EXPECT_EQ(driver.panelLines(), before);
        EXPECT_EQ(view(driver).heading, "Loop trace of PrimeExercise (prime_exercise.cpp)");
    });
}

// A loop that never ends, made so in the code: the run stops with a message
// naming the loop's line, in seconds, and the window answers again.
TEST_F(Win32Trace, StopsALoopThatNeverEnds)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        runPrimeOfNine(driver);
        HWND edit = trace.control(TraceWindow::code);
        driver.click(trace.control(TraceWindow::editCode));
        driver.waitFor("the code to be editable",
                       [&] { return !(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY); });
        driver.onWindowThread([&] {
            const std::wstring text = TextOf(edit);
            const std::size_t at = text.find(L"d = d + 1;");
            ASSERT_NE(at, std::wstring::npos);
            SetFocus(edit);
            SendMessageW(edit, EM_SETSEL, at, LPARAM(at + 10));
        });
        driver.type(L"d = d;");
        driver.waitFor("the change to reach the browser", [&] {
            return trace.browser().CodeText().find("{\n        d = d;\n    }") != std::string::npos;
        });

        const auto start = std::chrono::steady_clock::now();
        driver.click("cmdEj1");
        driver.answer(driver.nextBox(), "9");
        driver.waitFor(
            "the run to be stopped", [&] { return driver.openBoxes().size() == 1; }, 60s);
        const auto took = std::chrono::steady_clock::now() - start;
        const Box message = driver.nextBox();
        EXPECT_LT(took, 10s);
        EXPECT_TRUE(message.text.starts_with("Line 30: the loop ran ")) << message.text;
        EXPECT_TRUE(message.text.ends_with(" passes without ending, so the run was stopped."))
            << message.text;
        driver.dismiss(message);
        driver.waitUntilIdle("cmdEj1");
        // The window paints and the next click works.
        driver.waitFor("the trace window to repaint", [&] {
            return !GetUpdateRect(trace.hwnd(), nullptr, FALSE)
                && !GetUpdateRect(form->hwnd(), nullptr, FALSE);
        });
        driver.click("cmdEj2");
        driver.answer(driver.nextBox(), "0");
        driver.waitUntilIdle("cmdEj2");
        std::cout << "[          ] the loop was stopped after "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n";
    });
}

TEST_F(Win32Trace, LaysItselfOutAgainForANewDpiAndKeepsTheStepShown)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        runPrimeOfNine(driver);
        HWND window = trace.hwnd();
        driver.onWindowThread([&] {
            expectLaidOut(window);
            trace.ShowStep(10);
        });
        const LONG rowHeight
            = LONG(SendMessageW(trace.control(TraceWindow::steps), LB_GETITEMHEIGHT, 0, 0));

        // Moved to a monitor of twice the DPI, where Windows suggests a
        // frame of twice the size.
        RECT suggested{};
        GetWindowRect(window, &suggested);
        suggested.right = suggested.left + 2 * (suggested.right - suggested.left);
        suggested.bottom = suggested.top + 2 * (suggested.bottom - suggested.top);
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(192, 192),
                     reinterpret_cast<LPARAM>(&suggested));
        driver.onWindowThread([&] { expectLaidOut(window); });
        EXPECT_GE(SendMessageW(trace.control(TraceWindow::steps), LB_GETITEMHEIGHT, 0, 0),
                  2 * rowHeight - 1);
        const TraceView seen = view(driver);
        EXPECT_EQ(seen.chosen, 10);
        EXPECT_EQ(seen.current, "Step 11 of 15. " + primeLoopEnds);
        EXPECT_EQ(seen.rows.size(), 2u);
    });
}

// A laptop's 1366 x 768 screen with the main window in the middle, where the
// desktop puts it: the trace window opens as Show places it there, and its
// table shows at least 8 passes, each one line high.
TEST_F(Win32Trace, TableShowsEightPassesOnALaptopScreen)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        runPrimeOfNine(driver);
        HWND table = trace.control(TraceWindow::table);
        ScreenRect frame;
        driver.onWindowThread([&] {
            const ScreenRect screen{0, 0, 1366, 768};
            ScreenRect main = ToScreenRect(VisibleFrame(form->hwnd()));
            main.left = (screen.width - main.width) / 2;
            main.top = (screen.height - main.height) / 2;
            frame = trace.FirstFrame(main, screen).beside;
            SetVisibleFrame(trace.hwnd(), frame);
            frame = ToScreenRect(VisibleFrame(trace.hwnd()));
            EXPECT_LE(frame.bottom(), screen.bottom());
            EXPECT_LE(frame.right(), screen.right());
        });
        EXPECT_LE(frame.height, 768);
        const LRESULT rows = SendMessageW(table, LVM_GETCOUNTPERPAGE, 0, 0);
        EXPECT_GE(rows, 8) << "frame " << frame.width << " x " << frame.height;
        RECT row{};
        row.left = LVIR_BOUNDS;
        ASSERT_TRUE(SendMessageW(table, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
        TEXTMETRICW metrics{};
        driver.onWindowThread([&] {
            metrics
                = MetricsOf(table, reinterpret_cast<HFONT>(SendMessageW(table, WM_GETFONT, 0, 0)));
        });
        EXPECT_LT(row.bottom - row.top, 2 * metrics.tmHeight);
        // Its columns fit: no scroll bar takes a row's room.
        EXPECT_FALSE(GetWindowLongPtrW(table, GWL_STYLE) & WS_HSCROLL);
        // Still nothing cut off or covered.
        driver.onWindowThread([&] { expectLaidOut(trace.hwnd()); });
    });
}

// What a student types first: a for loop that sums, typed into File > New
// and run. Its table, as the window shows it and as Copy gives it, holds what
// the run really did.
TEST_F(Win32Trace, ASummingLoopTypedAndRunReadsItsTrueTable)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        HWND edit = trace.control(TraceWindow::code);
        driver.keyWith(VK_CONTROL, 'N');
        driver.waitForFocus(edit);
        driver.keyWith(VK_CONTROL, 'A');
        driver.key(VK_DELETE, false, true);
        // Each line as written at its start, then Enter: the editor indents.
        const std::vector<std::wstring> lines{
            L"void MyLoop(Dialogue &dialogue)",
            L"{",
            L"Integer sum = 0;",
            L"for (Integer i = 1; i <= 4; i++) {",
            L"sum += i;",
            L"}",
            L"dialogue.PrintLine(\"Sum: \" + NumberText(sum));",
            L"}",
        };
        for (std::size_t i = 0; i < lines.size(); ++i) {
            driver.type(lines[i]);
            if (i + 1 < lines.size())
                driver.key(VK_RETURN);
        }
        driver.waitFor("the loop typed",
                       [&] { return driver.wideText(edit).ends_with(L"NumberText(sum));\r\n}"); });
        driver.key(VK_F5);
        driver.waitFor("the run to print its sum",
                       [&] { return driver.panelLines() == Lines{"Sum: 10"}; });
        driver.waitFor("the run to end",
                       [&] { return view(driver).state == "The run has ended."; });
        const TraceView seen = view(driver);
        EXPECT_EQ(seen.columns, (Lines{"Pass", "sum", "i", "i <= 4", "Printed"}));
        EXPECT_EQ(seen.rows,
                  (std::vector<Lines>{{"1", "0", "1", "true", ""},
                                      {"2", "1", "2", "true", ""},
                                      {"3", "3", "3", "true", ""},
                                      {"4", "6", "4", "true", ""},
                                      {"end", "10", "5", "false", ""}}));
        driver.click(trace.control(TraceWindow::copy));
        driver.waitFor("the trace on the clipboard",
                       [&] { return clipboardText().starts_with("Loop trace of MyLoop"); });
        const std::string copied = clipboardText();
        EXPECT_NE(copied.find("Pass\tsum\ti\ti <= 4\tPrinted\r\n1\t0\t1\ttrue\t\r\n"
                              "2\t1\t2\ttrue\t\r\n3\t3\t3\ttrue\t\r\n4\t6\t4\ttrue\t\r\n"
                              "end\t10\t5\tfalse\t\r\n"),
                  std::string::npos)
            << copied;
        EXPECT_NE(copied.find("pass 2: sum + i = 1 + 2 = 3, so sum becomes 3"), std::string::npos)
            << copied;
    });
}

TEST_F(Win32Trace, CopiesThePlainTextTrace)
{
    drive([&](Driver &driver) {
        openTrace(driver);
        runPrimeOfNine(driver);
        // While another program keeps the clipboard, Copy says so.
        ASSERT_TRUE(OpenClipboard(nullptr));
        driver.click(form->traceWindow()->control(TraceWindow::copy));
        driver.waitFor("Copy to say the clipboard is busy", [&] {
            return view(driver).state
                == "The clipboard is in use by another program; try Copy again.";
        });
        CloseClipboard();

        driver.click(form->traceWindow()->control(TraceWindow::copy));
        driver.waitFor("the trace on the clipboard",
                       [&] { return clipboardText().starts_with("Loop trace of PrimeExercise"); });
        const std::string copied = clipboardText();
        EXPECT_NE(copied.find("Steps\r\nLine 11: Clears the results panel\r\n"), std::string::npos)
            << copied;
        EXPECT_NE(copied.find("\r\nTrace table of while (n % d != 0), line 30\r\n"
                              "Pass\tn\td\tn % d != 0\tPrinted\r\n"
                              "1\t9\t2\ttrue\t\r\n"
                              "end\t9\t3\tfalse\t\r\n"),
                  std::string::npos)
            << copied;
    });
}

// What grows with the text, and where the two windows are, read on the
// window's thread.
struct TextSizes {
    LONG code = 0;
    LONG steps = 0;
    LONG table = 0;
    LONG panel = 0;
    SIZE mainClient{};
    RECT main{};
    RECT trace{};
};

TextSizes textSizesOf(const Form1 &form)
{
    const TraceWindow &trace = *form.traceWindow();
    TextSizes sizes;
    sizes.code = fontHeight(trace.control(TraceWindow::code));
    sizes.steps = fontHeight(trace.control(TraceWindow::steps));
    sizes.table = fontHeight(trace.control(TraceWindow::table));
    sizes.panel = fontHeight(form.control("pctRes"));
    sizes.mainClient = clientSize(form.hwnd());
    sizes.main = VisibleFrame(form.hwnd());
    sizes.trace = VisibleFrame(trace.hwnd());
    return sizes;
}

// Both windows wholly on `screen`.
void expectOnScreen(const TextSizes &sizes, const RECT &screen)
{
    for (const RECT &frame : {sizes.main, sizes.trace}) {
        RECT inside{};
        IntersectRect(&inside, &frame, &screen);
        EXPECT_EQ(inside, frame) << "not on the screen";
    }
}

// Both windows wholly on `screen` and clear of each other.
void expectSharing(const TextSizes &sizes, const RECT &screen)
{
    expectOnScreen(sizes, screen);
    RECT overlap{};
    EXPECT_FALSE(IntersectRect(&overlap, &sizes.main, &sizes.trace))
        << "main " << sizes.main << ", trace " << sizes.trace;
}

TEST_F(Win32Trace, OffersTheTextSizesInBothViewMenus)
{
    const auto items = [](HMENU menu) {
        Lines texts;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[64]{};
            GetMenuStringW(menu, UINT(i), text, int(std::size(text)), MF_BYPOSITION);
            texts.push_back(Narrow(text));
        }
        return texts;
    };
    const Lines sizes{"&Bigger text\tCtrl++", "&Smaller text\tCtrl+-", "&Normal size\tCtrl+0"};
    Lines mainView{"&Loop trace\tF2", ""};
    mainView.insert(mainView.end(), sizes.begin(), sizes.end());
    mainView.insert(mainView.end(), {"", "L&anguage"});
    EXPECT_EQ(items(GetSubMenu(GetMenu(form->hwnd()), 0)), mainView);
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        HMENU bar = GetMenu(trace.hwnd());
        EXPECT_EQ(items(bar), (Lines{"&File", "&View"}));
        EXPECT_EQ(items(GetSubMenu(bar, 1)), sizes);
    });
}

// Every key of each command, as the keyboard sends it, in either window.
TEST_F(Win32Trace, TextSizeKeysInBothWindows)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        const auto waitForStep = [&](int step, const std::string &what) {
            driver.waitFor(what + ": text step " + std::to_string(step), [&] {
                int now = -1;
                driver.onWindowThread([&] { now = form->TextStep(); });
                return now == step;
            });
        };
        struct Press {
            std::vector<WORD> modifiers;
            WORD key;
            int step; // from step 2
        };
        const std::vector<Press> presses{
            {{VK_CONTROL}, VK_OEM_PLUS, 3}, {{VK_CONTROL, VK_SHIFT}, VK_OEM_PLUS, 3},
            {{VK_CONTROL}, VK_ADD, 3},      {{VK_CONTROL}, VK_OEM_MINUS, 1},
            {{VK_CONTROL}, VK_SUBTRACT, 1}, {{VK_CONTROL}, '0', 0},
            {{VK_CONTROL}, VK_NUMPAD0, 0},
        };
        // The main window's keys after a run, then the trace's, reached with F2.
        runPrimeOfNine(driver);
        for (HWND where : {driver.control("cmdEj1"), trace.control(TraceWindow::steps)}) {
            if (where == trace.control(TraceWindow::steps))
                driver.key(VK_F2);
            driver.waitForFocus(where);
            for (const Press &press : presses) {
                const std::string what = "key " + std::to_string(press.key) + " in "
                    + std::to_string(GetDlgCtrlID(where));
                driver.keyWith(VK_CONTROL, '0');
                waitForStep(0, what);
                driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
                driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
                waitForStep(2, what);
                driver.keyWith(press.modifiers, press.key);
                waitForStep(press.step, what);
            }
            EXPECT_EQ(driver.focus(), where);
        }
        driver.keyWith(VK_CONTROL, '0');
        waitForStep(0, "the end");
    });
}

// On a projector's laptop, 1366 x 768: three times Bigger text from the main
// window makes the trace's code, steps and table and the results panel about
// 1.728 times as large, with both windows on the screen side by side; the
// keyboard stays where it was. Normal size brings back the first sizes,
// Smaller text stops there and Bigger text at four times the normal size,
// from either window. There the windows' least sizes no longer fit side by
// side: both stay on the screen, the trace over the main window.
TEST_F(Win32Trace, TextGrowsInBothWindowsWithinALaptopScreen)
{
    const RECT screen{0, 0, 1366, 768};
    form->SetWorkArea(ToScreenRect(screen));
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        runPrimeOfNine(driver);
        const auto sizes = [&] {
            TextSizes seen;
            driver.onWindowThread([&] { seen = textSizesOf(*form); });
            return seen;
        };
        const auto waitForStep = [&](int step) {
            driver.waitFor("text step " + std::to_string(step), [&] {
                int now = -1;
                driver.onWindowThread([&] { now = form->TextStep(); });
                return now == step;
            });
        };
        const TextSizes first = sizes();
        expectSharing(first, screen);
        HWND button = driver.control("cmdEj1");
        ASSERT_EQ(driver.focus(), button);

        for (int i = 0; i < 3; ++i)
            driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
        waitForStep(3);
        const TextSizes bigger = sizes();
        for (auto [name, before, after] : {std::tuple{"code", first.code, bigger.code},
                                           std::tuple{"steps", first.steps, bigger.steps},
                                           std::tuple{"table", first.table, bigger.table},
                                           std::tuple{"panel", first.panel, bigger.panel}})
            EXPECT_NEAR(double(after) / double(before), 1.728, 0.15)
                << name << ": " << before << " to " << after;
        EXPECT_GT(bigger.mainClient.cx, first.mainClient.cx);
        EXPECT_GT(bigger.mainClient.cy, first.mainClient.cy);
        expectSharing(bigger, screen);
        EXPECT_EQ(driver.focus(), button);
        EXPECT_EQ(trace.TextStep(), 3);
        driver.onWindowThread([&] { expectLaidOut(trace.hwnd()); });

        driver.keyWith(VK_CONTROL, '0');
        waitForStep(0);
        const TextSizes normal = sizes();
        EXPECT_EQ(normal.code, first.code);
        EXPECT_EQ(normal.steps, first.steps);
        EXPECT_EQ(normal.table, first.table);
        EXPECT_EQ(normal.panel, first.panel);
        EXPECT_EQ(normal.mainClient.cx, first.mainClient.cx);
        EXPECT_EQ(normal.mainClient.cy, first.mainClient.cy);
        EXPECT_EQ(normal.trace.right - normal.trace.left, first.trace.right - first.trace.left);
        EXPECT_EQ(normal.trace.bottom - normal.trace.top, first.trace.bottom - first.trace.top);
        expectSharing(normal, screen);

        // Smaller at the normal size does nothing: the Bigger after it is the
        // first step up.
        driver.keyWith(VK_CONTROL, VK_OEM_MINUS);
        driver.keyWith(VK_CONTROL, VK_ADD);
        waitForStep(1);
        EXPECT_NEAR(double(sizes().code) / double(first.code), 1.2, 0.1);

        // From the trace window, ten more: the last two change nothing, so
        // one Smaller after them is a step below the largest.
        driver.key(VK_F2);
        driver.waitForFocus(trace.control(TraceWindow::steps));
        for (int i = 0; i < 10; ++i)
            driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
        waitForStep(text_size::largestStep);
        const TextSizes largest = sizes();
        EXPECT_NEAR(double(largest.code) / double(first.code), 4.0, 0.4);
        expectOnScreen(largest, screen);
        EXPECT_EQ(driver.focus(), trace.control(TraceWindow::steps));
        driver.keyWith(VK_CONTROL, VK_SUBTRACT);
        waitForStep(text_size::largestStep - 1);
        expectOnScreen(sizes(), screen);
        driver.onWindowThread([&] { expectLaidOut(trace.hwnd()); });
    });
}

// On an old projector's 1024 x 768 the trace goes below the main window: as
// the text grows the main window leaves it the height it cannot do without,
// up to 1.73 times the text, beyond which the grown controls of both no
// longer fit one above the other; both stay on the screen then.
TEST_F(Win32Trace, TextGrowsWithTheTraceBelowOnAnOldProjector)
{
    const RECT screen{0, 0, 1024, 768};
    form->SetWorkArea(ToScreenRect(screen));
    drive([&](Driver &driver) {
        openTrace(driver);
        runPrimeOfNine(driver);
        const auto growTo = [&](int step) {
            while (true) {
                int now = -1;
                driver.onWindowThread([&] { now = form->TextStep(); });
                if (now == step)
                    break;
                driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
                driver.waitFor("a step bigger", [&] {
                    int after = -1;
                    driver.onWindowThread([&] { after = form->TextStep(); });
                    return after == now + 1;
                });
            }
            TextSizes seen;
            driver.onWindowThread([&] { seen = textSizesOf(*form); });
            return seen;
        };
        const TextSizes bigger = growTo(3);
        expectSharing(bigger, screen);
        EXPECT_GE(bigger.trace.top, bigger.main.bottom);
        const TextSizes largest = growTo(text_size::largestStep);
        expectOnScreen(largest, screen);
    });
}

// Alone in the bottom-right corner of a laptop's screen, the main window
// grows up and to the left with its text, its buttons and margins grown with
// it and its panel taking the room, and keeps room beside it for the trace
// and below it for a prompt.
TEST_F(Win32Trace, MainWindowAloneGrowsWithinTheScreen)
{
    const RECT screen{0, 0, 1366, 768};
    form->SetWorkArea(ToScreenRect(screen));
    drive([&](Driver &driver) {
        HWND panel = driver.control("pctRes");
        RECT before{};
        SIZE panelBefore{};
        SIZE box{};
        driver.onWindowThread([&] {
            ScreenRect corner = ToScreenRect(VisibleFrame(form->hwnd()));
            corner.left = screen.right - corner.width;
            corner.top = screen.bottom - corner.height;
            SetVisibleFrame(form->hwnd(), corner, SWP_NOSIZE);
            before = VisibleFrame(form->hwnd());
            panelBefore = clientSize(panel);
            box = PromptFrameSize(form->hwnd());
        });
        for (int i = 0; i < 3; ++i)
            driver.keyWith(VK_CONTROL, VK_ADD);
        driver.waitFor("three steps bigger", [&] {
            int step = 0;
            driver.onWindowThread([&] { step = form->TextStep(); });
            return step == 3;
        });
        RECT after{};
        SIZE panelAfter{};
        SIZE client{};
        RECT panelPlace{};
        SIZE grownBox{};
        driver.onWindowThread([&] {
            after = VisibleFrame(form->hwnd());
            panelAfter = clientSize(panel);
            client = clientSize(form->hwnd());
            panelPlace = clientRectOf(panel);
            grownBox = PromptFrameSize(form->hwnd(), text_size::Zoom(3));
        });
        RECT inside{};
        IntersectRect(&inside, &after, &screen);
        EXPECT_EQ(inside, after);
        EXPECT_EQ(after.right, screen.right);
        EXPECT_EQ(after.bottom, screen.bottom);
        EXPECT_GT(after.right - after.left, before.right - before.left);
        // As wide as leaves the trace at its narrowest beside it, or as the
        // grown controls need where that is wider.
        const LONG frame = (before.right - before.left) - 460;
        EXPECT_LE(after.right - after.left,
                  std::max(LONG(1366 - TraceBrowser::narrowest),
                           frame + arrangement::ControlsLeast(text_size::Zoom(3)).width));
        EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
        EXPECT_LE(after.bottom - after.top, 768 - 8 - box.cy);
        EXPECT_LE(after.bottom - after.top, 768 - 8 - grownBox.cy);
        // The panel beside the grown buttons, its margins grown with them,
        // takes the rest, and is never narrower than it was.
        const auto grown = [](int pixels) {
            return LONG(pixels * text_size::Zoom(3) + 0.5);
        };
        EXPECT_EQ(panelPlace.left, grown(264));
        EXPECT_EQ(panelPlace.top, grown(8));
        EXPECT_EQ(panelPlace.right, client.cx - grown(11));
        EXPECT_EQ(panelPlace.bottom, client.cy - grown(12));
        EXPECT_GE(panelAfter.cx, panelBefore.cx);
        EXPECT_GT(panelAfter.cy, panelBefore.cy);
        EXPECT_EQ(driver.focus(), driver.control("cmdEj1"));
        EXPECT_EQ(form->traceWindow(), nullptr);
    });
}

// The first text size at which the text is three times as large.
int threeTimesStep()
{
    int step = text_size::normalStep;
    while (text_size::Zoom(step) < 3.0)
        ++step;
    return step;
}

// Ctrl++ until the text is at `step`.
void growTextTo(const Driver &driver, const Form1 &form, int step)
{
    int now = -1;
    driver.onWindowThread([&] { now = form.TextStep(); });
    for (; now < step; ++now)
        driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
    driver.waitFor("text step " + std::to_string(step), [&] {
        int seen = -1;
        driver.onWindowThread([&] { seen = form.TextStep(); });
        return seen == step;
    });
}

// Switches both windows to `code` through View > Language.
void chooseLanguage(const Driver &driver, std::string_view code)
{
    const std::vector<Language> languages = Languages();
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == code) {
            PostMessageW(driver.window(), WM_COMMAND, WPARAM(Form1::firstLanguageId + i), 0);
            driver.waitFor("the windows in " + std::string(code),
                           [&] { return CurrentLanguage() == code; });
            return;
        }
    FAIL() << "no language " << code;
}

struct Screen {
    const char *name;
    RECT work;
    const char *language;
};

std::ostream &operator<<(std::ostream &out, const Screen &screen)
{
    return out << screen.name;
}

class Win32TraceOnAScreen : public Win32Trace, public ::testing::WithParamInterface<Screen> {
protected:
    void TearDown() override
    {
        Win32Trace::TearDown();
        SetLanguage("en");
    }
};

// At three times the text on a laptop's 1366 x 768 and a full HD screen, in
// English and in Spanish, after a traced run of "1: Prime": the code shows
// at least 12 whole lines of 40 characters, the list of steps 4 whole lines,
// seen whole as it has the keyboard, and the main window, the trace and a
// prompt stay on the work area.
TEST_P(Win32TraceOnAScreen, ShowsTheCodeAndTheStepsAtThreeTimesTheText)
{
    const Screen &screen = GetParam();
    form->SetWorkArea(ToScreenRect(screen.work));
    drive([&](Driver &driver) {
        chooseLanguage(driver, screen.language);
        TraceWindow &trace = openTrace(driver);
        runPrimeOfNine(driver);
        growTextTo(driver, *form, threeTimesStep());
        openTrace(driver);
        struct Seen {
            int codeLines = 0, codeCharacters = 0, stepsLines = 0;
            RECT main{}, trace{}, steps{}, client{};
        } seen;
        driver.onWindowThread([&] {
            HWND code = trace.control(TraceWindow::code);
            RECT text{};
            SendMessageW(code, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
            const auto font = reinterpret_cast<HFONT>(SendMessageW(code, WM_GETFONT, 0, 0));
            seen.codeLines = int(text.bottom - text.top) / int(MetricsOf(code, font).tmHeight);
            // Characters of the code's face, which is of fixed pitch.
            const SIZE forty = TextSize(code, font, std::wstring(40, L'0').c_str());
            seen.codeCharacters = int(40 * (text.right - text.left) / forty.cx);
            HWND steps = trace.control(TraceWindow::steps);
            RECT list{};
            GetClientRect(steps, &list);
            seen.stepsLines = int(list.bottom / SendMessageW(steps, LB_GETITEMHEIGHT, 0, 0));
            seen.main = VisibleFrame(form->hwnd());
            seen.trace = VisibleFrame(trace.hwnd());
            seen.steps = clientRectOf(steps);
            GetClientRect(trace.hwnd(), &seen.client);
            expectLaidOut(trace.hwnd());
        });
        std::cout << "[          ] " << screen.name << ": the code " << seen.codeLines
                  << " lines of " << seen.codeCharacters << " characters, the steps "
                  << seen.stepsLines << " lines; main " << seen.main << ", trace " << seen.trace
                  << "\n";
        EXPECT_GE(seen.codeLines, arrangement::codeLines);
        EXPECT_GE(seen.codeCharacters, arrangement::codeColumns);
        EXPECT_GE(seen.stepsLines, arrangement::stepsLines);
        EXPECT_EQ(driver.focus(), trace.control(TraceWindow::steps));
        EXPECT_TRUE(seen.steps.top >= 0 && seen.steps.bottom <= seen.client.bottom)
            << "the steps " << seen.steps << " are not seen whole";
        for (const RECT &frame : {seen.main, seen.trace}) {
            RECT inside{};
            IntersectRect(&inside, &frame, &screen.work);
            EXPECT_EQ(inside, frame) << "not on the work area";
        }

        // The loop's list by its label's access key, scrolled into sight
        // with its label where the column scrolls.
        const std::string_view label = Translate(trace_text::loopLabel);
        const char letter = label[label.find('&') + 1];
        driver.keyWith(VK_MENU, WORD(std::toupper(static_cast<unsigned char>(letter))));
        driver.waitForFocus(trace.control(TraceWindow::loops));
        driver.onWindowThread([&] {
            RECT client{};
            GetClientRect(trace.hwnd(), &client);
            for (TraceWindow::Id id : {TraceWindow::loopLabel, TraceWindow::loops}) {
                const RECT place = clientRectOf(trace.control(id));
                EXPECT_TRUE(place.top >= 0 && place.bottom <= client.bottom)
                    << "control " << id << " at " << place << " is not in sight";
            }
        });

        // A prompt of "2: Square" while the trace is shown, on the work area
        // too.
        driver.click("cmdEj2");
        const Box box = driver.nextBox();
        RECT prompt{};
        driver.onWindowThread([&] { prompt = VisibleFrame(box.hwnd); });
        std::cout << "[          ] " << screen.name << ": prompt " << prompt << "\n";
        RECT inside{};
        IntersectRect(&inside, &prompt, &screen.work);
        EXPECT_EQ(inside, prompt) << "the prompt is not on the work area";
        driver.answer(box, "0");
        driver.waitUntilIdle("cmdEj2");
    });
}

INSTANTIATE_TEST_SUITE_P(Screens, Win32TraceOnAScreen,
                         ::testing::Values(Screen{"laptop", {0, 0, 1366, 768}, "en"},
                                           Screen{"laptop_es", {0, 0, 1366, 768}, "es"},
                                           Screen{"full_hd", {0, 0, 1920, 1080}, "en"},
                                           Screen{"full_hd_es", {0, 0, 1920, 1080}, "es"}),
                         nameOf<Screen>);

// Bigger text grows the buttons and labels of both windows with the text,
// as far as a laptop's screen lets the main window's grow.
TEST_F(Win32Trace, ButtonsAndLabelsGrowWithTheText)
{
    form->SetWorkArea({0, 0, 1366, 768});
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        runPrimeOfNine(driver);
        const std::vector<std::pair<const char *, HWND>> controls{
            {"1: Prime", driver.control("cmdEj1")},
            {"Quit", driver.control("cmdSalir")},
            {"Back", trace.control(TraceWindow::back)},
            {"Edit code", trace.control(TraceWindow::editCode)},
            {"the steps' label", trace.control(TraceWindow::stepsLabel)},
            {"the loop's label", trace.control(TraceWindow::loopLabel)},
            {"the pass number", trace.control(TraceWindow::passNumber)},
            {"the heading", trace.control(TraceWindow::heading)}};
        const auto look = [&] {
            std::vector<std::pair<LONG, SIZE>> seen;
            driver.onWindowThread([&] {
                for (const auto &[name, control] : controls) {
                    RECT place{};
                    GetWindowRect(control, &place);
                    seen.push_back({fontHeight(control),
                                    {place.right - place.left, place.bottom - place.top}});
                }
            });
            return seen;
        };
        const auto normal = look();
        for (int step : {3, threeTimesStep()}) {
            SCOPED_TRACE(step);
            growTextTo(driver, *form, step);
            const auto grown = look();
            const double zoom = text_size::Zoom(step);
            for (std::size_t i = 0; i < controls.size(); ++i) {
                EXPECT_NEAR(double(grown[i].first) / double(normal[i].first), zoom, 0.15 * zoom)
                    << controls[i].first << ": " << normal[i].first << " to " << grown[i].first;
                // The buttons as high as their grown captions.
                EXPECT_GE(grown[i].second.cy, grown[i].first) << controls[i].first;
            }
            // The main window's buttons themselves grown with the text.
            EXPECT_NEAR(double(grown[0].second.cx) / double(normal[0].second.cx), zoom,
                        0.05 * zoom);
            EXPECT_NEAR(double(grown[0].second.cy) / double(normal[0].second.cy), zoom,
                        0.05 * zoom);
        }
        driver.keyWith(VK_CONTROL, '0');
    });
}

// The menus open on the screen: their frames, first opened first.
std::vector<RECT> openMenus(HWND window)
{
    struct Search {
        DWORD thread;
        std::vector<RECT> menus;
    } search{GetWindowThreadProcessId(window, nullptr), {}};
    EnumWindows(
        [](HWND each, LPARAM found) {
            auto &s = *reinterpret_cast<Search *>(found);
            wchar_t type[16]{};
            GetClassNameW(each, type, int(std::size(type)));
            if (lstrcmpW(type, L"#32768") == 0 && IsWindowVisible(each)
                && GetWindowThreadProcessId(each, nullptr) == s.thread) {
                RECT frame{};
                GetWindowRect(each, &frame);
                s.menus.push_back(frame);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.menus;
}

// The menus below the menu bar grow with the text as the windows do, drawn
// in the grown menu font; their items keep their captions and access keys,
// and name themselves to screen readers. At the normal size they are the
// system's own again.
TEST_F(Win32Trace, MenusGrowWithTheText)
{
    form->SetWorkArea({0, 0, 1366, 768});
    drive([&](Driver &driver) {
        const auto viewMenu = [&] {
            driver.keyWith(VK_MENU, 'V');
            std::vector<RECT> menus;
            driver.waitFor("View to open", [&] {
                menus = openMenus(driver.window());
                return menus.size() == 1;
            });
            return menus.front();
        };
        // Escape closes one menu after another, then leaves the menu bar.
        const auto closeMenus = [&] {
            const std::size_t open = openMenus(driver.window()).size();
            for (std::size_t i = 0; i <= open; ++i)
                driver.key(VK_ESCAPE);
            driver.waitFor("the menus to close",
                           [&] { return openMenus(driver.window()).empty(); });
        };
        const RECT normal = viewMenu();
        closeMenus();
        growTextTo(driver, *form, threeTimesStep());
        const RECT grown = viewMenu();
        const double zoom = text_size::Zoom(threeTimesStep());
        EXPECT_GT(double(grown.bottom - grown.top) / double(normal.bottom - normal.top),
                  0.75 * zoom)
            << normal << " to " << grown;
        EXPECT_GT(double(grown.right - grown.left) / double(normal.right - normal.left),
                  0.75 * zoom)
            << normal << " to " << grown;
        // Language by its access key, its two languages in a menu of their own.
        driver.key('A');
        driver.waitFor("View > Language to open",
                       [&] { return openMenus(driver.window()).size() == 2; });
        closeMenus();
        driver.onWindowThread([&] {
            HMENU view = GetSubMenu(GetMenu(form->hwnd()), 0);
            wchar_t text[64]{};
            GetMenuStringW(view, 0, text, int(std::size(text)), MF_BYPOSITION);
            EXPECT_EQ(Narrow(text), "&Loop trace\tF2");
            MENUITEMINFOW item{};
            item.cbSize = sizeof item;
            item.fMask = MIIM_FTYPE | MIIM_DATA;
            ASSERT_TRUE(GetMenuItemInfoW(view, 0, TRUE, &item));
            EXPECT_TRUE(item.fType & MFT_OWNERDRAW);
            const auto *accessible = reinterpret_cast<const MSAAMENUINFO *>(item.dwItemData);
            ASSERT_NE(accessible, nullptr);
            EXPECT_EQ(accessible->dwMSAASignature, DWORD(MSAA_MENU_SIG));
            EXPECT_EQ(Narrow(accessible->pszWText), "&Loop trace\tF2");
        });
        driver.keyWith(VK_CONTROL, '0');
        driver.waitFor("the normal size", [&] {
            int step = -1;
            driver.onWindowThread([&] { step = form->TextStep(); });
            return step == text_size::normalStep;
        });
        const RECT again = viewMenu();
        closeMenus();
        EXPECT_EQ(again.bottom - again.top, normal.bottom - normal.top);
        driver.onWindowThread([&] {
            MENUITEMINFOW item{};
            item.cbSize = sizeof item;
            item.fMask = MIIM_FTYPE;
            GetMenuItemInfoW(GetSubMenu(GetMenu(form->hwnd()), 0), 0, TRUE, &item);
            EXPECT_FALSE(item.fType & MFT_OWNERDRAW);
        });
    });
}

// Bigger text from the trace while a prompt waits: the prompt moves with the
// main window, clear of it and of the trace.
TEST_F(Win32Trace, APromptMovesWithTheWindowsAsTheTextGrows)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        driver.click("cmdEj2");
        const Box box = driver.nextBox();
        driver.onWindowThread([&] { SetActiveWindow(trace.hwnd()); });
        driver.waitForFocus(trace.control(TraceWindow::steps));
        for (int i = 0; i < 3; ++i)
            driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
        driver.waitFor("three steps bigger", [&] {
            int step = 0;
            driver.onWindowThread([&] { step = form->TextStep(); });
            return step == 3;
        });
        RECT frames[3]{};
        driver.onWindowThread([&] {
            frames[0] = VisibleFrame(form->hwnd());
            frames[1] = VisibleFrame(trace.hwnd());
            frames[2] = VisibleFrame(box.hwnd);
        });
        const RECT screen = WorkArea(form->hwnd());
        for (int i = 0; i < 3; ++i) {
            RECT inside{};
            IntersectRect(&inside, &frames[i], &screen);
            EXPECT_EQ(inside, frames[i]) << "frame " << i << " is not on the screen";
            for (int j = 0; j < i; ++j) {
                RECT overlap{};
                EXPECT_FALSE(IntersectRect(&overlap, &frames[i], &frames[j]))
                    << frames[i] << " overlaps " << frames[j];
            }
        }
        EXPECT_TRUE(IsWindow(box.hwnd));
        driver.answer(box, "0");
        driver.waitUntilIdle("cmdEj2");
    });
}

// Made smaller and larger again, step by step as a frame is dragged, the
// window shows each control once, where it now is: nothing of where the
// controls were is left on the screen, as the watched trace, while the code
// is edited and while a predicted cell is written.
TEST_F(Win32Trace, IsDrawnRightAsItIsResized)
{
    drive([&](Driver &driver) {
        openTrace(driver);
        runPrimeOfNine(driver);
        TraceWindow &trace = openTrace(driver); // F2 again: the keyboard in its steps
        HWND window = trace.hwnd();
        RECT frame{};
        GetWindowRect(window, &frame);
        const SIZE normal{frame.right - frame.left, frame.bottom - frame.top};
        const auto dragTo = [&](SIZE size) {
            RECT now{};
            GetWindowRect(window, &now);
            const SIZE from{now.right - now.left, now.bottom - now.top};
            for (int i = 1; i <= 8; ++i) {
                driver.onWindowThread([&] {
                    SetWindowPos(window, nullptr, 0, 0, from.cx + (size.cx - from.cx) * i / 8,
                                 from.cy + (size.cy - from.cy) * i / 8,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                });
                Sleep(20);
            }
        };
        for (bool editing : {false, true}) {
            SCOPED_TRACE(editing ? "editing" : "watching");
            if (editing) {
                driver.keyWith(VK_MENU, 'E');
                driver.waitFor("the code to be editable", [&] {
                    return !(GetWindowLongPtrW(trace.control(TraceWindow::code), GWL_STYLE)
                             & ES_READONLY);
                });
            }
            dragTo({normal.cx - 200, normal.cy - 250});
            driver.onWindowThread([&] { expectLaidOut(window, editing); });
            expectDrawnAsNew(driver, window);
            dragTo(normal);
            expectDrawnAsNew(driver, window);
        }

        // Predicting, a cell being written in the last column.
        driver.keyWith(VK_MENU, 'I');
        HWND answers = trace.control(TraceWindow::answers);
        driver.waitFor("Predict", [&] { return trace.Predicting() && driver.focus() == answers; });
        driver.type(L"9");
        driver.key(VK_RETURN);
        driver.waitForFocus(trace.control(TraceWindow::predicted));
        for (int i = 0; i < 3; ++i)
            driver.key(VK_RIGHT);
        driver.type(L"x");
        HWND cell = trace.predictionView().editor();
        driver.waitFor("the cell to be written", [&] { return IsWindowVisible(cell) != FALSE; });
        // The field stays over its cell, as wide as the column now is.
        const auto expectOverItsCell = [&] {
            driver.onWindowThread([&] {
                HWND table = trace.control(TraceWindow::predicted);
                RECT place{};
                place.top = trace.predictionView().Column();
                place.left = LVIR_BOUNDS;
                SendMessageW(table, LVM_GETSUBITEMRECT, WPARAM(trace.predictionView().Row()),
                             reinterpret_cast<LPARAM>(&place));
                EXPECT_EQ(clientRectOf(cell), place);
            });
        };
        dragTo({normal.cx - 200, normal.cy - 250});
        expectDrawnAsNew(driver, window);
        expectOverItsCell();
        dragTo(normal);
        expectDrawnAsNew(driver, window);
        expectOverItsCell();
        EXPECT_EQ(driver.wideText(cell), L"x");
    });
}

// The names in the Exercise list, as the window shows them.
Lines exerciseItems(const Driver &driver, const TraceWindow &trace)
{
    Lines items;
    HWND box = trace.control(TraceWindow::exercise);
    driver.onWindowThread([&] {
        for (LRESULT i = 0; i < SendMessageW(box, CB_GETCOUNT, 0, 0); ++i) {
            std::wstring item(std::size_t(SendMessageW(box, CB_GETLBTEXTLEN, WPARAM(i), 0)) + 1,
                              L'\0');
            item.resize(std::size_t(
                SendMessageW(box, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item.data()))));
            items.push_back(Narrow(item));
        }
    });
    return items;
}

// The Exercise list holds what the browser offers, the student's own code
// too once there is some, named as its procedure is now; choosing another
// exercise after a run leaves nothing of the run's table on the screen.
TEST_F(Win32Trace, ExerciseListOffersTheExercisesAndTheStudentsOwnCode)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        HWND box = trace.control(TraceWindow::exercise);
        const auto offered = [&] {
            std::vector<std::string> names;
            driver.onWindowThread([&] { names = trace.browser().ExerciseNames(); });
            return names;
        };
        const Lines exercises{"PrimeExercise", "SquareExercise", "EvenSumExercise", "TableExercise",
                              "DigitsExercise"};
        EXPECT_EQ(offered(), exercises);
        EXPECT_EQ(exerciseItems(driver, trace), exercises);

        runPrimeOfNine(driver);
        driver.click("cmdEj2");
        driver.answer(driver.nextBox(), "3");
        driver.answer(driver.nextBox(), "0");
        driver.waitUntilIdle("cmdEj2");
        EXPECT_EQ(view(driver).columns, Lines({"Pass", "x", "x != 0", "Printed"}));
        EXPECT_EQ(driver.text(box), "SquareExercise");
        HWND table = trace.control(TraceWindow::table);
        settled(driver, trace.hwnd()); // as the student reads it
        EXPECT_GT(writingIn(table), 0u);

        // Another exercise chosen: its code, no trace, and no table.
        openTrace(driver);
        driver.keyWith(VK_MENU, 'X');
        driver.waitForFocus(box);
        driver.key(VK_DOWN);
        driver.waitFor("EvenSumExercise to be shown", [&] {
            return view(driver).heading
                == "No run of EvenSumExercise (even_sum_exercise.cpp) traced yet";
        });
        EXPECT_EQ(driver.text(box), "EvenSumExercise");
        EXPECT_TRUE(view(driver).columns.empty());
        EXPECT_TRUE(view(driver).rows.empty());
        settled(driver, trace.hwnd());
        EXPECT_EQ(writingIn(table), 0u) << "the table shows the columns of the last run";
        expectDrawnAsNew(driver, trace.hwnd());

        // New: the student's code at the end of the list, chosen.
        HWND edit = trace.control(TraceWindow::code);
        driver.keyWith(VK_CONTROL, 'N');
        driver.waitForFocus(edit);
        Lines withOwn = exercises;
        withOwn.push_back("MyLoop (your code)");
        EXPECT_EQ(offered(), withOwn);
        EXPECT_EQ(exerciseItems(driver, trace), withOwn);
        EXPECT_EQ(driver.text(box), "MyLoop (your code)");

        // Its procedure renamed: the list follows, and is wide enough for it.
        driver.onWindowThread([&] {
            const std::wstring text = TextOf(edit);
            const std::size_t at = text.find(L"MyLoop");
            ASSERT_NE(at, std::wstring::npos);
            SendMessageW(edit, EM_SETSEL, at, LPARAM(at + 6));
        });
        driver.type(L"CountingToThreeHundred");
        withOwn.back() = "CountingToThreeHundred (your code)";
        driver.waitFor("the list to follow the procedure's name",
                       [&] { return exerciseItems(driver, trace) == withOwn; });
        EXPECT_EQ(offered(), withOwn);
        EXPECT_EQ(driver.text(box), withOwn.back());
        driver.onWindowThread([&] {
            const std::wstring name = Widen(withOwn.back());
            const HFONT font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
            COMBOBOXINFO parts{};
            parts.cbSize = sizeof parts;
            ASSERT_TRUE(GetComboBoxInfo(box, &parts));
            EXPECT_LE(TextSize(box, font, name.c_str()).cx, parts.rcItem.right - parts.rcItem.left)
                << "the name is cut off";
            expectLaidOut(trace.hwnd(), true);
        });

        // Prime chosen, then the student's code again.
        driver.keyWith(VK_MENU, 'X');
        driver.waitForFocus(box);
        driver.key(VK_HOME);
        driver.waitFor("PrimeExercise to be shown", [&] {
            return view(driver).heading
                == "No run of PrimeExercise (prime_exercise.cpp) traced yet";
        });
        driver.key(VK_END);
        driver.waitFor("the student's code to be shown", [&] {
            return view(driver).heading
                == "No run of CountingToThreeHundred (not saved) traced yet";
        });
        EXPECT_EQ(driver.text(box), withOwn.back());
        EXPECT_NE(driver.text(edit).find("void CountingToThreeHundred(Dialogue &dialogue)"),
                  std::string::npos);
    });
}

// Normal size puts both windows back where the student had them when the
// text first grew, each at the size it had: the trace dragged aside and made
// smaller, the main window moved, as on the laptop of a class; the main
// window alone too. A trace first shown while the text was large has no such
// place: it goes beside the main window, as when it first opens.
TEST_F(Win32Trace, NormalSizePutsTheWindowsBackWhereTheyWere)
{
    const RECT screen{0, 0, 1366, 768};
    form->SetWorkArea(ToScreenRect(screen));
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        runPrimeOfNine(driver);
        const auto frames = [&] {
            std::pair<RECT, RECT> seen;
            driver.onWindowThread([&] {
                seen = {VisibleFrame(form->hwnd()), VisibleFrame(trace.hwnd())};
            });
            return seen;
        };
        const auto waitForStep = [&](int step) {
            driver.waitFor("text step " + std::to_string(step), [&] {
                int now = -1;
                driver.onWindowThread([&] { now = form->TextStep(); });
                return now == step;
            });
        };
        driver.onWindowThread([&] {
            SetVisibleFrame(form->hwnd(), {40, 30, 0, 0}, SWP_NOSIZE);
            const RECT main = VisibleFrame(form->hwnd());
            SetVisibleFrame(trace.hwnd(), {int(main.right) + 30, 60, 760, 560});
        });
        const auto [main, beside] = frames();

        for (int i = 0; i < 3; ++i)
            driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
        waitForStep(3);
        const auto [grownMain, grownBeside] = frames();
        EXPECT_NE(grownMain, main);
        EXPECT_NE(grownBeside, beside);
        driver.keyWith(VK_CONTROL, VK_OEM_MINUS);
        waitForStep(2);
        driver.keyWith(VK_CONTROL, '0');
        waitForStep(text_size::normalStep);
        EXPECT_EQ(frames().first, main);
        EXPECT_EQ(frames().second, beside);

        // Alone in the bottom-right corner, pushed up and left as it grows.
        driver.key(VK_F2);
        driver.waitForFocus(trace.control(TraceWindow::steps));
        driver.key(VK_ESCAPE);
        driver.waitFor("the trace to be hidden", [&] { return !trace.Shown(); });
        driver.onWindowThread([&] {
            ScreenRect corner = ToScreenRect(VisibleFrame(form->hwnd()));
            corner.left = screen.right - corner.width;
            corner.top = screen.bottom - corner.height;
            SetVisibleFrame(form->hwnd(), corner, SWP_NOSIZE);
        });
        const RECT cornered = frames().first;
        for (int i = 0; i < 3; ++i)
            driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
        waitForStep(3);
        EXPECT_LT(frames().first.left, cornered.left);
        EXPECT_LT(frames().first.top, cornered.top);
        driver.keyWith(VK_CONTROL, '0');
        waitForStep(text_size::normalStep);
        EXPECT_EQ(frames().first, cornered);

        // Grown with the trace hidden, which is then shown: it goes beside
        // the main window, at the normal size.
        driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
        waitForStep(1);
        openTrace(driver);
        driver.keyWith(VK_CONTROL, '0');
        waitForStep(text_size::normalStep);
        const auto [mainAgain, placed] = frames();
        EXPECT_EQ(mainAgain.right - mainAgain.left, main.right - main.left);
        EXPECT_EQ(mainAgain.bottom - mainAgain.top, main.bottom - main.top);
        for (const RECT &frame : {mainAgain, placed}) {
            RECT inside{};
            IntersectRect(&inside, &frame, &screen);
            EXPECT_EQ(inside, frame) << "not on the screen";
        }
        RECT overlap{};
        EXPECT_FALSE(IntersectRect(&overlap, &mainAgain, &placed))
            << "main " << mainAgain << ", trace " << placed;
    });
}

} // namespace
