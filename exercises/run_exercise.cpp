#include "exercises.h"

#include "number.h"

namespace tarvelo {

void RunExercise(Exercise exercise, Dialogue &dialogue)
{
    try {
        exercise(dialogue);
    } catch (const NumberFailure &failure) {
        if (numberObserver != nullptr)
            numberObserver->Raised(failure.what());
        dialogue.ShowMessage(failure.what());
    }
}

} // namespace tarvelo
