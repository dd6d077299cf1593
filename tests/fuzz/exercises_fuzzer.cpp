// Any bytes, split at line feeds into a stream of answers, fed to each of the
// five exercises through the scripted dialogue. Each run must end normally,
// on one of the two failures, or by running out of answers; and the panel
// and messages must be what a plain reference computation says.
#include "exercises.h"
#include "number_text.h"
#include "reference.h"
#include "scripted_dialogue.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace tarvelo;
using reference::Outcome;
using tarvelo::testing::ScriptedDialogue;
using Lines = std::vector<std::string>;

namespace {

// How a run ends. OutOfAnswers: the exercise asked once more than the
// stream had answers for; the stream simply ended there.
enum class End { Normal, Format, Overflow, OutOfAnswers };

// What a run must leave behind: the panel lines, the messages and how it ended. Each reference
// function below fills one from the same answers, and check() compares it part by part with the
// real run.
struct Expected {
    Lines panel;
    Lines messages;
    End end = End::Normal;
};

// The panel's line before each run. Only table() expects to find it afterwards; the other four
// expectations start from an empty panel, so an exercise that failed to clear it would be
// reported.
const Lines before = {"(line from before)"};

// Anything but Format becomes Overflow, so callers must rule out Outcome::Value first.
End endOf(Outcome outcome)
{
    return outcome == Outcome::Format ? End::Format : End::Overflow;
}

// ---- What each exercise should show, worked out plainly -------------------

Expected prime(const Lines &answers)
{
    Expected e;
    if (answers.empty())
        return {{}, {}, End::OutOfAnswers};
    const std::string &answer = answers[0];
    // Text that is no number ends the run normally with a message, so this exercise is never
    // expected to end in a format failure. Past this test toWhole can only give a value or an
    // overflow, as 40000 does.
    if (!reference::parse(answer)) {
        e.messages.push_back(answer + " does not have a numeric value");
        return e;
    }
    const reference::Whole n = reference::toWhole(answer, -32768, 32767);
    if (n.outcome != Outcome::Value)
        return {{}, {}, endOf(n.outcome)};
    // The test is on the rounded number: "0.4" becomes 0 and gives "0 is not positive".
    if (n.value <= 0) {
        e.messages.push_back(std::to_string(n.value) + " is not positive");
        return e;
    }
    // Starting at n itself means that finding no smaller divisor marks a prime. The bound includes
    // the square root: for 49 the loop must reach d = 7, where 7 * 7 <= 49 still holds.
    long long divisor = n.value;
    for (long long d = 2; d * d <= n.value; ++d) {
        if (n.value % d == 0) {
            divisor = d;
            break;
        }
    }
    const std::string number = "Number " + std::to_string(n.value);
    // For 1 the loop never runs and divisor equals n, so this case must come before the test for a
    // prime.
    if (n.value == 1) {
        e.panel.push_back(number + " is not a prime");
    } else if (divisor == n.value) {
        e.panel.push_back(number + " is a prime");
    } else {
        e.panel.push_back(number + " is not a prime");
        e.panel.push_back("First divisor: " + std::to_string(divisor));
    }
    return e;
}

Expected square(const Lines &answers)
{
    Expected e;
    for (const std::string &answer : answers) {
        const reference::Whole x = reference::toWhole(answer, -2147483648LL, 2147483647LL);
        // A failure keeps the lines already shown for earlier answers.
        if (x.outcome != Outcome::Value)
            return {e.panel, {}, endOf(x.outcome)};
        if (x.value == 0)
            return e;
        // Worked out in long long, where the square of any 32-bit value fits. 46340 gives
        // 2147395600 and passes; 46341 gives 2147488281 and overflows.
        const long long product = x.value * x.value;
        if (product > 2147483647LL)
            return {e.panel, {}, End::Overflow};
        const std::string t = std::to_string(x.value);
        e.panel.push_back(t + " * " + t + " = " + std::to_string(product));
    }
    // No answer was a zero, so the exercise would ask once more. An empty stream ends here too.
    e.end = End::OutOfAnswers;
    return e;
}

Expected evenSum(const Lines &answers)
{
    Expected e;
    long long sum = 0;
    for (const std::string &answer : answers) {
        const reference::Whole x = reference::toWhole(answer, -32768, 32767);
        if (x.outcome != Outcome::Value)
            return {e.panel, {}, endOf(x.outcome)};
        if (x.value == 0) {
            e.panel.push_back("=");
            e.panel.push_back(std::to_string(sum));
            return e;
        }
        // Odd and negative numbers are passed over without a line or a failure.
        if (x.value > 0 && x.value % 2 == 0) {
            sum += x.value;
            // Checked before the line is added, so the number that overflows is not shown: after
            // 32766, a 2 makes 32768 and the panel keeps only "+ 32766".
            if (sum > 32767)
                return {e.panel, {}, End::Overflow};
            e.panel.push_back("+ " + std::to_string(x.value));
        }
    }
    e.end = End::OutOfAnswers;
    return e;
}

Expected table(const Lines &answers)
{
    Expected e{before, {}, End::Normal};
    for (const std::string &answer : answers) {
        const reference::Real x = reference::toDouble(answer);
        if (x.outcome != Outcome::Value)
            return {e.panel, {}, endOf(x.outcome)};
        // Not rounded, unlike the whole-number exercises: 0.4 gives a table here.
        if (x.value == 0)
            return e;
        // Cleared only after a usable nonzero answer, so a zero or a failure leaves the previous
        // table, or the line from before, in place.
        e.panel.clear();
        for (int i = 1; i <= 9; ++i) {
            const double product = x.value * i;
            // Rows before the overflow stay: 1e308 shows its first row and fails at 2.
            if (std::isinf(product))
                return {e.panel, {}, End::Overflow};
            e.panel.push_back(reference::shown(x.value) + " x " + std::to_string(i) + " = "
                              + reference::shown(product));
        }
    }
    e.end = End::OutOfAnswers;
    return e;
}

Expected digits(const Lines &answers)
{
    if (answers.empty())
        return {{}, {}, End::OutOfAnswers};
    const reference::Real x = reference::toDouble(answers[0]);
    if (x.outcome != Outcome::Value)
        return {{}, {}, endOf(x.outcome)};
    // Finds the first power of ten above the value: 999 passes 10 and 100 but not 1000, so k is 3.
    // Anything below 10, negatives included, has 1.
    int k = 1;
    while (k <= 308 && reference::tenToThe(k) <= x.value)
        ++k;
    // Reached from 1e308 up, although the answer itself is a valid double.
    if (k > 308)
        return {{}, {}, End::Overflow};
    return {{"Number " + reference::shown(x.value) + " has " + std::to_string(k) + " digits"},
            {},
            End::Normal};
}

// ---- Running the real exercise -----------------------------------------------

[[noreturn]] void mismatch(const char *exercise, const char *what, const Lines &answers)
{
    std::fprintf(stderr, "%s: %s differs from the reference; answers:\n", exercise, what);
    for (const std::string &a : answers)
        std::fprintf(stderr, "  \"%.*s\"\n", static_cast<int>(std::min<std::size_t>(a.size(), 80)),
                     a.c_str());
    std::abort();
}

void check(const char *name, Exercise exercise, Expected (*expect)(const Lines &),
           const Lines &answers)
{
    // The table alone leaves the panel as it was until its first table.
    ScriptedDialogue dialogue(answers, before);
    End end = End::Normal;
    std::string failure;
    try {
        exercise(dialogue);
    } catch (const FormatFailure &f) {
        end = End::Format;
        failure = f.what();
    } catch (const OverflowFailure &f) {
        end = End::Overflow;
        failure = f.what();
    } catch (const std::logic_error &) {
        if (!dialogue.allAnswered())
            throw; // not the end of the stream: a real fault
        end = End::OutOfAnswers;
    }

    const Expected expected = expect(answers);
    if (end != expected.end)
        mismatch(name, "how the run ended", answers);
    if (dialogue.panel != expected.panel)
        mismatch(name, "the panel", answers);
    if (dialogue.messages != expected.messages)
        mismatch(name, "the messages", answers);
    if (end == End::Format && failure != "No number was entered."
        && !failure.ends_with("\" is not a number."))
        mismatch(name, "the format failure's message", answers);
    if (end == End::Overflow && !failure.ends_with("."))
        mismatch(name, "the overflow failure's message", answers);

    // The runner shows exactly that failure's message and nothing else.
    if (end == End::Format || end == End::Overflow) {
        // A fresh dialogue, since the first run has already used up its answers.
        ScriptedDialogue again(answers, before);
        RunExercise(exercise, again);
        if (again.messages != Lines{failure} || again.panel != dialogue.panel)
            mismatch(name, "what RunExercise shows", answers);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Lines answers;
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    // Splits at line feeds: "5\n\n0" gives "5", "" and "0". A line feed at the very end adds no
    // empty answer.
    while (!rest.empty()) {
        const std::size_t cut = rest.find('\n');
        answers.emplace_back(rest.substr(0, cut));
        // Without the npos case, cut + 1 would wrap to 0 and the loop would never end.
        rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1);
    }

    check("Prime", PrimeExercise, prime, answers);
    check("Square", SquareExercise, square, answers);
    check("Even sum", EvenSumExercise, evenSum, answers);
    check("Table", TableExercise, table, answers);
    check("Digits", DigitsExercise, digits, answers);
    return 0;
}
