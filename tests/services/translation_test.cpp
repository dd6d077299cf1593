/*
 * Checks translation from the lookup of a single text up to the choice of a language from the
 * environment or from a Windows language identifier. The current language and the catalogs in use
 * are state shared by the whole program, so tests that change them use a fixture that puts both
 * back. Some tests read the program's own catalogs, others switch to small test catalogs with
 * cases the real ones may not contain. English is the source text itself and the fallback wherever
 * a language or a text is not found.
 */
#include "form_layout.h"
#include "number.h"
#include "number_text.h"
#include "translation.h"
#include "translation_catalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The catalogs of tests/services/catalogs, built in by the tests' CMake.
namespace translation_test {
std::span<const tarvelo::catalog::Catalog> TestCatalogs();
}

namespace tarvelo {
namespace {

// Each test leaves the program in English with its own catalogs, as it found it.
class Translation : public ::testing::Test {
protected:
    // GoogleTest calls this even after a failed ASSERT, so one broken test doesn't leave Spanish
    // or the test catalogs behind for the next. The catalogs go back first, so that the language
    // is then chosen among the program's own.
    void TearDown() override
    {
        catalog::UseCatalogs(std::nullopt);
        SetLanguage("en");
    }
};

// Replaces the program's catalogs before each test instead of adding to them, so Spanish is not
// available here. The inherited TearDown puts them back.
class TestCatalogs : public Translation {
protected:
    void SetUp() override { catalog::UseCatalogs(translation_test::TestCatalogs()); }
};

// What each number failure says, in English (as it always has) and in
// Spanish.
struct Failure {
    const char *name;
    std::function<void()> fail;
    std::string english;
    std::string spanish;
};

std::int64_t runTime(std::int64_t value)
{
    // Through a volatile, so that no number is made at compile time.
    volatile std::int64_t kept = value;
    return kept;
}

// Built once and shared. Each case is a function, not a finished message, because the failure has
// to happen anew under each language. The cases cover the different sentences: a typed answer out
// of range, a number made out of range, a calculation, a power of ten, an empty answer and text
// that is no number.
const std::vector<Failure> &failures()
{
    static const std::vector<Failure> cases{
        {"answer beyond Integer", [] { TextToInteger("40000"); },
         "\"40000\" is beyond the range of whole numbers from -32768 to 32767.",
         "\"40000\" está fuera del rango de los números enteros de -32768 a 32767."},
        {"answer beyond Long", [] { TextToLong(" -2147483649 "); },
         "\"-2147483649\" is beyond the range of whole numbers from -2147483648 to 2147483647.",
         "\"-2147483649\" está fuera del rango de los números enteros de -2147483648 a "
         "2147483647."},
        {"answer beyond Double", [] { TextToDouble("1e400"); },
         "\"1e400\" is beyond the range of numbers from about -1.8e+308 to 1.8e+308.",
         "\"1e400\" está fuera del rango de los números de aproximadamente -1.8e+308 a "
         "1.8e+308."},
        {"Integer made out of range", [] { Integer{runTime(40000)}; },
         "40000 is beyond the range of whole numbers from -32768 to 32767.",
         "40000 está fuera del rango de los números enteros de -32768 a 32767."},
        {"Integer sum", [] { Integer{runTime(32766)} + Integer{runTime(2)}; },
         "The result of 32766 + 2 is beyond the range of whole numbers from -32768 to 32767.",
         "El resultado de 32766 + 2 está fuera del rango de los números enteros de -32768 a "
         "32767."},
        {"Long product", [] { Long{runTime(46341)} * Long{runTime(46341)}; },
         "The result of 46341 * 46341 is beyond the range of whole numbers from -2147483648 to "
         "2147483647.",
         "El resultado de 46341 * 46341 está fuera del rango de los números enteros de "
         "-2147483648 a 2147483647."},
        {"Double product", [] { Double(1e308) * Double(2.0); },
         "The result of 1e+308 * 2 is beyond the range of numbers from about -1.8e+308 to "
         "1.8e+308.",
         "El resultado de 1e+308 * 2 está fuera del rango de los números de aproximadamente "
         "-1.8e+308 a 1.8e+308."},
        {"power of ten", [] { TenToThe(Integer{runTime(309)}); },
         "The result of 10 to the power 309 is beyond the range of numbers from about -1.8e+308 "
         "to 1.8e+308.",
         "El resultado de 10 elevado a 309 está fuera del rango de los números de "
         "aproximadamente -1.8e+308 a 1.8e+308."},
        {"no answer", [] { TextToLong("  "); }, "No number was entered.",
         "No has escrito ningún número."},
        {"decimal comma", [] { TextToDouble("3,5"); }, "\"3,5\" is not a number.",
         "\"3,5\" no es un número."},
    };
    return cases;
}

// The failure is both thrown and read while the same language is set. The message is copied into
// the returned string, since the text of what() goes away with the exception.
std::string failureOf(const Failure &c)
{
    try {
        c.fail();
    } catch (const NumberFailure &failure) {
        return failure.what();
    }
    return "(no failure)";
}

// Each failure is raised in Spanish and then again in English, so a message remembered from the
// first language would be noticed in the second.
TEST_F(Translation, NumberFailuresReadInTheLanguageChosen)
{
    for (const Failure &c : failures()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetLanguage("es"));
        EXPECT_EQ(failureOf(c), c.spanish);
        ASSERT_TRUE(SetLanguage("en"));
        EXPECT_EQ(failureOf(c), c.english);
    }
}

TEST_F(Translation, EnglishIsTheTextItself)
{
    constexpr std::string_view text = "&Loop trace";
    EXPECT_EQ(CurrentLanguage(), "en");
    // Compares addresses, not characters: in English the caller gets back the same text it passed,
    // without a copy. The result therefore lives only as long as the argument does.
    EXPECT_EQ(Translate(text).data(), text.data());
    // English uses the singular for exactly 1; 0 and -1 take the plural. The place {0} stays in
    // the result, since choosing the form and filling in the number are separate steps.
    EXPECT_EQ(TranslatePlural("{0} pass", "{0} passes", 1), "{0} pass");
    EXPECT_EQ(TranslatePlural("{0} pass", "{0} passes", 0), "{0} passes");
    EXPECT_EQ(TranslatePlural("{0} pass", "{0} passes", 2), "{0} passes");
    EXPECT_EQ(TranslatePlural("{0} pass", "{0} passes", -1), "{0} passes");
    // A text the catalog lacks stays English in Spanish too.
    ASSERT_TRUE(SetLanguage("es"));
    EXPECT_EQ(Translate("Not in any catalog"), "Not in any catalog");
    EXPECT_EQ(TranslatePlural("{0} apple", "{0} apples", 3), "{0} apples");
}

// Uses the texts of form_layout.h themselves as keys, so changing an English text there without
// updating the catalog makes this test fail. The ampersand marks the shortcut letter and may move
// in translation, as in "Ay&uda".
TEST_F(Translation, MainWindowInSpanish)
{
    ASSERT_TRUE(SetLanguage("es"));
    EXPECT_EQ(Translate(layout::windowTitle), "Tarvelo: While y Do-Loop");
    EXPECT_EQ(Translate(layout::viewMenu), "&Ver");
    EXPECT_EQ(Translate(layout::traceCommand), "&Traza del bucle");
    EXPECT_EQ(Translate(layout::helpMenu), "Ay&uda");
    EXPECT_EQ(Translate(layout::aboutCommand), "&Acerca de Tarvelo");
    EXPECT_EQ(Translate(layout::aboutTitle), "Acerca de Tarvelo");
    EXPECT_EQ(Translate(layout::panelAccessibleName), "Resultados");
    // In the order of layout::controls. The loop below indexes this list by the number of
    // controls, so a control added there needs its caption here too. An empty caption stays empty.
    const std::vector<std::string_view> captions{"1: Primo",
                                                 "2: Cuadrado",
                                                 "3: Sumar pares",
                                                 "4: Tabla de multiplicar",
                                                 "5: Número de cifras",
                                                 "",
                                                 "Salir"};
    for (std::size_t i = 0; i < layout::controls.size(); ++i)
        EXPECT_EQ(Translate(layout::controls[i].caption), captions[i]) << i;
    EXPECT_EQ(layout::AboutText(),
              "Tarvelo " + std::string(layout::version)
                  + "\n\nPractica los bucles con cinco ejercicios cortos. Ver > Traza del bucle "
                    "(F2) muestra cada paso de una ejecución.");

    // The about text is put together at each call, so it follows a change of language at once.
    ASSERT_TRUE(SetLanguage("en"));
    EXPECT_EQ(layout::AboutText(),
              "Tarvelo " + std::string(layout::version)
                  + "\n\nPractise loops with five small exercises. View > Loop trace (F2) shows "
                    "each step of a run.");
}

// The generated table is searched by halves: every text in it must be found,
// which holds only if the generator sorted it as the lookup compares.
TEST_F(Translation, EveryBuiltInTextIsFound)
{
    // Without this, an empty set of catalogs would pass, as the loop would have nothing to check.
    ASSERT_FALSE(catalog::BuiltIn().empty());
    for (const catalog::Catalog &c : catalog::BuiltIn()) {
        ASSERT_TRUE(SetLanguage(c.code));
        EXPECT_EQ(CurrentLanguage(), c.code);
        for (const catalog::Message &m : c.messages) {
            // Looks up by context and text together, the pair that identifies a message. firstText
            // is the position of its first translation in the catalog's texts.
            EXPECT_EQ(TranslateIn(m.context, m.id), c.texts[m.firstText]) << m.id;
            // An empty translation would leave a blank caption or message, so it must not reach
            // the table.
            EXPECT_NE(c.texts[m.firstText], "") << m.id;
        }
    }
}

TEST_F(Translation, LanguagesAndTheirNames)
{
    const std::vector<Language> languages = Languages();
    // English is listed first although it has no catalog, so the program's single catalog makes
    // two languages.
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[0].code, "en");
    EXPECT_EQ(languages[0].name, "English");
    EXPECT_EQ(languages[1].code, "es");
    EXPECT_EQ(languages[1].name, "Español");

    EXPECT_TRUE(SetLanguage("es"));
    EXPECT_EQ(CurrentLanguage(), "es");
    // A language without a catalog is English, and says so.
    EXPECT_FALSE(SetLanguage("fr"));
    // An unknown language doesn't leave the former one in place: Spanish was set just before, and
    // after the refused "fr" the program is back in English.
    EXPECT_EQ(CurrentLanguage(), "en");
    EXPECT_EQ(Translate("Quit"), "Quit");
    EXPECT_TRUE(SetLanguage("en"));
}

// Each catalog brings its own rule for choosing a form. In Polish 1 has a form of its own, numbers
// ending in 2 to 4 take the second unless they end in 12 to 14, and the rest take the third: 22
// gives "przebiegi", but 12, 112 and 1001 give "przebiegów". Brazilian Portuguese uses the
// singular for 0 as well as 1, while English uses it for 1 only.
TEST_F(TestCatalogs, PluralFormsFollowEachCatalogsRule)
{
    struct Case {
        std::string_view language;
        std::int64_t count;
        std::string_view expected;
    };
    const Case cases[] = {
        {"pl", 1, "{0} przebieg"},      {"pl", 2, "{0} przebiegi"},   {"pl", 4, "{0} przebiegi"},
        {"pl", 22, "{0} przebiegi"},    {"pl", 0, "{0} przebiegów"},  {"pl", 5, "{0} przebiegów"},
        {"pl", 12, "{0} przebiegów"},   {"pl", 14, "{0} przebiegów"}, {"pl", 112, "{0} przebiegów"},
        {"pl", 1001, "{0} przebiegów"}, {"pt_BR", 0, "{0} passagem"}, {"pt_BR", 1, "{0} passagem"},
        {"pt_BR", 2, "{0} passagens"},  {"en", 0, "{0} passes"},      {"en", 1, "{0} pass"},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(SetLanguage(c.language), true) << c.language;
        EXPECT_EQ(TranslatePlural("{0} pass", "{0} passes", c.count), c.expected)
            << c.language << " " << c.count;
    }
    // A plural with a form missing is left out whole, its English rule kept.
    ASSERT_TRUE(SetLanguage("pl"));
    EXPECT_EQ(TranslatePlural("{0} step", "{0} steps", 1), "{0} step");
    // By the Polish rule 5 would ask for a third form, which English doesn't have. The fallback
    // must switch the rule together with the texts.
    EXPECT_EQ(TranslatePlural("{0} step", "{0} steps", 5), "{0} steps");
}

TEST_F(TestCatalogs, WhatTheTableKeepsAndLeavesOut)
{
    ASSERT_TRUE(SetLanguage("pl"));
    struct Case {
        std::string_view context;
        std::string_view text;
        std::string_view expected;
    };
    // The context is part of the key: "Open" has one translation for a menu and another for a
    // state, and without a context or with an unknown one it stays English. Entries marked fuzzy,
    // left untranslated or obsolete are treated as absent. The question mark in the translation
    // with Polish letters makes it differ from its key; otherwise a failed lookup would look like
    // a successful one.
    const Case cases[] = {
        {"menu", "Open", "Otwórz"},
        {"state", "Open", "Otwarty"},
        {"", "Open", "Open"}, // only with a context
        {"other", "Open", "Open"},
        {"", "Close", "Close"}, // fuzzy
        {"", "Save", "Save"}, // fuzzy among other flags
        {"", "Untranslated", "Untranslated"},
        {"", "Gone", "Gone"}, // obsolete
        {"", "Line one\nLine \"two\"\t\\ and more", "Linia pierwsza\nLinia \"druga\"\t\\ i więcej"},
        {"", "Zażółć gęślą jaźń", "Zażółć gęślą jaźń?"},
        {"", "{0} pass", "{0} przebieg"}, // a plural's singular alone
    };
    for (const Case &c : cases)
        EXPECT_EQ(TranslateIn(c.context, c.text), c.expected) << c.context << " " << c.text;
    // Translate must give what TranslateIn gives for an empty context.
    EXPECT_EQ(Translate("Zażółć gęślą jaźń"), "Zażółć gęślą jaźń?");

    const std::vector<Language> languages = Languages();
    // English and the two test catalogs, each under the name it has in its own language. Spanish
    // is gone while these are in use.
    ASSERT_EQ(languages.size(), 3u);
    EXPECT_EQ(languages[1].code, "pl");
    EXPECT_EQ(languages[1].name, "Polski");
    EXPECT_EQ(languages[2].code, "pt_BR");
    EXPECT_EQ(languages[2].name, "Português (Brasil)");
}

TEST(FormatText, FillsInNumberedPlaces)
{
    struct Case {
        std::string_view pattern;
        std::initializer_list<std::string_view> arguments;
        std::string_view expected;
    };
    // The pattern is read once from left to right, and arguments go in unchanged, so an argument
    // "{1}" is not replaced in turn. Whatever isn't a number in braces with a matching argument
    // stays as written: an index beyond the arguments, a brace that is never closed, or program
    // code with braces of its own. "{10}" is index ten, not {1} followed by a 0.
    const Case cases[] = {
        {"{0} + {1}", {"3", "4"}, "3 + 4"},
        {"{1} then {0}", {"a", "b"}, "b then a"},
        {"{0}{0}", {"ab"}, "abab"},
        {"no places", {"x"}, "no places"},
        {"", {"x"}, ""},
        {"{2} beyond the arguments", {"a"}, "{2} beyond the arguments"},
        {"if (x) { y = {}; } {x} {0", {"a"}, "if (x) { y = {}; } {x} {0"},
        {"{10}", {"a", "b"}, "{10}"},
        {"{0}", {"{1}", "z"}, "{1}"}, // an argument is not filled in again
        {"{0}", {"está"}, "está"},
        {"end {", {"a"}, "end {"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatText(c.pattern, c.arguments), c.expected) << c.pattern;
}

TEST(LanguageFromEnvironment, FollowsGettextsOrder)
{
    struct Case {
        std::string_view language, lcAll, lcMessages, lang;
        std::string_view expected;
    };
    // The columns are LANGUAGE, LC_ALL, LC_MESSAGES and LANG, and an empty text counts as not set.
    // The first locale set among the last three decides, and its encoding and modifier are
    // ignored. For "es", "C", "", "en_US.UTF-8" the locale is C from LC_ALL, so LANGUAGE isn't
    // consulted and the answer is "en". For "fr::es_AR:en" there is no French, the empty entry is
    // skipped, and es_AR falls back to "es" before English is reached.
    const Case cases[] = {
        // The locale alone, as most desktops set it.
        {"", "", "", "", "en"},
        {"", "", "", "es", "es"},
        {"", "", "", "es_ES.UTF-8", "es"},
        {"", "", "", "es_MX", "es"},
        {"", "", "", "es_AR.utf8", "es"},
        {"", "", "", "es_ES@euro", "es"},
        {"", "", "", "en_US.UTF-8", "en"},
        {"", "", "", "fr_FR.UTF-8", "en"},
        {"", "", "", "eu_ES.UTF-8", "en"}, // Basque, in Spain
        {"", "", "", "ca_ES.UTF-8", "en"},
        {"", "", "", "C", "en"},
        {"", "", "", "C.UTF-8", "en"},
        {"", "", "", "POSIX", "en"},
        // LC_ALL before LC_MESSAGES before LANG.
        {"", "es_ES.UTF-8", "", "en_US.UTF-8", "es"},
        {"", "en_US.UTF-8", "es_ES.UTF-8", "es_ES.UTF-8", "en"},
        {"", "", "es_ES.UTF-8", "en_US.UTF-8", "es"},
        {"", "", "en_GB.UTF-8", "es_ES.UTF-8", "en"},
        // LANGUAGE comes first, but not in the C locale.
        {"es", "", "", "en_US.UTF-8", "es"},
        {"es", "", "", "", "en"},
        {"es", "", "", "C", "en"},
        {"es", "", "", "POSIX", "en"},
        {"es", "C", "", "en_US.UTF-8", "en"},
        {"es", "", "C", "en_US.UTF-8", "en"},
        {"es", "", "", "C.UTF-8", "es"}, // glibc's C.UTF-8 is not C here
        {"es_MX", "", "", "de_DE.UTF-8", "es"},
        // A list by preference: the first the program has; English stops it.
        {"fr:es", "", "", "de_DE.UTF-8", "es"},
        {"fr::es_AR:en", "", "", "de_DE.UTF-8", "es"},
        {"en:es", "", "", "es_ES.UTF-8", "en"},
        {"en_GB:es", "", "", "es_ES.UTF-8", "en"},
        {"C:es", "", "", "es_ES.UTF-8", "en"},
        {"fr:de", "", "", "es_ES.UTF-8", "en"}, // the list, not the locale, is tried
    };
    // Runs against the program's own catalogs, so it relies on earlier tests having put them back.
    for (const Case &c : cases) {
        EXPECT_EQ(LanguageFromEnvironment(c.language, c.lcAll, c.lcMessages, c.lang), c.expected)
            << "LANGUAGE=" << c.language << " LC_ALL=" << c.lcAll << " LC_MESSAGES=" << c.lcMessages
            << " LANG=" << c.lang;
    }
}

// The full code is tried before the bare language: pt_BR finds its catalog, while pl_PL drops the
// country and finds "pl". A catalog for one country doesn't serve another, so pt_PT and plain "pt"
// don't get the Brazilian one. In the list "pt:pl" the search therefore goes on to "pl".
TEST_F(TestCatalogs, LanguageFromEnvironmentPrefersTheCountrysCatalog)
{
    EXPECT_EQ(LanguageFromEnvironment("", "", "", "pt_BR.UTF-8"), "pt_BR");
    EXPECT_EQ(LanguageFromEnvironment("", "", "", "pt_PT.UTF-8"), "en");
    EXPECT_EQ(LanguageFromEnvironment("pt:pl", "", "", "de_DE.UTF-8"), "pl");
    EXPECT_EQ(LanguageFromEnvironment("", "", "", "pl_PL.UTF-8"), "pl");
    EXPECT_EQ(LanguageFromEnvironment("", "", "", "es_ES.UTF-8"), "en"); // no es among them
}

TEST(LanguageFromLangId, TakesThePrimaryLanguage)
{
    struct Case {
        std::uint16_t langId;
        std::string_view expected;
    };
    // The low ten bits of a Windows language identifier hold the primary language and the bits
    // above them the country or variant. 0x0C0A and 0x540A both leave 0x0A, so both are Spanish.
    // 0x0403 leaves 0x03, so Catalan is not taken for Spanish because it is spoken in Spain.
    // Values that match no catalog, including 0 and 0xFFFF, give English.
    const Case cases[] = {
        {0x0C0A, "es"}, // Spanish (Spain)
        {0x040A, "es"}, // Spanish (Spain, traditional sort)
        {0x080A, "es"}, // Spanish (Mexico)
        {0x2C0A, "es"}, // Spanish (Argentina)
        {0x540A, "es"}, // Spanish (United States)
        {0x000A, "es"}, // Spanish, no country
        {0x0409, "en"}, {0x0809, "en"}, // English
        {0x0403, "en"}, // Catalan: no catalog yet
        {0x042D, "en"}, // Basque
        {0x040C, "en"}, // French
        {0x0416, "en"}, // Portuguese (Brazil)
        {0x0000, "en"}, {0xFFFF, "en"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LanguageFromLangId(c.langId), c.expected) << std::hex << c.langId;
}

} // namespace
} // namespace tarvelo
