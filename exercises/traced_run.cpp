/*
 * Runs an exercise through a TracingDialogue with an ObservingNumbers alive, calls Ended on the
 * trace however the run leaves, and pairs the five exercises with their source text.
 */
#include "traced_run.h"

#include "exercise_sources.h"
#include "tracing_dialogue.h"

namespace tarvelo {

// The first call builds all five; being static, they outlive it, so the pointer stays valid. A
// function outside the five gives nullptr.
const ExerciseCode *CodeOf(Exercise exercise)
{
    // Mapped once, on the first trace of each.
    static const ExerciseCode prime("prime_exercise.cpp", embedded::prime_exercise,
                                    "PrimeExercise");
    static const ExerciseCode square("square_exercise.cpp", embedded::square_exercise,
                                     "SquareExercise");
    static const ExerciseCode evenSum("even_sum_exercise.cpp", embedded::even_sum_exercise,
                                      "EvenSumExercise");
    static const ExerciseCode table("table_exercise.cpp", embedded::table_exercise,
                                    "TableExercise");
    static const ExerciseCode digits("digits_exercise.cpp", embedded::digits_exercise,
                                     "DigitsExercise");
    if (exercise == PrimeExercise)
        return &prime;
    if (exercise == SquareExercise)
        return &square;
    if (exercise == EvenSumExercise)
        return &evenSum;
    if (exercise == TableExercise)
        return &table;
    if (exercise == DigitsExercise)
        return &digits;
    return nullptr;
}

void RunTraced(Exercise exercise, Dialogue &dialogue, LoopTrace &trace)
{
    RunTraced(Procedure(exercise), dialogue, trace);
}

void RunTraced(const Procedure &procedure, Dialogue &dialogue, LoopTrace &trace)
{
    TracingDialogue tracing(dialogue, trace);
    try {
        // Destroyed on leaving the try block, so before Ended on either path.
        const ObservingNumbers observing(trace);
        // A number failure becomes a message inside RunExercise, which then returns normally; the
        // handler below serves other exceptions.
        RunExercise(procedure, tracing);
    } catch (...) {
        trace.Ended();
        throw;
    }
    trace.Ended();
}

} // namespace tarvelo
