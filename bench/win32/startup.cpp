// Times how long a Windows program takes from CreateProcess until its
// window is up and drawn (the program waits for input: WaitForInputIdle),
// and the peak memory it took, watching from outside (Wine counts CPU time
// too coarsely to compare):
// the programs measured carry no benchmarking code. Run under Wine by
// script/bench.
//
//   win32_startup [--runs N] [--settle-ms MS] [--limit-name TEXT] PROGRAM LIMIT
//
// PROGRAM and LIMIT are started in turn, N times each after one warm-up run
// of each that is not recorded, taking turns at going first. Prints the
// medians and, for script/bench's table, "result" lines that name the limit
// by TEXT (its file name unless given). The start-up ratio
// is the median of each run's ratio to the limit's run beside it: other work
// on a shared machine comes and goes, and two runs back to back see about
// the same of it.
#include "main_window_of.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Launch {
    double upMs = 0; // CreateProcess to the window up and drawn
    double peakKb = 0; // peak working set, MS milliseconds later
};

double nowMs()
{
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(frequency);
}

std::optional<Launch> launch(const std::wstring &program, int settleMs)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + program + L"\"";
    const double start = nowMs();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        std::fprintf(stderr, "win32_startup: cannot start %ls\n", program.c_str());
        return std::nullopt;
    }
    Launch result;
    HWND window = nullptr;
    if (WaitForInputIdle(process.hProcess, 20'000) == 0)
        window = tarvelo::win32::testing::MainWindowOf(process.dwProcessId);
    if (window) {
        result.upMs = nowMs() - start;
        Sleep(DWORD(settleMs));
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof memory;
        GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory);
        result.peakKb = double(memory.PeakWorkingSetSize) / 1024.0;
        PostMessageW(window, WM_CLOSE, 0, 0);
    } else {
        std::fprintf(stderr, "win32_startup: %ls showed no window in time\n", program.c_str());
    }
    if (WaitForSingleObject(process.hProcess, 20'000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!window)
        return std::nullopt;
    return result;
}

// The names on the command line, for the printed table; the ones here are ASCII.
std::string narrow(const std::wstring &text)
{
    std::string result;
    for (const wchar_t c : text)
        result += c < 0x80 ? char(c) : '?';
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    int runs = 25;
    int settleMs = 300;
    std::string limitName;
    std::vector<std::wstring> programs;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--runs" && i + 1 < argc)
            runs = std::max(1, _wtoi(argv[++i]));
        else if (arg == L"--settle-ms" && i + 1 < argc)
            settleMs = std::max(0, _wtoi(argv[++i]));
        else if (arg == L"--limit-name" && i + 1 < argc)
            limitName = narrow(argv[++i]);
        else
            programs.push_back(arg);
    }
    if (programs.size() != 2) {
        std::fprintf(stderr,
                     "usage: win32_startup [--runs N] [--settle-ms MS] [--limit-name TEXT] "
                     "PROGRAM LIMIT\n");
        return 2;
    }
    if (limitName.empty()) {
        const std::wstring &limit = programs[1];
        limitName = narrow(limit.substr(limit.find_last_of(L"\\/") + 1));
    }

    for (const std::wstring &program : programs)
        if (!launch(program, 0))
            return 1;
    std::vector<Launch> series[2];
    for (int run = 0; run < runs; ++run) {
        // Alternate which goes first, so that neither always follows the other.
        for (int k = 0; k < 2; ++k) {
            const int i = (run + k) % 2;
            const std::optional<Launch> result = launch(programs[std::size_t(i)], settleMs);
            if (!result)
                return 1;
            series[i].push_back(*result);
        }
    }

    const auto of = [&](int i, double Launch::*field) {
        std::vector<double> values;
        for (const Launch &l : series[i])
            values.push_back(l.*field);
        return median(values);
    };
    std::printf("Win32 start-up under Wine, median of %d runs each:\n", runs);
    for (int i = 0; i < 2; ++i) {
        std::printf("  %-40ls up and drawn %7.1f ms   peak %7.0f kB\n",
                    programs[std::size_t(i)].c_str(), of(i, &Launch::upMs), of(i, &Launch::peakKb));
    }
    std::vector<double> pairs;
    for (int run = 0; run < runs; ++run)
        pairs.push_back(series[0][std::size_t(run)].upMs / series[1][std::size_t(run)].upMs);
    // The fastest run of each met the least other work: on a busy machine it
    // shows what each costs when the medians and pairs are blurred by load.
    const auto fastest = [&](int i) {
        double least = series[i].front().upMs;
        for (const Launch &l : series[i])
            least = std::min(least, l.upMs);
        return least;
    };
    std::printf("  ratio of the medians %.3f, median of the %d paired ratios %.3f, "
                "of the fastest runs %.3f\n",
                of(0, &Launch::upMs) / of(1, &Launch::upMs), runs, median(pairs),
                fastest(0) / fastest(1));
    // One line per figure for script/bench: what, against, program, limit, unit, ratio, goal.
    std::printf("result\tWin32 start-up under Wine\t%s\t%.1f\t%.1f\tms\t%.3f\t1.10\n",
                limitName.c_str(), of(0, &Launch::upMs), of(1, &Launch::upMs), median(pairs));
    std::printf("result\t  fastest run of each\t%s\t%.1f\t%.1f\tms\t%.3f\t-\n", limitName.c_str(),
                fastest(0), fastest(1), fastest(0) / fastest(1));
    std::printf("result\tWin32 peak memory\t%s\t%.0f\t%.0f\tkB\t%.3f\t-\n", limitName.c_str(),
                of(0, &Launch::peakKb), of(1, &Launch::peakKb),
                of(0, &Launch::peakKb) / of(1, &Launch::peakKb));
    return 0;
}
