// Any bytes as an answer: through the numeric test, the three conversions and
// back through NumberText. Aborts on the first broken promise.
#include "number_text.h"
#include "reference.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace tarvelo;
using reference::Outcome;

namespace {

[[noreturn]] void broken(const char *promise, std::string_view text)
{
    std::fprintf(stderr, "broken promise: %s\n  for the text of %zu bytes: \"%.*s\"\n", promise,
                 text.size(), static_cast<int>(std::min<std::size_t>(text.size(), 200)),
                 text.data());
    std::abort();
}

#define EXPECT(condition, text)                                                                    \
    do {                                                                                           \
        if (!(condition))                                                                          \
            broken(#condition, text);                                                              \
    } while (false)

// Runs a conversion; anything but its value or one of the two failures
// escapes and ends the run as a crash.
template<typename Convert>
auto attempt(Convert convert, std::string_view text, Outcome &outcome)
{
    decltype(convert(text)) value{};
    try {
        value = convert(text);
        outcome = Outcome::Value;
    } catch (const FormatFailure &failure) {
        outcome = Outcome::Format;
        EXPECT(*failure.what() != '\0', text);
    } catch (const OverflowFailure &failure) {
        outcome = Outcome::Overflow;
        EXPECT(std::string_view(failure.what()).find(" is beyond the range of ")
                   != std::string_view::npos,
               text);
    }
    return value;
}

template<typename W>
void checkWhole(W (*convert)(std::string_view), std::string_view text, bool numeric)
{
    Outcome outcome{};
    const W value = attempt(convert, text, outcome);
    const reference::Whole expected = reference::toWhole(text, W::min, W::max);

    EXPECT(numeric == (outcome != Outcome::Format), text);
    EXPECT(outcome == expected.outcome, text);
    if (outcome != Outcome::Value)
        return;
    EXPECT(value.value() == expected.value, text);

    // Printed exactly, read back exactly.
    const std::string printed = NumberText(value);
    EXPECT(printed == std::to_string(expected.value), text);
    EXPECT(convert(printed) == value, printed);
}

void checkDouble(std::string_view text, bool numeric)
{
    Outcome outcome{};
    const Double value = attempt(TextToDouble, text, outcome);
    const reference::Real expected = reference::toDouble(text);

    EXPECT(numeric == (outcome != Outcome::Format), text);
    EXPECT(outcome == expected.outcome, text);
    if (outcome != Outcome::Value)
        return;
    const double v = value.value();
    EXPECT(v == expected.value, text);

    const std::string printed = NumberText(value);
    EXPECT(printed == reference::shown(v), text);
    EXPECT(printed.find_first_of(" ,") == std::string::npos, printed);
    EXPECT(IsNumericText(printed), printed);
    // A whole value below 10^15 shows every digit and no point.
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
        EXPECT(printed.find_first_of(".e") == std::string::npos, printed);

    // Back to the same value, to 15 significant digits: exactly the value
    // that the printed digits denote, and within a unit of the 15th (half a
    // unit but next to the largest double, where it is rounded down).
    const double back = TextToDouble(printed).value();
    EXPECT(back == std::strtod(printed.c_str(), nullptr), printed);
    EXPECT(std::fabs(back - v) <= 1e-14 * std::fabs(v), printed);
    EXPECT(NumberText(Double(back)) == printed, printed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    const bool numeric = IsNumericText(text);
    EXPECT(numeric == reference::parse(text).has_value(), text);

    // The promise the prime test relies on: numeric means no format failure.
    checkWhole(TextToInteger, text, numeric);
    checkWhole(TextToLong, text, numeric);
    checkDouble(text, numeric);
    return 0;
}
