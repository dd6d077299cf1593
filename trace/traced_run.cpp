/*
 * Runs an exercise's code in the interpreter while a LoopTrace records it. Prompts and output
 * reach the trace through a TracingDialogue, the steps from the interpreter itself, and failures
 * from the handlers around the run. The code read for each registered exercise is kept until the
 * program exits.
 */
#include "traced_run.h"

#include "exercise_registry.h"
#include "tracing_dialogue.h"

#include <array>
#include <memory>
#include <new>

namespace tarvelo {

const ExerciseCode *CodeOf(Exercise exercise)
{
    const ExerciseEntry *entry = EntryFor(exercise);
    if (entry == nullptr)
        return nullptr;
    // Each read once, on its first trace.
    static std::array<std::unique_ptr<const ExerciseCode>, exerciseRegistry.size()> codes;
    // The entry's offset in the registry is its slot: the third entry uses codes[2].
    auto &code = codes[static_cast<std::size_t>(entry - exerciseRegistry.data())];
    if (code == nullptr)
        code = std::make_unique<const ExerciseCode>(entry->sourceFile, entry->source,
                                                    entry->procedure);
    return code.get();
}

void RunTraced(const ExerciseCode &code, Dialogue &dialogue, LoopTrace &trace,
               std::int64_t passBudget, std::int64_t statementBudget)
{
    TracingDialogue tracing(dialogue, trace);
    // Each handler records the failure, then rethrows it so that RunExercise still receives it.
    const auto run = [&](Dialogue &d) {
        try {
            code.Procedure().Run(d, passBudget, &trace, statementBudget);
        } catch (const NumberFailure &failure) {
            trace.Raised(failure.what());
            throw;
        } catch (const StopPressed &stopped) {
            trace.Raised(stopped.said);
            throw;
        } catch (const std::bad_alloc &) {
            trace.Raised(Translate(outOfMemory));
            throw;
        }
    };
    try {
        // Nothing observes the numbers meanwhile: the trace hears the run.
        const ObservingNumbers unobserved(nullptr);
        RunExercise(run, tracing);
    } catch (...) {
        // An exception that leaves RunExercise must also end the trace.
        trace.Ended();
        throw;
    }
    trace.Ended();
}

void RunTraced(Exercise exercise, Dialogue &dialogue, LoopTrace &trace)
{
    // `exercise` must be in the registry, as CodeOf returns null otherwise.
    RunTraced(*CodeOf(exercise), dialogue, trace);
}

} // namespace tarvelo
