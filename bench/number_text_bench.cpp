// Number text and the exercises' longest loops, each beside the least the
// same work could cost: the standard library's from_chars and to_chars, and
// the same loop over plain C++ numbers; and those loops with their loop
// trace recorded beside the same loops untraced. Ends with one line per pair
// giving the ratio of their fastest repetitions, for script/bench to gather,
// and what each step of a trace costs.
#include "code_edits.h"
#include "exercises.h"
#include "number_text.h"
#include "traced_run.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace tarvelo;

// Answers a user might give, all in a form that from_chars reads too.
constexpr std::array<std::string_view, 8> numberTexts{"7.5",   "-3",    "0.3",     "12.75",
                                                      "46341", "1e307", "-2.5e-3", "32749"};
constexpr std::array<std::string_view, 8> wholeTexts{"7",   "-7",     "12", "32749",
                                                     "100", "-32768", "0",  "2"};
constexpr std::array<double, 8> doubles{7.5, -3.0, 0.3, 12.75, 2147395600.0, 1e307, 1e+20, 144.0};
constexpr std::array<std::int16_t, 8> integers{7, -7, 12, 32749, 100, -32768, 0, 2};

// The inputs, reached anew on each pass through a pointer the optimiser
// cannot see through, so that no conversion of these constants is done at
// compile time or hoisted out of the loop. (Not DoNotOptimize on each value:
// in a trial with GCC 12, a double passed through it came out as 0.)
template<typename T, std::size_t N>
std::span<const T, N> hidden(const std::array<T, N> &values)
{
    const T *data = values.data();
    benchmark::DoNotOptimize(data);
    return std::span<const T, N>(data, N);
}

void textToDouble(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string_view text : hidden(numberTexts)) {
            benchmark::DoNotOptimize(TextToDouble(text));
        }
    }
}

void fromCharsDouble(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string_view text : hidden(numberTexts)) {
            double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            benchmark::DoNotOptimize(value);
        }
    }
}

void textToInteger(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string_view text : hidden(wholeTexts)) {
            benchmark::DoNotOptimize(TextToInteger(text));
        }
    }
}

// TextToInteger's job done with the standard library: read the number as a
// double, round it half to even (the default rounding mode) and check that
// it fits in 16 bits.
void fromCharsRoundedInt16(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string_view text : hidden(wholeTexts)) {
            double value = 0;
            const char *end = text.data() + text.size();
            const auto result = std::from_chars(text.data(), end, value);
            const double rounded = std::nearbyint(value);
            const bool read = result.ec == std::errc() && result.ptr == end
                && rounded >= std::numeric_limits<std::int16_t>::min()
                && rounded <= std::numeric_limits<std::int16_t>::max();
            benchmark::DoNotOptimize(read ? static_cast<std::int16_t>(rounded) : std::int16_t{0});
        }
    }
}

void isNumericText(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string_view text : hidden(numberTexts)) {
            benchmark::DoNotOptimize(IsNumericText(text));
        }
    }
}

// Whether the standard library reads the whole text as a number.
void fromCharsReadsAll(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string_view text : hidden(numberTexts)) {
            double value = 0;
            const char *end = text.data() + text.size();
            const auto result = std::from_chars(text.data(), end, value);
            benchmark::DoNotOptimize(result.ec == std::errc() && result.ptr == end);
        }
    }
}

void numberTextDouble(benchmark::State &state)
{
    for (auto _ : state) {
        for (const double value : hidden(doubles)) {
            benchmark::DoNotOptimize(NumberText(Double(value)));
        }
    }
}

void toCharsDouble(benchmark::State &state)
{
    for (auto _ : state) {
        for (const double value : hidden(doubles)) {
            char text[32];
            std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
            benchmark::DoNotOptimize(text);
        }
    }
}

void numberTextInteger(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::int16_t value : hidden(integers)) {
            benchmark::DoNotOptimize(NumberText(Integer(value)));
        }
    }
}

void toCharsInt16(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::int16_t value : hidden(integers)) {
            char text[8];
            std::to_chars(text, text + sizeof text, value);
            benchmark::DoNotOptimize(text);
        }
    }
}

// The standard library's own way to a std::string: not a limit to meet, but
// it shows what making the string costs beside to_chars.
void toStringInt16(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::int16_t value : hidden(integers)) {
            benchmark::DoNotOptimize(std::to_string(value));
        }
    }
}

// A dialogue that answers every prompt alike and shows nothing, keeping the
// last line only so that the benchmark can check the exercise really ran.
class QuietDialogue final : public Dialogue {
public:
    explicit QuietDialogue(std::string answer) : answer_(std::move(answer)) {}

    void ClearResults() override {}
    void PrintLine(std::string_view text) override { lastLine.assign(text); }
    std::string AskText(std::string_view) override { return answer_; }
    void ShowMessage(std::string_view text) override { lastLine.assign(text); }
    void EndProgram() override {}

    std::string lastLine;

private:
    std::string answer_;
};

void runExercise(benchmark::State &state, Exercise exercise, const char *answer,
                 std::string_view expected)
{
    QuietDialogue dialogue(answer);
    for (auto _ : state)
        exercise(dialogue);
    if (dialogue.lastLine != expected)
        state.SkipWithError(("printed " + dialogue.lastLine).c_str());
}

void primeExercise(benchmark::State &state)
{
    // The largest prime that fits: the longest search.
    runExercise(state, PrimeExercise, "32749", "Number 32749 is a prime");
}

// The same exercise run from its source, as a changed one runs.
void primeExerciseInterpreted(benchmark::State &state)
{
    const InterpretedProcedure prime("prime_exercise.cpp", CodeEdits::OriginalText(PrimeExercise),
                                     "PrimeExercise");
    QuietDialogue dialogue("32749");
    for (auto _ : state)
        prime.Run(dialogue);
    if (dialogue.lastLine != "Number 32749 is a prime")
        state.SkipWithError(("printed " + dialogue.lastLine).c_str());
}

// The same search over plain 16-bit numbers, reading and writing the numbers
// with the standard library.
void plainPrimeSearch(benchmark::State &state)
{
    std::int16_t d = 0;
    for (auto _ : state) {
        const char *answer = "32749";
        benchmark::DoNotOptimize(answer); // read at run time, as a typed answer is
        std::int16_t n = 0;
        std::from_chars(answer, answer + 5, n);
        d = 2;
        while (n % d != 0)
            ++d;
        char text[8];
        std::to_chars(text, text + sizeof text, d);
        benchmark::DoNotOptimize(text);
    }
    if (d != 32749)
        state.SkipWithError("the plain search went wrong");
}

void digitsExercise(benchmark::State &state)
{
    // The largest power of ten whose successor still fits: the longest count.
    runExercise(state, DigitsExercise, "1e307", "Number 1e+307 has 308 digits");
}

void plainDigitCount(benchmark::State &state)
{
    static const auto powers = [] {
        std::array<double, 310> table{};
        double power = 1;
        for (double &p : table) {
            p = power;
            power *= 10; // exact enough here: this only sets the pace
        }
        return table;
    }();
    std::size_t k = 0;
    for (auto _ : state) {
        const char *answer = "1e307";
        benchmark::DoNotOptimize(answer);
        double x = 0;
        std::from_chars(answer, answer + 5, x);
        k = 1;
        while (k < powers.size() && powers[k] <= x)
            ++k;
        char text[32];
        std::to_chars(text, text + sizeof text, x, std::chars_format::general, 15);
        benchmark::DoNotOptimize(text);
        std::to_chars(text, text + sizeof text, k);
        benchmark::DoNotOptimize(text);
    }
    if (k != 308)
        state.SkipWithError("the plain count went wrong");
}

// The same runs with their loop trace recorded, as while the trace window is
// open: a new trace for each run, as each click starts one.
void runTraced(benchmark::State &state, Exercise exercise, const char *answer,
               std::string_view expected)
{
    QuietDialogue dialogue(answer);
    for (auto _ : state) {
        LoopTrace trace(*CodeOf(exercise));
        RunTraced(exercise, dialogue, trace);
        benchmark::DoNotOptimize(trace.Steps().data());
    }
    if (dialogue.lastLine != expected)
        state.SkipWithError(("printed " + dialogue.lastLine).c_str());
}

void primeExerciseTraced(benchmark::State &state)
{
    runTraced(state, PrimeExercise, "32749", "Number 32749 is a prime");
}

void digitsExerciseTraced(benchmark::State &state)
{
    runTraced(state, DigitsExercise, "1e307", "Number 1e+307 has 308 digits");
}

// The steps a traced run goes through, those that the trace leaves out
// (beyond the first and last 100 passes of a loop) included.
std::size_t stepsOf(Exercise exercise, const char *answer)
{
    QuietDialogue dialogue(answer);
    LoopTrace trace(*CodeOf(exercise));
    RunTraced(exercise, dialogue, trace);
    std::size_t steps = 0;
    for (const TraceStep &step : trace.Steps())
        steps += step.kind == TraceStep::Kind::leftOut ? step.leftOutSteps : 1;
    return steps;
}

struct TracedLoop {
    const char *what;
    const char *traced;
    const char *untraced;
    Exercise exercise;
    const char *answer;
};

const std::vector<TracedLoop> tracedLoops{
    {"  each step traced (prime)", "PrimeExercise(32749) traced", "PrimeExercise(32749)",
     PrimeExercise, "32749"},
    {"  each step traced (digits)", "DigitsExercise(1e307) traced", "DigitsExercise(1e307)",
     DigitsExercise, "1e307"},
};

struct Pair {
    const char *what;
    const char *name;
    void (*function)(benchmark::State &);
    const char *limitName;
    void (*limit)(benchmark::State &);
    const char *goal; // the most the ratio may be, or "-" where none is set
};

const std::vector<Pair> pairs{
    {"TextToDouble", "TextToDouble", textToDouble, "std::from_chars(double)", fromCharsDouble,
     "1.50"},
    {"TextToInteger", "TextToInteger", textToInteger, "from_chars(double), nearbyint, range",
     fromCharsRoundedInt16, "1.50"},
    {"IsNumericText", "IsNumericText", isNumericText, "std::from_chars reads all",
     fromCharsReadsAll, "1.50"},
    {"NumberText(Double)", "NumberText(Double)", numberTextDouble, "std::to_chars(double, 15)",
     toCharsDouble, "1.50"},
    {"NumberText(Integer)", "NumberText(Integer)", numberTextInteger, "std::to_chars(int16_t)",
     toCharsInt16, "1.50"},
    {"  std::to_string beside it", "std::to_string(int16_t)", toStringInt16,
     "std::to_chars(int16_t)", toCharsInt16, "-"},
    {"prime test of 32749", "PrimeExercise(32749)", primeExercise, "plain loop over int16_t",
     plainPrimeSearch, "-"},
    {"digit count of 1e307", "DigitsExercise(1e307)", digitsExercise, "plain loop over double",
     plainDigitCount, "-"},
    {"prime test of 32749, traced", "PrimeExercise(32749) traced", primeExerciseTraced,
     "PrimeExercise(32749)", primeExercise, "-"},
    {"digit count of 1e307, traced", "DigitsExercise(1e307) traced", digitsExerciseTraced,
     "DigitsExercise(1e307)", digitsExercise, "-"},
    {"prime test of 32749, interpreted", "PrimeExercise(32749) interpreted",
     primeExerciseInterpreted, "PrimeExercise(32749)", primeExercise, "10"},
};

// Shows the median and keeps the least CPU time of each benchmark's
// repetitions, in nanoseconds. Other work on a shared machine only ever adds
// time, even CPU time (through shared caches and cores), so the fastest
// repetition is the truest figure of the work itself.
class FastestReporter final : public benchmark::ConsoleReporter {
public:
    FastestReporter() : ConsoleReporter(OO_Tabular) {}

    std::map<std::string, double> fastest;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        std::vector<Run> shown;
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Aggregate)
                continue;
            if (run.aggregate_name == "median")
                shown.push_back(run);
            if (run.aggregate_name == "min") {
                fastest[run.run_name.function_name]
                    = run.GetAdjustedCPUTime() * nanosecondsPer(run.time_unit);
                shown.push_back(run);
            }
        }
        ConsoleReporter::ReportRuns(shown);
    }

private:
    static double nanosecondsPer(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1;
        case benchmark::kMicrosecond:
            return 1e3;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kSecond:
            return 1e9;
        }
        return 1;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    std::vector<std::string> registered;
    for (const Pair &pair : pairs) {
        for (const auto &[name, function] :
             {std::pair{pair.name, pair.function}, std::pair{pair.limitName, pair.limit}}) {
            if (std::find(registered.begin(), registered.end(), name) != registered.end())
                continue;
            registered.emplace_back(name);
            benchmark::RegisterBenchmark(name, function)
                ->Repetitions(15)
                ->ComputeStatistics("min",
                                    [](const std::vector<double> &times) {
                                        return *std::min_element(times.begin(), times.end());
                                    })
                ->DisplayAggregatesOnly(true);
        }
    }

    // Repetitions in random order, so that a slow spell of a shared machine
    // hits a function and its limit alike. Flags given on the command line
    // come later and win.
    std::vector<char *> args(argv, argv + argc);
    std::string shuffled = "--benchmark_enable_random_interleaving=true";
    std::string quick = "--benchmark_min_time=0.05";
    args.insert(args.begin() + 1, {shuffled.data(), quick.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    // One line per pair for script/bench: what, against, ours, limit, unit, ratio, goal.
    for (const Pair &pair : pairs) {
        const auto ours = reporter.fastest.find(pair.name);
        const auto limit = reporter.fastest.find(pair.limitName);
        if (ours == reporter.fastest.end() || limit == reporter.fastest.end())
            continue; // left out by --benchmark_filter
        std::printf("result\t%s\t%s\t%.1f\t%.1f\tns\t%.3f\t%s\n", pair.what, pair.limitName,
                    ours->second, limit->second, ours->second / limit->second, pair.goal);
    }
    // What recording one step adds, beside what the step costs untraced.
    for (const TracedLoop &loop : tracedLoops) {
        const auto traced = reporter.fastest.find(loop.traced);
        const auto untraced = reporter.fastest.find(loop.untraced);
        if (traced == reporter.fastest.end() || untraced == reporter.fastest.end())
            continue;
        const double steps = double(stepsOf(loop.exercise, loop.answer));
        const double added = (traced->second - untraced->second) / steps;
        const double plain = untraced->second / steps;
        std::printf("result\t%s\tthe same step untraced\t%.1f\t%.1f\tns\t%.3f\t-\n", loop.what,
                    added, plain, added / plain);
    }
    return 0;
}
