// The student's own code on Windows, under Wine: the code view as an editor
// (indentation kept and added with the keyboard alone, Ctrl+Z), the
// question before unsaved changes go, and saves through Windows' own rename,
// which failing halfway leaves the old file whole.
#include "code_edits.h"
#include "code_file.h"
#include "controls.h"
#include "file_dialogs.h"
#include "form1.h"
#include "own_code.h"
#include "recovery.h"
#include "trace_text.h"
#include "trace_window.h"
#include "ui_driver.h"
#include "wide_text.h"
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace tarvelo;
using namespace tarvelo::win32;
using namespace tarvelo::win32::testing;
namespace fs = std::filesystem;

namespace {

// A folder of its own under the temporary folder, gone after the test.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path()
            / ("tarvelo-" + std::string(test->name()) + "-"
               + std::to_string(GetCurrentProcessId()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path &path() const { return path_; }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto &entry : fs::directory_iterator(path_))
            found.push_back(entry.path().filename().string());
        return found;
    }

private:
    fs::path path_;
};

std::string contentsOf(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write(const fs::path &file, std::string_view bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string utf8(const fs::path &path)
{
    return Narrow(path.wstring());
}

// ---- Saving through Windows' rename ----------------------------------------

const std::string oldCode = "void Loop(Dialogue &dialogue)\n{\n    dialogue.ClearResults();\n}\n";
const std::string newCode = "void Loop(Dialogue &dialogue)\r\n{\r\n    // changed\r\n}\r\n";

TEST(Win32CodeFile, SavesOverTheOldFileWithMoveFile)
{
    TemporaryFolder folder;
    const fs::path file = folder.path() / "loop.cpp";
    write(file, oldCode);
    EXPECT_EQ(SaveCodeFile(utf8(file), newCode, ReplaceWithMoveFile), std::nullopt);
    EXPECT_EQ(contentsOf(file),
              InForm("void Loop(Dialogue &dialogue)\n{\n    // changed\n}\n", {}));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"loop.cpp"}); // no temporary file left
    // A new file, with a name that is not ASCII.
    const fs::path other = folder.path() / L"schleife-\u00e4.cpp";
    EXPECT_EQ(SaveCodeFile(utf8(other), oldCode, ReplaceWithMoveFile), std::nullopt);
    EXPECT_EQ(contentsOf(other), InForm(oldCode, {}));
}

// A folder that takes no file, not even from an administrator: under Wine,
// Linux's sysfs, which its Z: drive shows.
TEST(Win32CodeFile, SavesNothingIntoAFolderThatTakesNoFile)
{
    const fs::path folder = L"Z:\\sys\\kernel";
    std::error_code error;
    if (!fs::is_directory(folder, error))
        GTEST_SKIP() << "no folder that takes no file here";
    EXPECT_EQ(SaveCodeFile(utf8(folder / "loop.cpp"), newCode, ReplaceWithMoveFile),
              "loop.cpp was not saved: its folder is read-only; save in another folder.");
    EXPECT_FALSE(fs::exists(folder / "loop.cpp", error));
}

// The rename fails after the new text is written and flushed: the old file
// is whole, the temporary file gone, and one message says why.
struct FailedRename {
    std::string name;
    // Fails the rename, halfway through the save, as Windows would.
    std::function<std::error_code(const fs::path &, const fs::path &)> replace;
    std::string message;
};

class Win32FailedRename : public ::testing::TestWithParam<FailedRename> {};

TEST_P(Win32FailedRename, LeavesTheOldFileWhole)
{
    TemporaryFolder folder;
    const fs::path file = folder.path() / "loop.cpp";
    write(file, oldCode);
    bool called = false;
    const auto replace = [&](const fs::path &temporary, const fs::path &target) {
        called = true;
        // The new text is all there, in the same folder, when the rename comes.
        EXPECT_EQ(temporary.parent_path(), target.parent_path());
        EXPECT_EQ(contentsOf(temporary), InForm(newCode, {}));
        return GetParam().replace(temporary, target);
    };
    EXPECT_EQ(SaveCodeFile(utf8(file), newCode, replace), GetParam().message);
    EXPECT_TRUE(called);
    EXPECT_EQ(contentsOf(file), oldCode);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"loop.cpp"});
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Win32FailedRename,
    ::testing::Values(
        FailedRename{
            "DiskFull",
            [](const fs::path &, const fs::path &) { return PortableError(ERROR_DISK_FULL); },
            "loop.cpp was not saved: the disk is full; make room on it or save in "
            "another folder."},
        FailedRename{
            "AccessDenied",
            [](const fs::path &, const fs::path &) { return PortableError(ERROR_ACCESS_DENIED); },
            "loop.cpp was not saved: its folder is read-only; save in another folder."},
        // Windows' own rename, of a temporary file that another program took
        // away meanwhile.
        FailedRename{"TemporaryFileGone",
                     [](const fs::path &temporary, const fs::path &target) {
                         fs::path moved = temporary;
                         moved += ".gone";
                         fs::rename(temporary, moved);
                         const std::error_code failed = ReplaceWithMoveFile(temporary, target);
                         fs::remove(moved);
                         return failed;
                     },
                     "loop.cpp was not saved: its folder is not there any more; save in "
                     "another folder."}),
    nameOf<FailedRename>);

// ---- The question before unsaved changes go ----------------------------------

// Runs the modal question on the window's thread, from its message loop, so
// that the script can answer it; the answer once the box has closed.
class Win32SaveQuestion : public Win32Window {
protected:
    static inline std::optional<SaveChoice> answered;
    static inline HWND owner = nullptr;

    static void CALLBACK ask(HWND, UINT, UINT_PTR timer, DWORD)
    {
        KillTimer(nullptr, timer);
        answered = AskToSaveChanges(owner, SaveChangesQuestion("C:\\students\\loop.cpp"));
    }

    void startAsking(Driver &driver)
    {
        answered.reset();
        owner = form->hwnd();
        driver.onWindowThread([] { SetTimer(nullptr, 0, 0, ask); });
    }
};

struct Answer {
    std::string name;
    std::string button; // pressed; empty for Escape
    SaveChoice choice;
};

TEST_F(Win32SaveQuestion, AsksWithSaveDontSaveAndCancel)
{
    const std::vector<Answer> answers{
        {"Save", "Save", SaveChoice::save},
        {"DontSave", "Don't Save", SaveChoice::dontSave},
        {"Cancel", "Cancel", SaveChoice::cancel},
        {"Escape", "", SaveChoice::cancel},
    };
    drive([&](Driver &driver) {
        for (const Answer &answer : answers) {
            SCOPED_TRACE(answer.name);
            startAsking(driver);
            std::vector<HWND> boxes;
            driver.waitFor("the question to open", [&] {
                boxes = driver.openBoxes();
                return boxes.size() == 1 && GetAncestor(driver.focus(), GA_ROOT) == boxes[0];
            });
            HWND box = boxes.front();
            EXPECT_EQ(driver.text(box), "Tarvelo");
            // What it shows: the question, and its three buttons in order.
            std::vector<std::string> texts;
            std::vector<std::string> buttons;
            HWND pressed = nullptr;
            for (HWND child = GetWindow(box, GW_CHILD); child;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                wchar_t type[32]{};
                GetClassNameW(child, type, int(std::size(type)));
                if (!IsWindowVisible(child))
                    continue;
                std::string text = driver.text(child);
                std::erase(text, '&');
                if (lstrcmpiW(type, L"Button") == 0) {
                    buttons.push_back(text);
                    if (text == answer.button)
                        pressed = child;
                } else if (!text.empty()) {
                    texts.push_back(text);
                }
            }
            EXPECT_EQ(buttons, Lines({"Save", "Don't Save", "Cancel"}));
            EXPECT_NE(std::find(texts.begin(), texts.end(), "Save the changes to loop.cpp?"),
                      texts.end());
            if (answer.button.empty())
                driver.key(VK_ESCAPE);
            else if (pressed)
                driver.click(pressed);
            driver.waitFor("the question to close", [&] { return !IsWindow(box); });
            driver.waitFor("the answer", [&] { return answered.has_value(); });
            EXPECT_EQ(answered, answer.choice);
        }
    });
}

// ---- The code view as an editor ----------------------------------------------

// Opened with F2, "1: Prime" run once so that there is code to edit, and
// Edit code on with the keyboard in the code.
HWND editPrimeCode(Form1 &form, Driver &driver)
{
    driver.key(VK_F2);
    // Up with the keyboard in its steps before the main window takes it back.
    driver.waitFor("the trace window to open with focus on its steps", [&] {
        return form.traceWindow() && form.traceWindow()->Shown()
            && driver.focus() == form.traceWindow()->control(TraceWindow::steps);
    });
    driver.click("cmdEj1");
    driver.answer(driver.nextBox(), "9");
    driver.waitUntilIdle("cmdEj1");
    TraceWindow &trace = *form.traceWindow();
    driver.key(VK_F2);
    driver.waitForFocus(trace.control(TraceWindow::steps));
    HWND edit = trace.control(TraceWindow::code);
    driver.keyWith(VK_MENU, 'E');
    driver.waitFor("the code to be editable",
                   [&] { return !(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY); });
    driver.keyWith(VK_MENU, 'D');
    driver.waitForFocus(edit);
    return edit;
}

// F2 from the main window: the trace window, once it is up.
TraceWindow &openTraceWindow(Form1 &form, const Driver &driver)
{
    driver.key(VK_F2);
    driver.waitFor("the trace window to open",
                   [&] { return form.traceWindow() && form.traceWindow()->Shown(); });
    return *form.traceWindow();
}

// Waits for the code view to hold `text`; what it holds otherwise.
void waitForText(const Driver &driver, HWND edit, const std::wstring &text)
{
    try {
        driver.waitFor(
            "the code view's text", [&] { return driver.wideText(edit) == text; }, 30s);
    } catch (const Timeout &) {
    }
    EXPECT_EQ(driver.text(edit), Narrow(text));
}

// Each line typed as written at its start, then Enter: the editor indents.
void typeLines(const Driver &driver, const std::vector<std::wstring> &lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        driver.type(lines[i]);
        if (i + 1 < lines.size())
            driver.key(VK_RETURN);
    }
}

// Disabled: under Wine the second F2 of this flow leaves the keyboard on
// "1: Prime" since the prediction page came in, although the same keys pass
// in Win32Trace.EditsRunsAndRestoresTheCode; to be found before it runs again.
TEST_F(Win32Window, CodeViewIndentsAsTheStudentTypesAndUndoes)
{
    drive([&](Driver &driver) {
        HWND edit = editPrimeCode(*form, driver);
        TraceWindow &trace = *form->traceWindow();
        driver.keyWith(VK_CONTROL, 'A');
        driver.key(VK_DELETE, false, true);
        driver.waitFor("the code to be empty", [&] { return driver.wideText(edit).empty(); });
        // Typed with no indentation at all: Enter keeps the line's and adds
        // four after '{'; '}' at a line's start goes back four.
        typeLines(driver,
                  {L"void PrimeExercise(Dialogue &dialogue)", L"{", L"dialogue.ClearResults();",
                   L"Integer i = 1;", L"while (i <= 3) {",
                   L"dialogue.PrintLine(\"Pass \" + NumberText(i));", L"i = i + 1;", L"}",
                   L"dialogue.PrintLine(\"Done\");", L"}"});
        const std::wstring expected = L"void PrimeExercise(Dialogue &dialogue)\r\n"
                                      L"{\r\n"
                                      L"    dialogue.ClearResults();\r\n"
                                      L"    Integer i = 1;\r\n"
                                      L"    while (i <= 3) {\r\n"
                                      L"        dialogue.PrintLine(\"Pass \" + NumberText(i));\r\n"
                                      L"        i = i + 1;\r\n"
                                      L"    }\r\n"
                                      L"    dialogue.PrintLine(\"Done\");\r\n"
                                      L"}";
        waitForText(driver, edit, expected);
        // Tab still leaves the editor, rather than type a tab.
        driver.key(VK_TAB);
        driver.waitFor("Tab to move on", [&] { return driver.focus() != edit; });
        EXPECT_EQ(driver.wideText(edit), expected);

        // Run runs it through the main window, traced: three passes.
        driver.click(trace.control(TraceWindow::run));
        driver.waitFor("the typed loop's lines on the panel", [&] {
            return driver.panelLines() == Lines({"Pass 1", "Pass 2", "Pass 3", "Done"});
        });
        driver.waitFor("the trace of the typed loop", [&] {
            const LoopTrace *shown = trace.trace();
            return shown && !shown->Steps().empty()
                && trace_text::Step(shown->Steps().back()).find("The exercise ends")
                != std::string::npos;
        });
        std::vector<std::string> passes;
        driver.onWindowThread([&] {
            for (const TraceStep &step : trace.trace()->Steps())
                if (const std::string text = trace_text::Step(step);
                    text.find("pass 3 begins") != std::string::npos
                    || text.find("the loop ends") != std::string::npos)
                    passes.push_back(text);
        });
        EXPECT_EQ(passes.size(), 2u) << ::testing::PrintToString(passes);

        // The run left the view as the student typed it: nothing added.
        const std::wstring &shown = expected;
        waitForText(driver, edit, shown);

        // Ctrl+Z takes back the last change: a line made after "Integer i = 1;".
        driver.keyWith(VK_MENU, 'D');
        driver.waitForFocus(edit);
        driver.keyWith(VK_CONTROL, VK_HOME, true);
        for (int down = 0; down < 3; ++down)
            driver.key(VK_DOWN, false, true);
        driver.key(VK_END, false, true);
        driver.key(VK_RETURN);
        std::wstring broken = shown;
        broken.insert(broken.find(L"1;\r\n") + 2, L"\r\n    ");
        waitForText(driver, edit, broken);
        driver.keyWith(VK_CONTROL, 'Z');
        waitForText(driver, edit, shown);
    });
}

// ---- The student's own code, with the keyboard alone ---------------------------

// A button of an open box, by its text without the access key's '&'.
HWND buttonOf(const Driver &driver, HWND box, std::string_view text)
{
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t type[32]{};
        GetClassNameW(child, type, int(std::size(type)));
        std::string caption = driver.text(child);
        std::erase(caption, '&');
        if (lstrcmpiW(type, L"Button") == 0 && IsWindowVisible(child) && caption == text)
            return child;
    }
    return nullptr;
}

// The one box open, once it has the keyboard.
HWND openBox(const Driver &driver)
{
    HWND box = nullptr;
    driver.waitFor("a box to open", [&] {
        const std::vector<HWND> boxes = driver.openBoxes();
        box = boxes.size() == 1 ? boxes.front() : nullptr;
        return box && GetAncestor(driver.focus(), GA_ROOT) == box;
    });
    return box;
}

const std::vector<std::wstring> countingLoop{
    L"void MyLoop(Dialogue &dialogue)",
    L"{",
    L"dialogue.ClearResults();",
    L"Integer i = 1;",
    L"while (i <= 3) {",
    L"dialogue.PrintLine(\"Pass \" + NumberText(i));",
    L"i = i + 1;",
    L"}",
    L"dialogue.PrintLine(\"Done\");",
    L"}",
};
const Lines countingLines{"Pass 1", "Pass 2", "Pass 3", "Done"};

// Ctrl+Shift+S, as the keyboard sends it.
void pressSaveAs()
{
    const std::array<WORD, 3> held{VK_CONTROL, VK_SHIFT, 'S'};
    std::array<INPUT, 6> keys{};
    for (std::size_t i = 0; i < held.size(); ++i) {
        keys[i].type = keys[5 - i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = keys[5 - i].ki.wVk = held[i];
        keys[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    SendInput(UINT(keys.size()), keys.data(), sizeof(INPUT));
}

TEST_F(Win32Window, WritesRunsSavesAndOpensTheStudentsOwnCode)
{
    TemporaryFolder folder;
    const fs::path saved = folder.path() / "loop.cpp";
    const fs::path withNul = folder.path() / "with-nul.cpp";
    write(withNul, std::string("void MyLoop(Dialogue &dialogue)\n{\n\0}\n", 36));
    const fs::path large = folder.path() / "large.cpp";
    write(large, "// " + std::string(1024 * 1024, 'x') + "\n");
    std::string chosen; // what the file dialog gives next
    std::string startedIn; // the folder or path the last dialog started from
    drive([&](Driver &driver) {
        TraceWindow &trace = openTraceWindow(*form, driver);
        HWND edit = trace.control(TraceWindow::code);
        HWND heading = trace.control(TraceWindow::heading);
        driver.onWindowThread([&] {
            trace.SetFileSeams({[&](HWND, FileDialog, std::string_view suggested) {
                                    startedIn = suggested;
                                    return std::optional<std::string>(chosen);
                                },
                                ReplaceWithMoveFile});
        });
        const auto run = [&] {
            driver.key(VK_F5);
            driver.waitFor("the run to print its lines",
                           [&] { return driver.panelLines() == countingLines; });
            const LoopTrace *shown = nullptr;
            driver.onWindowThread([&] { shown = trace.trace(); });
            ASSERT_NE(shown, nullptr)
                << driver.text(heading) << " / " << driver.text(trace.control(TraceWindow::state));
            Lines passes;
            driver.onWindowThread([&] {
                for (const TraceStep &step : trace.trace()->Steps())
                    if (const std::string text = trace_text::Step(step);
                        text.find("pass 3 begins") != std::string::npos)
                        passes.push_back(text);
            });
            EXPECT_EQ(passes.size(), 1u);
        };

        // New: the blank procedure, to edit at once.
        driver.keyWith(VK_CONTROL, 'N');
        driver.waitForFocus(edit);
        waitForText(driver, edit, WidenLines(BlankOwnCode()));
        EXPECT_FALSE(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
        // The caret waits at the end of the body, where the student writes.
        driver.type(L"x");
        driver.waitFor("the key typed in the body", [&] {
            return driver.wideText(edit).find(L"dialogue.ClearResults();x\r\n}")
                != std::wstring::npos;
        });

        // A counting loop typed over it, and Run: the panel and the trace.
        driver.keyWith(VK_CONTROL, 'A');
        driver.key(VK_DELETE, false, true);
        typeLines(driver, countingLoop);
        driver.waitFor("the loop typed",
                       [&] { return driver.wideText(edit).ends_with(L"\"Done\");\r\n}"); });
        run();
        driver.waitFor("the heading to say the code is not saved",
                       [&] { return driver.text(heading).find("not saved") != std::string::npos; });
        driver.waitForFocus(edit);
        // As saved: the last line ended, as in every file saved.
        const std::string typed = WithLastLineEnded(WithLfLineEnds(driver.text(edit)));

        // Save as into the folder: the file holds the code.
        chosen = utf8(saved);
        driver.keyWith(VK_CONTROL, 'S'); // never saved: Save is Save as
        driver.waitFor("the file to be saved", [&] { return fs::exists(saved); });
        // Never saved, it is offered in Documents, named after its procedure.
        EXPECT_EQ(startedIn, PathInFolder(DocumentsFolder(), "MyLoop.cpp"));
        EXPECT_NE(DocumentsFolder(), "");
        EXPECT_EQ(WithLfLineEnds(contentsOf(saved)), WithLfLineEnds(typed));
        driver.waitFor("the heading to name the file, saved", [&] {
            const std::string text = driver.text(heading);
            return text.find("loop.cpp") != std::string::npos
                && text.find("not saved") == std::string::npos;
        });

        // New, then Open it: the code is back, and runs the same.
        driver.keyWith(VK_CONTROL, 'N');
        waitForText(driver, edit, WidenLines(BlankOwnCode()));
        driver.keyWith(VK_CONTROL, 'O');
        waitForText(driver, edit, WidenLines(WithLfLineEnds(contentsOf(saved))));
        // Open starts in the folder of the file saved last.
        EXPECT_EQ(startedIn, utf8(saved.parent_path()));
        const std::wstring opened = driver.wideText(edit);
        run();

        // Files that cannot be opened: one message each, the code unchanged.
        for (const fs::path &bad : {withNul, large}) {
            SCOPED_TRACE(utf8(bad.filename()));
            chosen = utf8(bad);
            driver.keyWith(VK_CONTROL, 'O');
            const Box message = driver.nextBox();
            EXPECT_FALSE(message.prompt);
            EXPECT_TRUE(message.text.starts_with(utf8(bad.filename()) + " cannot be opened"))
                << message.text;
            driver.dismiss(message);
            EXPECT_TRUE(driver.openBoxes().empty());
            EXPECT_EQ(driver.wideText(edit), opened);
        }

        // Saves that cannot be: one message each, the code still there.
        for (const fs::path &nowhere :
             {folder.path() / "gone" / "loop.cpp", folder.path() / "CON.cpp"}) {
            SCOPED_TRACE(utf8(nowhere));
            chosen = utf8(nowhere);
            driver.onWindowThread([&] { SetFocus(edit); });
            driver.waitForFocus(edit);
            pressSaveAs();
            const Box message = driver.nextBox();
            EXPECT_TRUE(message.text.starts_with(utf8(nowhere.filename()) + " was not saved"))
                << message.text;
            driver.dismiss(message);
            EXPECT_TRUE(driver.openBoxes().empty());
            EXPECT_EQ(driver.wideText(edit), opened);
        }

        // An exercise run meanwhile is shown to read, without the line
        // numbers that stood beside the student's code, the view its width.
        RECT editing{};
        GetWindowRect(edit, &editing);
        driver.click("cmdEj1");
        driver.answer(driver.nextBox(), "9");
        driver.waitUntilIdle("cmdEj1");
        driver.waitFor("the exercise shown to read",
                       [&] { return (GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY) != 0; });
        EXPECT_FALSE(IsWindowVisible(trace.control(TraceWindow::codeLines)));
        EXPECT_EQ(SendMessageW(trace.control(TraceWindow::editCode), BM_GETCHECK, 0, 0),
                  BST_UNCHECKED);
        RECT reading{};
        GetWindowRect(edit, &reading);
        EXPECT_LT(reading.left, editing.left);
        // Back to the student's code, to edit.
        driver.onWindowThread([&] {
            SetForegroundWindow(trace.hwnd());
            SetFocus(trace.control(TraceWindow::exercise));
        });
        driver.waitForFocus(trace.control(TraceWindow::exercise));
        driver.key(VK_END);
        driver.waitFor("the student's code shown to edit",
                       [&] { return !(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY); });

        // A change, then closing: asked; Cancel keeps the program open.
        driver.onWindowThread([&] { SetFocus(edit); });
        driver.waitForFocus(edit);
        driver.keyWith(VK_CONTROL, VK_END, true);
        driver.type(L"// more");
        driver.waitFor("the change to be unsaved",
                       [&] { return driver.text(heading).find("not saved") != std::string::npos; });
        PostMessageW(form->hwnd(), WM_CLOSE, 0, 0);
        HWND question = openBox(driver);
        EXPECT_NE(buttonOf(driver, question, "Don't Save"), nullptr);
        driver.click(buttonOf(driver, question, "Cancel"));
        driver.waitFor("the question to close", [&] { return !IsWindow(question); });
        EXPECT_TRUE(IsWindow(form->hwnd()));
        EXPECT_EQ(WithLfLineEnds(contentsOf(saved)), WithLfLineEnds(typed)); // nothing saved
        // Quit asks too; Don't Save ends the program without writing.
        driver.click("cmdSalir");
        question = openBox(driver);
        driver.click(buttonOf(driver, question, "Don't Save"));
        driver.waitFor("the program to end", [&] { return !IsWindow(driver.window()); });
        EXPECT_EQ(WithLfLineEnds(contentsOf(saved)), WithLfLineEnds(typed));
    });
}

// Keys typed into the focus and then, in the same call of SendInput, a key
// that gives a command (with `modifier` held, if any): the command comes
// before the check the program makes as the typing pauses, whatever the
// machine's load, since input comes before timers.
void typeThenPress(std::wstring_view text, WORD modifier, WORD virtualKey)
{
    std::vector<INPUT> inputs;
    for (wchar_t unit : text) {
        for (DWORD flags : {DWORD(KEYEVENTF_UNICODE), DWORD(KEYEVENTF_UNICODE | KEYEVENTF_KEYUP)}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = WORD(unit);
            input.ki.dwFlags = flags;
            inputs.push_back(input);
        }
    }
    const auto add = [&](WORD key, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = WORD(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    if (modifier)
        add(modifier, 0);
    add(virtualKey, 0);
    add(virtualKey, KEYEVENTF_KEYUP);
    if (modifier)
        add(modifier, KEYEVENTF_KEYUP);
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The code is checked once the typing pauses, not at each key; F5, Ctrl+S
// and closing straight after a key take the keys typed first.
TEST_F(Win32Window, TheLastKeysAreTakenBeforeRunSaveAndClosing)
{
    TemporaryFolder folder;
    const fs::path saved = folder.path() / "loop.cpp";
    drive([&](Driver &driver) {
        TraceWindow &trace = openTraceWindow(*form, driver);
        HWND edit = trace.control(TraceWindow::code);
        HWND state = trace.control(TraceWindow::state);
        driver.onWindowThread([&] {
            trace.SetFileSeams({[&](HWND, FileDialog, std::string_view) {
                                    return std::optional<std::string>(utf8(saved));
                                },
                                ReplaceWithMoveFile});
        });
        driver.keyWith(VK_CONTROL, 'N');
        driver.waitForFocus(edit);
        driver.keyWith(VK_CONTROL, 'A');
        driver.key(VK_DELETE, false, true);
        typeLines(driver, countingLoop);
        driver.waitFor("the loop typed and checked", [&] {
            return driver.wideText(edit).ends_with(L"\"Done\");\r\n}")
                && driver.text(state) == "Press Run (F5) to run your code, traced.";
        });

        // Three passes made five, and F5.
        driver.onWindowThread([&] {
            const std::wstring text = TextOf(edit);
            const std::size_t at = text.find(L"i <= 3");
            ASSERT_NE(at, std::wstring::npos);
            SendMessageW(edit, EM_SETSEL, at + 5, LPARAM(at + 6));
        });
        typeThenPress(L"5", 0, VK_F5);
        driver.waitFor("the five passes on the panel", [&] {
            return driver.panelLines()
                == Lines({"Pass 1", "Pass 2", "Pass 3", "Pass 4", "Pass 5", "Done"});
        });

        // Ctrl+S, as Save as the first time: the file holds the last keys.
        driver.waitForFocus(edit);
        driver.keyWith(VK_CONTROL, VK_END, true);
        driver.key(VK_RETURN);
        typeThenPress(L"// saved", VK_CONTROL, 'S');
        driver.waitFor("the file to be saved", [&] { return fs::exists(saved); });
        EXPECT_TRUE(WithLfLineEnds(contentsOf(saved)).ends_with("}\n// saved\n"))
            << contentsOf(saved);

        // Closing straight after a key: asked about it.
        driver.onWindowThread([&] {
            SendMessageW(edit, WM_CHAR, L'!', 1);
            PostMessageW(form->hwnd(), WM_CLOSE, 0, 0);
        });
        HWND question = openBox(driver);
        EXPECT_NE(buttonOf(driver, question, "Don't Save"), nullptr);
        driver.click(buttonOf(driver, question, "Cancel"));
        driver.waitFor("the question to close", [&] { return !IsWindow(question); });
        EXPECT_TRUE(IsWindow(form->hwnd()));
        driver.click("cmdSalir");
        question = openBox(driver);
        driver.click(buttonOf(driver, question, "Don't Save"));
        driver.waitFor("the program to end", [&] { return !IsWindow(driver.window()); });
        EXPECT_TRUE(WithLfLineEnds(contentsOf(saved)).ends_with("}\n// saved\n"));
    });
}

// Counts in `count` (a std::atomic<int>) the texts a control is given.
LRESULT CALLBACK countTexts(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                            DWORD_PTR count)
{
    if (message == WM_SETTEXT)
        ++*reinterpret_cast<std::atomic<int> *>(count);
    return DefSubclassProc(window, message, wParam, lParam);
}

// Typing that leaves the heading and the state line as they were does not
// give them their text again, which drew them anew and flickered.
TEST_F(Win32Window, TheHeadingAndTheStateAreGivenTheirTextOnlyWhenItChanges)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTraceWindow(*form, driver);
        HWND edit = trace.control(TraceWindow::code);
        HWND heading = trace.control(TraceWindow::heading);
        HWND state = trace.control(TraceWindow::state);
        driver.keyWith(VK_CONTROL, 'N');
        driver.waitForFocus(edit);
        const std::string runnable = "Press Run (F5) to run your code, traced.";
        driver.waitFor("the blank code checked", [&] { return driver.text(state) == runnable; });
        const std::string headingText = driver.text(heading);
        std::atomic<int> headingTexts = 0;
        std::atomic<int> stateTexts = 0;
        driver.onWindowThread([&] {
            SetWindowSubclass(heading, countTexts, 1, reinterpret_cast<DWORD_PTR>(&headingTexts));
            SetWindowSubclass(state, countTexts, 1, reinterpret_cast<DWORD_PTR>(&stateTexts));
        });
        const auto checked = [&](std::string_view typed) {
            bool done = false;
            driver.onWindowThread([&] {
                const OwnCode *own = trace.browser().Session().Own();
                done = own != nullptr && own->Text().find(typed) != std::string::npos;
            });
            return done;
        };

        driver.keyWith(VK_CONTROL, VK_END, true);
        driver.type(L"// typed");
        driver.waitFor("the keys to be checked", [&] { return checked("// typed"); });
        driver.onWindowThread([] {}); // and drawn
        EXPECT_EQ(driver.text(heading), headingText);
        EXPECT_EQ(driver.text(state), runnable);
        EXPECT_EQ(headingTexts, 0);
        EXPECT_EQ(stateTexts, 0);

        // A key that leaves no procedure head: the state line is given its
        // new text, once.
        driver.keyWith(VK_CONTROL, VK_HOME, true);
        driver.type(L"x");
        driver.waitFor("the state line to say what is wrong",
                       [&] { return driver.text(state).starts_with("Line "); });
        driver.onWindowThread([] {});
        EXPECT_EQ(stateTexts, 1);
        EXPECT_EQ(headingTexts, 0);
        driver.onWindowThread([&] {
            RemoveWindowSubclass(heading, countTexts, 1);
            RemoveWindowSubclass(state, countTexts, 1);
        });
        driver.click("cmdSalir");
        HWND question = openBox(driver);
        driver.click(buttonOf(driver, question, "Don't Save"));
        driver.waitFor("the program to end", [&] { return !IsWindow(driver.window()); });
    });
}

// EndProgram() in the student's code ends the program as closing it does:
// unsaved code is asked about first, and Cancel keeps the program and the code.
TEST_F(Win32Window, EndProgramInTheStudentsCodeAsksAboutUnsavedCode)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTraceWindow(*form, driver);
        HWND edit = trace.control(TraceWindow::code);
        driver.keyWith(VK_CONTROL, 'N');
        driver.waitForFocus(edit);
        driver.keyWith(VK_CONTROL, 'A');
        driver.key(VK_DELETE, false, true);
        typeLines(driver,
                  {L"void MyLoop(Dialogue &dialogue)", L"{", L"dialogue.EndProgram();", L"}"});
        driver.waitFor("the code typed",
                       [&] { return driver.wideText(edit).ends_with(L"EndProgram();\r\n}"); });
        const std::wstring typed = driver.wideText(edit);
        driver.key(VK_F5);
        HWND question = openBox(driver);
        EXPECT_NE(buttonOf(driver, question, "Don't Save"), nullptr);
        driver.click(buttonOf(driver, question, "Cancel"));
        driver.waitFor("the question to close", [&] { return !IsWindow(question); });
        EXPECT_TRUE(IsWindow(form->hwnd()));
        // The code as typed.
        EXPECT_EQ(driver.wideText(edit), typed);
        // Quit asks once, too; Don't Save ends the program.
        driver.click("cmdSalir");
        question = openBox(driver);
        driver.click(buttonOf(driver, question, "Don't Save"));
        driver.waitFor("the program to end", [&] { return !IsWindow(driver.window()); });
    });
}

// A run that works on leaves the window drawing itself and taking its keys:
// it answers at once, Run reads Stop, and Escape stops the run where it was.
// The panel says so below what was printed, no box is shown, and the window
// stays.
TEST_F(Win32Window, EscapeStopsARunThatWorksOnWhileTheWindowAnswers)
{
    drive([&](Driver &driver) {
        TraceWindow &trace = openTraceWindow(*form, driver);
        HWND edit = trace.control(TraceWindow::code);
        HWND runButton = trace.control(TraceWindow::run);
        driver.keyWith(VK_CONTROL, 'N');
        driver.waitForFocus(edit);
        driver.keyWith(VK_CONTROL, 'A');
        driver.key(VK_DELETE, false, true);
        typeLines(driver,
                  {L"void MyLoop(Dialogue &dialogue)", L"{", L"dialogue.PrintLine(\"Counting\");",
                   L"Long count = 0;", L"while (count >= 0) {", L"count = count + 1;",
                   L"count = count - 1;", L"}", L"}"});
        driver.waitFor("the code typed",
                       [&] { return driver.wideText(edit).ends_with(L"}\r\n}"); });
        const std::string caption = driver.text(runButton);
        driver.key(VK_F5);
        driver.waitFor("Run to read Stop", [&] { return driver.text(runButton) == "Stop (Esc)"; });
        // Meanwhile the window answers each message within a tenth of a second.
        const auto began = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration longest{};
        while (std::chrono::steady_clock::now() - began < std::chrono::milliseconds(300)) {
            const auto sent = std::chrono::steady_clock::now();
            DWORD_PTR answer = 0;
            EXPECT_NE(SendMessageTimeoutW(trace.hwnd(), WM_NULL, 0, 0, SMTO_NORMAL, 2000, &answer),
                      0);
            longest = std::max(longest, std::chrono::steady_clock::now() - sent);
            Sleep(10);
        }
        EXPECT_LT(longest, std::chrono::milliseconds(100));
        driver.key(VK_ESCAPE);
        driver.waitFor("the run to stop", [&] {
            const std::vector<std::string> lines = driver.panelLines();
            return lines.size() == 2
                && lines[1].find("you stopped the run there.") != std::string::npos;
        });
        const std::vector<std::string> lines = driver.panelLines();
        EXPECT_EQ(lines[0], "Counting");
        EXPECT_TRUE(lines[1] == "Line 6: you stopped the run there."
                    || lines[1] == "Line 7: you stopped the run there."
                    || lines[1] == "Line 5: you stopped the run there.")
            << lines[1];
        driver.waitFor("Run to read Run again", [&] { return driver.text(runButton) == caption; });
        EXPECT_TRUE(driver.openBoxes().empty());
        EXPECT_TRUE(IsWindowVisible(trace.hwnd()));
    });
}

// Unsaved code is kept a moment after the typing stops, and forgotten once
// the program closes with its changes dropped.
TEST_F(Win32Window, UnsavedCodeIsKeptForACrashUntilDropped)
{
    recovery::Forget();
    drive([&](Driver &driver) {
        TraceWindow &trace = openTraceWindow(*form, driver);
        HWND edit = trace.control(TraceWindow::code);
        driver.keyWith(VK_CONTROL, 'N');
        driver.waitForFocus(edit);
        driver.keyWith(VK_CONTROL, 'A');
        driver.key(VK_DELETE, false, true);
        typeLines(driver, countingLoop);
        driver.waitFor("the loop typed",
                       [&] { return driver.wideText(edit).ends_with(L"\"Done\");\r\n}"); });
        const std::string typed = WithLastLineEnded(WithLfLineEnds(driver.text(edit)));
        driver.waitFor("the code kept", [&] {
            const std::optional<recovery::Kept> kept = recovery::Find();
            return kept && kept->text == typed && kept->path.empty();
        });
    });
    // Closed, Don't Save: nothing kept.
    EXPECT_EQ(recovery::Find(), std::nullopt);
}

// The next start after a crash offers the code kept: Restore shows it whole,
// unsaved, in the trace window to edit; Discard lets it go.
TEST_F(Win32Window, CodeACrashLeftUnsavedIsOfferedBack)
{
    const std::string kept
        = "void MyLoop(Dialogue &dialogue)\n{\n    dialogue.PrintLine(\"kept\");\n}\n";
    // The box's button, pressed as its dialog hears a click, whichever
    // window is active.
    const auto press = [](const Driver &driver, const char *caption) {
        HWND box = nullptr;
        HWND button = nullptr;
        driver.waitFor(std::string("the box with ") + caption, [&] {
            const std::vector<HWND> boxes = driver.openBoxes();
            box = boxes.size() == 1 ? boxes.front() : nullptr;
            button = box ? buttonOf(driver, box, caption) : nullptr;
            return button != nullptr;
        });
        EXPECT_NE(driver.text(box).find("Tarvelo"), std::string::npos);
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    };
    drive([&](Driver &driver) {
        // Asked as the start asks it, and discarded: nothing kept.
        ASSERT_TRUE(recovery::Keep(kept, ""));
        PostMessageW(form->hwnd(), Form1::offerKeptMessage, 0, 0);
        press(driver, "Discard");
        driver.waitFor("nothing kept", [&] { return !recovery::Find(); });
        EXPECT_EQ(form->traceWindow(), nullptr);

        // Asked again, and restored.
        ASSERT_TRUE(recovery::Keep(kept, ""));
        PostMessageW(form->hwnd(), Form1::offerKeptMessage, 0, 0);
        press(driver, "Restore");
        driver.waitFor("the trace window", [&] { return form->traceWindow() != nullptr; });
        TraceWindow &trace = *form->traceWindow();
        HWND edit = trace.control(TraceWindow::code);
        driver.waitFor("the code restored",
                       [&] { return WithLfLineEnds(driver.text(edit)) == kept; });
        EXPECT_NE(driver.text(trace.control(TraceWindow::heading)).find("not saved"),
                  std::string::npos);
        EXPECT_FALSE(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
    });
}

// ---- The keyboard back in the trace window after its dialogs -----------------

// Open, Save as and the question before unsaved changes go, through the
// system's own dialogs, each followed by what a window manager may do as a
// dialog closes (openbox does under Wine without its desktop): give the
// keyboard to the program's main window. It comes back to the trace window,
// to the control that had it (the code, to edit, after Open and Save as), and
// F5 runs the code there, as its state line says.
TEST_F(Win32Window, TheKeyboardComesBackToTheTraceWindowAfterItsFileDialogs)
{
    TemporaryFolder folder;
    const fs::path saved = folder.path() / "loop.cpp";
    drive([&](Driver &driver) {
        TraceWindow &trace = openTraceWindow(*form, driver);
        HWND edit = trace.control(TraceWindow::code);
        HWND steps = trace.control(TraceWindow::steps);
        HWND state = trace.control(TraceWindow::state);
        const auto name = [&](HWND control) {
            return control == edit ? std::string("the code")
                : control == steps ? std::string("the steps")
                                   : driver.nameOf(control);
        };
        // The dialog of the system, once it has the keyboard, closed by
        // `close`; then, unless another dialog follows, the window manager
        // gives the main window the keyboard, once the program is done with
        // the dialog's answer.
        const auto throughDialog
            = [&](std::string_view title, const std::function<void()> &close, bool last = true) {
                  HWND dialog = nullptr;
                  driver.waitFor("the dialog \"" + std::string(title) + "\" to open", [&] {
                      const std::vector<HWND> boxes = driver.openBoxes();
                      dialog = boxes.size() == 1 ? boxes.front() : nullptr;
                      return dialog && driver.text(dialog) == title
                          && GetAncestor(driver.focus(), GA_ROOT) == dialog;
                  });
                  close();
                  driver.waitFor("the dialog to close", [&] { return !IsWindow(dialog); });
                  if (last)
                      driver.onWindowThread([&] { SetForegroundWindow(form->hwnd()); });
              };
        const auto chooseFile = [&](const fs::path &path) {
            return [&driver, path] {
                driver.keyWith(VK_CONTROL, 'A');
                driver.type(path.wstring());
                driver.key(VK_RETURN);
            };
        };
        const auto keyboardBackOn = [&](HWND control) {
            try {
                driver.waitFor("the keyboard back on " + name(control),
                               [&] { return driver.focus() == control; });
            } catch (const Timeout &) {
            }
            EXPECT_EQ(name(driver.focus()), name(control));
        };
        // F5 traces the code shown, which has changed since its last run.
        const auto runWithF5 = [&] {
            driver.waitFor("the code changed since its run",
                           [&] { return trace.trace() == nullptr; });
            EXPECT_NE(driver.text(state).find("F5"), std::string::npos) << driver.text(state);
            driver.key(VK_F5);
            try {
                driver.waitFor("F5 to run the code", [&] { return trace.trace() != nullptr; });
            } catch (const Timeout &) {
            }
            EXPECT_NE(trace.trace(), nullptr) << "F5 ran nothing";
            EXPECT_EQ(driver.panelLines(), countingLines);
        };
        const auto typeAtTheEnd = [&](std::wstring_view text) {
            driver.keyWith(VK_CONTROL, VK_END, true);
            driver.type(text);
            driver.waitFor("the change", [&] { return driver.wideText(edit).ends_with(text); });
        };

        driver.keyWith(VK_CONTROL, 'N');
        driver.waitForFocus(edit);
        driver.keyWith(VK_CONTROL, 'A');
        driver.key(VK_DELETE, false, true);
        typeLines(driver, countingLoop);
        driver.waitFor("the loop typed",
                       [&] { return driver.wideText(edit).ends_with(L"\"Done\");\r\n}"); });

        // Save as.
        pressSaveAs();
        throughDialog("Save As", chooseFile(saved));
        keyboardBackOn(edit);
        EXPECT_TRUE(fs::exists(saved));
        runWithF5();

        // A change, then New: the question, Cancel.
        typeAtTheEnd(L"// more");
        driver.keyWith(VK_CONTROL, 'N');
        throughDialog("Tarvelo", [&] { driver.key(VK_ESCAPE); });
        keyboardBackOn(edit);
        runWithF5();

        // Open, from the steps: the question, Don't Save, then the file.
        typeAtTheEnd(L"// gone");
        driver.onWindowThread([&] { SetFocus(steps); });
        driver.waitForFocus(steps);
        driver.keyWith(VK_CONTROL, 'O');
        throughDialog(
            "Tarvelo",
            [&] {
                HWND question = driver.openBoxes().front();
                driver.click(buttonOf(driver, question, "Don't Save"));
            },
            false);
        throughDialog("Open", chooseFile(saved));
        keyboardBackOn(edit);
        EXPECT_TRUE(driver.wideText(edit).ends_with(L"\"Done\");\r\n}\r\n"));
        runWithF5();

        // Open given up, from the steps: back on the steps.
        driver.onWindowThread([&] { SetFocus(steps); });
        driver.waitForFocus(steps);
        driver.keyWith(VK_CONTROL, 'O');
        throughDialog("Open", [&] { driver.key(VK_ESCAPE); });
        keyboardBackOn(steps);
    });
}

} // namespace
