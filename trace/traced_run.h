// Running an exercise with its loop trace recorded.
#pragma once

#include "exercise_code.h"
#include "exercises.h"
#include "loop_trace.h"

namespace tarvelo {

// The exercise's own source, mapped for its trace; nullptr for a procedure
// that is not in the registry.
const ExerciseCode *CodeOf(Exercise exercise);

// Runs the exercise exactly as RunExercise does, and records each of its
// steps into `trace`, which must be made from CodeOf(exercise).
void RunTraced(Exercise exercise, Dialogue &dialogue, LoopTrace &trace);
// The same for any procedure, such as a changed exercise; `trace` is made
// from the code it runs.
void RunTraced(const Procedure &procedure, Dialogue &dialogue, LoopTrace &trace);

} // namespace tarvelo
