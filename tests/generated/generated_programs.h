// The random procedures generate_programs.py writes, each with the answers
// its prompts get.
#pragma once

#include "dialogue.h"

#include <string>
#include <vector>

namespace tarvelo::generated {

struct Program {
    const char *name;
    void (*run)(Dialogue &dialogue);
    std::vector<std::string> answers;
};

extern const std::vector<Program> programs;

} // namespace tarvelo::generated
