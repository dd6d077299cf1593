// Runs an exercise's procedure from its source text, so that a student can
// change the code and run the change. The language is the part of C++ the
// five exercises are written in; the values are the program's own number
// types, number text and dialogue, so a changed exercise prints, fails and
// is traced exactly as a compiled one would be.
//
// The text is parsed and checked completely before anything runs: code that
// cannot run never asks a question. Nothing the text holds can exhaust the
// stack (nesting is limited) or keep the program busy for long (loop passes
// are limited).
#pragma once

#include "dialogue.h"
#include "number.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
// its texts grew too long, or a remainder was taken of a division by zero.
// It ends the run the way a number failure does: the lines printed so far
// stay and its message is shown.
class RunStopped : public NumberFailure {
public:
    using NumberFailure::NumberFailure;
};

class InterpretedProcedure {
public:
    // A third of a second's work, traced (30 ms untraced): a loop that
    // would never end is stopped well before a user thinks the program hangs.
    static constexpr std::int64_t defaultPassBudget = 1'000'000;
    // How deep expressions and blocks may nest.
    static constexpr int deepestNesting = 200;
    // The longest text a run may make, and how many characters it may make
    // in all, so that a text doubled in a loop cannot take all memory.
    static constexpr std::size_t longestText = 1'000'000;
    static constexpr std::size_t mostCharacters = 100'000'000;

    // Parses and checks the procedure `function` in `text`. `fileName` is
    // the file the numbers it makes report as their place, as the compiled
    // exercise reports its own (a loop trace matches it by its end).
    InterpretedProcedure(std::string_view fileName, std::string_view text,
                         std::string_view function);

    // Why it cannot run; nothing when it can.
    const std::optional<CodeError> &Error() const { return error_; }

    // Runs it as the compiled procedure would run. Must have no Error().
    // Throws what the compiled one throws (NumberFailure) and RunStopped
    // once the loops, all together, have begun more than `passBudget`
    // passes (or the other reasons above).
    void Run(Dialogue &dialogue, std::int64_t passBudget = defaultPassBudget) const;
    void operator()(Dialogue &dialogue) const { Run(dialogue); }

    struct Tree;

private:
    std::shared_ptr<const Tree> tree_; // shared: copies go into callbacks
    std::optional<CodeError> error_;
};

// 1000000 as "1,000,000".
std::string GroupedDigits(std::int64_t value);

} // namespace tarvelo
