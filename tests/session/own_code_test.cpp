// The student's own code in the session: New, editing it, Run, Open and
// Save, and what the trace window says of it.
#include "code_file.h"
#include "code_session.h"
#include "own_code.h"
#include "scripted_dialogue.h"
#include "trace_browser.h"
#include "trace_text.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

const std::string countingLoop = "void Counting(Dialogue &dialogue)\n"
                                 "{\n"
                                 "    dialogue.ClearResults();\n"
                                 "    Integer i = 1;\n"
                                 "    while (i <= 3) {\n"
                                 "        dialogue.PrintLine(NumberText(i));\n"
                                 "        i = i + 1;\n"
                                 "    }\n"
                                 "}\n";

// Binary, so that Windows does not turn CR LF into LF on the way in: the tests compare line ends
// byte for byte. A file that cannot be opened reads as an empty string.
std::string read(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write(const fs::path &path, std::string_view text)
{
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the session opens it. A string_view carries its length, so a NUL byte inside the text
    // is written too.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> names(const std::vector<ExerciseChoice> &choices)
{
    std::vector<std::string> found;
    for (const ExerciseChoice &choice : choices)
        found.push_back(choice.name);
    return found;
}

// In the order of the Exercise list: ChooseExercise(0) is Prime, ChooseExercise(4) is Digits, and
// the student's own code, once there is some, follows at 5.
const Lines exerciseNames{"PrimeExercise", "SquareExercise", "EvenSumExercise", "TableExercise",
                          "DigitsExercise"};

// Takes the list by value, so adding to it leaves the shared exerciseNames as it is for the next
// check.
Lines with(Lines lines, const std::string &more)
{
    lines.push_back(more);
    return lines;
}

// Each test gets a folder of its own on disk and a fresh session, so no file path or last folder
// carries over from one to the next. The browser refers to the session and must be declared after
// it, to be made later and destroyed earlier.
class OwnCodeSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path()
            / ("tarvelo-own-code-" + std::to_string(std::random_device()()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // With an error_code, remove_all reports a failure there instead of throwing, so a file
        // that cannot be deleted does not fail a test that passed.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    std::string at(std::string_view name) const { return (folder / name).string(); }

    // Runs whatever the trace window shows, the student's code or an exercise, always traced. The
    // dialogue is returned so that the caller can check what the run printed, asked and reported;
    // code that asks nothing needs no answers.
    ScriptedDialogue runShown(Lines answers = {})
    {
        ScriptedDialogue dialogue(std::move(answers));
        session.Run(session.ShownExercise(), dialogue, true);
        return dialogue;
    }

    fs::path folder;
    CodeSession session;
    TraceBrowser browser{session};
};

// Where Open and Save as start, the same in both front ends: Documents until
// a file is opened or saved, then that file's folder; Save as offers the
// student's file, else the code shown named after it.
TEST_F(OwnCodeSession, FileDialogsStartInDocumentsThenWhereTheLastFileWas)
{
    // This folder is never created: up to the first save the session just hands the path back or
    // joins a name to it.
    const std::string documents = at("Documents");
    EXPECT_EQ(session.OpenFolder(documents), documents);
    session.Choose(PrimeExercise);
    EXPECT_EQ(session.SuggestedSavePath(documents), PathInFolder(documents, "prime_exercise.cpp"));
    session.NewCode();
    session.ChangeShown(countingLoop);
    // The name comes from the procedure's head, not from a file: void Counting gives Counting.cpp.
    EXPECT_EQ(session.SuggestedSavePath(documents), PathInFolder(documents, "Counting.cpp"));

    ASSERT_EQ(session.SaveCodeAs(at("loop.cpp")), std::nullopt);
    EXPECT_EQ(session.OpenFolder(documents), folder.string());
    EXPECT_EQ(session.SuggestedSavePath(documents), at("loop.cpp"));
    session.Choose(SquareExercise);
    // The folder of the last save is kept, but the name follows what is shown: an exercise is
    // offered under its own file name, not as loop.cpp, which is the student's.
    EXPECT_EQ(session.SuggestedSavePath(documents), at("square_exercise.cpp"));
    session.NewCode();
    // New lets go of the path loop.cpp, so a save cannot land on the earlier program; the folder
    // stays, and the name is that of the blank procedure.
    EXPECT_EQ(session.SuggestedSavePath(documents), at("MyLoop.cpp"));

    // A file opened elsewhere moves the start there.
    fs::create_directories(folder / "other");
    write(folder / "other" / "kept.cpp", countingLoop);
    ASSERT_EQ(session.OpenCode((folder / "other" / "kept.cpp").string()), std::nullopt);
    EXPECT_EQ(session.OpenFolder(documents), (folder / "other").string());
}

TEST(CodeFolder, IsThePathUpToItsName)
{
    // The separator before the name is dropped except at the root, where it is the folder itself.
    // A bare name has the empty folder, and PathInFolder turns that back into the bare name,
    // without a separator that would make it a path from the root.
    EXPECT_EQ(CodeFolder("/home/ana/loop.cpp"), "/home/ana");
    EXPECT_EQ(CodeFolder("/loop.cpp"), "/");
    EXPECT_EQ(CodeFolder("loop.cpp"), "");
    EXPECT_EQ(PathInFolder("", "loop.cpp"), "loop.cpp");
    EXPECT_EQ(PathInFolder("/", "loop.cpp"), "/loop.cpp");
#ifndef _WIN32
    EXPECT_EQ(PathInFolder("/home/ana", "loop.cpp"), "/home/ana/loop.cpp");
#else
    EXPECT_EQ(CodeFolder("C:\\Users\\ana\\loop.cpp"), "C:\\Users\\ana");
    EXPECT_EQ(CodeFolder("C:\\loop.cpp"), "C:\\");
    EXPECT_EQ(PathInFolder("C:\\Users\\ana", "loop.cpp"), "C:\\Users\\ana\\loop.cpp");
#endif
}

// Unsaved code of the student's own while an exercise is shown: saving it
// before the work would go saves the student's code, never the exercise
// over it.
TEST_F(OwnCodeSession, SavingBeforeClosingSavesTheStudentsOwnCodeWhateverIsShown)
{
    browser.NewCode();
    browser.CodeChanged(countingLoop);
    ASSERT_EQ(browser.SaveCodeAs(at("loop.cpp")), std::nullopt);
    // Now the file holds the older text and the session the newer one, so the save below has
    // something to write.
    browser.CodeChanged(countingLoop + "// more\n");
    ASSERT_TRUE(session.OwnUnsaved());
    browser.ChooseExercise(0);
    ASSERT_EQ(session.ShownExercise(), PrimeExercise);

    // True means that the view had to switch from the exercise to the student's code. SaveCode
    // works on the code shown, so this call has to come before it.
    EXPECT_TRUE(browser.ShowOwnCode());
    EXPECT_EQ(session.ShownExercise(), StudentCode);
    EXPECT_FALSE(session.SaveNeedsPath());
    EXPECT_EQ(browser.SaveCode(), std::nullopt);
    // InForm with an empty form gives the text as a new file would hold it, so the expected bytes
    // follow the session's own rule for line ends instead of repeating it here.
    EXPECT_EQ(read(folder / "loop.cpp"), InForm(countingLoop + "// more\n", {}));
    EXPECT_FALSE(session.OwnUnsaved());
    EXPECT_FALSE(browser.ShowOwnCode()); // shown already
}

// A file opened keeps its line ends and its byte order mark through Save.
TEST_F(OwnCodeSession, AFileOpenedIsSavedInItsOwnForm)
{
    std::string crLf;
    // The inner += adds a CR before a line end and nothing before other characters, then the outer
    // one adds the character itself: "a\n" becomes "a\r\n".
    for (const char c : countingLoop)
        (crLf += c == '\n' ? "\r" : "") += c;
    // The three bytes are the UTF-8 byte order mark. The + binds tighter than <<, so mark and text
    // are joined first and written in one go.
    std::ofstream(folder / "windows.cpp", std::ios::binary) << "\xEF\xBB\xBF" + crLf;
    ASSERT_EQ(browser.OpenCode(at("windows.cpp")), std::nullopt);
    EXPECT_EQ(session.ShownText(), countingLoop);
    // Typed without a line end on purpose: the file must still end in one, and in CR LF like its
    // other lines.
    browser.CodeChanged(countingLoop + "// more");
    ASSERT_EQ(browser.SaveCode(), std::nullopt);
    EXPECT_EQ(read(folder / "windows.cpp"), "\xEF\xBB\xBF" + crLf + "// more\r\n");
}

} // namespace

TEST(BlankOwnCode, IsAProcedureThatRunsAndSaysWhatToCall)
{
    const std::string blank = BlankOwnCode();
    EXPECT_TRUE(blank.starts_with("void MyLoop(Dialogue &dialogue)\n{\n"));
    // The last entry is not a call to look for but the end of the procedure: clearing the results
    // is its last statement.
    for (const char *call :
         {"dialogue.AskText", "dialogue.PrintLine", "dialogue.ShowMessage", "TextToInteger",
          "TextToLong", "TextToDouble", "NumberText", "    dialogue.ClearResults();\n}\n"})
        EXPECT_NE(blank.find(call), std::string::npos) << call;
    const OwnCode code(blank, "", InterpretedProcedure::defaultPassBudget);
    EXPECT_EQ(code.Name(), "MyLoop");
    EXPECT_EQ(code.Error(), std::nullopt);
    ScriptedDialogue dialogue({}, {"before"});
    code.Run(dialogue);
    // The calls named in the blank stand in comments, so a run does nothing but clear the results.
    EXPECT_EQ(dialogue.events, Lines{"clear"});
    // The caret waits at the end of the body, where the student's code goes.
    EXPECT_TRUE(blank.substr(0, BlankOwnCodeCaret(blank)).ends_with("dialogue.ClearResults();"));
    // The rest starts with the line end, not with the brace, so a new line typed at the caret
    // falls inside the body.
    EXPECT_EQ(blank.substr(BlankOwnCodeCaret(blank)), "\n}\n");
}

TEST(BlankOwnCode, SaysWhatToCallInTheStudentsLanguage)
{
    ASSERT_TRUE(SetLanguage("es"));
    const std::string blank = BlankOwnCode();
    // The language is shared by the whole program, so it goes back to English before the checks.
    // The Spanish text is already made and is checked below as code under English.
    SetLanguage("en");
    EXPECT_EQ(blank,
              "void MyLoop(Dialogue &dialogue)\n"
              "{\n"
              "    // Puedes llamar a dialogue.AskText(\"pregunta\"), "
              "dialogue.PrintLine(texto),\n"
              "    // dialogue.ShowMessage(texto), TextToInteger(texto), TextToLong(texto),\n"
              "    // TextToDouble(texto) y NumberText(número).\n"
              "    dialogue.ClearResults();\n"
              "}\n");
    EXPECT_EQ(OwnCode(blank, "", InterpretedProcedure::defaultPassBudget).Error(), std::nullopt);
    // The blank is written anew at each call in the language of that moment; a text kept from the
    // first call would still be Spanish here.
    EXPECT_NE(BlankOwnCode().find("// You can call dialogue.AskText"), std::string::npos);
}

TEST(FindProcedure, TakesTheFirstHeadWithTheDialogueOrNamesTheLine)
{
    const struct {
        std::string text;
        std::string name;
        std::string none;
    } cases[] = {
        {countingLoop, "Counting", ""},
        {"// mine\n#include \"dialogue.h\"\nnamespace tarvelo {\n\nvoid  Go ( Dialogue & d "
         ")\n{\n}\n"
         "void Other(Dialogue &dialogue)\n{\n}\n}\n",
         "Go", ""},
        {"void Help(int n)\n{\n}\n\nvoid Run(Dialogue &dialogue)\n{\n}\n", "Run", ""},
        {"// nothing but words\n\nint main()\n{\n}\n", "",
         "Line 3: there is no procedure here; Tarvelo's code begins with a head such as void "
         "MyLoop(Dialogue &dialogue)."},
        {"", "",
         "Line 1: there is no procedure here; Tarvelo's code begins with a head such as void "
         "MyLoop(Dialogue &dialogue)."},
        {"\n\nvoid Count(int n)\n{\n}\n", "",
         "Line 3: the procedure takes the dialogue: write its head as void "
         "Count(Dialogue &dialogue)."},
        // A head in a comment or a text is none.
        {"/* void A(Dialogue &d) */\nconst char *t = \"void B(Dialogue &d)\";\n", "",
         "Line 2: there is no procedure here; Tarvelo's code begins with a head such as void "
         "MyLoop(Dialogue &dialogue)."},
    };
    for (const auto &c : cases) {
        const FoundProcedure found = FindProcedure(c.text);
        EXPECT_EQ(found.name, c.name) << c.text;
        EXPECT_EQ(found.none ? found.none->Text() : "", c.none) << c.text;
    }
}

TEST_F(OwnCodeSession, NewShowsABlankProcedureToEditListedUnderItsName)
{
    EXPECT_EQ(names(session.Choices()), exerciseNames);
    EXPECT_EQ(session.Own(), nullptr);
    EXPECT_FALSE(session.OwnUnsaved());

    browser.NewCode();
    EXPECT_EQ(session.ShownExercise(), StudentCode);
    EXPECT_EQ(names(session.Choices()), with(exerciseNames, "MyLoop (your code)"));
    // The student's code comes after the five exercises, 0 to 4.
    EXPECT_EQ(browser.ChosenExercise(), 5);
    EXPECT_TRUE(browser.EditingCode());
    EXPECT_EQ(browser.CodeViewText(), BlankOwnCode());
    EXPECT_EQ(browser.Heading(), "No run of MyLoop (not saved) traced yet");
    EXPECT_EQ(browser.State(), "Press Run (F5) to run your code, traced.");
    EXPECT_FALSE(browser.CanRestore());
    // Nothing typed yet: nothing to lose.
    EXPECT_FALSE(session.OwnUnsaved());

    // Renamed as the student types; listed once.
    const TraceBrowser::Redraw redraw = browser.CodeChanged(countingLoop);
    // The procedure's name is part of the heading, so a change that renames it must ask the front
    // end to draw the heading again.
    EXPECT_TRUE(redraw.heading);
    EXPECT_EQ(names(session.Choices()), with(exerciseNames, "Counting (your code)"));
    EXPECT_TRUE(session.OwnUnsaved());
    EXPECT_EQ(session.UnsavedQuestion(), "Save the changes to your code?");
    EXPECT_EQ(browser.Heading(), "No run of Counting (not saved) traced yet");

    // Without a head the name stays and the state line says what is wrong.
    browser.CodeChanged("int i = 0;\n");
    // Half-typed code often has no valid head for a moment; keeping the last name found stops the
    // list entry from vanishing or changing meanwhile.
    EXPECT_EQ(names(session.Choices()).back(), "Counting (your code)");
    EXPECT_EQ(browser.State(),
              "Line 1: there is no procedure here; Tarvelo's code begins with a head such as void "
              "MyLoop(Dialogue &dialogue).");
    ScriptedDialogue refused = runShown();
    // The run is refused with the same sentence as the state line, as a message, and nothing
    // reaches the results.
    EXPECT_EQ(refused.messages, Lines{browser.State()});
    EXPECT_TRUE(refused.panel.empty());

    // Another exercise chosen and back: the code is as the student left it.
    browser.CodeChanged(countingLoop);
    browser.ChooseExercise(0);
    EXPECT_EQ(session.ShownExercise(), PrimeExercise);
    browser.ChooseExercise(5);
    EXPECT_EQ(session.ShownText(), countingLoop);
}

TEST_F(OwnCodeSession, RunRunsTheCodeShownTracedAsAButtonDoes)
{
    browser.NewCode();
    browser.CodeChanged(countingLoop);
    const ScriptedDialogue dialogue = runShown();
    EXPECT_EQ(dialogue.panel, (Lines{"1", "2", "3"}));
    EXPECT_EQ(session.ShownRunName(), "Counting");
    ASSERT_NE(browser.Trace(), nullptr);
    EXPECT_EQ(browser.Heading(), "Loop trace of Counting (not saved)");
    EXPECT_EQ(browser.LoopNames(), Lines{"line 5: while (i <= 3)"});
    // Three passes and the test that ends the loop.
    ASSERT_EQ(browser.Trace()->Tables().size(), 1u);
    // One row for each test of the condition: i = 1, 2 and 3 go into the body, i = 4 ends the
    // loop.
    EXPECT_EQ(browser.Trace()->Tables()[0].rows.size(), 4u);
    EXPECT_EQ(browser.State(), trace_text::State(browser.Trace()));

    // An exercise as changed, run from the trace window: the change runs.
    browser.ChooseExercise(1);
    browser.SetEditingCode(true);
    std::string square = session.ShownText();
    const auto at = square.find("dialogue.ClearResults();");
    ASSERT_NE(at, std::string::npos);
    // Put before ClearResults, so that the first event of the run is this line and not the
    // clearing; that shows that the changed code ran. The answer "0" below ends the loop at its
    // first test.
    square.insert(at, "dialogue.PrintLine(\"mine\");\n    ");
    browser.CodeChanged(square);
    EXPECT_EQ(session.ShownRunName(), "2: Square (changed)");
    const ScriptedDialogue changed = runShown({"0"});
    EXPECT_EQ(changed.events.front(), "print mine");
    EXPECT_TRUE(session.TraceOfChangedCode());
    // Untraced, as a button with the trace window closed.
    ScriptedDialogue untraced({});
    session.Run(StudentCode, untraced, false);
    EXPECT_EQ(untraced.panel, (Lines{"1", "2", "3"}));
    // An untraced run leaves the window alone: the student's code ran, yet Square is still the
    // exercise shown.
    EXPECT_EQ(session.ShownExercise(), SquareExercise);
}

TEST_F(OwnCodeSession, SaveAsWritesTheFileAndTheHeadingNamesIt)
{
    browser.NewCode();
    browser.CodeChanged(countingLoop);
    EXPECT_TRUE(session.SaveNeedsPath());
    EXPECT_EQ(browser.SaveCodeAs(at("loop.cpp")), std::nullopt);
    EXPECT_EQ(read(folder / "loop.cpp"), InForm(countingLoop, {}));
    EXPECT_FALSE(session.OwnUnsaved());
    EXPECT_FALSE(session.SaveNeedsPath());
    EXPECT_EQ(browser.Heading(), "No run of Counting (loop.cpp) traced yet");

    browser.CodeChanged(countingLoop + "// more\n");
    EXPECT_EQ(browser.Heading(), "No run of Counting (loop.cpp, not saved) traced yet");
    EXPECT_EQ(session.UnsavedQuestion(), "Save the changes to loop.cpp?");
    EXPECT_EQ(browser.SaveCode(), std::nullopt);
    EXPECT_EQ(read(folder / "loop.cpp"), InForm(countingLoop + "// more\n", {}));
    EXPECT_EQ(browser.Heading(), "No run of Counting (loop.cpp) traced yet");
}

TEST_F(OwnCodeSession, AFailedSaveKeepsTheCodeAndItsChangesAndSaysWhy)
{
    browser.NewCode();
    // The blank is saved first, so that the file has older content which the failing saves must
    // leave as it was.
    EXPECT_EQ(browser.SaveCodeAs(at("loop.cpp")), std::nullopt);
    browser.CodeChanged(countingLoop);
    // Takes the place of the step of a save that is given two paths and reports an error code. It
    // touches no file and always fails, so the test needs no disk that is really read-only.
    const auto failing = [](const fs::path &, const fs::path &) {
        return std::make_error_code(std::errc::read_only_file_system);
    };
    EXPECT_EQ(browser.SaveCode(failing),
              "loop.cpp was not saved: the disk is read-only; save in another folder.");
    EXPECT_EQ(read(folder / "loop.cpp"), InForm(BlankOwnCode(), {}));
    EXPECT_EQ(session.ShownText(), countingLoop);
    EXPECT_TRUE(session.OwnUnsaved());
    // Save as elsewhere fails alike and keeps the old file the code's.
    EXPECT_EQ(browser.SaveCodeAs(at("other.cpp"), failing),
              "other.cpp was not saved: the disk is read-only; save in another folder.");
    EXPECT_FALSE(fs::exists(folder / "other.cpp"));
    // The code takes a new path only once the save has worked; otherwise the next Save would go to
    // a file that was never written.
    EXPECT_EQ(session.Own()->Path(), at("loop.cpp"));
    EXPECT_EQ(browser.Heading(), "No run of Counting (loop.cpp, not saved) traced yet");
}

TEST_F(OwnCodeSession, OpenChecksTheFileAndTheProcedureBeforeReplacingAnything)
{
    browser.NewCode();
    browser.CodeChanged(countingLoop);
    write(folder / "nul_byte.cpp", std::string("void A(Dialogue &d)\n{\n}\n\0", 25));
    // 1 MiB of spaces has no procedure either, but the message expected is the one about size, so
    // the size is judged before the text is.
    write(folder / "big.cpp", std::string(1024 * 1024, ' '));
    write(folder / "words.cpp", "// a letter\nDear teacher,\n");
    const struct {
        std::string name;
        std::string message;
    } refused[] = {
        {"nul_byte.cpp",
         "nul_byte.cpp cannot be opened: line 4 holds a NUL byte, so it is not a text file."},
        {"big.cpp",
         "big.cpp cannot be opened: it is larger than 256 KiB, too large for a Tarvelo program."},
        {"words.cpp",
         "words.cpp cannot be opened: line 2: there is no procedure here; Tarvelo's code begins "
         "with a head such as void MyLoop(Dialogue &dialogue)."},
        {"missing.cpp", ""},
    };
    for (const auto &c : refused) {
        const std::optional<std::string> problem = browser.OpenCode(at(c.name));
        // Asserted, not just expected, because the message is read through the optional next. An
        // empty message in the table asks just that some problem is told.
        ASSERT_TRUE(problem.has_value()) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(*problem, c.message);
        }
        // A refused file leaves the session as it was: the code typed, its missing path and its
        // unsaved mark are all still there.
        EXPECT_EQ(session.ShownText(), countingLoop) << c.name;
        EXPECT_EQ(session.Own()->Path(), "");
        EXPECT_TRUE(session.OwnUnsaved());
    }

    // Code that cannot run yet opens, its error on the state line.
    const std::string unfinished = "void Unfinished(Dialogue &dialogue)\r\n{\r\n"
                                   "    Integer i = 1\r\n}\r\n";
    write(folder / "unfinished.cpp", unfinished);
    EXPECT_EQ(browser.OpenCode(at("unfinished.cpp")), std::nullopt);
    EXPECT_EQ(session.ShownText(),
              "void Unfinished(Dialogue &dialogue)\n{\n    Integer i = 1\n}\n");
    EXPECT_FALSE(session.OwnUnsaved());
    EXPECT_TRUE(browser.EditingCode());
    EXPECT_EQ(browser.State(), "Line 3: a ';' is missing before '}'.");
    EXPECT_EQ(browser.Heading(), "No run of Unfinished (unfinished.cpp) traced yet");
    EXPECT_EQ(names(session.Choices()), with(exerciseNames, "Unfinished (your code)"));
}

TEST_F(OwnCodeSession, SavedCodeOpensAgainAndRunsTheSame)
{
    browser.NewCode();
    browser.CodeChanged(countingLoop);
    const ScriptedDialogue first = runShown();
    // Kept as text, because New below lets the trace itself go.
    const std::string firstTrace = trace_text::Text(*browser.Trace());
    ASSERT_EQ(browser.SaveCodeAs(at("loop.cpp")), std::nullopt);
    browser.NewCode();
    EXPECT_EQ(session.ShownText(), BlankOwnCode());
    EXPECT_EQ(browser.Trace(), nullptr);
    ASSERT_EQ(browser.OpenCode(at("loop.cpp")), std::nullopt);
    EXPECT_EQ(session.ShownText(), countingLoop);
    const ScriptedDialogue again = runShown();
    EXPECT_EQ(again.events, first.events);
    // The first run was of unsaved code and this one is of a file, yet the traces read the same:
    // where the code is kept shows in the heading alone.
    EXPECT_EQ(trace_text::Text(*browser.Trace()), firstTrace);
    EXPECT_EQ(browser.Heading(), "Loop trace of Counting (loop.cpp)");
}

TEST_F(OwnCodeSession, AnExerciseSavedAsAFileBecomesTheStudentsOwn)
{
    browser.ChooseExercise(4);
    browser.SetEditingCode(true);
    const std::string digits = session.ShownText();
    ASSERT_EQ(browser.SaveCodeAs(at("digits.cpp")), std::nullopt);
    EXPECT_EQ(read(folder / "digits.cpp"), InForm(digits, {}));
    EXPECT_EQ(session.ShownExercise(), StudentCode);
    // The name is still that of the procedure in the code; the file name digits.cpp does not
    // rename it.
    EXPECT_EQ(names(session.Choices()).back(), "DigitsExercise (your code)");
    // Saving copies the exercise into the student's own code; the exercise in the list does not
    // count as changed.
    EXPECT_FALSE(session.Changed(DigitsExercise));
    const ScriptedDialogue own = runShown({"1234"});
    ScriptedDialogue compiled({"1234"});
    RunExercise(DigitsExercise, compiled);
    // The copy runs from its text and the exercise as compiled; equal events mean the same prompts
    // and results in the same order.
    EXPECT_EQ(own.events, compiled.events);
}
