// A conversion of an answer while a loop trace listens: the trace hears the
// text, then the number or nothing (when the conversion fails). Out of line,
// in a file of its own, so that the usual way through a conversion keeps
// no more than one test of a pointer: with this inlined, the compiler set up
// a stack frame for every conversion.
#pragma once

#include "number.h"

#include <string_view>

namespace tarvelo {

// `convert` runs unobserved: the numbers it makes on the way are not the
// exercise's. `function` is its name as the exercise calls it.
Integer ObservedConversion(std::string_view function, std::string_view text,
                           Integer (*convert)(std::string_view));
Long ObservedConversion(std::string_view function, std::string_view text,
                        Long (*convert)(std::string_view));
Double ObservedConversion(std::string_view function, std::string_view text,
                          Double (*convert)(std::string_view));

} // namespace tarvelo
