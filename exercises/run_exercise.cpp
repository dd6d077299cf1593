#include "exercise_registry.h"

#include "number.h"
#include "translation.h"

#include <algorithm>
#include <new>

namespace tarvelo {

const ExerciseEntry *EntryFor(std::string_view button)
{
    const auto *entry = std::ranges::find(exerciseRegistry, button, &ExerciseEntry::button);
    return entry != exerciseRegistry.end() ? entry : nullptr;
}

const ExerciseEntry *EntryFor(Exercise exercise)
{
    const auto *entry = std::ranges::find(exerciseRegistry, exercise, &ExerciseEntry::run);
    return entry != exerciseRegistry.end() ? entry : nullptr;
}

Exercise ExerciseFor(std::string_view controlName)
{
    const ExerciseEntry *entry = EntryFor(controlName);
    return entry != nullptr ? entry->run : nullptr;
}

void RunExercise(Exercise exercise, Dialogue &dialogue)
{
    // The Procedure wrapper selects the other overload; the bare pointer would call this one again
    // without end.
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
    } catch (const RunEnded &) {
        // The user kept the program open: the run ends, and says nothing more.
    } catch (const StopPressed &stopped) {
        dialogue.PrintLine(stopped.said);
    } catch (const std::bad_alloc &) {
        // By now the run's own values are gone, and with them the memory it
        // took: the program and the student's code go on.
        dialogue.ShowMessage(Translate(outOfMemory));
    }
}

} // namespace tarvelo
