/*
 * Tests opening a code file as text and saving it again, on real files in a scratch folder.
 * Opening yields either text plus the form it had on disk (line ends, byte order mark) or one
 * message; saving yields nothing on success or one message. The fixture gives a test its folder,
 * the helpers write and read raw bytes past the code under test, and a listing of the folder shows
 * whether a temporary file stayed behind. Saving takes its replace step as an argument, so tests
 * can watch the moment before the old file goes, or make that step fail. Cases that change the
 * process's user or limits run in a child process.
 */
#include "code_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace tarvelo;
namespace fs = std::filesystem;

namespace {

// Goes through u8string() and copies the units, because path::string() on Windows would use the
// system's narrow encoding instead of UTF-8.
std::string utf8(const fs::path &path)
{
    const std::u8string units = path.u8string();
    return std::string(units.begin(), units.end());
}

// Binary mode keeps CR LF and lone CR exactly as given; text mode on Windows would turn LF into CR
// LF and spoil the line end cases. The assertion returns from this helper only, so the calling
// test goes on after a failed write, marked as failed.
void write(const fs::path &path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << utf8(path);
}

// Binary again, so line ends are compared as stored. A file that cannot be opened reads as an
// empty string, which then fails a comparison with real code.
std::string read(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A folder of its own for each test, gone afterwards.
class CodeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number keeps tests that run at the same time in separate processes out of
        // each other's folders.
        folder = fs::temp_directory_path()
            / ("tarvelo-code-file-" + std::to_string(std::random_device()()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // One test takes the write permission from the folder, and remove_all could not delete its
        // entries without it, so the owner's rights come back first. Both calls use the error_code
        // overloads, so trouble while cleaning up neither throws nor fails the test.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }

    // Gives a path as UTF-8, the form in which paths are handed to OpenCodeFile and SaveCodeFile.
    // PathFromUtf8's result is dereferenced unchecked, so `name` must be valid UTF-8.
    std::string at(std::string_view name) const { return utf8(folder / *PathFromUtf8(name)); }

    // The names in the folder, sorted: a temporary file left behind shows here.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto &entry : fs::directory_iterator(folder))
            found.push_back(utf8(entry.path().filename()));
        // directory_iterator promises no order; sorting lets tests compare with a fixed list.
        // Names that start with a dot are listed too, as those of the temporary files do.
        std::ranges::sort(found);
        return found;
    }

    fs::path folder;
};

// The two programs differ in one line, so reading the file back tells which one is there. Both use
// LF and end their last line, so the opened text equals the constant after a round trip.
const std::string oldCode = "void Loop(Dialogue &dialogue)\n{\n    dialogue.ClearResults();\n}\n";
const std::string newCode
    = "void Loop(Dialogue &dialogue)\n{\n    dialogue.PrintLine(\"changed\");\n}\n";

// ---- Opening ----------------------------------------------------------------------------

struct OpenCase {
    const char *name;
    // A std::string and not a C string, as some cases hold NUL bytes: the "nul" case passes its
    // length, 14, so the text does not stop at the NUL after `int`.
    std::string bytes;
    std::string text; // what opens, when it opens
    // Empty means that the file must open. `text` could not tell this, since an empty file opens
    // with empty text.
    std::string problem; // else why not
};

// GoogleTest calls this to show a parameter; without it a failing case would be shown as the raw
// bytes of the struct.
void PrintTo(const OpenCase &c, std::ostream *os)
{
    *os << c.name;
}

const std::string notUtf8OnLine1
    = "loop.cpp cannot be opened: line 1 is not UTF-8 text; save the file as UTF-8 and open it "
      "again.";

const OpenCase openCases[] = {
    {"lf", "int a;\nint b;\n", "int a;\nint b;\n", ""},
    {"crlf_becomes_lf", "int a;\r\nint b;\r\n", "int a;\nint b;\n", ""},
    {"lone_cr_ends_a_line", "int a;\rint b;", "int a;\nint b;", ""},
    {"mixed_line_ends", "a\r\r\nb\n\rc", "a\n\nb\n\nc", ""},
    {"empty", "", "", ""},
    {"bom_dropped", "\xEF\xBB\xBF// loop\n", "// loop\n", ""},
    {"bom_alone", "\xEF\xBB\xBF", "", ""},
    {"non_ascii_kept", "// f\xC3\xBCr \xE2\x82\xAC \xF0\x9D\x84\x9E\n",
     "// f\xC3\xBCr \xE2\x82\xAC \xF0\x9D\x84\x9E\n", ""},
    {"edges_of_the_ranges", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF",
     "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF", ""},
    {"exactly_256_kib", std::string(largestCodeFile, 'x'), std::string(largestCodeFile, 'x'), ""},
    {"one_byte_over", std::string(largestCodeFile + 1, 'x'), "",
     "loop.cpp cannot be opened: it is larger than 256 KiB, too large for a Tarvelo program."},
    {"nul", std::string("int a;\nint\0b;\n", 14), "",
     "loop.cpp cannot be opened: line 2 holds a NUL byte, so it is not a text file."},
    {"utf16", std::string("\xFF\xFEi\0n\0t\0", 8), "",
     "loop.cpp cannot be opened: it is saved in UTF-16, not UTF-8; save it as UTF-8 and open it "
     "again."},
    {"latin1", "// caf\xE9\n", "", notUtf8OnLine1},
    {"line_counted_over_crlf", "a\r\nb\r\n\xFF", "",
     "loop.cpp cannot be opened: line 3 is not UTF-8 text; save the file as UTF-8 and open it "
     "again."},
    {"stray_continuation", "\x80", "", notUtf8OnLine1},
    {"overlong_2", "\xC0\xAF", "", notUtf8OnLine1},
    {"overlong_2_c1", "\xC1\xBF", "", notUtf8OnLine1},
    {"overlong_3", "\xE0\x80\xAF", "", notUtf8OnLine1},
    {"overlong_4", "\xF0\x80\x80\xAF", "", notUtf8OnLine1},
    {"surrogate_high", "\xED\xA0\x80", "", notUtf8OnLine1},
    {"surrogate_low", "\xED\xBF\xBF", "", notUtf8OnLine1},
    {"beyond_10ffff", "\xF4\x90\x80\x80", "", notUtf8OnLine1},
    {"lead_f5", "\xF5\x80\x80\x80", "", notUtf8OnLine1},
    {"byte_ff", "\xFF", "", notUtf8OnLine1},
    {"cut_at_the_end", "\xE2\x82", "", notUtf8OnLine1},
    {"cut_before_ascii", "\xE2\x82x", "", notUtf8OnLine1},
    {"bom_not_utf8_after", "\xEF\xBB\xBF\xC3", "", notUtf8OnLine1},
};

// Joins the scratch folder of CodeFile with a parameter, so that a case gets a fresh folder as the
// plain tests do.
class OpeningBytes : public CodeFile, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpeningBytes, GivesTheTextOrOneMessage)
{
    const OpenCase &c = GetParam();
    write(folder / "loop.cpp", c.bytes);
    const OpenedCode opened = OpenCodeFile(at("loop.cpp"));
    if (c.problem.empty()) {
        // The message after << is evaluated only when the expectation fails, which is when
        // `problem` holds a value to dereference.
        EXPECT_FALSE(opened.problem) << *opened.problem;
        EXPECT_EQ(opened.text, c.text);
    } else {
        // Has to be an ASSERT: the next line dereferences `problem`.
        ASSERT_TRUE(opened.problem);
        EXPECT_EQ(*opened.problem, c.problem);
        // A refused file must hand over no text, not even the part before the bad byte.
        EXPECT_EQ(opened.text, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpeningBytes, ::testing::ValuesIn(openCases),
                         [](const ::testing::TestParamInfo<OpenCase> &param) {
                             // The case name becomes the end of the test's name, so it must be
                             // unique and made of letters, digits and underscores, as GoogleTest
                             // demands.
                             return std::string(param.param.name);
                         });

// A missing file and a missing folder give the same message, which names the last part of the path
// only. An empty path has no such part, so its message starts with "The file" instead.
TEST_F(CodeFile, OpeningWhatIsNoCodeFileSaysWhat)
{
    fs::create_directory(folder / "examples");
    const struct {
        // Owns its text because at() returns a temporary; a pointer into it would dangle once the
        // array is built.
        std::string path;
        std::string problem;
    } cases[] = {
        {at("missing.cpp"), "missing.cpp cannot be opened: there is no such file."},
        {at("gone/missing.cpp"), "missing.cpp cannot be opened: there is no such file."},
        {at("examples"), "examples cannot be opened: it is a folder, not a file."},
        {"", "The file cannot be opened: there is no such file."},
#ifndef _WIN32
        // A device could be read for ever.
        {"/dev/zero", "zero cannot be opened: it is not a plain file."},
#endif
    };
    for (const auto &c : cases) {
        const OpenedCode opened = OpenCodeFile(c.path);
        ASSERT_TRUE(opened.problem) << c.path;
        EXPECT_EQ(*opened.problem, c.problem);
        EXPECT_EQ(opened.text, "");
    }
}

TEST_F(CodeFile, OpensAndNamesAFileWithANonAsciiName)
{
    write(folder / *PathFromUtf8("schleife-\xC3\xA4.cpp"), oldCode);
    const OpenedCode opened = OpenCodeFile(at("schleife-\xC3\xA4.cpp"));
    EXPECT_FALSE(opened.problem);
    EXPECT_EQ(opened.text, oldCode);

    // 300,000 bytes are more than 256 KiB (262,144), so the opening fails and the non-ASCII name
    // has to come through in the message. The literal is split before "er" because `e` is a hex
    // digit and would otherwise be read as part of the \x9F escape.
    write(folder
              / *PathFromUtf8("gr\xC3\xB6\xC3\x9F"
                              "er.cpp"),
          std::string(300'000, ' '));
    EXPECT_EQ(OpenCodeFile(at("gr\xC3\xB6\xC3\x9F"
                              "er.cpp"))
                  .problem,
              "gr\xC3\xB6\xC3\x9F"
              "er.cpp cannot be opened: it is larger than 256 KiB, too large "
              "for a Tarvelo program.");
}

#ifndef _WIN32
TEST_F(CodeFile, OpeningAPipeNeitherWaitsNorOpens)
{
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here, so an opening without care for this would hang the test.
    ASSERT_EQ(mkfifo((folder / "pipe.cpp").c_str(), 0600), 0);
    EXPECT_EQ(OpenCodeFile(at("pipe.cpp")).problem,
              "pipe.cpp cannot be opened: it is not a plain file.");
}

// Opens as a user who owns nothing (root reads every file), prints what the
// opening says and exits.
[[noreturn]] void openAsNobody(const std::string &path)
{
    // The group goes first: once the user is no longer root, the process may not change its group.
    // Exit code 2 marks a failed switch, and the test, which expects 0, then fails instead of
    // reading the file as root.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        std::exit(2);
    const OpenedCode opened = OpenCodeFile(path);
    // Written to stderr because EXPECT_EXIT matches its pattern against what the child writes
    // there.
    std::fprintf(stderr, "%s\n", opened.problem ? opened.problem->c_str() : "opened");
    std::exit(0);
}

TEST_F(CodeFile, OpeningAFileNotToBeReadSaysSo)
{
    write(folder / "secret.cpp", oldCode);
    // Takes the rights from the owner as well, so the refusal also shows when the tests run as an
    // ordinary user. The file can still be removed afterwards, since that needs rights on the
    // folder only.
    fs::permissions(folder / "secret.cpp", fs::perms::none);
    // The change of user happens in the child process, so a test run by root is still root for the
    // tests that follow.
    EXPECT_EXIT(openAsNobody(at("secret.cpp")), ::testing::ExitedWithCode(0),
                "secret.cpp cannot be opened: you are not allowed to read it\\.");
}
#endif

// ---- Names ------------------------------------------------------------------------------

TEST(CodeFileName, IsTheNameWithoutItsFolders)
{
    EXPECT_EQ(CodeFileName("/home/ana/loop.cpp"), "loop.cpp");
    EXPECT_EQ(CodeFileName("loop.cpp"), "loop.cpp");
    // A path that ends in a separator has no file name. The result is empty, not the name of the
    // last folder.
    EXPECT_EQ(CodeFileName("/home/ana/"), "");
#ifdef _WIN32
    // Checked on Windows only: elsewhere a backslash is an ordinary character of a name, not a
    // separator.
    EXPECT_EQ(CodeFileName("C:\\Users\\ana\\loop.cpp"), "loop.cpp");
#endif
}

TEST(SaveChangesQuestion, NamesTheFileOrTheCode)
{
    EXPECT_EQ(SaveChangesQuestion("/home/ana/loop.cpp"), "Save the changes to loop.cpp?");
    // An empty path stands for code that has no file yet, so the question has no name to give.
    EXPECT_EQ(SaveChangesQuestion(""), "Save the changes to your code?");
}

TEST(ForbiddenFileName, FollowsWindowsRules)
{
    // A device name is compared without regard to case and only up to the first dot, less the
    // blanks before it: "AUX.tar.gz" gives AUX and "NUL .cpp" gives NUL. The whole part must
    // match, so CONSOLE, com10 and COM without a digit are allowed. The message repeats the name
    // as typed, "con" and not "CON". The table is the same on every platform, so these names are
    // refused on Linux too.
    const struct {
        const char *name;
        const char *reason; // nullptr: allowed
    } cases[] = {
        {"loop.cpp", nullptr},
        {"Schleife-\xC3\xA4.cpp", nullptr},
        {"CONSOLE.cpp", nullptr},
        {"com10.cpp", nullptr},
        {"COM.cpp", nullptr},
        {"lpt.cpp", nullptr},
        {"nul_loop.cpp", nullptr},
        {".hidden.cpp", nullptr},
        {"CON", "Windows keeps the name CON for a device"},
        {"con.cpp", "Windows keeps the name con for a device"},
        {"Prn.cpp", "Windows keeps the name Prn for a device"},
        {"AUX.tar.gz", "Windows keeps the name AUX for a device"},
        {"NUL .cpp", "Windows keeps the name NUL for a device"},
        {"COM1.cpp", "Windows keeps the name COM1 for a device"},
        {"com9", "Windows keeps the name com9 for a device"},
        {"LPT1.cpp", "Windows keeps the name LPT1 for a device"},
        {"lpt9.txt", "Windows keeps the name lpt9 for a device"},
        {"COM\xC2\xB9.cpp", "Windows keeps the name COM\xC2\xB9 for a device"},
        {"a<b.cpp", "a file name cannot hold '<'"},
        {"a>b.cpp", "a file name cannot hold '>'"},
        {"a:b.cpp", "a file name cannot hold ':'"},
        {"say\"hi\".cpp", "a file name cannot hold '\"'"},
        {"a\\b.cpp", "a file name cannot hold '\\'"},
        {"a|b.cpp", "a file name cannot hold '|'"},
        {"what?.cpp", "a file name cannot hold '?'"},
        {"all*.cpp", "a file name cannot hold '*'"},
        {"tab\t.cpp", "a file name cannot hold a control character"},
        {"line\n.cpp", "a file name cannot hold a control character"},
        {"loop.", "a file name cannot end in a dot or a blank"},
        {"loop.cpp ", "a file name cannot end in a dot or a blank"},
        {"..", "a file name cannot end in a dot or a blank"},
        {"", "the file has no name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto reason = ForbiddenFileName(c.name);
        // Allowed names need their own branch: an empty optional never equals a value, and a null
        // pointer must not be compared with a string.
        if (c.reason == nullptr)
            EXPECT_FALSE(reason) << *reason;
        else
            EXPECT_EQ(reason, c.reason);
    }
}

// ---- Saving -----------------------------------------------------------------------------

TEST_F(CodeFile, SavesANewFileWithThePlatformsLineEndsAndNothingElse)
{
    // The text mixes a CR LF with an unfinished last line. It must be saved with one kind of line
    // end throughout, without doubling the CR on Windows, and with its last line ended.
    EXPECT_EQ(SaveCodeFile(at("loop.cpp"), "int a;\r\nint b;"), std::nullopt);
#ifdef _WIN32
    EXPECT_EQ(read(folder / "loop.cpp"), "int a;\r\nint b;\r\n");
#else
    EXPECT_EQ(read(folder / "loop.cpp"), "int a;\nint b;\n");
#endif
    EXPECT_EQ(names(), std::vector<std::string>{"loop.cpp"});
}

// A file keeps its line ends and its byte order mark from Open to Save, and
// every saved file ends its last line.
TEST_F(CodeFile, KeepsTheFormOfTheFileOpened)
{
    const struct {
        const char *bytes;
        // In the second case the last line gets the CR LF of the line before it, not the
        // platform's own line end.
        const char *saved; // the opened text saved with the form it had
    } cases[] = {
        {"\xEF\xBB\xBFint a;\r\nint b;\r\n", "\xEF\xBB\xBFint a;\r\nint b;\r\n"},
        {"int a;\r\nint b;", "int a;\r\nint b;\r\n"},
        {"int a;\nint b;\n", "int a;\nint b;\n"},
        {"\xEF\xBB\xBFint a;\n", "\xEF\xBB\xBFint a;\n"},
    };
    for (const auto &c : cases) {
        write(folder / "loop.cpp", c.bytes);
        const OpenedCode opened = OpenCodeFile(at("loop.cpp"));
        ASSERT_FALSE(opened.problem) << *opened.problem;
        // The text has LF alone whatever the file had, so the CR LF and the byte order mark can
        // return only through `opened.form`.
        EXPECT_EQ(opened.text.find('\r'), std::string::npos);
        // RenameOver is spelled out here only because the form comes after it in the argument
        // list; the calls that omit both use the defaults.
        EXPECT_EQ(SaveCodeFile(at("loop.cpp"), opened.text, RenameOver, opened.form), std::nullopt);
        EXPECT_EQ(read(folder / "loop.cpp"), c.saved) << c.bytes;
    }
}

TEST_F(CodeFile, SavingReplacesTheOldFileAndOpensAgainAsSaved)
{
    write(folder / "loop.cpp", oldCode);
    EXPECT_EQ(SaveCodeFile(at("loop.cpp"), newCode), std::nullopt);
    // InForm with an empty form gives the expected bytes with the platform's line ends, so the
    // comparison needs no #ifdef.
    EXPECT_EQ(read(folder / "loop.cpp"), InForm(newCode, {}));
    EXPECT_EQ(names(), std::vector<std::string>{"loop.cpp"});
    const OpenedCode opened = OpenCodeFile(at("loop.cpp"));
    EXPECT_FALSE(opened.problem);
    EXPECT_EQ(opened.text, newCode);
}

TEST_F(CodeFile, SavesUnderANonAsciiName)
{
    const std::string name = "schleife-\xC3\xA4\xE2\x82\xAC.cpp";
    EXPECT_EQ(SaveCodeFile(at(name), newCode), std::nullopt);
    EXPECT_EQ(read(folder / *PathFromUtf8(name)), InForm(newCode, {}));
    // The name must come back from the folder byte for byte; a wrong conversion would leave a file
    // under a garbled name, which reading by the same conversion might not show.
    EXPECT_EQ(names(), std::vector<std::string>{name});
}

// The rename is the only moment the old file is replaced, and the new text is
// whole in the temporary file beside it by then.
TEST_F(CodeFile, RenamesACompleteTemporaryFileFromTheSameFolder)
{
    write(folder / "loop.cpp", oldCode);
    int calls = 0;
    // Stands in for the replace step and looks at both files just before the rename, then does the
    // real rename so that the save can finish.
    const auto replace = [&](const fs::path &temporary, const fs::path &file) {
        ++calls;
        // A rename works only within one file system; a temporary file in the system's own folder
        // might lie on another one.
        EXPECT_EQ(temporary.parent_path(), file.parent_path());
        EXPECT_EQ(read(temporary), InForm(newCode, {}));
        EXPECT_EQ(read(file), oldCode);
        return RenameOver(temporary, file);
    };
    EXPECT_EQ(SaveCodeFile(at("loop.cpp"), newCode, replace), std::nullopt);
    // Without this count the test would pass even if the save never called `replace` and the
    // checks inside it never ran.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(read(folder / "loop.cpp"), InForm(newCode, {}));
}

// A save killed halfway: the rename fails, as when the power goes or
// another program holds the file. The student's file is whole.
TEST_F(CodeFile, ASaveThatFailsAtTheRenameLeavesTheOldFileWhole)
{
    write(folder / "loop.cpp", oldCode);
    fs::path left;
    const auto failing = [&](const fs::path &temporary, const fs::path &) {
        left = temporary;
        // Shows that the file was there at this moment; otherwise finding it gone after the save
        // would prove nothing.
        EXPECT_TRUE(fs::exists(temporary));
        return std::make_error_code(std::errc::no_space_on_device);
    };
    EXPECT_EQ(SaveCodeFile(at("loop.cpp"), newCode, failing),
              "loop.cpp was not saved: the disk is full; make room on it or save in another "
              "folder.");
    EXPECT_EQ(read(folder / "loop.cpp"), oldCode);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(names(), std::vector<std::string>{"loop.cpp"});

    // A replace step may also throw. The save has to catch this, give the same message as for the
    // returned error code, and still remove its temporary file.
    const auto throwing = [](const fs::path &, const fs::path &) -> std::error_code {
        throw std::system_error(std::make_error_code(std::errc::permission_denied));
    };
    EXPECT_EQ(SaveCodeFile(at("loop.cpp"), newCode, throwing),
              "loop.cpp was not saved: its folder is read-only; save in another folder.");
    EXPECT_EQ(read(folder / "loop.cpp"), oldCode);
    EXPECT_EQ(names(), std::vector<std::string>{"loop.cpp"});
}

// Each reason a replace reports, in the words the student reads.
TEST_F(CodeFile, SaysWhyTheReplaceFailed)
{
    // Some errors share a message because the student can do the same about them: file_too_large
    // reads as a full disk, and operation_not_permitted as a read-only folder.
    const struct {
        std::errc error;
        const char *message;
    } cases[] = {
        {std::errc::permission_denied,
         "loop.cpp was not saved: its folder is read-only; save in another folder."},
        {std::errc::operation_not_permitted,
         "loop.cpp was not saved: its folder is read-only; save in another folder."},
        {std::errc::read_only_file_system,
         "loop.cpp was not saved: the disk is read-only; save in another folder."},
        {std::errc::no_space_on_device,
         "loop.cpp was not saved: the disk is full; make room on it or save in another folder."},
        {std::errc::file_too_large,
         "loop.cpp was not saved: the disk is full; make room on it or save in another folder."},
        {std::errc::no_such_file_or_directory,
         "loop.cpp was not saved: its folder is not there any more; save in another folder."},
        {std::errc::filename_too_long,
         "loop.cpp was not saved: its name is too long; choose a shorter one."},
        {std::errc::device_or_resource_busy,
         "loop.cpp was not saved: another program is using the file; close it there and save "
         "again."},
    };
    // Written once for the whole table: since every replace fails, the old code must last through
    // all the saves, which the end of the test checks.
    write(folder / "loop.cpp", oldCode);
    for (const auto &c : cases) {
        const auto failing = [&](const fs::path &, const fs::path &) {
            return std::make_error_code(c.error);
        };
        EXPECT_EQ(SaveCodeFile(at("loop.cpp"), newCode, failing), c.message);
    }
    const auto other = [](const fs::path &, const fs::path &) {
        return std::make_error_code(std::errc::io_error);
    };
    const auto message = SaveCodeFile(at("loop.cpp"), newCode, other);
    ASSERT_TRUE(message);
    // An error outside the table gets a general message with details in parentheses. Those may
    // differ between systems, so only the beginning is compared.
    EXPECT_TRUE(message->starts_with("loop.cpp was not saved: the computer reported an error ("))
        << *message;
    EXPECT_EQ(read(folder / "loop.cpp"), oldCode);
    EXPECT_EQ(names(), std::vector<std::string>{"loop.cpp"});
}

TEST_F(CodeFile, SavingIntoAFolderThatIsGoneSaysSo)
{
    const fs::path gone = folder / "gone";
    fs::create_directory(gone);
    const std::string path = utf8(gone / "loop.cpp");
    // The path is built first and the folder removed after, as when a folder vanishes while its
    // file is being edited.
    fs::remove(gone);
    EXPECT_EQ(SaveCodeFile(path, newCode),
              "loop.cpp was not saved: its folder is not there any more; save in another folder.");
    // The save must not create the missing folder again on its own.
    EXPECT_FALSE(fs::exists(gone));

    write(folder / "notes.txt", "notes");
    // Here the "folder" is a plain file. The system reports this as a different error from a
    // missing folder, but the message is the same and the file keeps its content.
    EXPECT_EQ(SaveCodeFile(at("notes.txt/loop.cpp"), newCode),
              "loop.cpp was not saved: its folder is not there any more; save in another folder.");
    EXPECT_EQ(read(folder / "notes.txt"), "notes");
}

TEST_F(CodeFile, SavingOverAFolderSaysSo)
{
    fs::create_directory(folder / "loop.cpp");
    // The check of the names below also covers the temporary file: none may stay beside the
    // folder, or inside the listing under another name.
    EXPECT_EQ(SaveCodeFile(at("loop.cpp"), newCode),
              "loop.cpp was not saved: there is a folder of that name; choose another name.");
    EXPECT_TRUE(fs::is_directory(folder / "loop.cpp"));
    EXPECT_EQ(names(), std::vector<std::string>{"loop.cpp"});
}

TEST_F(CodeFile, SavingUnderANameWindowsForbidsWritesNothing)
{
    EXPECT_EQ(SaveCodeFile(at("CON.cpp"), newCode),
              "CON.cpp was not saved: Windows keeps the name CON for a device; choose another "
              "name.");
    EXPECT_EQ(SaveCodeFile(at("loop."), newCode),
              "loop. was not saved: a file name cannot end in a dot or a blank; choose another "
              "name.");
    // The folder's path with a separator at its end has no file name, so the message speaks of
    // "Your code" instead of naming a file.
    EXPECT_EQ(SaveCodeFile(utf8(folder) + "/", newCode),
              "Your code was not saved: the file has no name; choose another name.");
    // The names are refused before anything is written: not even a temporary file may be there.
    EXPECT_EQ(names(), std::vector<std::string>{});
}

#ifndef _WIN32
TEST_F(CodeFile, SavingIntoAReadOnlyFolderLeavesItAsItWas)
{
    // Permissions do not stop root; sysfs refuses new files to anyone.
    fs::path readOnly = folder;
    if (geteuid() == 0) {
        readOnly = "/sys";
        const int probe = ::open("/sys/tarvelo-probe.cpp", O_WRONLY | O_CREAT | O_EXCL, 0666);
        // Goes on only when /sys refuses with EACCES, the error behind the message expected below.
        // On a read-only mount, for instance, the error would be another and so would the message.
        if (probe >= 0 || errno != EACCES) {
            if (probe >= 0)
                ::close(probe);
            GTEST_SKIP() << "running as root, and /sys takes new files here";
        }
    } else {
        write(folder / "loop.cpp", oldCode);
        // The old file has to be written before this. Reading and entering the folder stay
        // allowed, so the checks can still list it and read the file, but no new file can be made
        // in it.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_EQ(SaveCodeFile(utf8(readOnly / "loop.cpp"), newCode),
              "loop.cpp was not saved: its folder is read-only; save in another folder.");
    if (readOnly == folder) {
        EXPECT_EQ(read(folder / "loop.cpp"), oldCode);
        EXPECT_EQ(names(), std::vector<std::string>{"loop.cpp"});
    } else {
        EXPECT_FALSE(fs::exists(readOnly / "loop.cpp"));
    }
}

// Saves with files limited to `bytes`, prints what the save says and exits.
[[noreturn]] void saveLimitedTo(rlim_t bytes, const std::string &path, const std::string &text)
{
    // By default SIGXFSZ ends a process that writes past its limit. Ignored, it lets write()
    // return EFBIG, so the save sees an error it can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Sets the soft and the hard limit. An ordinary process cannot raise the hard one again, which
    // is why this belongs in a child process.
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    const auto message = SaveCodeFile(path, text);
    std::fprintf(stderr, "%s\n", message ? message->c_str() : "saved");
    std::exit(0);
}

// A write that fails halfway, as on a full disk: a file size limit makes
// write() fail (EFBIG) as a full disk does (ENOSPC), in a child process.
TEST_F(CodeFile, AWriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    write(folder / "loop.cpp", oldCode);
    const std::string path = at("loop.cpp");
    // Far more than the 4096 bytes allowed, so the write can begin but not finish.
    const std::string large(100'000, 'x');
    EXPECT_EXIT(saveLimitedTo(4096, path, large), ::testing::ExitedWithCode(0),
                "loop.cpp was not saved: the disk is full; make room on it or save in another "
                "folder\\.");
    EXPECT_EQ(read(folder / "loop.cpp"), oldCode);
    EXPECT_EQ(names(), std::vector<std::string>{"loop.cpp"});
}

TEST_F(CodeFile, SavingKeepsWhoMayReadTheFile)
{
    write(folder / "loop.cpp", oldCode);
    // The save puts a new file in the old one's place, and a new file would get a mode of its own,
    // so the old mode has to be carried over.
    fs::permissions(folder / "loop.cpp", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(SaveCodeFile(at("loop.cpp"), newCode), std::nullopt);
    EXPECT_EQ(fs::status(folder / "loop.cpp").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(CodeFile, SavingThroughALinkSavesTheFileItPointsAt)
{
    write(folder / "loop.cpp", oldCode);
    // The target is relative to the link's own folder, not to the working directory. A rename onto
    // the link's path would replace the link and leave loop.cpp old, so the save must find the
    // target first.
    fs::create_symlink("loop.cpp", folder / "link.cpp");
    EXPECT_EQ(SaveCodeFile(at("link.cpp"), newCode), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(folder / "link.cpp"));
    EXPECT_EQ(read(folder / "loop.cpp"), InForm(newCode, {}));
    EXPECT_EQ(names(), (std::vector<std::string>{"link.cpp", "loop.cpp"}));
}
#endif

#ifndef _WIN32
// Saving as careful editors do: what is not a plain file the student may
// write is refused with one message and left as it was.
TEST_F(CodeFile, RefusesToReplaceWhatIsNotAPlainFileTheStudentMayWrite)
{
    write(folder / "loop.cpp", oldCode);
    fs::permissions(folder / "loop.cpp",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // On POSIX a rename asks for rights on the folder, not on the file it replaces. The read-only
    // file would therefore be replaced without complaint if the save did not look at its mode.
    EXPECT_EQ(SaveCodeFile(at("loop.cpp"), newCode),
              "loop.cpp was not saved: the file is read-only; save your code under another name "
              "with Save as.");
    EXPECT_EQ(read(folder / "loop.cpp"), oldCode);

    // A rename would also put a plain file in place of the pipe, so the kind of file has to be
    // checked before.
    ASSERT_EQ(::mkfifo((folder / "pipe.cpp").c_str(), 0600), 0);
    EXPECT_EQ(SaveCodeFile(at("pipe.cpp"), newCode),
              "pipe.cpp was not saved: it is not a plain file; choose another name.");
    EXPECT_TRUE(fs::is_fifo(folder / "pipe.cpp"));

    fs::create_symlink("gone.cpp", folder / "dangling.cpp");
    EXPECT_EQ(SaveCodeFile(at("dangling.cpp"), newCode),
              "dangling.cpp was not saved: it is a link to a file that is not there; choose "
              "another name.");
    // is_symlink looks at the link itself, whereas exists() would follow it and report nothing
    // there.
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.cpp"));
    EXPECT_EQ(names(), (std::vector<std::string>{"dangling.cpp", "loop.cpp", "pipe.cpp"}));
}

// The temporary file shows nobody else the code; the file saved gets its
// old mode and owner, or a new file's.
TEST_F(CodeFile, TheTemporaryFileIsTheOwnersAloneAndTheSavedFileKeepsItsMode)
{
    unsigned seenMode = 0;
    const auto replace = [&](const fs::path &temporary, const fs::path &file) {
        struct stat info {};
        ::stat(temporary.c_str(), &info);
        // Keeps the permission bits and drops the file type, as seen just before the rename, when
        // the temporary file already holds the code.
        seenMode = info.st_mode & 0777;
        return RenameOver(temporary, file);
    };
    ASSERT_EQ(SaveCodeFile(at("new.cpp"), newCode, replace), std::nullopt);
    EXPECT_EQ(seenMode & 0077, 0u) << std::oct << seenMode;
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the new file must end up as 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat saved {};
    ::stat((folder / "new.cpp").c_str(), &saved);
    EXPECT_EQ(saved.st_mode & 0777, 0666 & ~mask);

    // 0640 lets the group read, which the temporary file may not, so a save that left the
    // temporary file's mode in place would fail here.
    write(folder / "group.cpp", oldCode);
    ::chmod((folder / "group.cpp").c_str(), 0640);
    // Only root may give a file away, so the owner is tested only in a run as root. The replacing
    // file is made by root and would otherwise stay root's.
    if (::geteuid() == 0)
        ASSERT_EQ(::chown((folder / "group.cpp").c_str(), 65534, 65534), 0);
    ASSERT_EQ(SaveCodeFile(at("group.cpp"), newCode, replace), std::nullopt);
    ::stat((folder / "group.cpp").c_str(), &saved);
    EXPECT_EQ(saved.st_mode & 0777, 0640u);
    if (::geteuid() == 0) // root gives the file back to its owner
        EXPECT_EQ(saved.st_uid, 65534u);
}

// A save that never finished (the program killed) leaves a temporary file;
// the next save in that folder removes it, and leaves a new one alone.
TEST_F(CodeFile, RemovesTheTemporaryFilesOfSavesThatNeverFinished)
{
    // The three names separate the two conditions for removal. The first has the save's own
    // pattern and is old, so it goes; the second has the pattern but is fresh; the third is old
    // but has no hex digits in its name.
    write(folder / ".tarvelo-0123abcd.tmp", "half a save");
    write(folder / ".tarvelo-89efab01.tmp", "a save going on now");
    write(folder / ".tarvelo-notmine.tmp", "another program's");
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    fs::last_write_time(folder / ".tarvelo-0123abcd.tmp", old);
    // Made old as well, so that its name alone, not its age, is what keeps it.
    fs::last_write_time(folder / ".tarvelo-notmine.tmp", old);
    ASSERT_EQ(SaveCodeFile(at("loop.cpp"), newCode), std::nullopt);
    EXPECT_EQ(
        names(),
        (std::vector<std::string>{".tarvelo-89efab01.tmp", ".tarvelo-notmine.tmp", "loop.cpp"}));
}
#endif

} // namespace
