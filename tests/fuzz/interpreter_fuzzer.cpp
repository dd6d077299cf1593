// Any bytes as the code of a procedure: parsed, checked and, when it can run,
// run and traced against a few scripted answers with a small budget of
// passes. Nothing may crash or leak; an error must name a line of the text
// in a short sentence; a run may end only as a changed exercise's run ends.
#include "exercises.h"
#include "interpreter.h"
#include "loop_trace.h"
#include "scripted_dialogue.h"
#include "trace_text.h"
#include "traced_run.h"

#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;

namespace {

[[noreturn]] void fault(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "%s: %.300s\n", what, detail.c_str());
    std::abort();
}

void checkError(const CodeError &error, std::string_view text)
{
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    if (error.line < 1 || error.line > lines)
        fault("an error names no line of the text", error.Text());
    if (error.message.empty() || !error.message.ends_with('.') || error.message.size() > 400)
        fault("an error is not one short sentence", error.Text());
}

void runTraced(std::string_view text)
{
    const ExerciseCode code("fuzzed.cpp", text, "Test");
    if (code.Error())
        fault("the trace cannot read code that runs", code.Error()->Text());
    ScriptedDialogue dialogue({"7", "0", "abc", "", "32767", "0"}, {"(earlier line)"});
    LoopTrace trace(code);
    try {
        RunTraced(code, dialogue, trace, 2000);
    } catch (const std::logic_error &) {
        if (!dialogue.allAnswered())
            throw;
    }
    (void)trace_text::Text(trace);
    for (std::size_t step = 0; step < trace.Steps().size(); step += 7)
        (void)trace_text::Variables(trace, step);
    if (!trace.Finished())
        fault("the trace did not end with the run", "");
}

void fuzzOne(const std::uint8_t *data, std::size_t size)
{
    // The first byte chooses: the bytes as the whole file, or as the body of
    // a procedure whose head is given, which reaches the statements sooner.
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string text = data[0] % 2 == 0
        ? std::string(bytes)
        : "void Test(Dialogue &dialogue)\n{\n" + std::string(bytes) + "\n}\n";

    const InterpretedProcedure procedure("fuzzed.cpp", text, "Test");
    if (procedure.Error()) {
        checkError(*procedure.Error(), text);
        return;
    }
    ScriptedDialogue dialogue({"7", "0", "abc", "", "32767", "0"});
    try {
        RunExercise([&](Dialogue &d) { procedure.Run(d, 2000); }, dialogue);
    } catch (const std::logic_error &) {
        if (!dialogue.allAnswered())
            throw;
    }
    runTraced(text);
}

struct Input {
    const std::uint8_t *data;
    std::size_t size;
};

} // namespace

// Each input runs on a thread with a small stack, 2 MB: under the sanitizers
// about what 1 MB, a Windows program's main thread, is without them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    Input input{data, size};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 2 << 20);
    pthread_t thread;
    const auto run = [](void *argument) -> void * {
        const auto *in = static_cast<const Input *>(argument);
        fuzzOne(in->data, in->size);
        return nullptr;
    };
    if (pthread_create(&thread, &attributes, run, &input) != 0)
        fault("no thread", "");
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return 0;
}
