// Running an exercise with its loop trace recorded.
#pragma once

#include "exercise_code.h"
#include "exercises.h"
#include "interpreter.h"
#include "loop_trace.h"

#include <cstdint>

namespace tarvelo {

// The exercise's own source, read for its trace; nullptr for a procedure
// that is not in the registry.
const ExerciseCode *CodeOf(Exercise exercise);

// Runs `code` through the interpreter as RunExercise runs an exercise (the
// same prompts, lines and messages), and records each of its steps into
// `trace`, which must be made from `code`. A traced run is always
// interpreted, the five exercises' own code included, so that the trace
// hears every statement the run makes. `code` must have no Error().
void RunTraced(const ExerciseCode &code, Dialogue &dialogue, LoopTrace &trace,
               std::int64_t passBudget = InterpretedProcedure::defaultPassBudget,
               std::int64_t statementBudget = InterpretedProcedure::defaultStatementBudget);
// The same for one of the five, from its own source.
void RunTraced(Exercise exercise, Dialogue &dialogue, LoopTrace &trace);

} // namespace tarvelo
