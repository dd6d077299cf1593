// Programs written to hurt: each a student could open or type, each traced
// as the trace window runs it. Each must end with its own message within a
// bound of time and of memory, and leave the lines it printed on the panel.
#include "code_file.h"
#include "loop_trace.h"
#include "scripted_dialogue.h"
#include "student_program.h"
#include "traced_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;
using tarvelo::testing::StudentProgram;
using Lines = std::vector<std::string>;

namespace {

// The largest resident size the process has had, in KiB; 0 where unknown.
long peakKiB()
{
#ifdef _WIN32
    return 0;
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

std::string repeated(std::string_view line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

struct Attack {
    const char *name;
    std::string body;
    Lines answers;
    // How the run ends: the start of its last message, or of its last line
    // printed where it ends with no message.
    std::string ending;
    std::size_t printed; // lines on the panel at the end
};

void PrintTo(const Attack &attack, std::ostream *os)
{
    *os << attack.name;
}

class Adversarial : public ::testing::TestWithParam<Attack> {};

TEST_P(Adversarial, EndsWithItsMessageWithinItsBounds)
{
    const Attack &attack = GetParam();
    const auto code
        = std::make_shared<const ExerciseCode>("attack.cpp", StudentProgram(attack.body), "MyLoop");
    ASSERT_FALSE(code->Error()) << code->Error()->Text();
    ASSERT_LE(StudentProgram(attack.body).size(), largestCodeFile); // as a file would open
    ScriptedDialogue dialogue(attack.answers);
    LoopTrace trace(*code);
    const long before = peakKiB();
    const auto began = std::chrono::steady_clock::now();
    RunTraced(*code, dialogue, trace);
    const auto took = std::chrono::steady_clock::now() - began;
    const std::string last = dialogue.messages.empty()
        ? (dialogue.panel.empty() ? std::string() : dialogue.panel.back())
        : dialogue.messages.back();
    EXPECT_TRUE(last.starts_with(attack.ending)) << last.substr(0, 200);
    EXPECT_LE(dialogue.messages.size(), 1u);
    EXPECT_EQ(dialogue.panel.size(), attack.printed);
    ASSERT_FALSE(trace.Steps().empty());
    // The trace ends where the run did: at its end, or at its failure.
    const TraceStep::Kind end = trace.Steps().back().kind;
    EXPECT_TRUE(end == TraceStep::Kind::end || end == TraceStep::Kind::failure);
#ifdef NDEBUG
    // Optimised; the sanitizers' builds take longer and hold memory back.
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_LT(peakKiB() - before, 512 * 1024) << "KiB more at the peak";
#else
    (void)took;
    (void)before;
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, Adversarial,
    ::testing::Values(
        Attack{"million_passes_of_3000_statements",
               "Long k = 0;\nLong i = 0;\nwhile (i < 1000000) {\n i = i + 1;\n"
                   + repeated(" k = k + 1;\n", 3000) + "}\n",
               {},
               "Line ",
               0},
        // Just under the largest file that opens (256 KiB), its loop long.
        Attack{"the_largest_file_that_opens",
               "Long k = 0;\nInteger i = 0;\nwhile (i < 1000) {\n i = i + 1;\n"
                   + repeated(" k = k + 1;\n", 21000) + "}\n",
               {},
               "Line ",
               0},
        Attack{"ten_lines_of_524288_characters",
               "std::string s = \"x\";\nInteger i = 0;\nwhile (i < 19) {\n s = s + s;\n i = i + "
               "1;\n}\ni = 0;\nwhile (i < 10) {\n dialogue.PrintLine(s);\n i = i + 1;\n}\n",
               {},
               std::string(1000, 'x'),
               10},
        Attack{"ten_million_printed_lines",
               "Long i = 0;\nwhile (i < 10000000) {\n dialogue.PrintLine(NumberText(i));\n i = i + "
               "1;\n}\n",
               {},
               "Line 4: the loop ran 1,000,000 passes without ending",
               1000000},
        Attack{"a_prompt_of_524288_characters",
               "std::string s = \"?\";\nInteger i = 0;\nwhile (i < 19) {\n s = s + s;\n i = i + "
               "1;\n}\nstd::string a = dialogue.AskText(s);\ndialogue.PrintLine(a);\n",
               {"answered"},
               "answered",
               1},
        Attack{"end_program_in_a_loop",
               "Integer i = 0;\nwhile (i < 30000) {\n dialogue.EndProgram();\n i = i + 1;\n}\n"
               "dialogue.PrintLine(\"after\");\n",
               {},
               "after",
               1}),
    [](const ::testing::TestParamInfo<Attack> &info) { return std::string(info.param.name); });

} // namespace
