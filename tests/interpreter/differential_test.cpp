// Each of the five exercises, compiled and interpreted from its own unchanged
// source, on the same answers: the user must see the same prompts, lines and
// messages in the same order whether the trace (which interprets the code)
// is open or not, and the number types must hear the same events. So too for the exercises' Spanish
// code, against the compiled English, with the English texts put into Spanish.
#include "embedded_fixtures.h"
#include "exercise_language.h"
#include "exercise_registry.h"
#include "interpreter.h"
#include "loop_trace.h"
#include "number_event_log.h"
#include "scripted_dialogue.h"
#include "trace_text.h"
#include "traced_run.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;
using Lines = std::vector<std::string>;

namespace tarvelo {
// fixtures/language_fixtures.cpp, compiled.
void CountingSteps(Dialogue &dialogue);
void Dividing(Dialogue &dialogue);
void Deciding(Dialogue &dialogue);
} // namespace tarvelo

namespace {

// The registry's exercises with their sources as built into the program.
const auto &sources = exerciseRegistry;
using Source = ExerciseEntry;

// What one run shows and tells.
struct Seen {
    Lines events; // the dialogue's, in order
    Lines panel;
    Lines messages;
    Lines numbers; // the number types' events, untraced run
    std::string trace;
    bool outOfAnswers = false;
};

// With `traced`, the run is the traced one, which is always interpreted
// from that code; the number types' events are those of `procedure` untraced.
Seen run(const Procedure &procedure, const ExerciseCode *traced, const Lines &answers)
{
    Seen seen;
    {
        ScriptedDialogue dialogue(answers, {"(earlier line)"});
        std::optional<LoopTrace> trace;
        try {
            if (traced != nullptr) {
                trace.emplace(*traced);
                RunTraced(*traced, dialogue, *trace);
            } else {
                RunExercise(procedure, dialogue);
            }
        } catch (const std::logic_error &) {
            seen.outOfAnswers = true; // the script ran out: both must run out alike
        }
        seen.events = dialogue.events;
        seen.panel = dialogue.panel;
        seen.messages = dialogue.messages;
        if (trace)
            seen.trace = trace_text::Text(*trace);
    }
    tarvelo::testing::NumberEventLog log;
    ScriptedDialogue dialogue(answers);
    try {
        const ObservingNumbers observing(&log);
        RunExercise(procedure, dialogue);
    } catch (const std::logic_error &) {
    }
    seen.numbers = log.events;
    return seen;
}

void expectSame(const Source &source, const Lines &answers, const ExerciseCode *mapped = nullptr)
{
    const ExerciseCode &code = mapped != nullptr ? *mapped : *CodeOf(source.run);
    const InterpretedProcedure interpreted(source.sourceFile, source.source, source.procedure);
    ASSERT_FALSE(interpreted.Error()) << interpreted.Error()->Text();
    // The compiled exercise as it runs with the trace closed, against its
    // code interpreted as it runs traced.
    const Seen compiled = run(source.run, nullptr, answers);
    const Seen changed = run(interpreted, &code, answers);
    std::string script;
    for (const std::string &answer : answers)
        script += "[" + answer + "] ";
    SCOPED_TRACE(std::string(source.procedure) + " answering " + script);
    EXPECT_EQ(changed.events, compiled.events);
    EXPECT_EQ(changed.panel, compiled.panel);
    EXPECT_EQ(changed.messages, compiled.messages);
    EXPECT_EQ(changed.outOfAnswers, compiled.outOfAnswers);
    EXPECT_EQ(changed.numbers, compiled.numbers);
    EXPECT_EQ(numberObserver, nullptr);
}

struct Script {
    const char *name;
    Lines answers;
};

// Typical answers, each failure, and Cancel (the empty answer), for every
// exercise: an answer one exercise rejects is typical for another.
const Script scripts[] = {
    {"typical", {"7", "12", "0"}},
    {"composite", {"9", "4", "0"}},
    {"one", {"1", "0"}},
    {"largest_prime", {"32749", "0"}},
    {"many_terms", {"2", "3", "4", "-6", "8", "0"}},
    {"decimals", {"2.5", "0.5", "1e3", "0"}},
    {"blanks_around", {"  12 ", "\t4", "0"}},
    {"not_a_number", {"abc", "0"}},
    {"not_a_number_later", {"4", "x1", "0"}},
    {"not_positive", {"-5", "0"}},
    {"zero_first", {"0"}},
    {"overflow_of_the_answer", {"40000", "0"}},
    {"overflow_of_a_long", {"3000000000", "0"}},
    {"overflow_of_a_square", {"46341", "0"}},
    {"overflow_of_the_sum", {"32766", "2", "0"}},
    {"overflow_of_a_double", {"1e308", "1e400", "0"}},
    {"largest_double", {"1.7976931348623157e308", "0"}},
    {"cancel_first", {""}},
    {"cancel_later", {"6", ""}},
    {"out_of_answers", {"6"}},
};

class Differential : public ::testing::TestWithParam<Script> {};

TEST_P(Differential, InterpretedRunsExactlyAsCompiled)
{
    for (const Source &source : sources)
        expectSame(source, GetParam().answers);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Differential, ::testing::ValuesIn(scripts),
                         [](const ::testing::TestParamInfo<Script> &param) {
                             return std::string(param.param.name);
                         });

// The exercise's texts in quotes with their Spanish, longest first. What the
// English exercise shows and what its Spanish code shows are alike when they
// differ only where a text of the one stands for its translation in the
// other: a line, a message or a trace built of texts, numbers and the
// program's own words (which are Spanish in both).
class ToSpanish {
public:
    explicit ToSpanish(std::string_view source)
    {
        for (const interpreter::Token &token : interpreter::Tokenize(source)) {
            if (token.kind != interpreter::Token::Kind::text)
                continue;
            const std::string_view spanish = TranslateIn(exerciseCodeContext, token.text);
            if (spanish != token.text)
                pieces_.emplace_back(token.text, spanish);
        }
        std::sort(pieces_.begin(), pieces_.end(),
                  [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    }

    bool Alike(std::string_view english, std::string_view spanish) const
    {
        while (!english.empty() || !spanish.empty()) {
            const auto piece = std::find_if(pieces_.begin(), pieces_.end(), [&](const auto &p) {
                return english.starts_with(p.first) && spanish.starts_with(p.second);
            });
            if (piece != pieces_.end()) {
                english.remove_prefix(piece->first.size());
                spanish.remove_prefix(piece->second.size());
            } else if (!english.empty() && !spanish.empty() && english[0] == spanish[0]) {
                english.remove_prefix(1);
                spanish.remove_prefix(1);
            } else {
                return false;
            }
        }
        return true;
    }

    void ExpectAlike(const Lines &english, const Lines &spanish, const char *what) const
    {
        ASSERT_EQ(spanish.size(), english.size()) << what;
        for (std::size_t i = 0; i < english.size(); ++i)
            EXPECT_TRUE(Alike(english[i], spanish[i])) << what << " " << i << ":\n"
                                                       << english[i] << "\n"
                                                       << spanish[i];
    }

    bool Translates() const { return !pieces_.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> pieces_;
};

// The Spanish code, interpreted, against the compiled English exercise on
// the same answers: the same events, numbers and trace, in Spanish.
void expectSpanishAlike(const Source &source, const Lines &answers)
{
    const std::string spanish = SourceInLanguage(source.source);
    ASSERT_NE(spanish, source.source);
    const InterpretedProcedure interpreted(source.sourceFile, spanish, source.procedure);
    ASSERT_FALSE(interpreted.Error()) << interpreted.Error()->Text();
    const ExerciseCode code(source.sourceFile, spanish, source.procedure);
    const Seen english = run(source.run, CodeOf(source.run), answers);
    const Seen seen = run(interpreted, &code, answers);
    const ToSpanish toSpanish(source.source);
    ASSERT_TRUE(toSpanish.Translates());
    std::string script;
    for (const std::string &answer : answers)
        script += "[" + answer + "] ";
    SCOPED_TRACE(std::string(source.procedure) + " in Spanish answering " + script);
    toSpanish.ExpectAlike(english.events, seen.events, "event");
    toSpanish.ExpectAlike(english.panel, seen.panel, "panel line");
    toSpanish.ExpectAlike(english.messages, seen.messages, "message");
    EXPECT_EQ(seen.outOfAnswers, english.outOfAnswers);
    toSpanish.ExpectAlike({english.trace}, {seen.trace}, "trace");
    EXPECT_EQ(seen.numbers, english.numbers);
    EXPECT_EQ(numberObserver, nullptr);
}

class InSpanish : public ::testing::TestWithParam<Script> {
protected:
    void SetUp() override { ASSERT_TRUE(SetLanguage("es")); }
    void TearDown() override { SetLanguage("en"); }
};

TEST_P(InSpanish, SpanishCodeRunsAsTheCompiledEnglish)
{
    for (const Source &source : sources)
        expectSpanishAlike(source, GetParam().answers);
}

INSTANTIATE_TEST_SUITE_P(Scripts, InSpanish, ::testing::ValuesIn(scripts),
                         [](const ::testing::TestParamInfo<Script> &param) {
                             return std::string(param.param.name);
                         });

// The constructs students write in their first loops (k++, k += v, '/',
// &&, || and !), each in a small procedure compiled beside its text.
const Source fixtures[] = {
    {"", "", "CountingSteps", CountingSteps, "language_fixtures.cpp", embedded::language_fixtures},
    {"", "", "Dividing", Dividing, "language_fixtures.cpp", embedded::language_fixtures},
    {"", "", "Deciding", Deciding, "language_fixtures.cpp", embedded::language_fixtures},
};

const Script fixtureScripts[] = {
    {"small", {"5", "3", "9", "7.5", "stop"}},
    {"negative", {"-7", "2", "-8", "-2.5", "stop"}},
    {"larger", {"40", "-6", "100", "1e3", "11", "-3", "again", "8", "stop"}},
    {"overflow_of_a_sum", {"300", "1", "1", "1", "stop"}},
    {"overflow_of_a_square", {"70000", "1", "1", "1", "stop"}},
    {"division_by_zero", {"0", "0", "5", "1", "stop"}},
    {"remainder_by_zero", {"1", "0", "5", "1", "stop"}},
    {"division_overflow", {"2", "1", "-32768", "1", "stop"}},
    {"small_zero", {"2", "1", "0", "1", "7", "stop"}},
    {"decimal_by_zero", {"2", "3", "5", "0", "stop"}},
    {"decimal_overflow", {"2", "3", "5", "1e308", "12", "stop"}},
    {"not_numbers", {"x", "y", "z", "w", "4", "x", "stop"}},
    {"cancel", {""}},
    {"out_of_answers", {"3", "2"}},
};

class LanguageFixtures : public ::testing::TestWithParam<Script> {};

TEST_P(LanguageFixtures, InterpretedRunsExactlyAsCompiled)
{
    for (const Source &source : fixtures) {
        const ExerciseCode code(source.sourceFile, source.source, source.procedure);
        expectSame(source, GetParam().answers, &code);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, LanguageFixtures, ::testing::ValuesIn(fixtureScripts),
                         [](const ::testing::TestParamInfo<Script> &param) {
                             return std::string(param.param.name);
                         });

// Answer sequences made at random, from a fixed seed so that a failure
// repeats: numbers of every size and sign, decimals, words and Cancel.
std::vector<Lines> randomScripts(int runs)
{
    std::mt19937 random(20261215);
    const auto below = [&](int n) {
        return int(random() % unsigned(n));
    };
    const Lines words = {"",   " ",    "abc",    "1e",    "--1", "+7",  "1.5e2", ".5",
                         "5.", "0x10", "1e-400", "9e999", "-0",  "0.0", "  3  "};
    const auto answer = [&]() -> std::string {
        switch (below(6)) {
        case 0:
            return words[std::size_t(below(int(words.size())))];
        case 1:
            return std::to_string(below(40) - 10);
        case 2:
            return std::to_string(below(70000) - 35000);
        case 3:
            return std::to_string(below(100) - 50) + "." + std::to_string(below(100));
        case 4:
            return std::to_string(below(2000000)) + std::to_string(below(100000));
        default:
            return std::to_string(below(2000) * 2);
        }
    };
    std::vector<Lines> drawn;
    for (int i = 0; i < runs; ++i) {
        Lines answers;
        const int count = 1 + below(5);
        for (int k = 0; k < count; ++k)
            answers.push_back(answer());
        if (below(4) != 0)
            answers.push_back("0");
        drawn.push_back(std::move(answers));
    }
    return drawn;
}

TEST(Differential, RandomAnswersRunAlike)
{
    for (const Lines &answers : randomScripts(300)) {
        for (const Source &source : sources) {
            expectSame(source, answers);
            if (::testing::Test::HasFailure())
                return;
        }
        for (const Source &source : fixtures) {
            const ExerciseCode code(source.sourceFile, source.source, source.procedure);
            expectSame(source, answers, &code);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

class InSpanishAtRandom : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetLanguage("es")); }
    void TearDown() override { SetLanguage("en"); }
};

TEST_F(InSpanishAtRandom, SpanishCodeRunsAsTheCompiledEnglish)
{
    for (const Lines &answers : randomScripts(100)) {
        for (const Source &source : sources) {
            expectSpanishAlike(source, answers);
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

} // namespace
