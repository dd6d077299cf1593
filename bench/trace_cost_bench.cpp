// What the loop trace costs on the largest programs a student can open and
// the longest runs they can start, beside the same runs untraced: the time
// of each, and the memory the traced run takes at its peak. Each run is made
// in a process of its own, so that its peak is its own.
//
// Prints, for script/bench, one line per figure:
//   result<TAB>what<TAB>against<TAB>ours<TAB>baseline<TAB>unit<TAB>ratio<TAB>goal
#include "exercise_code.h"
#include "loop_trace.h"
#include "traced_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace tarvelo;

namespace {

class QuietDialogue final : public Dialogue {
public:
    void ClearResults() override {}
    void PrintLine(std::string_view) override {}
    std::string AskText(std::string_view) override { return "0"; }
    void ShowMessage(std::string_view) override {}
    void EndProgram() override {}
};

std::string procedure(const std::string &body)
{
    return "void MyLoop(Dialogue &dialogue)\n{\n" + body + "}\n";
}

// As many declarations as fit the largest file that opens.
std::string declarations(int count)
{
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "    Integer v" + std::to_string(i) + " = " + std::to_string(i % 100) + ";\n";
    return procedure(body);
}

std::string statementsThenLoop()
{
    std::string body = "    Long k = 0;\n";
    for (int i = 0; i < 10'000; ++i)
        body += "    k = k + 1;\n";
    body += "    Long i = 0;\n    while (i < 999000) {\n        i = i + 1;\n    }\n";
    return procedure(body);
}

std::string textLoop()
{
    return procedure("    std::string s = \"a\";\n    Long i = 0;\n"
                     "    while (s != \"b\" && i < 899999) {\n        i++;\n    }\n");
}

struct Measured {
    double seconds = 0;
    double peakMegabytes = 0;
    std::size_t steps = 0;
};

// Runs `text` in a child process, traced or not, and reads its time and peak.
Measured measure(const std::string &text, bool traced)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const ExerciseCode code("loop.cpp", text, "MyLoop");
        QuietDialogue dialogue;
        Measured m;
        const auto start = std::chrono::steady_clock::now();
        if (traced) {
            LoopTrace trace(code);
            RunTraced(code, dialogue, trace);
            m.steps = trace.Steps().size();
        } else {
            RunExercise(code.Procedure(), dialogue);
        }
        m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        m.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
        if (write(pipeEnds[1], &m, sizeof m) != sizeof m)
            _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    Measured m;
    if (read(pipeEnds[0], &m, sizeof m) != sizeof m)
        std::fprintf(stderr, "the run failed\n");
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return m;
}

} // namespace

int main()
{
    const struct {
        const char *what;
        std::string text;
    } cases[] = {
        {"12,000 declarations", declarations(12'000)},
        {"21,622 declarations (256 KiB)", declarations(21'622)},
        {"10,000 statements, then 1M passes", statementsThenLoop()},
        {"900k passes on a text", textLoop()},
    };
    std::printf("%-36s %10s %10s %8s %10s %10s\n", "run", "traced s", "untraced s", "ratio",
                "peak MB", "steps kept");
    for (const auto &c : cases) {
        Measured traced{1e9, 0, 0};
        Measured untraced{1e9, 0, 0};
        // The fastest of three: other work on a shared machine only adds time.
        for (int run = 0; run < 3; ++run) {
            const Measured t = measure(c.text, true);
            const Measured u = measure(c.text, false);
            if (t.seconds < traced.seconds)
                traced = t;
            if (u.seconds < untraced.seconds)
                untraced = u;
        }
        const double ratio = traced.seconds / untraced.seconds;
        std::printf("%-36s %10.3f %10.3f %8.2f %10.1f %10zu\n", c.what, traced.seconds,
                    untraced.seconds, ratio, traced.peakMegabytes, traced.steps);
        std::printf("result\t%s, traced\tthe same run untraced\t%.1f\t%.1f\tms\t%.3f\t2\n", c.what,
                    traced.seconds * 1e3, untraced.seconds * 1e3, ratio);
        std::printf("result\t%s, traced: peak memory\tthe trace's bound\t%.1f\t%.1f\tMB\t%.3f\t1\n",
                    c.what, traced.peakMegabytes, double(LoopTrace::mostBytes) / 1e6,
                    traced.peakMegabytes / (double(LoopTrace::mostBytes) / 1e6));
    }
    return 0;
}
