// Predicting a trace table in the Win32 program under Wine, with the
// keyboard alone: the trace window opened with F2, Predict, the answers,
// each cell typed and Tab or Enter, Check; what the table, the state line
// and a screen reader's annotations say then.
#include "annotations.h"
#include "controls.h"
#include "form1.h"
#include "prediction.h"
#include "prediction_view.h"
#include "text_size.h"
#include "trace_window.h"
#include "ui_driver.h"
#include "wide_text.h"
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace tarvelo;
using namespace tarvelo::win32;
using namespace tarvelo::win32::testing;

namespace {

// What the prediction page shows, read on the window's thread.
struct PredictionPage {
    std::string heading;
    std::string state;
    std::string answers;
    Lines columns;
    std::vector<Lines> rows;
    int row = -1; // the chosen cell
    int column = -1;
    std::string cellSaid; // the description of the chosen cell's row: the cell
    std::string checkSaid; // Check's description
};

PredictionPage pageOf(const Driver &driver, const TraceWindow &window, const Annotations &said)
{
    PredictionPage page;
    page.heading = driver.text(window.control(TraceWindow::heading));
    page.state = driver.text(window.control(TraceWindow::state));
    page.answers = driver.text(window.control(TraceWindow::answers));
    HWND table = window.control(TraceWindow::predicted);
    for (int c = 0;; ++c) {
        wchar_t name[128]{};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = name;
        column.cchTextMax = int(std::size(name));
        if (!SendMessageW(table, LVM_GETCOLUMNW, WPARAM(c), reinterpret_cast<LPARAM>(&column)))
            break;
        page.columns.push_back(Narrow(name));
    }
    const auto rows = SendMessageW(table, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT r = 0; r < rows; ++r) {
        Lines cells;
        for (std::size_t c = 0; c < page.columns.size(); ++c) {
            wchar_t cell[256]{};
            LVITEMW item{};
            item.iSubItem = int(c);
            item.pszText = cell;
            item.cchTextMax = int(std::size(cell));
            SendMessageW(table, LVM_GETITEMTEXTW, WPARAM(r), reinterpret_cast<LPARAM>(&item));
            cells.push_back(Narrow(cell));
        }
        page.rows.push_back(cells);
    }
    page.row = window.predictionView().Row();
    page.column = window.predictionView().Column();
    page.cellSaid = said.ItemDescription(table, page.row + 1);
    page.checkSaid = said.Description(window.control(TraceWindow::check));
    return page;
}

// The access keys of the controls shown in `window`: the letter after "&".
std::map<wchar_t, Lines> accessKeys(HWND window)
{
    std::map<wchar_t, Lines> keys;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        wchar_t type[16]{};
        GetClassNameW(child, type, int(std::size(type)));
        if (lstrcmpiW(type, L"Button") != 0 && lstrcmpiW(type, L"Static") != 0)
            continue;
        if (GetWindowLongPtrW(child, GWL_STYLE) & SS_NOPREFIX && lstrcmpiW(type, L"Static") == 0)
            continue;
        const std::wstring text = TextOf(child);
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == L'&' && text[i + 1] != L'&') {
                keys[wchar_t(std::towlower(text[i + 1]))].push_back(Narrow(text));
                break;
            }
            if (text[i] == L'&')
                ++i;
        }
    }
    return keys;
}

class Win32Prediction : public Win32Window {
protected:
    TraceWindow &openTrace(Driver &driver)
    {
        driver.key(VK_F2);
        driver.waitFor("the trace window to open", [&] {
            TraceWindow *trace = form->traceWindow();
            return trace && trace->Shown() && driver.focus() == trace->control(TraceWindow::steps);
        });
        return *form->traceWindow();
    }

    PredictionPage page(Driver &driver)
    {
        PredictionPage seen;
        driver.onWindowThread(
            [&] { seen = pageOf(driver, *form->traceWindow(), form->annotations()); });
        return seen;
    }

    // Types the cells of a row, each followed by Tab, the last by `last`.
    static void typeRow(Driver &driver, const Lines &cells, WORD last = VK_TAB)
    {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            driver.type(Widen(cells[i]));
            driver.key(i + 1 < cells.size() ? WORD(VK_TAB) : last);
        }
    }

    // Prime chosen, predicted with 15 and checked, all with the keyboard.
    TraceWindow &checkPrimeOf15(Driver &driver)
    {
        TraceWindow &trace = openTrace(driver);
        driver.keyWith(VK_MENU, 'X');
        driver.key(VK_DOWN);
        driver.keyWith(VK_MENU, 'I');
        driver.waitFor("Predict", [&] {
            return trace.Predicting() && driver.focus() == trace.control(TraceWindow::answers);
        });
        driver.type(L"15");
        driver.key(VK_RETURN);
        typeRow(driver, {"15", "2", "true", ""});
        typeRow(driver, {"15", "4", "false"}, VK_RETURN);
        driver.keyWith(VK_MENU, 'K');
        driver.waitFor("Check", [&] { return startsWith(page(driver).state, "7 of 8"); });
        return trace;
    }

    // The keys the page shows are each used once.
    static void expectUniqueAccessKeys(Driver &driver, HWND window)
    {
        std::map<wchar_t, Lines> keys;
        driver.onWindowThread([&] { keys = accessKeys(window); });
        for (const auto &[key, controls] : keys)
            EXPECT_EQ(controls.size(), 1u)
                << "Alt+" << char(key) << " is on " << controls[0] << " and " << controls.back();
    }
};

TEST_F(Win32Prediction, PredictsThePrimeTestOf15AndTheSquareExerciseWithTheKeyboard)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        HWND answers = trace.control(TraceWindow::answers);
        HWND table = trace.control(TraceWindow::predicted);

        // Nothing to predict before an exercise is chosen or run.
        EXPECT_FALSE(IsWindowEnabled(trace.control(TraceWindow::predict)));
        // Prime chosen in the list before any run: its code, no trace.
        driver.keyWith(VK_MENU, 'X');
        driver.waitForFocus(trace.control(TraceWindow::exercise));
        driver.key(VK_DOWN);
        driver.waitFor("Prime to be chosen", [&] {
            return page(driver).heading
                == "No run of PrimeExercise (prime_exercise.cpp) traced yet";
        });
        EXPECT_EQ(driver.text(trace.control(TraceWindow::exercise)), "PrimeExercise");
        EXPECT_TRUE(IsWindowEnabled(trace.control(TraceWindow::predict)));
        EXPECT_NE(driver.text(trace.control(TraceWindow::code)).find("while (n % d != 0)"),
                  std::string::npos);

        // Predict starts in the answers.
        driver.keyWith(VK_MENU, 'I');
        driver.waitFor("Predict to put the keyboard in the answers",
                       [&] { return trace.Predicting() && driver.focus() == answers; });
        PredictionPage blank = page(driver);
        // A toggle, as Edit code is: down while predicting.
        EXPECT_EQ(Send(trace.control(TraceWindow::predict), BM_GETCHECK), BST_CHECKED);
        EXPECT_EQ(blank.heading, "Predict the trace table of PrimeExercise (prime_exercise.cpp)");
        EXPECT_EQ(blank.state, prediction_text::noAnswers);
        EXPECT_EQ(blank.columns, Lines({"Pass", "n", "d", "n % d != 0", "Printed"}));
        EXPECT_EQ(blank.rows, std::vector<Lines>({{"1", "", "", "", ""}}));
        // Nothing of the watched trace, and each access key once.
        for (TraceWindow::Id hidden : {TraceWindow::steps, TraceWindow::variables,
                                       TraceWindow::table, TraceWindow::goToPass})
            EXPECT_FALSE(IsWindowVisible(trace.control(hidden))) << hidden;
        expectUniqueAccessKeys(driver, trace.hwnd());
        // The loop predicted in the code's view, as the browser has it.
        const int loopLine = trace.browser().LineInView();
        EXPECT_GT(loopLine, 20);
        driver.onWindowThread([&] {
            HWND code = trace.control(TraceWindow::code);
            const auto first = int(SendMessageW(code, EM_GETFIRSTVISIBLELINE, 0, 0));
            RECT inside{};
            SendMessageW(code, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&inside));
            const POINT last{inside.left + 1, inside.bottom - 1};
            const auto lastShown
                = int(HIWORD(SendMessageW(code, EM_CHARFROMPOS, 0, MAKELPARAM(last.x, last.y))));
            EXPECT_LE(first + 1, loopLine);
            EXPECT_GE(lastShown + 1, loopLine);
            // Near the middle, as a step's line is, as far as the lines
            // above it and below it let it be.
            const int rows = lastShown - first + 1;
            const auto count = int(SendMessageW(code, EM_GETLINECOUNT, 0, 0));
            EXPECT_GE(first, std::min(loopLine - 2 - rows / 2, count - rows))
                << "lines " << first + 1 << " to " << lastShown + 1 << " of " << count;
        });

        // Too many passes: refused on the state line, and the table stays blank.
        driver.type(L"32749");
        driver.key(VK_RETURN);
        driver.waitFor("the refusal", [&] {
            return page(driver).state
                == "With 32749 the loop runs 32747 passes: too many to write. Try a smaller "
                   "number.";
        });
        EXPECT_EQ(driver.focus(), answers);
        EXPECT_EQ(page(driver).rows, std::vector<Lines>({{"1", "", "", "", ""}}));

        // 15: Enter takes it and goes on to the first cell.
        driver.key(VK_HOME);
        driver.key(VK_END, true);
        driver.type(L"15");
        // Ctrl+C copies the answers selected, as in any field; again while
        // the clipboard is not them, as the copy fails while this thread has
        // the clipboard open to read it.
        driver.key(VK_HOME);
        driver.key(VK_END, true);
        driver.waitFor("the answers copied", [&] {
            driver.keyWith(VK_CONTROL, 'C');
            Sleep(200);
            return clipboardText() == "15";
        });
        driver.key(VK_RETURN);
        driver.waitForFocus(table);
        PredictionPage given = page(driver);
        EXPECT_EQ(given.state, prediction_text::fillIn);
        EXPECT_EQ(given.row, 0);
        EXPECT_EQ(given.column, 1);

        // Tab from the row's last cell adds the next; Printed is left empty.
        typeRow(driver, {"15", "2", "true", ""});
        typeRow(driver, {"15", "3", "false"}, VK_RETURN);
        const std::vector<Lines> written{{"1", "15", "2", "true", ""},
                                         {"2", "15", "3", "false", ""}};
        driver.waitFor("the cells to be written",
                       [&] { return page(driver).rows == written && driver.focus() == table; });

        driver.keyWith(VK_MENU, 'K');
        driver.waitFor("Check", [&] { return page(driver).state.ends_with("run."); });
        PredictionPage right = page(driver);
        EXPECT_EQ(right.state, "8 of 8 cells right. The table matches the run.");
        EXPECT_EQ(right.checkSaid, right.state); // what a screen reader hears on Check
        EXPECT_EQ(right.rows,
                  std::vector<Lines>({{"1", "15 \u2713", "2 \u2713", "true \u2713", "\u2713"},
                                      {"2", "15 \u2713", "3 \u2713", "false \u2713", "\u2713"}}));

        // Back to the table, the cell of pass 2's d: 4 instead of 3.
        driver.key(VK_TAB, true);
        driver.waitForFocus(table);
        EXPECT_EQ(page(driver).cellSaid, "Pass 2, n % d != 0: false, right");
        driver.key(VK_LEFT);
        driver.type(L"4");
        driver.key(VK_RETURN);
        driver.waitFor("the cell to be written",
                       [&] { return page(driver).rows.at(1).at(2) == "4"; });
        // A change forgets the check.
        EXPECT_EQ(page(driver).rows.at(1).at(1), "15");
        driver.keyWith(VK_MENU, 'K');
        driver.waitFor("Check again", [&] { return startsWith(page(driver).state, "7 of 8"); });
        PredictionPage wrong = page(driver);
        EXPECT_EQ(wrong.state, "7 of 8 cells right. Pass 2, d: you wrote 4, it was 3.");
        EXPECT_EQ(wrong.rows.at(1),
                  Lines({"2", "15 \u2713", "4 \u2717", "false \u2713", "\u2713"}));
        driver.key(VK_TAB, true);
        driver.waitForFocus(table);
        EXPECT_EQ(page(driver).cellSaid, "Pass 2, d: 4, wrong, it was 3");

        // Show the trace, from a cell of the row that is right: the run at
        // the first wrong row's pass, the test that ended the loop.
        driver.key(VK_UP);
        driver.waitFor("pass 1 chosen", [&] { return page(driver).row == 0; });
        driver.keyWith(VK_MENU, 'T');
        driver.waitFor("the watched trace", [&] { return !trace.Predicting(); });
        driver.waitForFocus(trace.control(TraceWindow::steps));
        EXPECT_TRUE(IsWindowVisible(trace.control(TraceWindow::steps)));
        EXPECT_FALSE(IsWindowVisible(table));
        EXPECT_EQ(driver.text(trace.control(TraceWindow::heading)),
                  "Loop trace of PrimeExercise (prime_exercise.cpp)");
        EXPECT_EQ(driver.text(trace.control(TraceWindow::currentStep)).substr(0, 8), "Step 11 ");
        EXPECT_TRUE(endsWith(driver.text(trace.control(TraceWindow::currentStep)),
                             "Line 30, pass 1: 15 % 3 = 0, so n % d != 0 is false: the loop ends"));
        expectUniqueAccessKeys(driver, trace.hwnd());

        // Square, chosen in the list: its loop tests at its end.
        driver.keyWith(VK_MENU, 'X');
        driver.waitForFocus(trace.control(TraceWindow::exercise));
        driver.key(VK_DOWN);
        driver.waitFor("Square", [&] {
            return page(driver).heading
                == "No run of SquareExercise (square_exercise.cpp) traced yet";
        });
        driver.keyWith(VK_MENU, 'I');
        driver.waitForFocus(answers);
        driver.type(L"12 7 0");
        driver.key(VK_RETURN);
        driver.waitForFocus(table);
        EXPECT_EQ(page(driver).columns.size(), 4u);
        typeRow(driver, {"12", "true", "12 * 12 = 144"});
        typeRow(driver, {"7", "TRUE", "7 * 7 = 49"});
        typeRow(driver, {"0", "false", ""}, VK_RETURN);
        driver.keyWith(VK_MENU, 'K');
        driver.waitFor("Check of Square", [&] { return page(driver).state.ends_with("run."); });
        EXPECT_EQ(page(driver).state, "9 of 9 cells right. The table matches the run.");

        // Remove last row: one pass short.
        driver.keyWith(VK_MENU, 'W');
        driver.keyWith(VK_MENU, 'K');
        driver.waitFor("Check of two rows",
                       [&] { return startsWith(page(driver).state, "6 of 9"); });
        EXPECT_EQ(page(driver).state, "6 of 9 cells right. The loop ran 3 passes; you wrote 2.");
        // The main window's panel was left as it was.
        EXPECT_TRUE(driver.panelLines().empty());

        // Enter on a row of the checked table: the trace at that row's pass.
        driver.key(VK_TAB, true);
        driver.waitForFocus(table);
        driver.keyWith(VK_CONTROL, VK_HOME);
        driver.waitFor("pass 1 chosen", [&] { return page(driver).row == 0; });
        driver.key(VK_RETURN);
        driver.waitFor("the watched trace", [&] { return !trace.Predicting(); });
        driver.waitForFocus(trace.control(TraceWindow::steps));
        EXPECT_FALSE(IsWindowVisible(table));
        EXPECT_EQ(trace.browser().Row(), 0);
    });
}

// Predict pressed again puts the table away, back to the trace as it was,
// rather than starting a blank one over what the student wrote.
TEST_F(Win32Prediction, PredictPressedAgainPutsTheTableAway)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        HWND predict = trace.control(TraceWindow::predict);
        driver.keyWith(VK_MENU, 'X');
        driver.waitForFocus(trace.control(TraceWindow::exercise));
        driver.key(VK_DOWN);
        driver.waitFor("Prime to be chosen", [&] { return IsWindowEnabled(predict) != FALSE; });
        driver.keyWith(VK_MENU, 'I');
        driver.waitFor("predicting", [&] { return trace.Predicting(); });
        driver.keyWith(VK_MENU, 'I');
        driver.waitFor("the table put away", [&] { return !trace.Predicting(); });
        driver.waitForFocus(trace.control(TraceWindow::steps));
        EXPECT_EQ(Send(predict, BM_GETCHECK), BST_UNCHECKED);
        EXPECT_TRUE(IsWindowEnabled(predict));
        EXPECT_FALSE(IsWindowVisible(trace.control(TraceWindow::predicted)));
        EXPECT_EQ(page(driver).heading, "No run of PrimeExercise (prime_exercise.cpp) traced yet");
    });
}

// The prediction page at 96, 144 and 192 DPI: its controls inside the
// window and clear of one another, and each cell of a checked table whole
// in its column, its mark too.
TEST_F(Win32Prediction, LaysOutACheckedTableAtEachDpi)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = checkPrimeOf15(driver);
        HWND window = trace.hwnd();
        RECT first{};
        GetWindowRect(window, &first);
        for (int dpi : {96, 144, 192}) {
            SCOPED_TRACE(dpi);
            RECT suggested = first;
            suggested.right = suggested.left + MulDiv(first.right - first.left, dpi, 96);
            suggested.bottom = suggested.top + MulDiv(first.bottom - first.top, dpi, 96);
            SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                         reinterpret_cast<LPARAM>(&suggested));
            driver.onWindowThread([&] {
                RECT client{};
                GetClientRect(window, &client);
                std::vector<std::pair<int, RECT>> shown;
                for (HWND child = GetWindow(window, GW_CHILD); child;
                     child = GetWindow(child, GW_HWNDNEXT)) {
                    if (!IsWindowVisible(child))
                        continue;
                    const RECT rect = clientRectOf(child);
                    const int id = GetDlgCtrlID(child);
                    EXPECT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= client.right
                                && rect.bottom <= client.bottom && rect.right > rect.left)
                        << "control " << id << " at " << rect << " is not wholly in the window";
                    for (const auto &[other, otherRect] : shown) {
                        RECT overlap{};
                        EXPECT_FALSE(IntersectRect(&overlap, &rect, &otherRect))
                            << "controls " << other << " and " << id << " overlap";
                    }
                    shown.emplace_back(id, rect);
                }
                // The page's own seven, the exercise's three, the heading, the
                // state, the loop and its label, the code and its label.
                EXPECT_EQ(shown.size(), 16u);
            });
            const PredictionPage seen = page(driver);
            EXPECT_EQ(seen.state, "7 of 8 cells right. Pass 2, d: you wrote 4, it was 3.");
            HWND table = trace.control(TraceWindow::predicted);
            driver.onWindowThread([&] {
                for (std::size_t r = 0; r < seen.rows.size(); ++r)
                    for (std::size_t c = 0; c < seen.columns.size(); ++c) {
                        // The text's width as the list measures it, and its padding.
                        const std::wstring text = Widen(seen.rows[r][c]);
                        const auto width = SendMessageW(table, LVM_GETSTRINGWIDTHW, 0,
                                                        reinterpret_cast<LPARAM>(text.c_str()));
                        EXPECT_GE(SendMessageW(table, LVM_GETCOLUMNWIDTH, WPARAM(c), 0),
                                  width + MulDiv(12, dpi, 96))
                            << seen.rows[r][c] << " is cut off";
                    }
            });
        }
    });
}

// Text size on the prediction page, as on the watched trace: Bigger text from
// the View menu and by its key, Smaller text and Normal size by theirs, the
// table to fill in and the code growing and shrinking with it, and the
// keyboard left in the answers.
TEST_F(Win32Prediction, ChangesTheTextSizeWhilePredicting)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        HWND answers = trace.control(TraceWindow::answers);
        HWND table = trace.control(TraceWindow::predicted);
        HWND code = trace.control(TraceWindow::code);
        driver.keyWith(VK_MENU, 'X');
        driver.waitForFocus(trace.control(TraceWindow::exercise));
        driver.key(VK_DOWN);
        driver.keyWith(VK_MENU, 'I');
        driver.waitFor("Predict to put the keyboard in the answers",
                       [&] { return trace.Predicting() && driver.focus() == answers; });
        const auto step = [&] {
            int now = -1;
            driver.onWindowThread([&] { now = form->TextStep(); });
            return now;
        };
        const auto waitForStep = [&](int wanted) {
            try {
                driver.waitFor("text step " + std::to_string(wanted),
                               [&] { return step() == wanted; });
            } catch (const Timeout &) {
            }
            EXPECT_EQ(step(), wanted);
        };
        const auto heights = [&] {
            std::pair<LONG, LONG> seen;
            driver.onWindowThread([&] { seen = {fontHeight(table), fontHeight(code)}; });
            return seen;
        };
        const auto [normalTable, normalCode] = heights();

        // View > Bigger text, with the keyboard: F10, across to View, down to it.
        driver.key(VK_F10);
        driver.key(VK_RIGHT);
        driver.key(VK_DOWN);
        driver.key('B');
        waitForStep(1);
        driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
        waitForStep(2);
        const auto [biggerTable, biggerCode] = heights();
        EXPECT_NEAR(double(biggerTable) / double(normalTable), 1.44, 0.15);
        EXPECT_NEAR(double(biggerCode) / double(normalCode), 1.44, 0.15);
        EXPECT_TRUE(trace.Predicting());
        driver.waitForFocus(answers);

        driver.keyWith(VK_CONTROL, VK_OEM_MINUS);
        waitForStep(1);
        driver.keyWith(VK_CONTROL, '0');
        waitForStep(text_size::normalStep);
        EXPECT_EQ(heights(), std::make_pair(normalTable, normalCode));
        EXPECT_TRUE(trace.Predicting());
        EXPECT_EQ(driver.focus(), answers);
    });
}

// At three times the text on a laptop the table to fill in stands in the
// narrow column beside the code: the cell being written is scrolled into
// sight, its last column too, and the table keeps a heading and 4 rows.
TEST_F(Win32Prediction, WritesACellInSightBesideTheGrownCode)
{
    form->SetWorkArea({0, 0, 1366, 768});
    drive([&](Driver &driver) {
        TraceWindow &trace = openTrace(driver);
        int large = text_size::normalStep;
        while (text_size::Zoom(large) < 3.0)
            ++large;
        for (int i = 0; i < large; ++i)
            driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
        driver.waitFor("three times the text", [&] {
            int now = -1;
            driver.onWindowThread([&] { now = form->TextStep(); });
            return now == large;
        });
        driver.keyWith(VK_MENU, 'X');
        driver.key(VK_DOWN);
        driver.keyWith(VK_MENU, 'I');
        driver.waitFor("Predict", [&] {
            return trace.Predicting() && driver.focus() == trace.control(TraceWindow::answers);
        });
        driver.type(L"15");
        driver.key(VK_RETURN);
        HWND table = trace.control(TraceWindow::predicted);
        driver.waitForFocus(table);
        const auto expectInSight = [&] {
            driver.onWindowThread([&] {
                const PredictionView &view = trace.predictionView();
                RECT cell{};
                cell.top = view.Column();
                cell.left = LVIR_BOUNDS;
                ASSERT_TRUE(SendMessageW(table, LVM_GETSUBITEMRECT, WPARAM(view.Row()),
                                         reinterpret_cast<LPARAM>(&cell)));
                RECT client{};
                GetClientRect(table, &client);
                EXPECT_TRUE(cell.left >= 0 && cell.right <= client.right && cell.top >= 0
                            && cell.bottom <= client.bottom)
                    << "column " << view.Column() << " at " << cell << " in " << client;
                RECT frame{};
                GetWindowRect(table, &frame);
                EXPECT_GE(TableRowsShown(int(frame.bottom - frame.top), int(fontHeight(table)),
                                         GetDpiForWindow(table)),
                          4);
            });
        };
        expectInSight();
        // Across to the last column, Printed.
        for (int i = 0; i < 3; ++i)
            driver.key(VK_RIGHT);
        driver.waitFor("the last column", [&] {
            int column = -1;
            driver.onWindowThread([&] { column = trace.predictionView().Column(); });
            return column == 4;
        });
        expectInSight();
        driver.keyWith(VK_CONTROL, '0');
    });
}

} // namespace
