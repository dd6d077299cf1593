// A value written as plain decimal text, the one way every message and the
// loop trace write a number. Below the number types, so that they can write
// their own failure messages without the text conversions above them.
#pragma once

#include <cstdint>
#include <string>

namespace tarvelo {

// A minus sign before negative values, no group separators, no leading zeros.
std::string DecimalText(std::int64_t value);
// At most 15 significant digits with no trailing zeros and no point when
// whole, in exponent form (1e+20) when very large or very small; 0 for -0.
std::string DecimalText(double value);
// As DecimalText, but where 15 digits would show another number (1 for
// 1.0000000000000002), the fewest digits that show this one exactly: for a
// message that says why a result is what it is.
std::string ExactDecimalText(double value);

} // namespace tarvelo
