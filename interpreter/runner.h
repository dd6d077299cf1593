// The runner: runs a parsed procedure with the program's own number types,
// number text and dialogue, as the compiled procedure would run.
#pragma once

#include "dialogue.h"
#include "run_observer.h"
#include "tree.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tarvelo::interpreter {

// The longest text a run may make, and how many characters it may make in
// all, so that a text doubled in a loop cannot take all memory.
constexpr std::size_t longestText = 1'000'000;
constexpr std::size_t mostCharacters = 100'000'000;

// Throws what the compiled procedure throws (NumberFailure), and RunStopped
// once the loops, all together, have begun more than `passBudget` passes,
// it has gone through more than `statementBudget` statements, it has worked
// for more than `timeBudget` (the time in the dialogue's calls left out), or
// its texts grow too long. `observer`, when given, hears what it runs.
void Run(const Tree &tree, Dialogue &dialogue, std::int64_t passBudget, RunObserver *observer,
         std::int64_t statementBudget, std::chrono::milliseconds timeBudget);

} // namespace tarvelo::interpreter
