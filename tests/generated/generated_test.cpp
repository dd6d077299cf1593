// Random procedures in the language, compiled against the program's services
// and interpreted from their text, on the same answers: the user must see
// the same prompts, lines and messages, and the number types must hear the
// same operations, comparisons and failures in the same order.
#include "generated_programs.h"
#include "generated_programs_text.h"

#include "exercises.h"
#include "interpreter.h"
#include "scripted_dialogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;
using Lines = std::vector<std::string>;

namespace {

class EventLog final : public NumberObserver {
public:
    Lines events;

    void Made(TracedValue value, CodeLocation where) override
    {
        std::string_view file = where.file;
        file.remove_prefix(std::min(file.size(), file.find_last_of("/\\") + 1));
        events.push_back("made " + text(value) + " at " + std::string(file) + ":"
                         + std::to_string(where.line));
    }
    void Operated(TracedOperation operation, TracedValue a, TracedValue b,
                  TracedValue result) override
    {
        events.push_back("operated " + std::to_string(int(operation)) + " " + text(a) + " "
                         + text(b) + " " + text(result));
    }
    void Compared(TracedComparison comparison, TracedValue a, TracedValue b, bool outcome) override
    {
        events.push_back("compared " + std::to_string(int(comparison)) + " " + text(a) + " "
                         + text(b) + (outcome ? " true" : " false"));
    }
    void TestedNumeric(std::string_view tested, bool numeric) override
    {
        events.push_back("numeric " + std::string(tested) + (numeric ? " true" : " false"));
    }
    void Converting(std::string_view function, std::string_view converted) override
    {
        events.push_back("converting " + std::string(function) + " " + std::string(converted));
    }
    void Converted(TracedValue value) override { events.push_back("converted " + text(value)); }
    void Raised(std::string_view message) override
    {
        events.push_back("raised " + std::string(message));
    }

private:
    static std::string text(const TracedValue &value)
    {
        if (const auto *whole = std::get_if<std::int64_t>(&value))
            return std::to_string(*whole);
        char digits[40];
        std::snprintf(digits, sizeof digits, "%.17g", std::get<double>(value));
        return digits;
    }
};

struct Seen {
    Lines dialogue; // every prompt, line and message, in order
    Lines numbers;
    bool allAnswered = false;
};

Seen run(const Procedure &procedure, const Lines &answers)
{
    ScriptedDialogue dialogue(answers);
    EventLog log;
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
