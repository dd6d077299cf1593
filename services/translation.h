// The program's texts in the user's language. Every text is written in the
// code in English, and English is the program's own language: its texts are
// shown as written. Another language is a gettext catalog (po/<code>.po)
// built into the program as a table (cmake/po_table.py), so no file is read.
//
// What is looked up depends on one setting for the whole process, made by the
// front end at start and from its Language menu. It is not guarded for
// threads: the program sets and reads it on its one UI thread.
//
// The texts are marked for xgettext (script/update-po) by these names:
// Translate, TranslateIn, TranslatePlural and N_. A text with a number or a
// name in it holds {0}, {1}, ... in their place, filled in by FormatText after
// the lookup, so that a language may put them in another order.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo {

// Marks a text for the catalog without looking it up, for a constant table
// (constexpr, so it keeps the table a constant): the table's user looks the
// text up with Translate where it shows it.
constexpr std::string_view N_(std::string_view text)
{
    return text;
}

// The text in the current language: the catalog's translation, or `text`
// itself in English or where the catalog has none. What comes back is either
// `text` or lives as long as the program.
std::string_view Translate(std::string_view text);

// The same for a text whose translation depends on where it stands, told by
// `context` (a short English note, gettext's msgctxt).
std::string_view TranslateIn(std::string_view context, std::string_view text);

// The text for `count` things: `singular` or `plural` in English (1 pass, 2
// passes), and the form the catalog's plural rule picks for `count` in
// another language.
std::string_view TranslatePlural(std::string_view singular, std::string_view plural,
                                 std::int64_t count);

// `pattern` with each {0}, {1}, ... replaced by that argument. A brace
// followed by anything else stays as it is, so code and braces in texts are
// safe.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> arguments);

// A language the program speaks: its code ("en", "es") and its name as its
// own speakers write it, for a Language menu.
struct Language {
    std::string_view code;
    std::string_view name;
};

// English first, then each built-in catalog in the order of their codes.
std::vector<Language> Languages();

// Switches to the language `code` ("en", "es"), English for a code the
// program has no catalog for; true when it has the language.
bool SetLanguage(std::string_view code);
std::string_view CurrentLanguage();

// The language gettext would pick for messages from these environment
// variables (unset and empty alike): the first of LC_ALL, LC_MESSAGES and
// LANG that is set names the locale; when that is "C" or "POSIX" (or none is
// set) the program speaks English and LANGUAGE is ignored; otherwise
// LANGUAGE, when set, is a list of languages by preference ("es:fr"), else the
// locale's own language counts. A language is found by its full name
// ("pt_BR") or its language part ("es" of "es_MX.UTF-8"); a list's entry
// for English ("en", "en_GB", "C") stops the search, as the program's texts
// are English. None found: English.
std::string_view LanguageFromEnvironment(std::string_view language, std::string_view lcAll,
                                         std::string_view lcMessages, std::string_view lang);
// The same from this process's environment.
std::string_view LanguageFromEnvironment();

// The language of a Windows LANGID, such as GetUserDefaultUILanguage gives,
// by its primary language (its low 10 bits): English for one the program has
// no catalog for.
std::string_view LanguageFromLangId(std::uint16_t langId);

} // namespace tarvelo
