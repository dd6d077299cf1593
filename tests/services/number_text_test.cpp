/*
 * Pins down how text becomes Integer, Long and Double values, how those turn back into text, and
 * what failing conversions and calculations say. Most checks are tables of cases run through one
 * parameterized test each; the rest are single tests for long input, messages, arithmetic and the
 * locale. Two kinds of failure are kept apart throughout: FormatFailure for text that is no
 * number, and OverflowFailure for a number its type can't hold. Both are caught as NumberFailure
 * where only the message matters.
 */
#include "number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <type_traits>

using namespace tarvelo;

namespace {

// Makes the case's own name the last part of the test's name. GoogleTest wants these names unique
// within a suite and made of letters, digits and underscores, so a new case needs such a name.
template<typename Case>
std::string nameOf(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

// ---- Which texts are numbers ------------------------------------------------

struct Accepted {
    const char *name;
    const char *text;
    double value;
};

class AcceptedText : public ::testing::TestWithParam<Accepted> {};

// The check and the conversion must agree, so both run on the same text. The value is compared
// exactly, without a tolerance.
TEST_P(AcceptedText, IsNumericAndConvertsToItsValue)
{
    const Accepted &c = GetParam();
    EXPECT_TRUE(IsNumericText(c.text));
    EXPECT_EQ(TextToDouble(c.text).value(), c.value);
}

// Blanks and tabs around the number are allowed. A value too small for a double becomes 0 and is
// no failure, as with 1e-400, and a zero stays zero whatever its exponent, so the size of the
// exponent alone must not decide that a text overflows.
INSTANTIATE_TEST_SUITE_P(
    NumberText, AcceptedText,
    ::testing::Values(
        Accepted{"digits", "12", 12}, Accepted{"zero", "0", 0}, Accepted{"leading_zeros", "007", 7},
        Accepted{"minus", "-3", -3}, Accepted{"plus", "+3", 3},
        Accepted{"blanks_around", "  42 \t", 42}, Accepted{"fraction", "2.5", 2.5},
        Accepted{"point_first", ".5", 0.5}, Accepted{"point_last", "5.", 5},
        Accepted{"exponent", "1e3", 1000}, Accepted{"capital_exponent", "2.5E2", 250},
        Accepted{"signed_exponent", "15e-1", 1.5}, Accepted{"plus_exponent", "1e+2", 100},
        Accepted{"negative_fraction", "-0.25", -0.25}, Accepted{"too_small_to_hold", "1e-400", 0},
        Accepted{"zero_with_huge_exponent", "0e999999999999999999", 0},
        Accepted{"largest_double", "1.7976931348623157e308", std::numeric_limits<double>::max()}),
    nameOf<Accepted>);

struct Rejected {
    const char *name;
    const char *text;
};

class RejectedText : public ::testing::TestWithParam<Rejected> {};

// The target type makes no difference to whether a text is a number: all three conversions must
// fail with FormatFailure, and an OverflowFailure here would fail the test.
TEST_P(RejectedText, IsNotNumericAndEveryConversionFailsOnFormat)
{
    const char *text = GetParam().text;
    EXPECT_FALSE(IsNumericText(text));
    EXPECT_THROW(TextToInteger(text), FormatFailure);
    EXPECT_THROW(TextToLong(text), FormatFailure);
    EXPECT_THROW(TextToDouble(text), FormatFailure);
}

// Some literals are written in two pieces because a hexadecimal escape takes in every hexadecimal
// digit that follows: joined, the digits after the escape would become part of it.
INSTANTIATE_TEST_SUITE_P(
    NumberText, RejectedText,
    ::testing::Values(Rejected{"empty", ""}, Rejected{"blanks_only", "   "},
                      Rejected{"word", "abc"}, Rejected{"trailing_word", "12abc"},
                      Rejected{"sign_only", "-"}, Rejected{"point_only", "."},
                      Rejected{"two_points", "1.2.3"}, Rejected{"comma_decimal", "2,5"},
                      Rejected{"group_separator", "1,000"}, Rejected{"inner_blank", "1 000"},
                      Rejected{"two_signs", "--3"}, Rejected{"sign_after_blank", "- 3"},
                      Rejected{"bare_exponent", "e5"}, Rejected{"exponent_without_digits", "1e"},
                      Rejected{"exponent_sign_only", "1e+"}, Rejected{"hexadecimal", "0x10"},
                      Rejected{"infinity", "inf"}, Rejected{"not_a_number", "nan"},
                      Rejected{"full_width_digits", "\xEF\xBC\x91\xEF\xBC\x92"},
                      Rejected{"unicode_minus",
                               "\xE2\x88\x92"
                               "3"},
                      Rejected{"arabic_indic_digit", "\xD9\xA3"},
                      Rejected{"devanagari_digits", "\xE0\xA5\xA7\xE0\xA5\xA8"},
                      Rejected{"superscript_two", "\xC2\xB2"},
                      Rejected{"no_break_space_after", "12\xC2\xA0"},
                      Rejected{"ideographic_space_before",
                               "\xE3\x80\x80"
                               "12"},
                      Rejected{"line_feed_after", "12\n"}, Rejected{"invalid_utf8", "\xFF\xFE"},
                      Rejected{"digits_then_invalid_utf8", "12\xC3"}),
    nameOf<Rejected>);

TEST(NumberText, TextWithANulByteIsNotANumber)
{
    // The length is given because a string made from the literal alone would end at the NUL and
    // hold "12", which is a number. The literal is split so that \0 and 3 aren't read together as
    // one octal escape.
    const std::string text("12\0"
                           "3",
                           4);
    EXPECT_FALSE(IsNumericText(text));
    EXPECT_THROW(TextToLong(text), FormatFailure);
}

TEST(NumberText, AMegabyteOfDigitsIsReadWithoutTrouble)
{
    // That is 1,048,576 nines. As a whole number they overflow even a double, but behind "0." they
    // are so close to 1 that the nearest double is exactly 1.0.
    const std::string digits(1 << 20, '9');
    EXPECT_TRUE(IsNumericText(digits));
    EXPECT_THROW(TextToInteger(digits), OverflowFailure);
    EXPECT_THROW(TextToDouble(digits), OverflowFailure);
    EXPECT_EQ(TextToDouble("0." + digits).value(), 1.0);
}

// ---- Whole numbers: rounding and the exact limits ---------------------------

struct Whole {
    const char *text;
    long long rounded;
};

class MadeWhole : public ::testing::TestWithParam<Whole> {};

// Integer and Long must round alike, so each case has to fit the narrower of the two.
TEST_P(MadeWhole, RoundsToNearestWithTiesToEven)
{
    const Whole &c = GetParam();
    EXPECT_EQ(TextToInteger(c.text).value(), c.rounded) << c.text;
    EXPECT_EQ(TextToLong(c.text).value(), c.rounded) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    NumberText, MadeWhole,
    ::testing::Values(Whole{"2.4", 2}, Whole{"2.6", 3}, Whole{"2.5", 2}, Whole{"3.5", 4},
                      Whole{"-2.5", -2}, Whole{"-3.5", -4}, Whole{"0.5", 0}, Whole{"1.5", 2},
                      // Just past a tie is no tie, however far out.
                      Whole{"2.500000000000000000001", 3}, Whole{"0.49999999999999999999", 0},
                      Whole{"1e3", 1000}, Whole{"15e-1", 2}, Whole{"1e-30", 0}, Whole{"-0", 0},
                      Whole{"-0.4", 0}, Whole{"32767.4", 32767}, Whole{"-32768.5", -32768}));

struct Limit {
    const char *text;
    bool fitsInteger;
    bool fitsLong;
};

class WholeLimits : public ::testing::TestWithParam<Limit> {};

// Where a value fits, it is written back and compared with the original text, so these cases must
// be spelled the way NumberText shows them, without blanks, plus signs or leading zeros.
TEST_P(WholeLimits, FitOrOverflowExactlyAtTheEdges)
{
    const Limit &c = GetParam();
    if (c.fitsInteger)
        EXPECT_EQ(NumberText(TextToInteger(c.text)), c.text);
    else
        EXPECT_THROW(TextToInteger(c.text), OverflowFailure);
    if (c.fitsLong)
        EXPECT_EQ(NumberText(TextToLong(c.text)), c.text);
    else
        EXPECT_THROW(TextToLong(c.text), OverflowFailure);
}

// The cases stand in pairs on both sides of each limit: 32767 fits an Integer and 32768 only a
// Long, 2147483647 fits a Long and 2147483648 neither.
INSTANTIATE_TEST_SUITE_P(
    NumberText, WholeLimits,
    ::testing::Values(Limit{"32767", true, true}, Limit{"-32768", true, true},
                      Limit{"32768", false, true}, Limit{"-32769", false, true},
                      Limit{"2147483647", false, true}, Limit{"-2147483648", false, true},
                      Limit{"2147483648", false, false}, Limit{"-2147483649", false, false},
                      Limit{"99999999999999999999", false, false}));

// Both texts are ties just outside the range. 32767.5 goes to the even 32768, which is too large,
// while -32768.5 goes to the even -32768, the lowest Integer.
TEST(NumberText, RoundingUpCanCrossTheLimit)
{
    EXPECT_THROW(TextToInteger("32767.5"), OverflowFailure);
    EXPECT_EQ(TextToInteger("-32768.5").value(), -32768);
}

// The largest double is about 1.7977e308, so -1.8e308 is only just out of range. The last text has
// an exponent that doesn't fit a 64-bit integer itself, and it must still be reported as an
// overflow.
TEST(NumberText, DoubleBeyondItsRangeIsAnOverflow)
{
    EXPECT_THROW(TextToDouble("1e309"), OverflowFailure);
    EXPECT_THROW(TextToDouble("-1.8e308"), OverflowFailure);
    EXPECT_THROW(TextToDouble("1e999999999999999999999"), OverflowFailure);
}

// ---- What the failures say --------------------------------------------------

std::string failureText(void (*convert)(std::string_view), std::string_view text)
{
    // Takes a plain function pointer, which the lambdas below can become because they capture
    // nothing. Any exception other than a NumberFailure passes through and fails the test that
    // called.
    try {
        convert(text);
    } catch (const NumberFailure &failure) {
        return failure.what();
    }
    // Not a sentence any failure is expected to give, so a conversion that succeeds by mistake
    // shows up as a mismatch.
    return "(no failure)";
}

// The text is quoted without the blanks around it, so " abc " appears as "abc". Text of blanks
// alone gets the same sentence as empty text. For an overflow the message names the range of the
// type asked for.
TEST(NumberText, FailuresSayWhatWentWrongInOneSentence)
{
    const auto toInteger = [](std::string_view t) {
        TextToInteger(t);
    };
    const auto toLong = [](std::string_view t) {
        TextToLong(t);
    };
    const auto toDouble = [](std::string_view t) {
        TextToDouble(t);
    };

    EXPECT_EQ(failureText(toInteger, ""), "No number was entered.");
    EXPECT_EQ(failureText(toDouble, "  "), "No number was entered.");
    EXPECT_EQ(failureText(toLong, " abc "), "\"abc\" is not a number.");
    EXPECT_EQ(failureText(toInteger, "40000"),
              "\"40000\" is beyond the range of whole numbers from -32768 to 32767.");
    EXPECT_EQ(
        failureText(toLong, "3000000000"),
        "\"3000000000\" is beyond the range of whole numbers from -2147483648 to 2147483647.");
    EXPECT_EQ(failureText(toDouble, "1e309"),
              "\"1e309\" is beyond the range of numbers from about -1.8e+308 to 1.8e+308.");
}

TEST(NumberText, AVeryLongAnswerIsCutShortInTheMessageByCharactersNotBytes)
{
    const auto toLong = [](std::string_view t) {
        TextToLong(t);
    };
    const std::string e = "\xC3\xA9"; // two bytes, one character
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += e;
    // Forty characters are the most that are quoted whole, although they take 80 bytes here.
    EXPECT_EQ(failureText(toLong, forty), "\"" + forty + "\" is not a number.");

    // 36 letters and a two-byte one are kept, then the cut.
    const std::string answer = std::string(36, 'x') + e + std::string(100, 'y');
    // The answer has 137 characters, so 37 are kept and the three dots bring the quoted part back
    // to 40. The two-byte letter is the 37th: a cut after 37 bytes would split it and leave
    // invalid UTF-8 in the message.
    EXPECT_EQ(failureText(toLong, answer),
              "\"" + std::string(36, 'x') + e + "...\" is not a number.");
}

TEST(NumberText, ANulByteIsShownInTheMessageInsteadOfEndingIt)
{
    // what() is read as a C string: a NUL kept in it would cut the sentence short.
    const auto toLong = [](std::string_view t) {
        TextToLong(t);
    };
    const std::string withNul("12\0"
                              "3",
                              4);
    // The NUL is replaced by a visible three-byte character, and the 3 behind it is still shown.
    EXPECT_EQ(failureText(toLong, withNul),
              "\"12\xEF\xBF\xBD"
              "3\" is not a number.");

    std::string shown = "\"";
    for (int i = 0; i < 37; ++i)
        shown += "\xEF\xBF\xBD";
    // A megabyte of NULs is cut by the same rule: 37 replacement characters and the dots. Each
    // replacement counts as one character, not three.
    EXPECT_EQ(failureText(toLong, std::string(1 << 20, '\0')), shown + "...\" is not a number.");
}

// ---- Arithmetic that reports overflow ---------------------------------------

// A whole number that is a constant expression is checked by the compiler.
template<std::int64_t value>
constexpr bool constantFits
    = requires { typename std::integral_constant<int, (Integer(value), 0)>; };
// The template argument must be a constant expression. Making an Integer out of range isn't one,
// so the requires expression turns false instead of stopping the build, and the limits can be
// asserted from both sides.
static_assert(constantFits<32767> && constantFits<-32768>);
static_assert(!constantFits<32768> && !constantFits<-32769>);

// The products lie on both sides of the limit: 181 * 181 is 32761, while 182 * 182 is 33124 and no
// longer fits 32767.
TEST(NumberArithmetic, IntegerSumsAndProductsFitOrOverflow)
{
    EXPECT_EQ((Integer(32766) + Integer(1)).value(), 32767);
    EXPECT_EQ((Integer(-32767) - Integer(1)).value(), -32768);
    EXPECT_EQ((Integer(181) * Integer(181)).value(), 32761);
    EXPECT_THROW(Integer(32767) + Integer(1), OverflowFailure);
    EXPECT_THROW(Integer(-32768) - Integer(1), OverflowFailure);
    EXPECT_THROW(Integer(182) * Integer(182), OverflowFailure);
}

// 46341 * 46341 is 2147488281, just over the largest Long. The lowest Long times -1 would be
// 2147483648, one too many. Its remainder by -1 is 0 and must be given as such, although the
// matching quotient doesn't fit; with a built-in 32-bit int that remainder is undefined behaviour.
TEST(NumberArithmetic, LongProductsFitOrOverflow)
{
    EXPECT_EQ((Long(46340) * Long(46340)).value(), 2147395600);
    EXPECT_THROW(Long(46341) * Long(46341), OverflowFailure);
    EXPECT_THROW(Long(-2147483647 - 1) * Long(-1), OverflowFailure);
    EXPECT_EQ((Long(-2147483647 - 1) % Long(-1)).value(), 0);
}

// The message names both operands and the operator, with the numbers in the form NumberText gives
// them. A Double times an Integer is a Double, so the second message speaks of the Double range
// although one operand is whole.
TEST(NumberArithmetic, OverflowSaysWhichCalculationFailed)
{
    try {
        Integer(32766) + Integer(4);
        FAIL() << "no overflow";
    } catch (const OverflowFailure &failure) {
        EXPECT_STREQ(failure.what(),
                     "The result of 32766 + 4 is beyond the range of whole numbers "
                     "from -32768 to 32767.");
    }
    try {
        Double(1e308) * Integer(2);
        FAIL() << "no overflow";
    } catch (const OverflowFailure &failure) {
        EXPECT_STREQ(failure.what(),
                     "The result of 1e+308 * 2 is beyond the range of numbers from "
                     "about -1.8e+308 to 1.8e+308.");
    }
}

// The value read from text serves as the reference, and the comparison is exact, so a power that
// is off by the last bit fails. 308 is the highest power a double can hold. Negative powers must
// give the doubles nearest to 0.1 and 0.001, the same as those literals.
TEST(NumberArithmetic, PowersOfTenAreExactUpToTheDoubleRange)
{
    for (int k = 0; k <= 308; ++k) {
        const std::string text = "1e" + std::to_string(k);
        ASSERT_EQ(TenToThe(Integer(k)).value(), TextToDouble(text).value()) << text;
    }
    EXPECT_THROW(TenToThe(Integer(309)), OverflowFailure);
    EXPECT_EQ(TenToThe(Integer(-1)).value(), 0.1);
    EXPECT_EQ(TenToThe(Integer(-3)).value(), 0.001);
}

// ---- Number to text ---------------------------------------------------------

struct Shown {
    const char *name;
    double value;
    const char *text;
};

class DoubleText : public ::testing::TestWithParam<Shown> {};

TEST_P(DoubleText, ShowsTheValueInItsShortestPlainForm)
{
    EXPECT_EQ(NumberText(Double(GetParam().value)), GetParam().text);
}

// At most 15 significant digits are shown, which hides the error of binary fractions: 0.1 * 3 is
// 0.30000000000000004 with 17 digits but reads 0.3. Zeros at the end of a fraction are dropped and
// a negative zero loses its sign. A whole number of 15 digits is still written out, while 1e20
// takes an exponent.
INSTANTIATE_TEST_SUITE_P(
    NumberText, DoubleText,
    ::testing::Values(Shown{"whole", 6, "6"}, Shown{"half", 7.5, "7.5"},
                      Shown{"negative", -27, "-27"}, Shown{"negative_zero", -0.0, "0"},
                      Shown{"sum_of_tenths", 0.1 * 3, "0.3"}, Shown{"small", 0.001, "0.001"},
                      Shown{"fifteen_digits", 123456789012345, "123456789012345"},
                      Shown{"very_large", 1e20, "1e+20"}, Shown{"largest_power", 1e308, "1e+308"},
                      Shown{"very_small", 1.5e-7, "1.5e-07"},
                      // Rounded to 15 digits these would be beyond the range.
                      Shown{"largest", std::numeric_limits<double>::max(), "1.79769313486231e+308"},
                      Shown{"lowest", std::numeric_limits<double>::lowest(),
                            "-1.79769313486231e+308"},
                      Shown{"smallest_subnormal", std::numeric_limits<double>::denorm_min(),
                            "4.94065645841247e-324"},
                      Shown{"many_digits", 2.0 / 3, "0.666666666666667"}),
    nameOf<Shown>);

// The shown text must be readable again, even at the edge of the range. Rounded normally, the
// largest double would read 1.79769313486232e+308, which TextToDouble refuses, so its last digit
// has to be cut instead of rounded up.
TEST(NumberText, EveryDoubleShownReadsBackToFifteenDigits)
{
    constexpr double largest = std::numeric_limits<double>::max();
    const double values[] = {largest,
                             std::nextafter(largest, 0.0),
                             1.797693134862315e308,
                             1.79769313486231e308,
                             -largest,
                             1e308,
                             2.0 / 3,
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min()};
    for (const double v : values) {
        const std::string text = NumberText(Double(v));
        double back = 0;
        ASSERT_NO_THROW(back = TextToDouble(text).value()) << text;
        // The allowance is relative because 15 digits can't hold every double exactly. For the
        // smallest subnormal it comes out as 0, so that value must come back unchanged.
        EXPECT_LE(std::fabs(back - v), 1e-14 * std::fabs(v)) << text;
        // Showing the value that was read back must give the same text, so repeated trips don't
        // drift.
        EXPECT_EQ(NumberText(Double(back)), text);
    }
}

// Whole numbers don't go through the 15-digit form of doubles, and they are shown without
// exponents or group separators.
TEST(NumberText, WholeNumbersShowAllTheirDigits)
{
    EXPECT_EQ(NumberText(Integer(-32768)), "-32768");
    EXPECT_EQ(NumberText(Integer(0)), "0");
    EXPECT_EQ(NumberText(Long(2147483647)), "2147483647");
    EXPECT_EQ(NumberText(Long(-7)), "-7");
}

// Keeps a promise callers can build on: once IsNumericText accepts a text, converting it to an
// Integer can fail only for its size. The cases include fractions, exponents and blanks, for
// example 32767.49, which rounds to 32767, and 32767.5, which overflows.
TEST(NumberText, EveryNumericTextConvertsToAnIntegerOrOverflows)
{
    const char *texts[]
        = {"0",    "1",    "-1",       ".5",      "5.",       "1e4",  "1e5",
           "-1e5", "9e-9", "32767.49", "32767.5", "1e999999", " +2 ", "123456789012345678901"};
    for (const char *text : texts) {
        ASSERT_TRUE(IsNumericText(text)) << text;
        try {
            TextToInteger(text);
        } catch (const OverflowFailure &) {
            // Allowed: a value beyond the 16-bit range.
        } catch (const FormatFailure &) {
            ADD_FAILURE() << "numeric, yet not readable as a whole number: " << text;
        }
    }
}

// The user's locale must not change how numbers are read or written: a
// German desktop writes 2,5, but the program still reads and shows 2.5.
TEST(NumberText, IgnoresACommaDecimalLocale)
{
#ifdef _WIN32
    // Windows names its locales differently, and MinGW's C++ library knows
    // only the "C" locale: the C runtime's is the one there is to change.
    const char *const commaDecimal = "German_Germany.1252";
#else
    const char *const commaDecimal = "de_DE.UTF-8";
#endif
    // Copied into a string because the next call of setlocale may overwrite the text its result
    // points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, commaDecimal), nullptr)
        << "the comma-decimal locale " << commaDecimal
        << " is missing; script/bootstrap generates it";
#ifndef _WIN32
    // Streams and other parts of the C++ library follow this global locale, not only the C one, so
    // both are switched.
    std::locale::global(std::locale(commaDecimal));
#endif
    // Otherwise the checks below would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    EXPECT_EQ(TextToDouble("2.5").value(), 2.5);
    EXPECT_THROW(TextToDouble("2,5"), FormatFailure);
    EXPECT_EQ(NumberText(Double(7.5)), "7.5");
    EXPECT_EQ(NumberText(Long(1234567)), "1234567");

#ifndef _WIN32
    // Setting a named global locale also sets the C locale, here to "C". The saved one must
    // therefore be restored after this line, not before it.
    std::locale::global(std::locale::classic());
#endif
    std::setlocale(LC_ALL, before.c_str());
}

} // namespace
