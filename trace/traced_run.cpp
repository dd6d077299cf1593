/*
 * Runs an exercise while a LoopTrace records it: the exercise talks to a TracingDialogue, and an
 * ObservingNumbers is in place for the length of the run. CodeOf keeps the source that such a
 * trace is made from.
 */
#include "traced_run.h"

#include "exercise_registry.h"
#include "tracing_dialogue.h"

#include <array>
#include <memory>

namespace tarvelo {

const ExerciseCode *CodeOf(Exercise exercise)
{
    const ExerciseEntry *entry = EntryFor(exercise);
    if (entry == nullptr)
        return nullptr;
    // Each mapped once, on its first trace.
    static std::array<std::unique_ptr<const ExerciseCode>, exerciseRegistry.size()> codes;
    auto &code = codes[static_cast<std::size_t>(entry - exerciseRegistry.data())];
    if (code == nullptr)
        code = std::make_unique<const ExerciseCode>(entry->sourceFile, entry->source,
                                                    entry->procedure);
    return code.get();
}

void RunTraced(Exercise exercise, Dialogue &dialogue, LoopTrace &trace)
{
    RunTraced(Procedure(exercise), dialogue, trace);
}

void RunTraced(const Procedure &procedure, Dialogue &dialogue, LoopTrace &trace)
{
    TracingDialogue tracing(dialogue, trace);
    try {
        // Destroyed on leaving the try block, normally or by an exception, so it is gone before
        // Ended() is called on either path.
        const ObservingNumbers observing(&trace);
        RunExercise(procedure, tracing);
    } catch (...) {
        trace.Ended();
        throw;
    }
    trace.Ended();
}

} // namespace tarvelo
