// Turning the user's answers into numbers and results back into text.
//
// An answer is a number when it is, apart from blanks around it: an optional
// sign, digits with at most one decimal point (with a digit on at least one
// side of it), and an optional exponent (`e` or `E`, an optional sign,
// digits). The same rule holds for every function here and does not depend
// on the process locale, so whatever passes IsNumericText converts without a
// FormatFailure.
#pragma once

#include "number.h"

#include <string>
#include <string_view>

namespace tarvelo {

bool IsNumericText(std::string_view text);

// The whole number nearest to what the text denotes (ties go to the even
// one). FormatFailure when it is not a number, OverflowFailure when the whole
// value does not fit.
Integer TextToInteger(std::string_view text);
Long TextToLong(std::string_view text);

// The nearest double. FormatFailure when the text is not a number,
// OverflowFailure beyond the double range; a value too small to hold reads
// as 0.
Double TextToDouble(std::string_view text);

// Plain decimal text: a minus sign before negative values, no group
// separators, no leading zeros. A Double shows at most 15 significant digits
// with no trailing zeros and no point when whole, in exponent form (1e+20)
// when very large or very small.
// std::to_string of a whole number ignores the locale (it is printf's %d), and
// inline it costs little more than writing the digits into a buffer.
inline std::string NumberText(Integer value)
{
    return std::to_string(value.value());
}
inline std::string NumberText(Long value)
{
    return std::to_string(value.value());
}
std::string NumberText(Double value);

// The text without the blanks (spaces, tabs) around it, as every answer is read.
std::string_view WithoutBlanksAround(std::string_view text);

// A text the user gave as a message or the loop trace shows it: NUL bytes as
// U+FFFD (a C string would end there), and one of more than `longest`
// characters (not bytes) cut to its first `longest` - 3 and "...", so that a
// pasted page does not fill the screen.
std::string ShownText(std::string_view text, std::size_t longest);

} // namespace tarvelo
