/*
 * Wraps one conversion for a listening trace: it announces the text, converts with the observer
 * switched off, then reports the number. The three overloads share one template.
 */
#include "observed_conversion.h"

#include <type_traits>

namespace tarvelo {

namespace {

template<typename N>
N observed(std::string_view function, std::string_view text, N (*convert)(std::string_view))
{
    // Bound before the block below sets numberObserver to null; it must not be null on entry.
    NumberObserver &observer = *numberObserver;
    observer.Converting(function, text);
    N number;
    {
        // Also stops endless recursion: convert is the function that called here, and it comes
        // back while an observer is set.
        const ObservingNumbers unobserved(nullptr);
        number = convert(text);
    }
    if constexpr (std::is_same_v<N, Double>)
        observer.Converted(number.value());
    else
        observer.Converted(std::int64_t{number.value()});
    return number;
}

} // namespace

Integer ObservedConversion(std::string_view function, std::string_view text,
                           Integer (*convert)(std::string_view))
{
    return observed(function, text, convert);
}

Long ObservedConversion(std::string_view function, std::string_view text,
                        Long (*convert)(std::string_view))
{
    return observed(function, text, convert);
}

Double ObservedConversion(std::string_view function, std::string_view text,
                          Double (*convert)(std::string_view))
{
    return observed(function, text, convert);
}

} // namespace tarvelo
