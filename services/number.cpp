#include "number.h"

#include "decimal_text.h"
#include "translation.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tarvelo {

namespace {

std::string resultOf(std::string_view operation)
{
    // TRANSLATORS: {0} is a calculation, such as "46341 * 46341"; this is the
    // start of "{0} is beyond the range of {1}."
    return FormatText(Translate("The result of {0}"), {operation});
}

std::string beyondRange(std::string_view subject, std::string_view range)
{
    // TRANSLATORS: {0} is a number, an answer in quotes or "The result of ...";
    // {1} is a range, such as "whole numbers from -32768 to 32767".
    return FormatText(Translate("{0} is beyond the range of {1}."), {subject, range});
}

std::string wholeRange(std::int64_t min, std::int64_t max)
{
    // TRANSLATORS: the end of "... is beyond the range of {1}."
    return FormatText(Translate("whole numbers from {0} to {1}"),
                      {DecimalText(min), DecimalText(max)});
}

} // namespace

template<typename Rep>
std::string Whole<Rep>::overflowMessage(std::int64_t value, const char *op, Rep a, Rep b)
{
    const std::string subject = op == nullptr
        ? DecimalText(value)
        : resultOf(DecimalText(std::int64_t{a}) + op + DecimalText(std::int64_t{b}));
    return beyondRange(subject, RangeText(Whole()));
}

template<typename Rep>
std::string Whole<Rep>::divisionByZeroMessage(Rep a, const char *op)
{
    // TRANSLATORS: {0} is a calculation by zero, such as "7 / 0" or "7 % 0".
    return FormatText(
        *(op + 1) == '/' ? Translate("The result of {0} has no value: nothing divides by zero.")
                         : Translate("The remainder of {0} has no value: nothing divides by zero."),
        {DecimalText(std::int64_t{a}) + op + "0"});
}

template class Whole<std::int16_t>;
template class Whole<std::int32_t>;

std::string RangeText(Integer)
{
    return wholeRange(Integer::min, Integer::max);
}

std::string RangeText(Long)
{
    return wholeRange(Long::min, Long::max);
}

std::string RangeText(Double)
{
    // The bounds are written as the program writes numbers, whatever the
    // language.
    return FormatText(Translate("numbers from about {0} to {1}"), {"-1.8e+308", "1.8e+308"});
}

namespace {

// "a * b" as a message shows the operation that failed: at 15 digits, unless
// the numbers shown would not fail so (1.79769313486231e+308 * 1, where the
// 1 is 1.0000000000000002); then with the digits that show why.
std::string shownOperation(double a, const char *op, double b, double result)
{
    const std::string shownA = DecimalText(a);
    const std::string shownB = DecimalText(b);
    double readA = 0.0;
    double readB = 0.0;
    std::from_chars(shownA.data(), shownA.data() + shownA.size(), readA);
    std::from_chars(shownB.data(), shownB.data() + shownB.size(), readB);
    const double shownResult = op[1] == '*' ? readA * readB : readA / readB;
    if (std::isinf(shownResult) == std::isinf(result))
        return shownA + op + shownB;
    return ExactDecimalText(a) + op + ExactDecimalText(b);
}

} // namespace

Double operator*(Double a, Double b)
{
    const double product = a.value_ * b.value_;
    if (numberObserver != nullptr) [[unlikely]]
        numberObserver->Operated(TracedOperation::multiply, a.value_, b.value_, product);
    if (std::isinf(product) && std::isfinite(a.value_) && std::isfinite(b.value_)) {
        throw OverflowFailure(beyondRange(
            resultOf(shownOperation(a.value_, " * ", b.value_, product)), RangeText(Double())));
    }
    return product;
}

Double operator/(Double a, Double b)
{
    if (b.value_ == 0.0) {
        throw DivisionFailure(
            FormatText(Translate("The result of {0} has no value: nothing divides by zero."),
                       {DecimalText(a.value_) + " / 0"}));
    }
    const double quotient = a.value_ / b.value_;
    if (numberObserver != nullptr) [[unlikely]]
        numberObserver->Operated(TracedOperation::divide, a.value_, b.value_, quotient);
    if (std::isinf(quotient) && std::isfinite(a.value_)) {
        throw OverflowFailure(beyondRange(
            resultOf(shownOperation(a.value_, " / ", b.value_, quotient)), RangeText(Double())));
    }
    return quotient;
}

namespace {

constexpr int largestPowerOfTen = 308;

// Parsed from decimal text so that each power is the double nearest to it;
// std::pow is allowed to be an ulp off, which would miscount digits.
double parsePowerOfTen(int exponent)
{
    char text[8] = "1e";
    const auto end = std::to_chars(text + 2, text + sizeof text, exponent).ptr;
    double value = 0.0;
    std::from_chars(text, end, value);
    return value;
}

// Built as the program starts (a few microseconds) rather than on first use,
// so that the digit count's loop pays for no first-use check on each step.
const auto powers = [] {
    std::array<double, largestPowerOfTen + 1> table{};
    for (int k = 0; k <= largestPowerOfTen; ++k)
        table[static_cast<std::size_t>(k)] = parsePowerOfTen(k);
    return table;
}();

} // namespace

Double TenToThe(Integer exponent)
{
    const int k = exponent.value();
    if (numberObserver != nullptr) [[unlikely]] {
        const double power = k > largestPowerOfTen ? HUGE_VAL
            : k >= 0                               ? powers[static_cast<std::size_t>(k)]
                                                   : parsePowerOfTen(k);
        numberObserver->Operated(TracedOperation::tenToThe, std::int64_t{10}, std::int64_t{k},
                                 power);
    }
    if (k > largestPowerOfTen) {
        const std::string power
            = FormatText(Translate("10 to the power {0}"), {DecimalText(std::int64_t{k})});
        throw OverflowFailure(beyondRange(resultOf(power), RangeText(Double())));
    }
    return k >= 0 ? powers[static_cast<std::size_t>(k)] : parsePowerOfTen(k);
}

} // namespace tarvelo
