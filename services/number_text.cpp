#include "number_text.h"

#include "decimal_text.h"
#include "observed_conversion.h"
#include "plain_text.h"
#include "translation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>

namespace tarvelo {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The answer as it goes into a message: without the blanks around it, and
// cut short.
std::string quoted(std::string_view text)
{
    // Built in place: "\"" + a temporary string trips GCC 12's -Wrestrict.
    std::string shown = "\"";
    shown += ShownText(WithoutBlanksAround(text), 40);
    shown += '"';
    return shown;
}

[[noreturn]] void failFormat(std::string_view text)
{
    if (WithoutBlanksAround(text).empty())
        throw FormatFailure(std::string(Translate("No number was entered.")));
    // TRANSLATORS: {0} is the student's answer in quotes.
    throw FormatFailure(FormatText(Translate("{0} is not a number."), {quoted(text)}));
}

// The same sentence as the number types' own overflow (number.cpp).
[[noreturn]] void failRange(std::string_view text, std::string_view range)
{
    throw OverflowFailure(
        FormatText(Translate("{0} is beyond the range of {1}."), {quoted(text), range}));
}

// A number text taken apart: value = digits x 10^(pointPosition - digit count),
// where the digits are the integer digits followed by the fraction digits.
struct Parsed {
    bool negative = false;
    std::string_view unsignedText; // the number without blanks and sign
    std::string_view integerDigits;
    std::string_view fractionDigits;
    std::int64_t exponent = 0; // saturated far beyond any double's range

    std::size_t digitCount() const { return integerDigits.size() + fractionDigits.size(); }
    char digit(std::int64_t index) const
    {
        const auto i = static_cast<std::size_t>(index);
        return i < integerDigits.size() ? integerDigits[i]
                                        : fractionDigits[i - integerDigits.size()];
    }
    // Where the decimal point falls among the digits once the exponent is applied.
    std::int64_t pointPosition() const
    {
        return static_cast<std::int64_t>(integerDigits.size()) + exponent;
    }
    std::optional<std::int64_t> firstNonZeroDigit() const
    {
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(digitCount()); ++i) {
            if (digit(i) != '0')
                return i;
        }
        return std::nullopt;
    }
};

// Takes a leading sign off the text; true when it was a minus.
bool takeSign(std::string_view &text)
{
    if (text.empty() || (text.front() != '+' && text.front() != '-'))
        return false;
    const bool negative = text.front() == '-';
    text.remove_prefix(1);
    return negative;
}

std::string_view takeDigits(std::string_view &text)
{
    std::size_t n = 0;
    while (n < text.size() && isDigit(text[n]))
        ++n;
    const std::string_view digits = text.substr(0, n);
    text.remove_prefix(n);
    return digits;
}

std::optional<Parsed> parse(std::string_view text)
{
    constexpr std::int64_t exponentLimit = INT64_C(1'000'000'000'000);

    Parsed p;
    text = WithoutBlanksAround(text);
    p.negative = takeSign(text);
    p.unsignedText = text;

    p.integerDigits = takeDigits(text);
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        p.fractionDigits = takeDigits(text);
    }
    if (p.digitCount() == 0)
        return std::nullopt;

    if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
        text.remove_prefix(1);
        bool negativeExponent = false;
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            negativeExponent = text.front() == '-';
            text.remove_prefix(1);
        }
        const std::string_view digits = takeDigits(text);
        if (digits.empty())
            return std::nullopt;
        for (const char c : digits) {
            p.exponent = std::min(p.exponent * 10 + (c - '0'), exponentLimit);
        }
        if (negativeExponent)
            p.exponent = -p.exponent;
    }
    if (!text.empty())
        return std::nullopt;
    return p;
}

Parsed parseOrFail(std::string_view text)
{
    const auto parsed = parse(text);
    if (!parsed)
        failFormat(text);
    return *parsed;
}

// Most answers are a plain whole number, maybe signed: those are read in one
// pass, and everything else takes the general way below. Inline and without
// an optional (returned through memory, its flag cost more than the reading
// itself), so that the common case needs no stack frame.
inline bool readPlainWhole(std::string_view text, std::int64_t &value)
{
    constexpr std::size_t mostDigits = 18; // so that no sum below can overflow
    text = WithoutBlanksAround(text);
    const bool negative = takeSign(text);
    if (text.empty() || text.size() > mostDigits)
        return false;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (!isDigit(c))
            return false;
        magnitude = magnitude * 10 + (c - '0');
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// Rounds to the nearest whole number, ties to even, working on the decimal
// digits themselves so that no text is misread through binary rounding.
template<typename W>
W textToWhole(std::string_view text)
{
    const Parsed p = parseOrFail(text);
    const auto fail = [&] {
        failRange(text, RangeText(W()));
    };

    const auto first = p.firstNonZeroDigit();
    if (!first)
        return W(0);
    const std::int64_t count = static_cast<std::int64_t>(p.digitCount());
    const std::int64_t point = p.pointPosition();
    // More than 12 whole digits lies far outside any of our whole types.
    if (point - *first > 12)
        fail();

    std::int64_t whole = 0;
    for (std::int64_t i = *first; i < point; ++i)
        whole = whole * 10 + (i < count ? p.digit(i) - '0' : 0);

    const int roundingDigit = point >= 0 && point < count ? p.digit(point) - '0' : 0;
    bool restIsZero = true;
    for (std::int64_t i = std::max<std::int64_t>(point + 1, 0); i < count && restIsZero; ++i)
        restIsZero = p.digit(i) == '0';
    if (roundingDigit > 5 || (roundingDigit == 5 && (!restIsZero || whole % 2 == 1)))
        ++whole;

    if (p.negative)
        whole = -whole;
    if (whole < W::min || whole > W::max)
        fail();
    return W(whole);
}

} // namespace

bool IsNumericText(std::string_view text)
{
    const bool numeric = parse(text).has_value();
    if (numberObserver != nullptr) [[unlikely]]
        numberObserver->TestedNumeric(text, numeric);
    return numeric;
}

Integer TextToInteger(std::string_view text)
{
    if (numberObserver != nullptr) [[unlikely]]
        return ObservedConversion("TextToInteger", text, TextToInteger);
    if (std::int64_t whole = 0;
        readPlainWhole(text, whole) && whole >= Integer::min && whole <= Integer::max)
        return Integer(whole);
    return textToWhole<Integer>(text);
}

Long TextToLong(std::string_view text)
{
    if (numberObserver != nullptr) [[unlikely]]
        return ObservedConversion("TextToLong", text, TextToLong);
    if (std::int64_t whole = 0;
        readPlainWhole(text, whole) && whole >= Long::min && whole <= Long::max)
        return Long(whole);
    return textToWhole<Long>(text);
}

Double TextToDouble(std::string_view text)
{
    if (numberObserver != nullptr) [[unlikely]]
        return ObservedConversion("TextToDouble", text, TextToDouble);
    // from_chars reads exactly our numbers, once the blanks and the sign are
    // off and it cannot take a word such as inf: when it reads the whole text,
    // that is the answer. The rest, failures included, takes the general way.
    std::string_view unsignedText = WithoutBlanksAround(text);
    const bool negative = takeSign(unsignedText);
    if (!unsignedText.empty() && (isDigit(unsignedText.front()) || unsignedText.front() == '.')) {
        double magnitude = 0.0;
        const char *const end = unsignedText.data() + unsignedText.size();
        const auto [ptr, error] = std::from_chars(unsignedText.data(), end, magnitude);
        if (error == std::errc() && ptr == end)
            return negative ? -magnitude : magnitude;
    }

    const Parsed p = parseOrFail(text);
    double magnitude = 0.0;
    const char *const begin = p.unsignedText.data();
    const char *const end = begin + p.unsignedText.size();
    const auto [ptr, error] = std::from_chars(begin, end, magnitude);
    if (error == std::errc::result_out_of_range) {
        // Either too large to hold or too small to tell from zero.
        const auto first = p.firstNonZeroDigit();
        if (first && p.pointPosition() - *first > 0)
            failRange(text, RangeText(Double()));
        magnitude = 0.0;
    } else if (error != std::errc() || ptr != end) {
        failFormat(text); // unreachable: the parser accepts only what from_chars reads
    }
    return p.negative ? -magnitude : magnitude;
}

std::string NumberText(Double value)
{
    return DecimalText(value.value());
}

std::string ShownText(std::string_view text, std::size_t longest)
{
    std::string shown(text);
    if (std::count_if(text.begin(), text.end(), StartsCharacter) > std::ptrdiff_t(longest)) {
        const std::size_t kept = longest > 3 ? longest - 3 : 0;
        std::size_t characters = 0;
        std::size_t cut = 0;
        for (; cut < text.size(); ++cut)
            if (StartsCharacter(text[cut]) && characters++ == kept)
                break;
        shown = std::string(text.substr(0, cut)) + "...";
    }
    for (auto at = shown.find('\0'); at != std::string::npos; at = shown.find('\0', at))
        shown.replace(at, 1, "\xEF\xBF\xBD");
    return shown;
}

std::string_view WithoutBlanksAround(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace tarvelo
