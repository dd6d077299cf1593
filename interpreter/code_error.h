// How changed code fails: a text that cannot run, and a run that had to be
// stopped. The parser, the runner and their callers all speak of it.
#pragma once

#include "number.h"

#include <cstdint>
#include <string>

namespace tarvelo {

// Why a text cannot run: the line (1-based, in the whole file) and what is
// wrong in plain words, ending in a full stop.
struct CodeError {
    int line = 0;
    std::string message;

    // "Line 30: a ')' is missing before '{'."
    std::string Text() const;
    bool operator==(const CodeError &) const = default;
};

// A run stopped because its loops took more passes than the budget allows,
// or its texts grew too long.
// It ends the run the way a number failure does: the lines printed so far
// stay and its message is shown.
class RunStopped : public NumberFailure {
public:
    using NumberFailure::NumberFailure;
};

// 1000000 as "1,000,000".
std::string GroupedDigits(std::int64_t value);

} // namespace tarvelo
