/*
 * Puts the line number before a message, and groups a number's digits in threes, so -1234567
 * becomes "-1,234,567".
 */
#include "code_error.h"

namespace tarvelo {

std::string CodeError::Text() const
{
    return "Line " + std::to_string(line) + ": " + message;
}

std::string GroupedDigits(std::int64_t value)
{
    std::string digits = std::to_string(value);
    const std::size_t first = digits.front() == '-' ? 1 : 0;
    for (std::size_t at = digits.size(); at > first + 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

} // namespace tarvelo
