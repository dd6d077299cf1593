#include "decimal_text.h"

#include <algorithm>
#include <charconv>

namespace tarvelo {

std::string DecimalText(std::int64_t value)
{
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string DecimalText(double value)
{
    if (value == 0.0)
        return "0"; // also for -0, which a learner would only find puzzling
    // The last doubles below the largest one would round up past it at 15
    // digits, to a text that reads as beyond the range; they are shown
    // rounded down instead.
    constexpr double largestShown = 1.79769313486231e308;
    char text[32];
    const auto end
        = std::to_chars(text, text + sizeof text, std::clamp(value, -largestShown, largestShown),
                        std::chars_format::general, 15)
              .ptr;
    return std::string(text, end);
}

std::string ExactDecimalText(double value)
{
    std::string shown = DecimalText(value);
    double back = 0.0;
    std::from_chars(shown.data(), shown.data() + shown.size(), back);
    if (back == value || value == 0.0 || value != value)
        return shown;
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

} // namespace tarvelo
