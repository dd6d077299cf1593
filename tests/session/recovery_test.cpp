#include "code_session.h"
#include "recovery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

using namespace tarvelo;
namespace fs = std::filesystem;

namespace {

std::string utf8(const fs::path &path)
{
    const std::u8string units = path.u8string();
    return std::string(units.begin(), units.end());
}

std::string read(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The user's state folder, of each test its own, gone afterwards.
class Recovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = fs::temp_directory_path()
            / ("tarvelo-recovery-" + std::to_string(std::random_device()()));
        fs::create_directories(home);
        point(utf8(home));
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
    static void point(const std::string &folder)
    {
#ifdef _WIN32
        _putenv_s("LOCALAPPDATA", folder.c_str());
#else
        setenv("XDG_STATE_HOME", folder.c_str(), 1);
#endif
    }
    fs::path kept() const
    {
#ifdef _WIN32
        return home / "Tarvelo" / "unsaved-code.cpp";
#else
        return home / "tarvelo" / "unsaved-code.cpp";
#endif
    }

    fs::path home;
};

// What is kept comes back as it was, with the file it belongs to or none; a
// file of the user's alone, put whole in place of what was kept before, and
// gone once forgotten.
TEST_F(Recovery, KeepsTheCodeAndItsFileUntilForgotten)
{
    EXPECT_EQ(recovery::Find(), std::nullopt);
    const std::string code = "void MyLoop(Dialogue &dialogue)\n{\n    // ñandú\n}\n";
    ASSERT_TRUE(recovery::Keep(code, ""));
    EXPECT_EQ(recovery::Find(), (recovery::Kept{code, ""}));
    const std::string path = utf8(home / "loops" / "my loop.cpp");
    ASSERT_TRUE(recovery::Keep(code + "// more\n", path));
    EXPECT_EQ(recovery::Find(), (recovery::Kept{code + "// more\n", path}));
    // It reads as code wherever it is opened, and nothing else is left there.
    EXPECT_TRUE(read(kept()).starts_with("// Tarvelo kept this code, not saved, of: "));
    EXPECT_EQ(std::distance(fs::directory_iterator(kept().parent_path()), fs::directory_iterator()),
              1);
#ifndef _WIN32
    EXPECT_EQ(fs::status(kept()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(kept().parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
#endif
    // A path that would end its line is not kept; the code is.
    ASSERT_TRUE(recovery::Keep(code, "odd\nname.cpp"));
    EXPECT_EQ(recovery::Find(), (recovery::Kept{code, ""}));
    recovery::Forget();
    EXPECT_EQ(recovery::Find(), std::nullopt);
    EXPECT_FALSE(fs::exists(kept()));
}

// A file there that is not Tarvelo's is not offered back.
TEST_F(Recovery, OffersNothingButWhatItKept)
{
    fs::create_directories(kept().parent_path());
    std::ofstream(kept(), std::ios::binary) << "int main() {}\n";
    EXPECT_EQ(recovery::Find(), std::nullopt);
}

// The session keeps its own code while it has unsaved changes and forgets it
// once saved; after a crash the code comes back, unsaved, over its file.
TEST_F(Recovery, TheSessionKeepsUnsavedCodeAndRestoresIt)
{
    const std::string saved = utf8(home / "loop.cpp");
    std::string typed;
    {
        CodeSession session;
        session.NewCode();
        session.KeepUnsaved(); // a blank page has nothing to lose
        EXPECT_EQ(recovery::Find(), std::nullopt);
        typed = session.ShownText();
        typed.insert(typed.rfind('}'), "    dialogue.PrintLine(\"kept\");\n");
        session.ChangeShown(typed);
        session.KeepUnsaved();
        EXPECT_EQ(recovery::Find(), (recovery::Kept{typed, ""}));
        ASSERT_EQ(session.SaveCodeAs(saved), std::nullopt);
        session.KeepUnsaved();
        EXPECT_EQ(recovery::Find(), std::nullopt);
        session.ChangeShown(typed + "// after the save\n");
        session.KeepUnsaved();
    }
    // The program was killed here.
    const std::optional<recovery::Kept> kept = recovery::Find();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->path, saved);
    CodeSession again;
    again.RestoreKept(*kept);
    ASSERT_NE(again.Own(), nullptr);
    EXPECT_EQ(again.Own()->Text(), typed + "// after the save\n");
    EXPECT_EQ(again.Own()->Path(), saved);
    EXPECT_TRUE(again.OwnUnsaved());
    EXPECT_EQ(again.ShownExercise(), StudentCode);

    // Its file gone meanwhile: a blank page with the code on it, never saved.
    std::filesystem::remove(saved);
    CodeSession gone;
    gone.RestoreKept(*kept);
    ASSERT_NE(gone.Own(), nullptr);
    EXPECT_EQ(gone.Own()->Text(), typed + "// after the save\n");
    EXPECT_EQ(gone.Own()->Path(), "");
    EXPECT_TRUE(gone.OwnUnsaved());
}

// Where the environment names no state folder, nothing is kept, and nothing
// fails for it.
TEST_F(Recovery, WithoutAStateFolderNothingIsKept)
{
#ifdef _WIN32
    _putenv_s("LOCALAPPDATA", "");
#else
    setenv("XDG_STATE_HOME", "relative/folder", 1);
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("HOME");
#endif
    EXPECT_FALSE(recovery::Keep("void MyLoop(Dialogue &dialogue)\n{\n}\n", ""));
    EXPECT_EQ(recovery::Find(), std::nullopt);
    recovery::Forget();
#ifndef _WIN32
    if (!home.empty())
        setenv("HOME", home.c_str(), 1);
#endif
}

} // namespace
