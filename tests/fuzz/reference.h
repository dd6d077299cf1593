// A second, deliberately plain reading of the number rules, for the fuzzers to
// hold the real code against. It shares no code with services/: it works on
// a canonical decimal form (digits without leading or trailing zeros and a
// power of ten), rounds by comparing digit strings, and leaves doubles to the
// C library's strtod.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace reference {

// value = (negative ? -1 : 1) * digits * 10^scale; digits is empty for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    long long scale = 0;
    std::string text; // the accepted text without the blanks around it
};

inline bool blank(char c)
{
    return c == ' ' || c == '\t';
}

inline bool digit(char c)
{
    return static_cast<unsigned char>(c) - '0' < 10u;
}

// The grammar: blanks, [+-], digits with at most one '.', at least one digit,
// then optionally [eE][+-]digits, then blanks.
inline std::optional<Decimal> parse(std::string_view s)
{
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && blank(s[begin]))
        ++begin;
    while (end > begin && blank(s[end - 1]))
        --end;

    Decimal d;
    d.text = std::string(s.substr(begin, end - begin));
    std::size_t i = begin;
    if (i < end && (s[i] == '+' || s[i] == '-'))
        d.negative = s[i++] == '-';

    std::string mantissa; // every mantissa digit, point removed
    long long pointAt = -1;
    for (; i < end; ++i) {
        if (digit(s[i]))
            mantissa += s[i];
        else if (s[i] == '.' && pointAt < 0)
            pointAt = static_cast<long long>(mantissa.size());
        else
            break;
    }
    if (mantissa.empty())
        return std::nullopt;
    if (pointAt < 0)
        pointAt = static_cast<long long>(mantissa.size());

    long long exponent = 0;
    if (i < end && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool minus = false;
        if (i < end && (s[i] == '+' || s[i] == '-'))
            minus = s[i++] == '-';
        if (i == end || !digit(s[i]))
            return std::nullopt;
        for (; i < end && digit(s[i]); ++i) {
            if (exponent < 100'000'000'000'000LL)
                exponent = exponent * 10 + (s[i] - '0');
        }
        if (minus)
            exponent = -exponent;
    }
    if (i != end)
        return std::nullopt;

    // Canonical: no leading zeros, no trailing zeros.
    const std::size_t first = mantissa.find_first_not_of('0');
    if (first == std::string::npos)
        return d; // zero, whatever its sign or exponent
    const std::size_t last = mantissa.find_last_not_of('0');
    d.digits = mantissa.substr(first, last - first + 1);
    // The value is 0.mantissa * 10^(pointAt + exponent); drop the leading zeros.
    const long long pointInDigits = pointAt - static_cast<long long>(first);
    d.scale = pointInDigits + exponent - static_cast<long long>(d.digits.size());
    return d;
}

// The whole number nearest to d, ties to even; nullopt when its magnitude
// has more than 15 digits, which no whole type here can hold.
inline std::optional<long long> rounded(const Decimal &d)
{
    if (d.digits.empty())
        return 0;
    const long long count = static_cast<long long>(d.digits.size());
    const long long wholeDigits = count + d.scale; // digits before the point
    if (wholeDigits > 15)
        return std::nullopt;
    if (wholeDigits < 0)
        return 0; // below 0.1 in magnitude

    long long whole = 0;
    for (long long k = 0; k < wholeDigits; ++k)
        whole = whole * 10 + (k < count ? d.digits[static_cast<std::size_t>(k)] - '0' : 0);

    // The fraction's digits, as a string: compare it with one half.
    if (wholeDigits < count) {
        const std::string fraction = d.digits.substr(static_cast<std::size_t>(wholeDigits));
        // No trailing zeros, so "5" alone is exactly one half.
        if (fraction > "5" || (fraction == "5" && whole % 2 == 1))
            ++whole;
    }
    return d.negative ? -whole : whole;
}

enum class Outcome { Value, Format, Overflow };

struct Whole {
    Outcome outcome;
    long long value = 0;
};

inline Whole toWhole(std::string_view text, long long lowest, long long highest)
{
    const auto d = parse(text);
    if (!d)
        return {Outcome::Format};
    const auto r = rounded(*d);
    if (!r || *r < lowest || *r > highest)
        return {Outcome::Overflow};
    return {Outcome::Value, *r};
}

struct Real {
    Outcome outcome;
    double value = 0;
};

inline Real toDouble(std::string_view text)
{
    const auto d = parse(text);
    if (!d)
        return {Outcome::Format};
    errno = 0;
    const double v = std::strtod(d->text.c_str(), nullptr);
    if (std::isinf(v))
        return {Outcome::Overflow};
    return {Outcome::Value, v};
}

// How a double is shown: 15 significant digits, as printf's %g does it,
// except next to the largest double, where rounding up would go past it.
inline std::string shown(double v)
{
    if (v == 0)
        return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", v);
    if (std::strtod(text, nullptr) == HUGE_VAL)
        return "1.79769313486231e+308";
    if (std::strtod(text, nullptr) == -HUGE_VAL)
        return "-1.79769313486231e+308";
    return text;
}

// 10^k as the double nearest to it.
inline double tenToThe(int k)
{
    return std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
}

} // namespace reference
