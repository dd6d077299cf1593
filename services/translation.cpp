/*
 * Looks messages up in the catalog of the chosen language and falls back to the text passed in
 * when there is no entry. The choice is one shared pointer, which SetLanguage sets and each lookup
 * reads. The LanguageFrom functions only work out a code from the environment or a Windows
 * language id; nothing changes until that code is given to SetLanguage.
 */
#include "translation.h"

#include "translation_catalog.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>

namespace tarvelo {

namespace {

// Set only by a test; constant-initialized, so that no lookup can come
// before it is set up, however early.
std::optional<std::span<const catalog::Catalog>> testCatalogs;
const catalog::Catalog *current = nullptr; // English

std::span<const catalog::Catalog> catalogs()
{
    return testCatalogs ? *testCatalogs : catalog::BuiltIn();
}

const catalog::Catalog *catalogFor(std::string_view code)
{
    for (const catalog::Catalog &c : catalogs())
        if (c.code == code)
            return &c;
    return nullptr;
}

// The binary search needs messages sorted by context, then id; in another order an existing entry
// can be missed. Null means the caller's own text is used.
const catalog::Message *find(std::string_view context, std::string_view id)
{
    if (current == nullptr)
        return nullptr;
    const auto key = [](const catalog::Message &m) {
        return std::pair(m.context, m.id);
    };
    const auto messages = current->messages;
    const auto at = std::ranges::lower_bound(messages, std::pair(context, id), {}, key);
    return at != messages.end() && key(*at) == std::pair(context, id) ? &*at : nullptr;
}

// A form past the last one is cut to the last: with a textCount of 2, form 5 reads firstText + 1.
// A textCount of 0 would wrap around, so each message needs a text.
std::string_view text(const catalog::Message &message, std::size_t form)
{
    return current->texts[message.firstText + std::min(form, message.textCount - 1)];
}

} // namespace

std::string_view Translate(std::string_view text)
{
    return TranslateIn({}, text);
}

std::string_view TranslateIn(std::string_view context, std::string_view text)
{
    const catalog::Message *message = find(context, text);
    // Qualified because the parameter text hides the function of that name.
    return message != nullptr ? tarvelo::text(*message, 0) : text;
}

std::string_view TranslatePlural(std::string_view singular, std::string_view plural,
                                 std::int64_t count)
{
    // As in gettext, the count is taken as unsigned: a negative one is many.
    const auto n = static_cast<std::uint64_t>(count);
    if (const catalog::Message *message = find({}, singular))
        return text(*message, current->pluralForm(n));
    return n == 1 ? singular : plural;
}

// One pass over the pattern, so braces inside an inserted argument stay as they are. A placeholder
// without an argument is copied literally: with one argument, "{1}" stays "{1}".
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string result;
    result.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '0' && pattern[i + 1] <= '9'
            && pattern[i + 2] == '}') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '0');
            if (index < arguments.size()) {
                result += arguments.begin()[index];
                // With the loop's own step, this passes the three characters of the placeholder.
                i += 2;
                continue;
            }
        }
        result += c;
    }
    return result;
}

std::vector<Language> Languages()
{
    std::vector<Language> languages{{"en", "English"}};
    for (const catalog::Catalog &c : catalogs())
        languages.push_back({c.code, c.name});
    return languages;
}

// An unknown code returns false but still switches to English; the earlier language is not kept.
bool SetLanguage(std::string_view code)
{
    current = catalogFor(code);
    return current != nullptr || code == "en";
}

std::string_view CurrentLanguage()
{
    return current != nullptr ? current->code : "en";
}

namespace {

// The language a locale name or a LANGUAGE entry ("es_MX.UTF-8@euro") names:
// "en" for English, the code of a catalog, or empty for one the program lacks.
std::string_view languageOf(std::string_view locale)
{
    const std::string_view withoutCodeset = locale.substr(0, locale.find_first_of(".@"));
    // "es_MX.UTF-8" gives "es_MX" above and "es" here.
    const std::string_view languagePart = withoutCodeset.substr(0, withoutCodeset.find('_'));
    if (locale == "C" || locale == "POSIX" || languagePart == "en")
        return "en";
    // The longer name goes first, so that a regional catalog wins over the plain language.
    for (const std::string_view name : {withoutCodeset, languagePart})
        if (const catalog::Catalog *c = catalogFor(name))
            return c->code;
    return {};
}

std::string_view environment(const char *name)
{
    const char *value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

std::string_view LanguageFromEnvironment(std::string_view language, std::string_view lcAll,
                                         std::string_view lcMessages, std::string_view lang)
{
    std::string_view locale = "C";
    for (const std::string_view value : {lcAll, lcMessages, lang}) {
        if (!value.empty()) {
            locale = value;
            break;
        }
    }
    // Here LANGUAGE is ignored, also when no locale variable is set: LANGUAGE=de with LANG=C gives
    // "en".
    if (locale == "C" || locale == "POSIX")
        return "en";
    if (language.empty())
        language = locale;
    // Takes the first entry the program has: "xx:de" gives "de" if only that one has a catalog.
    // Empty entries are passed over.
    while (!language.empty()) {
        const std::size_t colon = language.find(':');
        const std::string_view code = languageOf(language.substr(0, colon));
        if (!code.empty())
            return code;
        language.remove_prefix(colon == std::string_view::npos ? language.size() : colon + 1);
    }
    return "en";
}

std::string_view LanguageFromEnvironment()
{
    return LanguageFromEnvironment(environment("LANGUAGE"), environment("LC_ALL"),
                                   environment("LC_MESSAGES"), environment("LANG"));
}

std::string_view LanguageFromLangId(std::uint16_t langId)
{
    // winnt.h's primary language numbers of the languages a catalog is likely
    // for; a new catalog for one not here adds its row.
    static constexpr std::array<std::pair<std::uint16_t, std::string_view>, 9> primaryLanguages{{
        {0x03, "ca"},
        {0x07, "de"},
        {0x09, "en"},
        {0x0A, "es"},
        {0x0C, "fr"},
        {0x10, "it"},
        {0x16, "pt"},
        {0x2D, "eu"},
        {0x56, "gl"},
    }};
    // The low ten bits are the primary language, the rest the region: 0x0C0A gives 0x0A, "es".
    const auto primary = static_cast<std::uint16_t>(langId & 0x3FF);
    for (const auto &[number, code] : primaryLanguages)
        if (number == primary && catalogFor(code) != nullptr)
            return code;
    return "en";
}

namespace catalog {

void UseCatalogs(std::optional<std::span<const Catalog>> replacement)
{
    // The pointer leads into the catalogs being replaced, so it is dropped, and English holds
    // until the next SetLanguage. The span owns nothing: the replacement must stay alive while in
    // use.
    current = nullptr;
    testCatalogs = replacement;
}

} // namespace catalog

} // namespace tarvelo
