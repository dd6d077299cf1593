#include "exercises.h"

#include "number.h"

namespace tarvelo {

Exercise ExerciseFor(std::string_view controlName)
{
    if (controlName == "cmdEj1")
        return PrimeExercise;
    if (controlName == "cmdEj2")
        return SquareExercise;
    if (controlName == "cmdEj3")
        return EvenSumExercise;
    if (controlName == "cmdEj4")
        return TableExercise;
    if (controlName == "cmdEj5")
        return DigitsExercise;
    return nullptr;
}

void RunExercise(Exercise exercise, Dialogue &dialogue)
{
    RunExercise(Procedure(exercise), dialogue);
}

void RunExercise(const Procedure &procedure, Dialogue &dialogue)
{
    try {
        procedure(dialogue);
    } catch (const NumberFailure &failure) {
        if (numberObserver != nullptr)
            numberObserver->Raised(failure.what());
        dialogue.ShowMessage(failure.what());
    }
}

} // namespace tarvelo
