// The exercises' three number types: a 16-bit `Integer`, a 32-bit `Long` and
// a `Double`. Their arithmetic never wraps or turns into infinity: a result
// that does not fit raises OverflowFailure, which the exercise runner turns
// into a message for the user.
#pragma once

#include "trace_hooks.h"

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace tarvelo {

// The two ways a number can fail. Both carry a sentence ready to show the user.
class NumberFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FormatFailure : public NumberFailure {
public:
    using NumberFailure::NumberFailure;
};

class OverflowFailure : public NumberFailure {
public:
    using NumberFailure::NumberFailure;
};

// A division or a remainder by zero, which has no value.
class DivisionFailure : public NumberFailure {
public:
    using NumberFailure::NumberFailure;
};

// The comparisons of a number type `Number`, which derives from this. They
// are spelled out rather than defaulted, so that a loop trace sees each test
// with its operands; <=> is left untraced for the standard library's use.
template<typename Number>
class TracedComparisons {
public:
    friend constexpr bool operator==(Number a, Number b)
    {
        return compared(TracedComparison::equal, a, b, a.value() == b.value());
    }
    friend constexpr bool operator!=(Number a, Number b)
    {
        return compared(TracedComparison::notEqual, a, b, a.value() != b.value());
    }
    friend constexpr bool operator<(Number a, Number b)
    {
        return compared(TracedComparison::less, a, b, a.value() < b.value());
    }
    friend constexpr bool operator<=(Number a, Number b)
    {
        return compared(TracedComparison::lessOrEqual, a, b, a.value() <= b.value());
    }
    friend constexpr bool operator>(Number a, Number b)
    {
        return compared(TracedComparison::greater, a, b, a.value() > b.value());
    }
    friend constexpr bool operator>=(Number a, Number b)
    {
        return compared(TracedComparison::greaterOrEqual, a, b, a.value() >= b.value());
    }
    friend constexpr auto operator<=>(Number a, Number b) { return a.value() <=> b.value(); }

private:
    // Whole numbers go to the trace in 64 bits, doubles as they are.
    static constexpr TracedValue traced(Number n)
    {
        if constexpr (std::is_integral_v<decltype(n.value())>)
            return std::int64_t{n.value()};
        else
            return n.value();
    }

    static constexpr bool compared(TracedComparison comparison, Number a, Number b, bool outcome)
    {
        if (!std::is_constant_evaluated() && numberObserver != nullptr) [[unlikely]]
            numberObserver->Compared(comparison, traced(a), traced(b), outcome);
        return outcome;
    }
};

// A whole number of a fixed width. Arithmetic is done in 64 bits and then
// checked, so no intermediate result can overflow before the check.
template<typename Rep>
class Whole : public TracedComparisons<Whole<Rep>> {
public:
    using rep = Rep;

    static constexpr std::int64_t min = INT64_C(-1) << (8 * sizeof(Rep) - 1);
    static constexpr std::int64_t max = -(min + 1);

    constexpr Whole() = default;

    // Implicit so that `Integer k = 1;` reads naturally. A value out of range
    // raises OverflowFailure; where the value is a constant expression
    // (`constexpr Integer k = 40000;`), that makes it fail to compile.
    // `where` tells a loop trace which line made the number.
    constexpr Whole(std::int64_t value, CodeLocation where = CodeLocation::Here())
        : value_(checked(value, nullptr, 0, 0))
    {
        if (!std::is_constant_evaluated() && numberObserver != nullptr) [[unlikely]]
            numberObserver->Made(value, where);
    }

    constexpr Rep value() const { return value_; }

    friend constexpr Whole operator+(Whole a, Whole b)
    {
        return fromResult(std::int64_t{a.value_} + b.value_, TracedOperation::add, " + ", a, b);
    }
    friend constexpr Whole operator-(Whole a, Whole b)
    {
        return fromResult(std::int64_t{a.value_} - b.value_, TracedOperation::subtract, " - ", a,
                          b);
    }
    friend constexpr Whole operator*(Whole a, Whole b)
    {
        return fromResult(std::int64_t{a.value_} * b.value_, TracedOperation::multiply, " * ", a,
                          b);
    }
    // Truncates toward zero, as C++'s `/` does; -32768 / -1 does not fit an
    // Integer.
    friend constexpr Whole operator/(Whole a, Whole b)
    {
        if (b.value_ == 0)
            throw DivisionFailure(divisionByZeroMessage(a.value_, " / "));
        return fromResult(std::int64_t{a.value_} / b.value_, TracedOperation::divide, " / ", a, b);
    }
    // The remainder takes the sign of the dividend, as with C++'s `%`.
    friend constexpr Whole operator%(Whole a, Whole b)
    {
        if (b.value_ == 0)
            throw DivisionFailure(divisionByZeroMessage(a.value_, " % "));
        return fromResult(std::int64_t{a.value_} % b.value_, TracedOperation::mod, " mod ", a, b);
    }

    // `k += 2` is `k = k + 2`, with the same checks and the same trace; `k++`
    // adds a 1 that the trace does not hear made, as it hears no literal.
    friend constexpr Whole &operator+=(Whole &a, Whole b) { return a = a + b; }
    friend constexpr Whole &operator-=(Whole &a, Whole b) { return a = a - b; }
    friend constexpr Whole &operator*=(Whole &a, Whole b) { return a = a * b; }
    friend constexpr Whole &operator/=(Whole &a, Whole b) { return a = a / b; }
    friend constexpr Whole &operator%=(Whole &a, Whole b) { return a = a % b; }
    constexpr Whole &operator++() { return *this = *this + Whole(1, Unchecked{}); }
    constexpr Whole &operator--() { return *this = *this - Whole(1, Unchecked{}); }
    constexpr Whole operator++(int)
    {
        const Whole before = *this;
        ++*this;
        return before;
    }
    constexpr Whole operator--(int)
    {
        const Whole before = *this;
        --*this;
        return before;
    }

private:
    struct Unchecked {};
    constexpr Whole(Rep value, Unchecked) : value_(value) {}

    static constexpr Whole fromResult(std::int64_t result, TracedOperation traced, const char *op,
                                      Whole a, Whole b)
    {
        if (!std::is_constant_evaluated() && numberObserver != nullptr) [[unlikely]]
            numberObserver->Operated(traced, std::int64_t{a.value_}, std::int64_t{b.value_},
                                     result);
        return Whole(checked(result, op, a.value_, b.value_), Unchecked{});
    }

    static constexpr Rep checked(std::int64_t value, const char *op, Rep a, Rep b)
    {
        if (value < min || value > max)
            throw OverflowFailure(overflowMessage(value, op, a, b));
        return static_cast<Rep>(value);
    }

    static std::string overflowMessage(std::int64_t value, const char *op, Rep a, Rep b);
    static std::string divisionByZeroMessage(Rep a, const char *op);

    Rep value_ = 0;
};

using Integer = Whole<std::int16_t>;
using Long = Whole<std::int32_t>;

// A double whose arithmetic reports a result beyond the double range instead
// of producing infinity.
class Double : public TracedComparisons<Double> {
public:
    constexpr Double() = default;
    constexpr Double(double value, CodeLocation where = CodeLocation::Here()) : value_(value)
    {
        if (!std::is_constant_evaluated() && numberObserver != nullptr) [[unlikely]]
            numberObserver->Made(value, where);
    }
    constexpr Double(Integer value) : value_(value.value()) {}
    constexpr Double(Long value) : value_(value.value()) {}

    constexpr double value() const { return value_; }

    // Only these two: the exercises add whole numbers, and a Double that
    // takes no `+` keeps sums exact.
    friend Double operator*(Double a, Double b);
    // True division; by zero it fails rather than giving infinity.
    friend Double operator/(Double a, Double b);
    friend Double &operator*=(Double &a, Double b) { return a = a * b; }
    friend Double &operator/=(Double &a, Double b) { return a = a / b; }

private:
    double value_ = 0.0;
};

// 10 to the power `exponent`, exact to the nearest double.
Double TenToThe(Integer exponent);

// The range of each type in words, as used in the failure messages.
std::string RangeText(Integer);
std::string RangeText(Long);
std::string RangeText(Double);

extern template class Whole<std::int16_t>;
extern template class Whole<std::int32_t>;

} // namespace tarvelo
