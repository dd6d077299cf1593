// Random edits of the five exercises, as a student might make them: pieces
// deleted, tokens and bytes inserted, characters replaced. Each changed
// exercise is checked, and run and traced when it can run, against scripted
// answers with a small budget of passes. Nothing may crash or leak.
#include "code_edits.h"
#include "scripted_dialogue.h"
#include "trace_text.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;

namespace {

constexpr std::array<Exercise, 5> exercises{PrimeExercise, SquareExercise, EvenSumExercise,
                                            TableExercise, DigitsExercise};

// What students type: the language's own tokens and some of their mistakes.
constexpr std::string_view pieces[] = {
    "(",
    ")",
    "{",
    "}",
    ";",
    "=",
    "==",
    "!=",
    "<=",
    "<",
    "+",
    "-",
    "*",
    "/",
    "%",
    "&&",
    "||",
    "!",
    "\n",
    " ",
    "d",
    "x",
    "n",
    "k",
    "i",
    "sum",
    "answer",
    "0",
    "1",
    "2",
    "9",
    "32767",
    "40000",
    "2.5",
    "1e308",
    "\"a\"",
    "\"\\r\\n\"",
    "\"",
    "//",
    "/*",
    "*/",
    "while (true) {",
    "do {",
    "} while (x != 0);",
    "for (Integer j = 0; j < 3; j = j + 1) {",
    "if (",
    "else",
    "return;",
    "Integer q = 5;",
    "Long q;",
    "Double q = 1;",
    "std::string q = \"t\";",
    "bool q = true;",
    "const ",
    "dialogue.PrintLine(\"p\");",
    "dialogue.AskText(\"?\")",
    "dialogue.ShowMessage(\"m\");",
    "dialogue.ClearResults();",
    "NumberText(",
    "TextToInteger(",
    "TextToLong(",
    "TextToDouble(",
    "IsNumericText(",
    "TenToThe(",
    "x * x",
    "d = d;",
    "n % d",
    "++",
    "+=",
    "int ",
    "\t",
    "\r\n",
};

std::size_t readNumber(std::string_view &input, std::size_t bytes)
{
    std::size_t value = 0;
    for (std::size_t i = 0; i < bytes && !input.empty(); ++i) {
        value = value * 256 + static_cast<unsigned char>(input.front());
        input.remove_prefix(1);
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char *>(data), size);
    const Exercise exercise = exercises[readNumber(input, 1) % exercises.size()];
    std::string text = CodeEdits::OriginalText(exercise);

    for (int edit = 0; edit < 8 && input.size() >= 3; ++edit) {
        const std::size_t what = readNumber(input, 1) % 4;
        const std::size_t at = readNumber(input, 2) % (text.size() + 1);
        switch (what) {
        case 0: // delete a few bytes
            text.erase(at, readNumber(input, 1) % 16);
            break;
        case 1: // type a piece
            text.insert(at, pieces[readNumber(input, 1) % std::size(pieces)]);
            break;
        case 2: { // paste some of the input
            const std::size_t length
                = std::min<std::size_t>(readNumber(input, 1) % 32, input.size());
            text.insert(at, input.substr(0, length));
            input.remove_prefix(length);
            break;
        }
        default: // replace one byte
            if (at < text.size())
                text[at] = static_cast<char>(readNumber(input, 1));
        }
    }

    CodeEdits edits(3000);
    edits.Change(exercise, text);
    if (const auto error = edits.Error(exercise)) {
        if (error->line < 1 || error->message.empty() || !error->message.ends_with('.')) {
            std::fprintf(stderr, "a poor error: %.300s\n", error->Text().c_str());
            std::abort();
        }
    }
    const auto code = edits.Code(exercise);
    LoopTrace trace(*code);
    ScriptedDialogue dialogue({"9", "4", "0", "x", "", "46341", "0"}, {"(earlier line)"});
    try {
        edits.Run(exercise, dialogue, &trace);
    } catch (const std::logic_error &) {
        if (!dialogue.allAnswered())
            throw;
    }
    (void)trace_text::Text(trace);
    edits.Restore(exercise);
    return 0;
}
