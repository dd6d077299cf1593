// The random procedures generate_programs.py writes, each with the answers
// its prompts get, its text as the interpreter reads it, and its compiled
// twin that records what a run does (twin_recorder.h). All constant data,
// so that thousands of them compile quickly.
#pragma once

#include "dialogue.h"
#include "twin_recorder.h"

#include <span>
#include <string>
#include <vector>

namespace tarvelo::generated {

// A loop as the generator wrote it, in the order of the loops' heads.
struct TwinLoop {
    enum class Kind { whileLoop, doLoop, forLoop };
    int line = 0; // of its head
    Kind kind = Kind::whileLoop;
    // The variables declared inside its body, by index: [firstInside, endInside).
    int firstInside = 0;
    int endInside = 0;
};

struct Program {
    const char *name;
    const char *file; // the file it is compiled from
    int firstLine; // of its head in that file
    const char *text; // from its head to its last brace
    void (*run)(Dialogue &dialogue);
    void (*twin)(Dialogue &dialogue, Twin &rec);
    std::span<const char *const> answers;
    std::span<const char *const> variables; // by index, one per declaration
    std::span<const TwinLoop> loops;

    // The procedure as the interpreter reads it: at the lines of its file.
    std::string Text() const { return std::string(std::size_t(firstLine - 1), '\n') + text; }
    std::vector<std::string> Answers() const { return {answers.begin(), answers.end()}; }
    std::vector<std::string> Variables() const { return {variables.begin(), variables.end()}; }
};

extern const unsigned long long seed;
extern const std::vector<Program> programs;

} // namespace tarvelo::generated
