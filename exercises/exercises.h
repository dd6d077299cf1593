// The five exercises, one per button. Each runs from start to end inside
// one click, keeps all its values as locals and talks to the user only
// through the dialogue.
#pragma once

#include "dialogue.h"
#include "translation.h"

#include <functional>
#include <string_view>

namespace tarvelo {

using Exercise = void (*)(Dialogue &dialogue);
// Anything that runs as an exercise does: one of the five, or a changed one.
using Procedure = std::function<void(Dialogue &dialogue)>;

void PrimeExercise(Dialogue &dialogue);
void SquareExercise(Dialogue &dialogue);
void EvenSumExercise(Dialogue &dialogue);
void TableExercise(Dialogue &dialogue);
void DigitsExercise(Dialogue &dialogue);

// The exercise that the button named `controlName` runs (exercise_registry.h);
// nullptr for Quit and the panel, which run none.
Exercise ExerciseFor(std::string_view controlName);

// Runs one exercise. An answer that is not a number, or a value that does
// not fit its type, stops the exercise at that step: the lines printed so
// far stay and a message says what went wrong. So does a run that needs more
// memory than there is (outOfMemory), rather than end the program.
inline constexpr std::string_view outOfMemory
    = N_("There was not enough memory to go on, so the run was stopped.");
void RunExercise(Exercise exercise, Dialogue &dialogue);
void RunExercise(const Procedure &procedure, Dialogue &dialogue);

} // namespace tarvelo
