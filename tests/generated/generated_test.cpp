// Random procedures in the language, compiled against the program's services
// and interpreted from their text, on the same answers: the user must see
// the same prompts, lines and messages, and the number types must hear the
// same operations, comparisons and failures in the same order.
#include "generated_programs.h"
#include "generated_programs_text.h"

#include "exercises.h"
#include "interpreter.h"
#include "number_event_log.h"
#include "scripted_dialogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;
using Lines = std::vector<std::string>;

namespace {

struct Seen {
    Lines dialogue; // every prompt, line and message, in order
    Lines numbers;
    bool allAnswered = false;
};

Seen run(const Procedure &procedure, const Lines &answers)
{
    ScriptedDialogue dialogue(answers);
    tarvelo::testing::NumberEventLog log;
    {
        const ObservingNumbers observing(&log);
        RunExercise(procedure, dialogue);
    }
    return {dialogue.events, log.events, dialogue.allAnswered()};
}

TEST(GeneratedPrograms, RunAlikeCompiledAndInterpreted)
{
    ASSERT_FALSE(generated::programs.empty());
    int agreed = 0;
    for (const generated::Program &program : generated::programs) {
        SCOPED_TRACE(program.name);
        const InterpretedProcedure interpreted("generated_programs.cpp", generated::programsText,
                                               program.name);
        if (interpreted.Error()) {
            ADD_FAILURE() << "refused: " << interpreted.Error()->Text();
            continue;
        }
        const Seen compiled = run(program.run, program.answers);
        const Seen changed = run(interpreted, program.answers);
        EXPECT_EQ(changed.dialogue, compiled.dialogue);
        EXPECT_EQ(changed.numbers, compiled.numbers);
        EXPECT_EQ(changed.allAnswered, compiled.allAnswered);
        agreed += changed.dialogue == compiled.dialogue && changed.numbers == compiled.numbers;
    }
    EXPECT_EQ(agreed, int(generated::programs.size()));
}

} // namespace
