/*
 * Plays the exercises against scripted answers and compares what the user would see. Rows of
 * Transcript feed one parameterised test body, which builds a ScriptedDialogue from the row, hands
 * it to RunExercise and then compares the panel, the messages and whether the script was used up.
 * Where order matters, separate tests read the dialogue's event list, in which prompts, clearings,
 * printed lines and messages stand in sequence. The remaining tests match ExerciseFor against the
 * controls of the layout, and throw from small procedures to pin down how RunExercise ends a run.
 */
#include "exercises.h"
#include "form_layout.h"
#include "scripted_dialogue.h"

#include <gtest/gtest.h>

#include <new>

#include <algorithm>
#include <string>
#include <vector>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;
using Lines = std::vector<std::string>;

namespace {

// One run of an exercise: the answers typed, what was on the panel before,
// and what the user sees afterwards.
struct Transcript {
    const char *name;
    Exercise exercise;
    Lines answers;
    Lines panel;
    Lines messages;
    // Standing last with a default, this can be left out of a row. The line shows whether an
    // exercise cleared the panel: it is missing from the expected panel after a clearing, and
    // present in the table rows that end before any table is shown.
    Lines panelBefore = {"(earlier line)"};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Transcript. Without it a failing row would be reported as a dump of the struct's bytes.
void PrintTo(const Transcript &t, std::ostream *os)
{
    *os << t.name;
}

class ExerciseTranscript : public ::testing::TestWithParam<Transcript> {};

TEST_P(ExerciseTranscript, ShowsExactlyTheseLinesAndMessages)
{
    const Transcript &t = GetParam();
    ScriptedDialogue dialogue(t.answers, t.panelBefore);
    // Going through RunExercise rather than calling the exercise lets a row cover failures too: an
    // exception that ends the run can then show up as an expected message instead of escaping into
    // the test.
    RunExercise(t.exercise, dialogue);
    EXPECT_EQ(dialogue.panel, t.panel);
    EXPECT_EQ(dialogue.messages, t.messages);
    // The panel and messages alone can't show an exercise that stops too soon. With the answers 5
    // and 0, one that quit after printing the square of 5 would leave the same panel, and only the
    // unused 0 would give it away.
    EXPECT_TRUE(dialogue.allAnswered()) << "the exercise stopped before the last answer";
}

// The result becomes part of the test's name, so row names must be unique within one instantiation
// and keep to letters, digits and underscores, or GoogleTest refuses them.
std::string nameOf(const ::testing::TestParamInfo<Transcript> &info)
{
    return info.param.name;
}

const Lines none;

// The answer is rounded to a 16-bit whole number before it is tested: " 8.6 " becomes 9, whose
// first divisor is 3, and -0.4 becomes 0, which is what the message then shows. Text that is no
// number is repeated unquoted with its spaces, while 40000 is a number out of range and gets a
// different message with quotes. The upper end is covered both ways: 32767 is 7 * 4681, and 32749
// is the largest prime that fits.
INSTANTIATE_TEST_SUITE_P(
    Prime, ExerciseTranscript,
    ::testing::Values(
        Transcript{"two", PrimeExercise, {"2"}, {"Number 2 is a prime"}, none},
        Transcript{"three", PrimeExercise, {"3"}, {"Number 3 is a prime"}, none},
        Transcript{
            "one_has_no_divisor_line", PrimeExercise, {"1"}, {"Number 1 is not a prime"}, none},
        Transcript{
            "four", PrimeExercise, {"4"}, {"Number 4 is not a prime", "First divisor: 2"}, none},
        Transcript{
            "nine", PrimeExercise, {"9"}, {"Number 9 is not a prime", "First divisor: 3"}, none},
        Transcript{"largest_integer",
                   PrimeExercise,
                   {"32767"},
                   {"Number 32767 is not a prime", "First divisor: 7"},
                   none},
        Transcript{
            "largest_16_bit_prime", PrimeExercise, {"32749"}, {"Number 32749 is a prime"}, none},
        Transcript{"zero", PrimeExercise, {"0"}, {}, {"0 is not positive"}},
        Transcript{"negative", PrimeExercise, {"-7"}, {}, {"-7 is not positive"}},
        Transcript{"shows_the_whole_number_not_the_text",
                   PrimeExercise,
                   {"-0.4"},
                   {},
                   {"0 is not positive"}},
        Transcript{"rounded_before_the_test",
                   PrimeExercise,
                   {" 8.6 "},
                   {"Number 9 is not a prime", "First divisor: 3"},
                   none},
        Transcript{"word", PrimeExercise, {"abc"}, {}, {"abc does not have a numeric value"}},
        Transcript{"word_kept_as_typed",
                   PrimeExercise,
                   {" 1,5 "},
                   {},
                   {" 1,5  does not have a numeric value"}},
        Transcript{"cancel", PrimeExercise, {""}, {}, {" does not have a numeric value"}},
        Transcript{"beyond_16_bits",
                   PrimeExercise,
                   {"40000"},
                   {},
                   {"\"40000\" is beyond the range of whole numbers from -32768 to 32767."}}),
    nameOf);

// The limit is a 32-bit result. 46340 squared is 2147395600, which fits; 46341 squared is
// 2147488281, which is 4634 too large. Two failures are kept apart: 46341 is read well and its
// product fails, so the message names the multiplication, while 2147483648 already fails as an
// answer and is quoted. In both cases the lines printed earlier stay.
INSTANTIATE_TEST_SUITE_P(
    Square, ExerciseTranscript,
    ::testing::Values(
        Transcript{"zero_at_once_leaves_the_panel_empty", SquareExercise, {"0"}, {}, none},
        Transcript{"one_answer", SquareExercise, {"12", "0"}, {"12 * 12 = 144"}, none},
        Transcript{"negative", SquareExercise, {"-3", "0"}, {"-3 * -3 = 9"}, none},
        Transcript{"several_in_order",
                   SquareExercise,
                   {"1", "2", "-5", "0"},
                   {"1 * 1 = 1", "2 * 2 = 4", "-5 * -5 = 25"},
                   none},
        Transcript{
            "largest_square", SquareExercise, {"46340", "0"}, {"46340 * 46340 = 2147395600"}, none},
        Transcript{"square_beyond_32_bits",
                   SquareExercise,
                   {"3", "46341"},
                   {"3 * 3 = 9"},
                   {"The result of 46341 * 46341 is beyond the range of whole numbers from "
                    "-2147483648 to 2147483647."}},
        Transcript{"answer_beyond_32_bits",
                   SquareExercise,
                   {"2", "2147483648"},
                   {"2 * 2 = 4"},
                   {"\"2147483648\" is beyond the range of whole numbers from -2147483648 to "
                    "2147483647."}},
        Transcript{"cancel_is_no_number",
                   SquareExercise,
                   {"4", ""},
                   {"4 * 4 = 16"},
                   {"No number was entered."}},
        Transcript{"word", SquareExercise, {"x"}, {}, {"\"x\" is not a number."}}),
    nameOf);

// Odd and negative answers add nothing and print nothing. The addition has to come before its term
// is printed: 32766 + 2 is 32768, one past the limit, and the panel then ends at "+ 32766" with no
// "+ 2". The "=" and the sum appear only when 0 finishes the run, so a cancelled run shows just
// its terms.
INSTANTIATE_TEST_SUITE_P(
    EvenSum, ExerciseTranscript,
    ::testing::Values(
        Transcript{"zero_at_once", EvenSumExercise, {"0"}, {"=", "0"}, none},
        Transcript{"column_addition",
                   EvenSumExercise,
                   {"2", "3", "4", "0"},
                   {"+ 2", "+ 4", "=", "6"},
                   none},
        Transcript{
            "negative_and_odd_pass_silently", EvenSumExercise, {"-4", "7", "0"}, {"=", "0"}, none},
        Transcript{"terms_in_answer_order",
                   EvenSumExercise,
                   {"10", "8", "0"},
                   {"+ 10", "+ 8", "=", "18"},
                   none},
        Transcript{
            "sum_at_the_limit", EvenSumExercise, {"32766", "0"}, {"+ 32766", "=", "32766"}, none},
        Transcript{"sum_beyond_16_bits_prints_no_term",
                   EvenSumExercise,
                   {"32766", "2"},
                   {"+ 32766"},
                   {"The result of 32766 + 2 is beyond the range of whole numbers from -32768 to "
                    "32767."}},
        Transcript{"cancel_is_no_number",
                   EvenSumExercise,
                   {"2", ""},
                   {"+ 2"},
                   {"No number was entered."}}),
    nameOf);

// Shared by the rows that end with this table on the panel, including the one where a table of 3
// came first and was replaced.
const Lines tableOfSeven = {"7 x 1 = 7",  "7 x 2 = 14", "7 x 3 = 21", "7 x 4 = 28", "7 x 5 = 35",
                            "7 x 6 = 42", "7 x 7 = 49", "7 x 8 = 56", "7 x 9 = 63"};
// Also expected for the answer "2.50", since the lines are made from the number and not from the
// typed text. Whole products carry no decimals: 2.5 x 4 gives 10.
const Lines tableOfTwoAndAHalf
    = {"2.5 x 1 = 2.5", "2.5 x 2 = 5",    "2.5 x 3 = 7.5", "2.5 x 4 = 10",  "2.5 x 5 = 12.5",
       "2.5 x 6 = 15",  "2.5 x 7 = 17.5", "2.5 x 8 = 20",  "2.5 x 9 = 22.5"};

// Products are doubles shown with at most 15 significant digits, which hides binary residue: 0.1 *
// 3 is stored as slightly more than 0.3 yet reads 0.3. The largest double is the exception to
// plain rounding. Its 15-digit rounding would end in 232, which is above the range and could not
// be read back, so the expected text ends in 231. For 1e308 the first product is printed before
// the second, 2e308, fails.
INSTANTIATE_TEST_SUITE_P(
    Table, ExerciseTranscript,
    ::testing::Values(
        Transcript{"seven", TableExercise, {"7", "0"}, tableOfSeven, none},
        Transcript{"fraction", TableExercise, {"2.5", "0"}, tableOfTwoAndAHalf, none},
        Transcript{"negative",
                   TableExercise,
                   {"-3", "0"},
                   {"-3 x 1 = -3", "-3 x 2 = -6", "-3 x 3 = -9", "-3 x 4 = -12", "-3 x 5 = -15",
                    "-3 x 6 = -18", "-3 x 7 = -21", "-3 x 8 = -24", "-3 x 9 = -27"},
                   none},
        Transcript{"shown_in_its_own_form", TableExercise, {"2.50", "0"}, tableOfTwoAndAHalf, none},
        Transcript{"tenths_read_plainly",
                   TableExercise,
                   {"0.1", "0"},
                   {"0.1 x 1 = 0.1", "0.1 x 2 = 0.2", "0.1 x 3 = 0.3", "0.1 x 4 = 0.4",
                    "0.1 x 5 = 0.5", "0.1 x 6 = 0.6", "0.1 x 7 = 0.7", "0.1 x 8 = 0.8",
                    "0.1 x 9 = 0.9"},
                   none},
        Transcript{"zero_at_once_keeps_the_panel", TableExercise, {"0"}, {"(earlier line)"}, none},
        Transcript{
            "each_table_replaces_the_last", TableExercise, {"3", "7", "0"}, tableOfSeven, none},
        Transcript{
            "product_beyond_the_double_range",
            TableExercise,
            {"1e308"},
            {"1e+308 x 1 = 1e+308"},
            {"The result of 1e+308 * 2 is beyond the range of numbers from about -1.8e+308 to "
             "1.8e+308."}},
        Transcript{"largest_double_shown_so_that_it_reads_back",
                   TableExercise,
                   {"1.7976931348623157e308"},
                   {"1.79769313486231e+308 x 1 = 1.79769313486231e+308"},
                   {"The result of 1.79769313486231e+308 * 2 is beyond the range of numbers "
                    "from about -1.8e+308 to 1.8e+308."}},
        Transcript{"cancel_keeps_the_last_table",
                   TableExercise,
                   {"7", ""},
                   tableOfSeven,
                   {"No number was entered."}}),
    nameOf);

// The rows fit a count that is the smallest k, from 1 up, for which 10 to the power k exceeds the
// number. So 99 gives 2 and 100 gives 3, 12.75 gives 2, and 0 and -500 stop at 1. 9e307 is below
// 1e308 and gives 308, but 1e308 itself is not exceeded by the power 308, and the power 309
// doesn't fit in a double, hence the message.
INSTANTIATE_TEST_SUITE_P(
    Digits, ExerciseTranscript,
    ::testing::Values(
        Transcript{"seven", DigitsExercise, {"7"}, {"Number 7 has 1 digits"}, none},
        Transcript{"nine", DigitsExercise, {"9"}, {"Number 9 has 1 digits"}, none},
        Transcript{"ten", DigitsExercise, {"10"}, {"Number 10 has 2 digits"}, none},
        Transcript{"ninety_nine", DigitsExercise, {"99"}, {"Number 99 has 2 digits"}, none},
        Transcript{"hundred", DigitsExercise, {"100"}, {"Number 100 has 3 digits"}, none},
        Transcript{
            "nine_digits", DigitsExercise, {"123456789"}, {"Number 123456789 has 9 digits"}, none},
        Transcript{"fraction_counts_its_whole_part",
                   DigitsExercise,
                   {"12.75"},
                   {"Number 12.75 has 2 digits"},
                   none},
        Transcript{"zero", DigitsExercise, {"0"}, {"Number 0 has 1 digits"}, none},
        Transcript{"negative", DigitsExercise, {"-500"}, {"Number -500 has 1 digits"}, none},
        Transcript{"a_power_of_ten_counts_every_digit",
                   DigitsExercise,
                   {"1e22"},
                   {"Number 1e+22 has 23 digits"},
                   none},
        Transcript{
            "largest_countable", DigitsExercise, {"9e307"}, {"Number 9e+307 has 308 digits"}, none},
        Transcript{"next_power_beyond_the_double_range",
                   DigitsExercise,
                   {"1e308"},
                   {},
                   {"The result of 10 to the power 309 is beyond the range of numbers from about "
                    "-1.8e+308 to 1.8e+308."}},
        Transcript{"cancel", DigitsExercise, {""}, {}, {"No number was entered."}}),
    nameOf);

// What a class of students might type or paste: each a clear message, never
// a crash, and the lines printed before it stay.
const std::string megabyteOfDigits(1 << 20, '9');
// A long answer is cut when quoted in a message: 37 digits and three dots make 40 characters
// between the quotes.
const std::string quotedDigits = "\"" + std::string(37, '9') + "...\"";

// The odd bytes need care in the source. The string with a NUL is built with an explicit length of
// 3, as it would otherwise end after the 4, and literals are split where a following digit would
// be read as part of the escape before it. In the quoted message the NUL appears as U+FFFD,
// whereas the invalid bytes FF FE come back unchanged. The tiny fraction is too small for a double
// and reads as 0, so it counts as one digit.
INSTANTIATE_TEST_SUITE_P(
    OddAnswers, ExerciseTranscript,
    ::testing::Values(
        Transcript{"full_width_digits_to_prime",
                   PrimeExercise,
                   {"\xEF\xBC\x97"},
                   {},
                   {"\xEF\xBC\x97 does not have a numeric value"}},
        Transcript{"nul_byte_to_square",
                   SquareExercise,
                   {"3",
                    std::string("4\0"
                                "2",
                                3)},
                   {"3 * 3 = 9"},
                   {"\"4\xEF\xBF\xBD"
                    "2\" is not a number."}},
        Transcript{"unicode_minus_to_even_sum",
                   EvenSumExercise,
                   {"2",
                    "\xE2\x88\x92"
                    "4"},
                   {"+ 2"},
                   {"\"\xE2\x88\x92"
                    "4\" is not a number."}},
        Transcript{"megabyte_of_digits_to_even_sum",
                   EvenSumExercise,
                   {"2", megabyteOfDigits},
                   {"+ 2"},
                   {quotedDigits + " is beyond the range of whole numbers from -32768 to 32767."}},
        Transcript{"megabyte_of_digits_to_square",
                   SquareExercise,
                   {megabyteOfDigits},
                   {},
                   {quotedDigits
                    + " is beyond the range of whole numbers from -2147483648 to 2147483647."}},
        Transcript{"invalid_utf8_to_table",
                   TableExercise,
                   {"\xFF\xFE"},
                   {"(earlier line)"},
                   {"\"\xFF\xFE\" is not a number."}},
        Transcript{
            "megabyte_of_digits_to_digits",
            DigitsExercise,
            {megabyteOfDigits},
            {},
            {quotedDigits + " is beyond the range of numbers from about -1.8e+308 to 1.8e+308."}},
        Transcript{"tiny_fraction_to_digits",
                   DigitsExercise,
                   {"0." + std::string(1 << 20, '0') + "1"},
                   {"Number 0 has 1 digits"},
                   none}),
    nameOf);

// Where the clearing falls matters as much as the lines themselves.
TEST(ExerciseOrder, ClearingComesBeforeTheFirstPromptExceptInTheTable)
{
    // The exercises are called directly here, without RunExercise, so the events recorded come
    // from the exercise itself.
    ScriptedDialogue squares({"5", "0"});
    SquareExercise(squares);
    EXPECT_EQ(squares.events,
              (Lines{"clear", "ask Introduce a number (0 to finish)", "print 5 * 5 = 25",
                     "ask Introduce a number (0 to finish)"}));

    ScriptedDialogue sum({"0"});
    EvenSumExercise(sum);
    // The sum is printed by one call holding a line break. The event keeps it whole, while the
    // panel in the rows above shows it as two lines.
    EXPECT_EQ(sum.events,
              (Lines{"clear", "ask Introduce a natural number (0 to finish)", "print =\r\n0"}));

    const std::string tablePrompt = "ask The table for which natural number (0 to finish)?";
    ScriptedDialogue table({"2", "0"});
    TableExercise(table);
    // One prompt, one clearing, nine products and the closing prompt make 12. This is an ASSERT
    // because the indexes below, up to 11, rely on it.
    ASSERT_EQ(table.events.size(), 12u);
    EXPECT_EQ(table.events[0], tablePrompt);
    EXPECT_EQ(table.events[1], "clear");
    EXPECT_EQ(table.events[2], "print 2 x 1 = 2");
    EXPECT_EQ(table.events[11], tablePrompt);

    ScriptedDialogue digits({"42"});
    DigitsExercise(digits);
    // The space at the end of the prompt is part of the compared text.
    EXPECT_EQ(digits.events,
              (Lines{"clear", "ask Introduce a natural number ", "print Number 42 has 2 digits"}));

    // With no RunExercise around it, this shows that the message for a word is given by the
    // exercise itself.
    ScriptedDialogue prime({"abc"});
    PrimeExercise(prime);
    EXPECT_EQ(prime.events,
              (Lines{"clear", "ask Introduce a positive number",
                     "message abc does not have a numeric value"}));
}

TEST(ExerciseOrder, AFailureEndsTheExerciseWithoutAskingAgain)
{
    // The 5 is there to be left over: had the exercise asked again after "abc", it would have been
    // used and its square printed.
    ScriptedDialogue dialogue({"3", "abc", "5"});
    RunExercise(SquareExercise, dialogue);
    EXPECT_EQ(dialogue.events.back(), "message \"abc\" is not a number.");
    EXPECT_EQ(dialogue.panel, Lines{"3 * 3 = 9"});
    EXPECT_FALSE(dialogue.allAnswered());
}

// Each front end wires its buttons through ExerciseFor: the button with a
// caption's number runs that exercise, which shows in the prompt it asks.
TEST(ExerciseFor, EachExerciseButtonRunsItsOwnExerciseAndNoOtherControlRunsOne)
{
    struct Wiring {
        std::string_view caption;
        std::string firstPrompt; // empty: the control runs no exercise
    };
    // Matched with layout::controls by position, so a control that is added or moved there needs
    // the same change here.
    const std::vector<Wiring> expected{
        {"1: Prime", "Introduce a positive number"},
        {"2: Square", "Introduce a number (0 to finish)"},
        {"3: Add even", "Introduce a natural number (0 to finish)"},
        {"4: Mutiplying table", "The table for which natural number (0 to finish)?"},
        {"5: Number of digits", "Introduce a natural number "},
        {"", ""}, // pctRes
        {"Quit", ""},
    };
    // Stops the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(layout::controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const layout::Control &control = layout::controls[i];
        SCOPED_TRACE(std::string(control.name));
        EXPECT_EQ(control.caption, expected[i].caption);
        const Exercise exercise = ExerciseFor(control.name);
        if (expected[i].firstPrompt.empty()) {
            EXPECT_EQ(exercise, nullptr);
            continue;
        }
        // An ASSERT, so that a missing exercise is not run in the lines below.
        ASSERT_NE(exercise, nullptr);
        // A single 0 is enough for each of the five: it finishes the square, sum and table
        // exercises, is refused as not positive by the prime one, and is counted by the digits
        // one.
        ScriptedDialogue dialogue({"0"});
        RunExercise(exercise, dialogue);
        EXPECT_TRUE(dialogue.allAnswered());
        // Searched for rather than expected at a fixed place, because the table exercise asks
        // before it clears and the others clear first.
        const auto asked = std::find(dialogue.events.begin(), dialogue.events.end(),
                                     "ask " + expected[i].firstPrompt);
        EXPECT_NE(asked, dialogue.events.end())
            << "events: " << ::testing::PrintToString(dialogue.events);
    }
}

// A run that needs more memory than there is stops with one message, the
// lines printed so far kept, and the program goes on.
TEST(RunExercise, OutOfMemoryIsAMessage)
{
    ScriptedDialogue dialogue({}, {"(earlier line)"});
    // Throws the exception itself instead of using up memory, so the outcome doesn't depend on the
    // machine. It prints first, to show that the line survives.
    const Procedure greedy = [](Dialogue &d) {
        d.PrintLine("before");
        throw std::bad_alloc();
    };
    RunExercise(greedy, dialogue);
    EXPECT_EQ(dialogue.panel, (std::vector<std::string>{"(earlier line)", "before"}));
    EXPECT_EQ(dialogue.messages,
              std::vector<std::string>{"There was not enough memory to go on, so the run was "
                                       "stopped."});
}

// EndProgram() kept open by the user ends the run there, quietly, once.
TEST(RunExercise, ARunEndedWithTheProgramKeptOpenSaysNothing)
{
    ScriptedDialogue dialogue({}, {"(earlier line)"});
    int calls = 0;
    // The throw sits inside a loop of five passes, so a count of 1 proves that the run was left at
    // once and neither resumed nor started again.
    const Procedure endsInALoop = [&](Dialogue &d) {
        for (int pass = 0; pass < 5; ++pass) {
            d.PrintLine("pass");
            ++calls;
            throw RunEnded{}; // as a front end's EndProgram does on Cancel
        }
    };
    RunExercise(endsInALoop, dialogue);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(dialogue.panel, (std::vector<std::string>{"(earlier line)", "pass"}));
    // Unlike the out-of-memory case, this ending was chosen by the user, so it leaves no message.
    EXPECT_TRUE(dialogue.messages.empty());
}

} // namespace
