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
//
// In parts: the lexer (lexer.h) makes tokens of the text, the parser
// (parser.h) makes a typed tree of them (tree.h), the runner (runner.h) runs
// the tree. This class joins them.
#pragma once

#include "code_error.h"
#include "dialogue.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvelo {

namespace interpreter {
struct Tree;
class RunObserver;
} // namespace interpreter

class InterpretedProcedure {
public:
    // A third of a second's work, traced (30 ms untraced): a loop that
    // would never end is stopped well before a user thinks the program hangs.
    static constexpr std::int64_t defaultPassBudget = 1'000'000;
    // How many statements a run may go through: the work, not the passes,
    // so that a loop with a long body does not hold the window for minutes
    // (about a quarter of a second untraced, a second traced).
    static constexpr std::int64_t defaultStatementBudget = 10'000'000;
    // How long a run may go on working, its prompts and messages left out:
    // what the statements cannot bound, such as long texts worked on at
    // each of them.
    static constexpr std::chrono::milliseconds defaultTimeBudget{10'000};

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
    // passes (or for the other reasons in code_error.h).
    // A run may also go through at most `statementBudget` statements in all,
    // however its loops are made.
    // And it may work for at most `timeBudget`, the time the user takes to
    // answer left out.
    void Run(Dialogue &dialogue, std::int64_t passBudget = defaultPassBudget,
             interpreter::RunObserver *observer = nullptr,
             std::int64_t statementBudget = defaultStatementBudget,
             std::chrono::milliseconds timeBudget = defaultTimeBudget) const;
    void operator()(Dialogue &dialogue) const { Run(dialogue); }

    // What it was parsed into; null when it has an Error().
    const interpreter::Tree *Tree() const { return tree_.get(); }

private:
    std::shared_ptr<const interpreter::Tree> tree_; // shared: copies go into callbacks
    std::optional<CodeError> error_;
};

} // namespace tarvelo
