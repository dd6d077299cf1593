// The programs both typing benchmarks type into: a student's small loop and
// a long program, and the line of each where the keys go. Plain C++, shared by
// the Qt and the Win32 benchmark so that both type into the same text.
#pragma once

#include <cstddef>
#include <string>

namespace tarvelo::bench {

struct TypedProgram {
    std::string name; // "9 lines"
    std::string text; // lines end in LF
    int line; // from 1: the keys go at its end
};

// Nine lines, as a student writes first.
inline TypedProgram SmallProgram()
{
    return {"9 lines",
            "void Counting(Dialogue &dialogue)\n"
            "{\n"
            "    dialogue.ClearResults();\n"
            "    Integer i = 1;\n"
            "    while (i <= 3) {\n"
            "        dialogue.PrintLine(NumberText(i));\n"
            "        i = i + 1;\n"
            "    }\n"
            "}\n",
            4};
}

// 3,000 lines that run: blocks of declarations, a loop and a print, one
// after another, as a long program of a student's is.
inline TypedProgram LongProgram()
{
    std::string text = "void Long(Dialogue &dialogue)\n{\n    dialogue.ClearResults();\n";
    int lines = 3;
    for (int block = 0; lines + 10 <= 2999; ++block, lines += 10) {
        const std::string n = std::to_string(block);
        text += "    // block " + n + "\n";
        text += "    Integer a" + n + " = 0;\n";
        text += "    Integer s" + n + " = 0;\n";
        text += "    while (a" + n + " < 3) {\n";
        text += "        s" + n + " = s" + n + " + a" + n + ";\n";
        text += "        a" + n + " = a" + n + " + 1;\n";
        text += "    }\n";
        text += "    dialogue.PrintLine(\"Sum \" + NumberText(s" + n + "));\n";
        text += "    s" + n + " = s" + n + " * 2;\n";
        text += "\n";
    }
    for (; lines < 2999; ++lines)
        text += "    // the end\n";
    text += "}\n";
    return {"3,000 lines", text, 1502};
}

// What the keys type: a comment after the line's code, which leaves it able
// to run but for the first '/'.
inline constexpr char typedText[] = " // the loop adds the passes up, one by one, to the sum";

// The text, lines ending in LF, after `keys` keys typed into it.
inline std::string AfterTyping(const TypedProgram &program, std::size_t keys)
{
    std::string typed;
    for (std::size_t k = 0; k < keys; ++k)
        typed += typedText[k % (sizeof typedText - 1)];
    std::size_t end = 0;
    for (int line = 0; line < program.line; ++line)
        end = program.text.find('\n', line == 0 ? 0 : end + 1);
    return std::string(program.text).insert(end, typed);
}

} // namespace tarvelo::bench
