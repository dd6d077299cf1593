// The exercises' code in the user's language: each text in quotes and each
// comment looked up and written back where it stood, the rest untouched.
#include "exercise_language.h"

#include "exercise_registry.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

using namespace tarvelo;

namespace {

using Table = std::map<std::pair<std::string, std::string>, std::string>;

CodeLookup lookupIn(const Table &table)
{
    return [&table](std::string_view context, std::string_view text) -> std::string_view {
        const auto found = table.find({std::string(context), std::string(text)});
        return found == table.end() ? text : std::string_view(found->second);
    };
}

const Table spanish = {
    {{"exercise comment", "Head comment,\n\nits third line."},
     "Comentario de cabeza,\n\nsu tercera línea."},
    {{"exercise comment", "Inside, indented\ntwice."}, "Dentro, sangrado\ndos veces."},
    {{"exercise comment", "after code"}, "tras el código"},
    {{"exercise comment", "after a block comment"}, "tras un comentario de bloque"},
    {{"exercise comment", "last"}, "último"},
    {{"exercise code", "Say \"hi\"\tnow"}, "Di \"hola\"\\ya\r\n"},
    {{"exercise code", "Number "}, "El número "},
};

const std::string code = "// Head comment,\n"
                         "//\n"
                         "// its third line.\n"
                         "#include \"exercises.h\" // kept\n"
                         "void F(Dialogue &dialogue)\n"
                         "{\n"
                         "    // Inside, indented\n"
                         "    // twice.\n"
                         "    dialogue.PrintLine(\"Say \\\"hi\\\"\\tnow\"); // after code\n"
                         "    dialogue.PrintLine(\"Number \" + \"Number \" + \"kept\");\n"
                         "} // unknown\n"
                         "// last\n"
                         "/* kept */ // after a block comment\n";

// Each text and comment takes its translation in place; the lines stay the
// lines, a comment's indentation its indentation, a text is escaped anew.
TEST(ExerciseLanguage, WritesEachTextAndCommentInPlace)
{
    EXPECT_EQ(TranslatedSource(code, lookupIn(spanish)),
              "// Comentario de cabeza,\n"
              "//\n"
              "// su tercera línea.\n"
              "#include \"exercises.h\" // kept\n"
              "void F(Dialogue &dialogue)\n"
              "{\n"
              "    // Dentro, sangrado\n"
              "    // dos veces.\n"
              "    dialogue.PrintLine(\"Di \\\"hola\\\"\\\\ya\\r\\n\"); // tras el código\n"
              "    dialogue.PrintLine(\"El número \" + \"El número \" + \"kept\");\n"
              "} // unknown\n"
              "// último\n"
              "/* kept */ // tras un comentario de bloque\n");
}

// Without translations, and in English, the code is the code byte for byte,
// whatever its line ends and escapes.
TEST(ExerciseLanguage, LeavesWhatIsNotTranslatedByteForByte)
{
    const Table none;
    const std::string crLf = "// a\r\n// b\r\nx(\"\\x\\'\"); //c\r\n";
    for (const std::string &source : {code, crLf})
        EXPECT_EQ(TranslatedSource(source, lookupIn(none)), source);
    EXPECT_EQ(TranslatedSource(crLf, lookupIn({{{"exercise comment", "a\nb"}, "uno\ndos"}})),
              "// uno\r\n// dos\r\nx(\"\\x\\'\"); //c\r\n");

    ASSERT_EQ(CurrentLanguage(), "en");
    for (const ExerciseEntry &entry : exerciseRegistry)
        EXPECT_EQ(SourceInLanguage(entry.source), entry.source) << entry.sourceFile;
}

// Every text and comment of the five exercises is in the Spanish catalog:
// none of their English is left in their Spanish code.
class InSpanish : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetLanguage("es")); }
    void TearDown() override { SetLanguage("en"); }
};

TEST_F(InSpanish, EveryExerciseIsAllSpanish)
{
    for (const ExerciseEntry &entry : exerciseRegistry) {
        const std::string source = SourceInLanguage(entry.source);
        EXPECT_EQ(std::count(source.begin(), source.end(), '\n'),
                  std::count(entry.source.begin(), entry.source.end(), '\n'))
            << entry.sourceFile;
        for (const std::string_view english : {"Introduce", "Number ", "is a prime", "table",
                                               "digits", " loop ", "// namespace tarvelo"})
            EXPECT_EQ(source.find(english), std::string::npos)
                << entry.sourceFile << ": " << english;
    }
}

} // namespace
