#include "code_error.h"

#include "translation.h"

namespace tarvelo {

std::string CodeError::Text() const
{
    // TRANSLATORS: {0} is a line's number; {1} what is wrong on it, a sentence
    // of its own that begins in lower case.
    return FormatText(Translate("Line {0}: {1}"), {std::to_string(line), message});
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
