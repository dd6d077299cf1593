// The exercises' language, one construct a row, and each error the checks
// find before a run, with the words a student reads.
#include "exercises.h"
#include "interpreter.h"
#include "scripted_dialogue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace tarvelo;
using tarvelo::testing::ScriptedDialogue;
using Lines = std::vector<std::string>;

namespace {

// A procedure whose body starts on line 3.
std::string program(std::string_view body)
{
    return "void Test(Dialogue &dialogue)\n{\n" + std::string(body) + "}\n";
}

// What the user sees: each dialogue call, and a failure's message.
Lines run(const std::string &text, Lines answers = {},
          std::int64_t budget = InterpretedProcedure::defaultPassBudget)
{
    // The file name plays no part in the expected texts, but "Test" does: it must match the name
    // that program() writes, or the constructor finds no such procedure and the run ends in an
    // error line, as the row no_procedure shows.
    const InterpretedProcedure procedure("test.cpp", text, "Test");
    // An error found by the checks is returned as the one line seen, and the code is not run at
    // all. The prefix "error " keeps it apart from a failure during a run, which arrives as a
    // "message " event, so a row also fixes at which of the two stages its mistake is caught.
    if (procedure.Error())
        return {"error " + procedure.Error()->Text()};
    // The answers are handed out in order, one for each AskText. Nothing here catches the
    // std::logic_error of a script that has run out, so a row must give at least as many answers
    // as its code asks for.
    ScriptedDialogue dialogue(std::move(answers));
    // RunExercise turns a failure thrown by the run into a message to the user, which is how
    // overflows and stopped loops come to be events that a row can list. The tests further down
    // that want the exception itself call Run directly. Only the pass budget is passed on here;
    // the limits on statements and on time keep their defaults.
    RunExercise([&](Dialogue &d) { procedure.Run(d, budget); }, dialogue);
    // Each event begins with its kind, as in "ask Yes?" or "print agreed", and the calls "clear"
    // and "end" stand alone. The answers given are not among them, so a row shows what became of
    // an answer only through what the code prints later.
    return dialogue.events;
}

// One row of the table: a body for program(), the answers it is given and the events it must
// cause. The name becomes part of the test's name, so it has to be unique within the table and
// made of letters, digits and underscores.
struct Construct {
    const char *name;
    const char *body;
    Lines answers;
    // The complete list in order, not a selection. In the row arithmetic the product 100000 *
    // 100000 fails while the argument of PrintLine is still being worked out, so the message
    // stands alone and there is no print event before it.
    Lines seen;
};

// Holds nothing of its own: it is there to carry the row to the test. Each row builds its own
// procedure and dialogue inside run(), so the rows do not depend on each other or on their order.
class Constructs : public ::testing::TestWithParam<Construct> {};

// Runs one row from text to events. For compound_assignments the Integer goes 5, 15, 12, 48 and,
// with the division cut to a whole number, 9; the Long 17 leaves 2 after %= 5; the Double goes 3,
// 7.5 and 3.75. That gives the one line "print 9 2 3.75".
TEST_P(Constructs, RunAsInCpp)
{
    const Construct &c = GetParam();
    // The default pass budget applies, and it is shared by all loops of a run. In
    // the_innermost_loop_is_named, 999 full outer passes use 999 * 1001 = 999,999 passes, and the
    // next outer pass uses the last one. The inner loop is then stopped with 999 * 1000 = 999,000
    // passes to its name, which is the number its message gives.
    EXPECT_EQ(run(program(c.body), c.answers), c.seen);
}

// clang-format off
const Construct constructs[] = {
    {"declarations_with_values",
     "Integer a = 2;\nLong b = 70000;\nDouble c = 2.5;\nstd::string s = \"x\";\nbool t = true;\n"
     "if (t) {\n dialogue.PrintLine(NumberText(a) + \" \" + NumberText(b) + \" \" + NumberText(c) + \" \" + s);\n}\n",
     {}, {"print 2 70000 2.5 x"}},
    {"declarations_without_values",
     "Integer a;\nLong b;\nDouble c;\nstd::string s;\nbool t;\n"
     "if (!t) {\n dialogue.PrintLine(NumberText(a) + NumberText(b) + NumberText(c) + \"[\" + s + \"]\");\n}\n",
     {}, {"print 000[]"}},
    {"const", "const Integer k = 3;\nconst std::string s = \"k=\";\ndialogue.PrintLine(s + NumberText(k));\n",
     {}, {"print k=3"}},
    {"assignment", "Integer a = 1;\na = a + 41;\ndialogue.PrintLine(NumberText(a));\n", {}, {"print 42"}},
    {"overflow_named_with_the_digits_that_show_why",
     "Double d = 1.7976931348623157e308;\nd *= 1.0000000000000002;\n", {},
     {"message The result of 1.7976931348623157e+308 * 1.0000000000000002 is beyond the range of "
      "numbers from about -1.8e+308 to 1.8e+308."}},
    {"decimal_too_small_is_zero", "Double x = 1e-400;\nDouble y = 0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001;\ndialogue.PrintLine(NumberText(x) + \" \" + NumberText(y));\n",
     {}, {"print 0 0"}},
    {"arithmetic", "Integer a = 17;\nLong b = 100000;\n"
     "dialogue.PrintLine(NumberText(a - 20) + \" \" + NumberText(a * 3) + \" \" + NumberText(a % 5) + \" \" + NumberText(b * b % 7 - 1));\n",
     {}, {"message The result of 100000 * 100000 is beyond the range of whole numbers from -2147483648 to 2147483647."}},
    {"plain_numbers_worked_out_first", "Integer a = 2 * 3 + 10 / 4 - 7 % 4 + -1;\ndialogue.PrintLine(NumberText(a));\n",
     {}, {"print 4"}},
    {"double_times_integer", "Double x = 2.5;\nInteger i = 3;\ndialogue.PrintLine(NumberText(x * i) + \" \" + NumberText(i * x) + \" \" + NumberText(x * 2));\n",
     {}, {"print 7.5 7.5 5"}},
    {"double_compared_with_integer", "Double x = 2.5;\nInteger i = 3;\nif (x < i && i >= x && x != 2) {\n dialogue.PrintLine(\"less\");\n}\n",
     {}, {"print less"}},
    {"if_else_chain", "Integer a = 5;\nif (a > 7) {\n dialogue.PrintLine(\"big\");\n} else if (a > 3) {\n dialogue.PrintLine(\"middle\");\n} else {\n dialogue.PrintLine(\"small\");\n}\n",
     {}, {"print middle"}},
    {"if_without_braces", "Integer a = 5;\nif (a == 5)\n dialogue.PrintLine(\"five\");\nelse\n dialogue.PrintLine(\"other\");\n",
     {}, {"print five"}},
    {"while", "Integer i = 1;\nInteger sum = 0;\nwhile (i <= 4) {\n sum = sum + i;\n i = i + 1;\n}\ndialogue.PrintLine(NumberText(sum));\n",
     {}, {"print 10"}},
    {"do_runs_once", "Integer i = 9;\ndo {\n dialogue.PrintLine(NumberText(i));\n} while (i < 5);\n", {}, {"print 9"}},
    {"for", "for (Integer i = 1; i <= 3; i = i + 1) {\n dialogue.PrintLine(NumberText(i));\n}\n",
     {}, {"print 1", "print 2", "print 3"}},
    {"for_with_empty_parts", "Integer i = 0;\nfor (; i < 2;) {\n i = i + 1;\n}\nfor (i = 5; i < 6; ) {\n i = i + 1;\n}\ndialogue.PrintLine(NumberText(i));\n",
     {}, {"print 6"}},
    {"nested_loops", "Integer i = 1;\ndo {\n for (Integer j = 1; j <= i; j = j + 1) {\n  dialogue.PrintLine(NumberText(i) + \".\" + NumberText(j));\n }\n i = i + 1;\n} while (i <= 2);\n",
     {}, {"print 1.1", "print 2.1", "print 2.2"}},
    {"return", "dialogue.PrintLine(\"a\");\nreturn;\ndialogue.PrintLine(\"b\");\n", {}, {"print a"}},
    {"return_inside_loops", "while (true) {\n for (Integer i = 0; i < 5; i = i + 1) {\n  dialogue.PrintLine(NumberText(i));\n  return;\n }\n}\n",
     {}, {"print 0"}},
    {"and_or_not_short_circuit", "Integer z = 0;\nif (z != 0 && 10 % z == 0 || !(z == 0) || z == 0) {\n dialogue.PrintLine(\"no division\");\n}\n",
     {}, {"print no division"}},
    {"bool_variables", "bool big = 3 > 2;\nbool same = big == true;\nif (same && !false) {\n dialogue.PrintLine(\"yes\");\n}\n",
     {}, {"print yes"}},
    {"text_join_and_line_break", "std::string s = \"a\";\ns = s + \"\\r\\n\" + \"b\\t\\\"\";\ndialogue.PrintLine(s);\n",
     {}, {"print a\r\nb\t\""}},
    {"text_comparison", "std::string s = dialogue.AskText(\"Yes?\");\nif (s == \"yes\" && s != \"no\" && s < \"z\") {\n dialogue.PrintLine(\"agreed\");\n}\n",
     {"yes"}, {"ask Yes?", "print agreed"}},
    {"comments", "// a line comment\nInteger a = 1; /* a block\ncomment */ a = a + 1;\ndialogue.PrintLine(NumberText(a)); // after\n",
     {}, {"print 2"}},
    {"answers_and_conversions",
     "std::string t = dialogue.AskText(\"n?\");\nif (IsNumericText(t)) {\n"
     " dialogue.PrintLine(NumberText(TextToInteger(t)) + \" \" + NumberText(TextToLong(t)) + \" \" + NumberText(TextToDouble(t)));\n}\n",
     {" 12.5 "}, {"ask n?", "print 12 12 12.5"}},
    {"ten_to_the", "Integer k = 3;\ndialogue.PrintLine(NumberText(TenToThe(k)) + \" \" + NumberText(TenToThe(2)));\n",
     {}, {"print 1000 100"}},
    {"dialogue_operations", "dialogue.ClearResults();\ndialogue.ShowMessage(\"hello\");\ndialogue.EndProgram();\n",
     {}, {"clear", "message hello", "end"}},
    {"a_call_whose_value_is_dropped", "TextToInteger(\"5\");\ndialogue.PrintLine(\"kept going\");\n",
     {}, {"print kept going"}},
    {"same_name_in_sibling_blocks", "if (true) {\n Integer a = 1;\n dialogue.PrintLine(NumberText(a));\n}\nif (true) {\n Long a = 2;\n dialogue.PrintLine(NumberText(a));\n}\n",
     {}, {"print 1", "print 2"}},
    {"a_variable_is_made_anew_each_pass", "for (Integer i = 0; i < 2; i = i + 1) {\n Integer a;\n dialogue.PrintLine(NumberText(a));\n a = 5;\n}\n",
     {}, {"print 0", "print 0"}},
    {"increments_and_decrements",
     "Integer i = 5;\ni++;\n++i;\nLong l = 7;\nl--;\n--l;\ndialogue.PrintLine(NumberText(i) + \" \" + NumberText(l));\n",
     {}, {"print 7 5"}},
    {"compound_assignments",
     "Integer i = 5;\ni += 10;\ni -= 3;\ni *= 4;\ni /= 5;\nLong r = 17;\nr %= 5;\nDouble x = 3;\nx *= 2.5;\nx /= 2;\n"
     "dialogue.PrintLine(NumberText(i) + \" \" + NumberText(r) + \" \" + NumberText(x));\n",
     {}, {"print 9 2 3.75"}},
    {"compound_value_is_worked_out_whole", "Integer i = 2;\ni *= 1 + 2;\ndialogue.PrintLine(NumberText(i));\n", {}, {"print 6"}},
    {"for_steps", "for (Integer i = 0; i < 3; i++) {\n dialogue.PrintLine(NumberText(i));\n}\n"
     "for (Long k = 9; k > 0; k -= 4) {\n dialogue.PrintLine(NumberText(k));\n}\n"
     "for (Integer j = 1; j <= 8; j *= 2) {\n dialogue.PrintLine(NumberText(j));\n}\n",
     {}, {"print 0", "print 1", "print 2", "print 9", "print 5", "print 1", "print 1", "print 2", "print 4", "print 8"}},
    {"whole_division_truncates_toward_zero",
     "Integer a = 7;\nInteger b = -7;\nLong c = 2;\n"
     "dialogue.PrintLine(NumberText(a / 2) + \" \" + NumberText(b / 2) + \" \" + NumberText(c / 3) + \" \" + NumberText(-9 / c));\n",
     {}, {"print 3 -3 0 -4"}},
    {"decimal_division",
     "Double x = 7;\nLong n = 2;\nInteger k = 4;\ndialogue.PrintLine(NumberText(x / n) + \" \" + NumberText(n / x) + \" \" + NumberText(x / k) + \" \" + NumberText(1.0 / x * 7));\n",
     {}, {"print 3.5 0.285714285714286 1.75 1"}},
    {"plain_division_before_the_run", "Integer a = 7 / 2;\nDouble x = 7.0 / 2;\ndialogue.PrintLine(NumberText(a) + \" \" + NumberText(x));\n",
     {}, {"print 3 3.5"}},
    {"plain_comparisons_are_no_division", "if (1 == 0) {\n dialogue.PrintLine(\"equal\");\n} else {\n dialogue.PrintLine(\"not equal\");\n}\n"
     "if (5 > 0 && !(3 <= 0)) {\n dialogue.PrintLine(\"both\");\n}\n",
     {}, {"print not equal", "print both"}},
    {"division_by_zero", "Integer z = 0;\nInteger a = 7;\ndialogue.PrintLine(\"before\");\na = a / z;\n",
     {}, {"print before", "message The result of 7 / 0 has no value: nothing divides by zero."}},
    {"compound_division_by_zero", "Long z = 0;\nLong a = -7;\na /= z;\n",
     {}, {"message The result of -7 / 0 has no value: nothing divides by zero."}},
    {"decimal_division_by_zero", "Double z = 0;\nDouble a = 2.5;\na = a / z;\n",
     {}, {"message The result of 2.5 / 0 has no value: nothing divides by zero."}},
    {"division_overflow", "Integer a = -32768;\nInteger m = -1;\na = a / m;\n",
     {}, {"message The result of -32768 / -1 is beyond the range of whole numbers from -32768 to 32767."}},
    {"increment_overflow", "Integer a = 32767;\na++;\n",
     {}, {"message The result of 32767 + 1 is beyond the range of whole numbers from -32768 to 32767."}},
    {"decimal_division_overflow", "Double a = 1e300;\nDouble b = 1e-10;\na /= b;\n",
     {}, {"message The result of 1e+300 / 1e-10 is beyond the range of numbers from about -1.8e+308 to 1.8e+308."}},
    {"compound_remainder_by_zero", "Integer z = 0;\nInteger a = 5;\na %= z;\n",
     {}, {"message The remainder of 5 % 0 has no value: nothing divides by zero."}},
    {"and_or_not", "Integer a = 3;\nbool t = a > 1 && !(a == 2) || a < 0;\nif (t && (a != 3 || !t)) {\n dialogue.PrintLine(\"no\");\n} else {\n dialogue.PrintLine(\"yes\");\n}\n",
     {}, {"print yes"}},
    {"overflow", "Integer a = 32767;\ndialogue.PrintLine(\"before\");\na = a + 1;\n",
     {}, {"print before", "message The result of 32767 + 1 is beyond the range of whole numbers from -32768 to 32767."}},
    {"literal_out_of_range", "Integer a = 40000;\n", {},
     {"message 40000 is beyond the range of whole numbers from -32768 to 32767."}},
    {"format_failure", "Double x = TextToDouble(dialogue.AskText(\"x?\"));\n", {"ten"},
     {"ask x?", "message \"ten\" is not a number."}},
    {"remainder_of_division_by_zero", "Integer z = 0;\ndialogue.PrintLine(\"before\");\nz = 5 % z;\n", {},
     {"print before", "message The remainder of 5 % 0 has no value: nothing divides by zero."}},
    {"a_text_doubled_without_end", "std::string s = \"ab\";\nwhile (true) {\n s = s + s;\n}\n", {},
     {"message Line 5: the texts grew too long, so the run was stopped."}},
    {"a_loop_that_never_ends", "Integer d = 2;\ndialogue.PrintLine(\"started\");\nwhile (d > 0) {\n d = d;\n}\n", {},
     {"print started", "message Line 5: the loop ran 1,000,000 passes without ending, so the run was stopped."}},
    {"an_endless_do_loop_asking", "Integer i = 0;\ndo {\n i = i;\n} while (true);\n", {},
     {"message Line 4: the loop ran 1,000,000 passes without ending, so the run was stopped."}},
    {"the_innermost_loop_is_named", "while (true) {\n for (Integer i = 0; i < 1000; i = i + 1) {\n }\n}\n", {},
     {"message Line 4: the loop ran 999,000 passes without ending, so the run was stopped."}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Language, Constructs, ::testing::ValuesIn(constructs),
                         [](const ::testing::TestParamInfo<Construct> &param) {
                             // GoogleTest takes a name made of letters, digits and underscores and
                             // refuses duplicates within one instantiation. A row with a space or
                             // a hyphen in its name, or a copied row that was not renamed,
                             // therefore stops the whole test program and not just that row.
                             return std::string(param.param.name);
                         });

// One row of a table of refused programs. Unlike Construct it holds a whole file, so that a row
// can leave out the closing brace, name another procedure or put a second function before Test.
// Most rows still build their text with program().
struct Mistake {
    const char *name;
    // A std::string rather than a pointer, because many rows join their text from pieces while the
    // table is being built. The row has to own the result, since a pointer into such a temporary
    // would be left dangling once the row was initialised.
    std::string text; // the whole file
    // The text without the "error " prefix, which the test adds. It begins with the line number,
    // so a change to a row's line breaks, or to the two lines that program() puts first, changes
    // what is expected here.
    const char *error;
};

// Used with two tables, mistakes and otherCpp, each with its own INSTANTIATE_TEST_SUITE_P below.
// The prefixes Checks and OtherCpp keep the tests of the two apart, so a name has to be unique
// only within its own table.
class Mistakes : public ::testing::TestWithParam<Mistake> {};

// Two things are checked at once: the wording of the error, and that the program did not begin to
// run. A row whose first statements are valid, such as integer_and_long, must still cause no event
// from them.
TEST_P(Mistakes, AreFoundBeforeTheRunAndNamed)
{
    const Mistake &m = GetParam();
    // The expected list has exactly one line, so a program that got as far as a dialogue call
    // would give a different list. The one answer on offer lets a row with AskText, such as
    // text_into_integer, ask without running out if it ever did run, and so fail by its events and
    // not by an exception.
    EXPECT_EQ(run(m.text, {"an answer nobody asks for"}), Lines{std::string("error ") + m.error});
}

// Has to stay above the table. Objects at namespace scope are initialised in the order in which
// they stand in the file, and the rows long_literal_cut and long_name_cut read these strings while
// the table is being built; further down they would be read before they exist.
const std::string longNumber(100, '1');
// The row puts an 'a' in front, so the name read has 101 characters. The message starts with that
// 'a' and ends in "...", which shows that a name is cut at its end and that its beginning is kept.
const std::string longName(100, 'x');

// clang-format off
const Mistake mistakes[] = {
    {"missing_parenthesis", program("Integer d = 2;\nwhile (d < 3 {\n d = d + 1;\n}\n"),
     "Line 4: a ')' is missing before '{'."},
    {"missing_semicolon_at_line_end", program("Integer a = 1\nInteger b = 2;\n"),
     "Line 3: a ';' is missing before 'Integer'."},
    {"missing_value", program("Integer a = ;\n"), "Line 3: a value is missing before ';'."},
    {"missing_closing_brace", "void Test(Dialogue &dialogue)\n{\n dialogue.ClearResults();\n",
     "Line 3: a '}' is missing at the end of the code."},
    {"no_procedure", "void Other(Dialogue &dialogue)\n{\n}\n",
     "Line 1: there is no procedure Test; it begins with void Test(Dialogue &dialogue)."},
    {"unknown_variable", program("x = 1;\n"), "Line 3: there is no variable called 'x' here."},
    {"unknown_variable_in_a_value", program("Integer a = b + 1;\n"), "Line 3: there is no variable called 'b' here."},
    {"variable_out_of_its_block", program("if (true) {\n Integer a = 1;\n}\na = 2;\n"),
     "Line 6: there is no variable called 'a' here."},
    {"unknown_function", program("dialogue.PrintLine(NumberText(Sqrt(4)));\n"),
     "Line 3: there is no function called 'Sqrt' in this language; it has IsNumericText, TextToInteger, TextToLong, TextToDouble, NumberText and TenToThe."},
    {"unknown_dialogue_operation", program("dialogue.Print(\"a\");\n"),
     "Line 3: the dialogue has no operation called 'Print'; it has ClearResults, PrintLine, AskText, ShowMessage and EndProgram."},
    {"unknown_type", program("Number x = 1;\n"),
     "Line 3: 'Number' is not a type of this language; use Integer, Long, Double, bool or std::string."},
    {"standard_library", program("std::sort(1);\n"), "Line 3: 'std::sort' is not part of this language."},
    {"integer_and_long", program("Integer a = 1;\nLong b = 2;\na = a + b;\n"),
     "Line 5: '+' does not take an Integer and a Long together; use one type."},
    {"double_addition", program("Double x = 1;\nx = x + x;\n"),
     "Line 4: '+' does not take a Double; a Double can only be multiplied, divided and compared."},
    {"double_compound_addition", program("Double x = 1;\nx += 2;\n"),
     "Line 4: '+=' does not take a Double; a Double can only be multiplied, divided and compared."},
    {"integer_divided_by_a_long", program("Integer a = 6;\nLong b = 2;\na = a / b;\n"),
     "Line 5: '/' does not take an Integer and a Long together; use one type."},
    {"long_updated_by_an_integer", program("Long a = 6;\nInteger b = 2;\na += b;\n"),
     "Line 5: '+=' does not take a Long and an Integer together; use one type."},
    {"decimal_added_to_an_integer", program("Integer a = 6;\na += 1.5;\n"),
     "Line 4: '+=' does not take an Integer and a decimal number together."},
    {"double_divided_into_an_integer", program("Integer a = 6;\nDouble x = 2;\na = a / x;\n"),
     "Line 5: 'a' is an Integer; it cannot hold a Double."},
    {"text_incremented", program("std::string s;\ns++;\n"),
     "Line 4: '++' does not take a text; it changes an Integer or a Long."},
    {"const_incremented", program("const Integer n = 1;\nn++;\n"), "Line 4: 'n' is const: its value cannot change."},
    {"unknown_variable_incremented", program("++k;\n"), "Line 3: there is no variable called 'k' here."},
    {"plain_whole_numbers_compared_to_zero", program("if (1 == 0) {\n}\nbool b = 5 < 0 || 5 % 0 == 1;\n"),
     "Line 5: this divides by zero."},
    {"number_joined_to_text", program("Integer a = 6;\ndialogue.PrintLine(\"a = \" + a);\n"),
     "Line 4: '+' does not take a text in quotes and an Integer together; make the number a text with NumberText."},
    {"two_quoted_texts", program("dialogue.PrintLine(\"a\" + \"b\");\n"),
     "Line 3: '+' does not take two texts in quotes; write them as one."},
    {"condition_not_true_or_false", program("Integer a = 1;\nif (a) {\n}\n"),
     "Line 4: the condition of an if is an Integer; it must be true or false, as in x != 0."},
    {"not_of_a_number", program("Integer a = 1;\nbool b = !a;\n"),
     "Line 4: '!' takes a true-or-false value, not an Integer."},
    {"and_of_numbers", program("Integer a = 1;\nbool b = a && true;\n"),
     "Line 4: '&&' joins true-or-false values, such as x > 0; an Integer is not one."},
    {"minus_before_a_variable", program("Integer a = 1;\na = -a;\n"),
     "Line 4: '-' in front works only on a plain number, as in -1; write 0 - x instead."},
    {"decimal_into_integer", program("Integer a = 1.5;\n"), "Line 3: 'a' is an Integer; it cannot hold a decimal number."},
    {"text_into_integer", program("Integer a = dialogue.AskText(\"a?\");\n"), "Line 3: 'a' is an Integer; it cannot hold a text."},
    {"number_into_text", program("std::string s = 5;\n"),
     "Line 3: 's' is a text; it cannot hold a plain whole number: make the number a text with NumberText."},
    {"long_into_integer", program("Long b = 2;\nInteger a = b;\n"), "Line 4: 'a' is an Integer; it cannot hold a Long."},
    {"number_printed", program("dialogue.PrintLine(5);\n"),
     "Line 3: PrintLine takes a text, not a plain whole number: make the number a text with NumberText."},
    {"plain_number_text", program("dialogue.PrintLine(NumberText(5));\n"),
     "Line 3: NumberText cannot tell which type the plain number 5 is; give it an Integer, a Long or a Double."},
    {"ten_to_a_long", program("Long k = 2;\nDouble x = TenToThe(k);\n"), "Line 4: TenToThe takes an Integer, not a Long."},
    {"too_many_values", program("dialogue.ClearResults(1);\n"), "Line 3: ClearResults takes nothing in its brackets."},
    {"too_few_values", program("dialogue.PrintLine();\n"), "Line 3: PrintLine takes one value in its brackets."},
    {"value_of_a_void_call", program("std::string s = \"a\" + dialogue.ClearResults();\n"),
     "Line 3: '+' needs a value on each side; a call that gives none cannot be one."},
    {"const_changed", program("const Integer n = 1;\nn = 2;\n"), "Line 4: 'n' is const: its value cannot change."},
    {"declared_twice", program("Integer a = 1;\nLong a = 2;\n"), "Line 4: 'a' is already declared on line 3."},
    {"return_with_value", program("return 1;\n"), "Line 3: this procedure gives back no value: write return; alone."},
    {"else_without_if", program("else {\n}\n"), "Line 3: this 'else' has no 'if' before it."},
    {"value_doing_nothing", program("Integer a = 1;\na + 1;\n"), "Line 4: this works out a value but does nothing with it."},
    {"do_without_while", program("do {\n} until (true);\n"),
     "Line 4: the 'while' that ends the do loop is missing before 'until'."},
    {"open_text", program("dialogue.PrintLine(\"open);\n"), "Line 3: a text in quotes has no '\"' at its end."},
    {"single_quotes", program("dialogue.PrintLine('a');\n"), "Line 3: texts are written in double quotes, \"like this\"."},
    {"unknown_escape", program("dialogue.PrintLine(\"\\q\");\n"),
     "Line 3: '\\q' is not a character this language knows; use \\r, \\n, \\t, \\\\ or \\\"."},
    {"stray_character", program("Integer a = 1 @ 2;\n"), "Line 3: the character '@' has no meaning here."},
    {"open_comment", program("/* never closed\n"), "Line 3: a comment begun with '/*' is never ended with '*/'."},
    {"octal_number", program("Integer a = 010;\n"),
     "Line 3: '010' starts with 0, which C++ reads as an octal number; write it without the 0."},
    {"number_with_letters", program("Integer a = 12abc;\n"), "Line 3: '12abc' is not a number."},
    {"decimal_too_large", program("Double d = 1e400;\n"), "Line 3: the number 1e400 is too large."},
    {"long_literal_cut", program("Integer a = " + longNumber + ";\n"),
     "Line 3: the number 1111111111111111111111111111111111111... is too large."},
    {"long_name_cut", program("a" + longName + " = 1;\n"),
     "Line 3: there is no variable called 'axxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' here."},
    {"dialogue_as_a_value", program("std::string s = dialogue;\n"),
     "Line 3: the dialogue is not a value; call one of its operations, as in dialogue.PrintLine(...)."},
    {"ten_thousand_parentheses", program("Integer a = " + std::string(10000, '(') + "1" + std::string(10000, ')') + ";\n"),
     "Line 3: this is nested too deeply; write it in smaller steps."},
    {"ten_thousand_blocks", program(std::string(10000, '{') + std::string(10000, '}')),
     "Line 3: this is nested too deeply; write it in smaller steps."},
    {"ten_thousand_nots", program("bool b = " + std::string(10000, '!') + "true;\n"),
     "Line 3: this is nested too deeply; write it in smaller steps."},
    {"a_very_long_sum", [] {
         // The loop needs statements, which a row's braces cannot hold, so a lambda called on the
         // spot builds the text. The operand is a variable on purpose: a sum of plain numbers is
         // worked out while it is read, and the test ALongPlainSumIsNoNesting shows that one of
         // this length is accepted.
         std::string sum = "Integer a = 1;\na = a";
         // Gives one expression with 100,001 operands, where each further '+' takes the whole sum
         // before it as its left side. The depth thus grows with the length although there is no
         // bracket in the text, and the checks must refuse it with an error and not exhaust the
         // stack.
         for (int i = 0; i < 100000; ++i)
             sum += " + a";
         return program(sum + ";\n");
     }(),
     "Line 4: this is nested too deeply; write it in smaller steps."},
};
// clang-format on

// What students bring from other C++, each refused with what to write instead.
// clang-format off
const Mistake otherCpp[] = {
    {"array_declared", program("Integer marks[10];\n"), "Line 3: arrays are not part of Tarvelo's C++; use separate variables."},
    {"array_used", program("Integer marks = 1;\nmarks[2] = 1;\n"), "Line 4: arrays are not part of Tarvelo's C++; use separate variables."},
    {"array_read", program("Integer marks = 1;\nInteger a = marks[2];\n"), "Line 4: arrays are not part of Tarvelo's C++; use separate variables."},
    {"int", program("int x = 1;\n"),
     "Line 3: 'int' is not a type of Tarvelo's C++; use Integer for whole numbers from -32768 to 32767, or Long for larger ones."},
    {"int_in_a_for", program("for (int i = 0; i < 3; i++) {\n}\n"),
     "Line 3: 'int' is not a type of Tarvelo's C++; use Integer for whole numbers from -32768 to 32767, or Long for larger ones."},
    {"const_int", program("const int n = 3;\n"),
     "Line 3: 'int' is not a type of Tarvelo's C++; use Integer for whole numbers from -32768 to 32767, or Long for larger ones."},
    {"long_long", program("long long n = 3;\n"),
     "Line 3: 'long' is not a type of Tarvelo's C++; use Integer for whole numbers from -32768 to 32767, or Long for larger ones."},
    {"unsigned", program("unsigned n = 3;\n"),
     "Line 3: 'unsigned' is not a type of Tarvelo's C++; use Integer for whole numbers from -32768 to 32767, or Long for larger ones."},
    {"double", program("double x = 1.5;\n"), "Line 3: 'double' is not a type of Tarvelo's C++; use Double."},
    {"float", program("float x = 1.5;\n"), "Line 3: 'float' is not a type of Tarvelo's C++; use Double."},
    {"char", program("char c = 1;\n"), "Line 3: 'char' is not a type of Tarvelo's C++; use std::string for text."},
    {"string_without_std", program("string s = \"a\";\n"), "Line 3: 'string' is written std::string in Tarvelo's C++."},
    {"auto", program("auto x = 1;\n"),
     "Line 3: 'auto' is not part of Tarvelo's C++; name the variable's type: Integer, Long, Double, bool or std::string."},
    {"cout", program("cout << \"hello\";\n"), "Line 3: 'cout' is not part of Tarvelo's C++; print a line with dialogue.PrintLine(...)."},
    {"std_cout", program("std::cout << \"hello\" << std::endl;\n"),
     "Line 3: 'cout' is not part of Tarvelo's C++; print a line with dialogue.PrintLine(...)."},
    {"cout_with_another_dialogue_name", "void Test(Dialogue &d)\n{\ncout << 1;\n}\n",
     "Line 3: 'cout' is not part of Tarvelo's C++; print a line with d.PrintLine(...)."},
    {"printf", program("printf(\"%d\", 1);\n"), "Line 3: 'printf' is not part of Tarvelo's C++; print a line with dialogue.PrintLine(...)."},
    {"cin", program("Integer n = 0;\ncin >> n;\n"),
     "Line 4: 'cin' is not part of Tarvelo's C++; ask with dialogue.AskText(\"...\") and make the answer a number with TextToLong or TextToDouble."},
    {"std_cin", program("Integer n = 0;\nstd::cin >> n;\n"),
     "Line 4: 'cin' is not part of Tarvelo's C++; ask with dialogue.AskText(\"...\") and make the answer a number with TextToLong or TextToDouble."},
    {"switch", program("Integer n = 0;\nswitch (n) {\n}\n"), "Line 4: 'switch' is not part of Tarvelo's C++; use if and else if."},
    {"break", program("while (true) {\n break;\n}\n"),
     "Line 4: 'break' is not part of Tarvelo's C++; end the loop through its condition, for example with a bool variable that the condition tests."},
    {"continue", program("while (true) {\n continue;\n}\n"),
     "Line 4: 'continue' is not part of Tarvelo's C++; put the rest of the pass inside an if."},
    {"return_with_a_value", program("return 0;\n"), "Line 3: this procedure gives back no value: write return; alone."},
    {"a_function_of_ones_own", "Long Square(Long x)\n{\n return x * x;\n}\n\n" + program("Long a = Square(3);\n"),
     "Line 8: 'Square' is a function of your own; Tarvelo runs one procedure, Test, so write the work of 'Square' inside it."},
    {"recursion", program("Test(dialogue);\n"),
     "Line 3: 'Test' calls itself, and Tarvelo's C++ has no recursion: repeat the work with a loop instead."},
    {"recursion_after_a_function_of_ones_own",
     "Long Helper(Long x)\n{\n return x;\n}\n\n" + program("Test(dialogue);\n"),
     "Line 8: 'Test' calls itself, and Tarvelo's C++ has no recursion: repeat the work with a loop instead."},
    {"pointer", program("Integer *p;\n"), "Line 3: pointers and references are not part of Tarvelo's C++; use the variable itself."},
    {"reference", program("Integer a = 1;\nInteger &r = a;\n"), "Line 4: pointers and references are not part of Tarvelo's C++; use the variable itself."},
    {"address", program("Integer a = 1;\nLong b = &a;\n"), "Line 4: pointers and references are not part of Tarvelo's C++; use the variable itself."},
    {"new", program("Integer a = new Integer;\n"), "Line 3: pointers and references are not part of Tarvelo's C++; use the variable itself."},
    {"increment_inside_a_value", program("Integer i = 0;\nInteger j = i++;\n"),
     "Line 4: '++' changes a variable and must stand on its own, as in i++; write the change and its use as two statements."},
    {"increment_inside_a_call", program("Integer i = 0;\ndialogue.PrintLine(NumberText(--i));\n"),
     "Line 4: '--' changes a variable and must stand on its own, as in i--; write the change and its use as two statements."},
    {"conditional_operator", program("Integer i = 0;\nInteger j = i > 0 ? 1 : 2;\n"), "Line 4: '? :' is not part of Tarvelo's C++; use if and else."},
    {"using_namespace", program("using namespace std;\n"), "Line 3: 'using' is not needed in Tarvelo's C++; leave it out."},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(OtherCpp, Mistakes, ::testing::ValuesIn(otherCpp),
                         [](const ::testing::TestParamInfo<Mistake> &param) {
                             // Names are checked for this table alone, so a row here may share its
                             // name with one in mistakes. The same limits on characters hold as
                             // for the constructs.
                             return std::string(param.param.name);
                         });

// What lies outside the procedure is the compiler's business: includes and
// using declarations before it are left alone, as before.
TEST(Interpreter, LeavesWhatIsAroundTheProcedureAlone)
{
    // The row using_namespace shows the same using declaration refused inside the body; before the
    // header it must cause nothing. The list with the single print line proves both that no error
    // was found and that the procedure was found after the four lines in front of it.
    EXPECT_EQ(run("#include <iostream>\n#include \"dialogue.h\"\nusing namespace std;\n\n"
                  + program("dialogue.PrintLine(\"runs\");\n")),
              Lines{"print runs"});
}

// The second table for the same test. It adds its rows to those of OtherCpp and does not replace
// them, so a change to the test body or to run() affects both tables.
INSTANTIATE_TEST_SUITE_P(Checks, Mistakes, ::testing::ValuesIn(mistakes),
                         [](const ::testing::TestParamInfo<Mistake> &param) {
                             return std::string(param.param.name);
                         });

// A long plain sum is worked out as it is read: it nests nothing.
TEST(Interpreter, ALongPlainSumIsNoNesting)
{
    // The variable is a Long because the result, 100000, is beyond the 32767 that an Integer can
    // hold. With an Integer the program would end in a range message and say nothing about
    // nesting.
    std::string sum = "Long a = 0";
    // The same number of additions as in a_very_long_sum, which is refused. The difference lies
    // only in the operands: plain numbers can be added up as they are read, so the depth stays the
    // same however many follow.
    for (int i = 0; i < 100000; ++i)
        sum += " + 1";
    // The printed value matters as well as the missing error: a sum that was cut short somewhere
    // would also be accepted by the checks, but would print less than 100000.
    EXPECT_EQ(run(program(sum + ";\ndialogue.PrintLine(NumberText(a));\n")), Lines{"print 100000"});
    // The first semicolon ends the declaration and the other 39,999 are empty statements. They
    // follow each other and do not nest, so the limit on depth must not count them. An empty list
    // means neither an error nor a message, as either would be a line in it.
    EXPECT_EQ(run(program("Integer a = 1" + std::string(40000, ';') + "\n")), Lines{});
}

TEST(Interpreter, GroupsDigitsByThousands)
{
    // Zero must give one digit, not an empty text, which a loop that takes off digits until
    // nothing is left would produce.
    EXPECT_EQ(GroupedDigits(0), "0");
    // With the next line this marks the border: three digits stand without a comma, and the fourth
    // brings the first one.
    EXPECT_EQ(GroupedDigits(999), "999");
    EXPECT_EQ(GroupedDigits(1000), "1,000");
    // Seven digits split from the right into 1, 000 and 000. The groups of zeros must keep their
    // full width, or the result would read "1,0,0". This is the form in which the messages about
    // stopped loops give their numbers.
    EXPECT_EQ(GroupedDigits(1000000), "1,000,000");
    // The minus sign stays in front and is not counted as a digit: the seven digits after it are
    // grouped 1, 234 and 567, just as for the positive number.
    EXPECT_EQ(GroupedDigits(-1234567), "-1,234,567");
}

// A loop that would never end is stopped in well under a second, so that a
// window is never frozen for long.
TEST(Interpreter, StopsAMillionPassLoopQuickly)
{
    // The steady clock does not jump when the system's time is set, so the difference taken below
    // is the time that really passed.
    const auto start = std::chrono::steady_clock::now();
    const Lines seen
        = run(program("Integer d = 2;\nInteger n = 9;\nwhile (n % d != 0) {\n d = d;\n}\n"));
    // Taken before the comparison below, so that a failing one, which has to write out both lists,
    // does not add to the time.
    const auto took = std::chrono::steady_clock::now() - start;
    // Holds in every build, optimised or not, because the stop comes from counting passes and not
    // from the clock. The body has a single statement, so the million passes are used up before
    // the limit of 10,000,000 statements is reached.
    EXPECT_EQ(seen,
              Lines{"message Line 5: the loop ran 1,000,000 passes without ending, so the run was "
                    "stopped."});
#ifdef NDEBUG
    // Compiled only where NDEBUG is defined, so a debug build checks the message and leaves the
    // time alone. A change that slows down each pass shows up here and in no expected text.
    EXPECT_LT(took, std::chrono::milliseconds(500)); // optimised; sanitisers take longer
#else
    (void)took;
#endif
}

// A loop whose body is long is stopped by the work it does, not its passes:
// a million passes of 3,000 statements would take two minutes.
TEST(Interpreter, StopsALoopWithALongBodyByItsWork)
{
    // The loop would end by itself after a million passes, so what stops it must be the amount of
    // work. Both counters are Long: k grows by 3,000 a pass, and an Integer would overflow in the
    // eleventh pass and end the run with a different message.
    std::string body = "Long k = 0;\nLong i = 0;\nwhile (i < 1000000) {\n i = i + 1;\n";
    // Makes a pass 3,001 statements long together with the step of i. The limit of 10,000,000 is
    // then reached after roughly 3,330 passes, far below the million that the pass budget allows,
    // and with k near 10,000,000, well inside the range of a Long.
    for (int s = 0; s < 3000; ++s)
        body += " k = k + 1;\n";
    body += "}\n";
    const auto start = std::chrono::steady_clock::now();
    const Lines seen = run(program(body));
    const auto took = std::chrono::steady_clock::now() - start;
    // An ASSERT and not an EXPECT, because the lines below read seen[0]: with an empty list they
    // would go past its end, so the test has to stop here.
    ASSERT_EQ(seen.size(), 1u);
    // The line number is left open. The limit can be reached at any of the 3,001 statements of a
    // pass, and which one it is depends on how the statements are counted, so only the text before
    // and after the number is compared.
    EXPECT_TRUE(seen[0].starts_with("message Line ")) << seen[0];
    // The 10,000,000 is the default limit, since run() sets only the budget for passes. The
    // beginning and the end of the message are checked apart, with the unchecked number between
    // them.
    EXPECT_TRUE(seen[0].ends_with(": the run went through 10,000,000 statements without ending, "
                                  "so the run was stopped."))
        << seen[0];
#ifdef NDEBUG
    EXPECT_LT(took, std::chrono::seconds(2)); // optimised; sanitisers take longer
#else
    (void)took;
#endif

    // A smaller budget stops a plain loop where the work runs out, on its line.
    const InterpretedProcedure counted(
        "test.cpp", program("Integer a = 0;\nwhile (a < 10) {\n a = a + 1;\n}\n"), "Test");
    // The code asks nothing, so the script is empty. The dialogue is needed only because Run takes
    // one.
    ScriptedDialogue dialogue({});
    try {
        // The loop ends after 10 passes, so the budget of 1,000 passes cannot stop it, while its
        // declaration and 10 assignments alone are more than the 5 statements allowed. Run is
        // called without RunExercise, so the stop reaches this test as a RunStopped and not as a
        // message event.
        counted.Run(dialogue, 1000, nullptr, 5);
        // Reached only if Run returns. Without this line a limit that had stopped working would
        // let the test pass, because the checks are all in the catch block.
        ADD_FAILURE() << "not stopped";
    } catch (const RunStopped &stopped) {
        // Compares the characters. EXPECT_EQ on two C strings would compare their addresses. A
        // number below a thousand is given without a comma, and here the line can be fixed
        // exactly, since the small budget always runs out at the same statement.
        EXPECT_STREQ(stopped.what(),
                     "Line 5: the run went through 5 statements without ending, "
                     "so the run was stopped.");
    }
}

// A run stops after it has worked for its time, which the user's answers
// do not use up: a prompt left open for longer than the budget stops nothing.
TEST(Interpreter, StopsARunThatWorksPastItsTime)
{
    // The variable goes from 0 to 1 and back in each pass, so the condition holds for good and no
    // overflow can end the run first. With the addition alone, the value would climb towards the
    // limit of a Long.
    const InterpretedProcedure endless(
        "test.cpp", program("Long a = 0;\nwhile (a >= 0) {\n a = a + 1;\n a = a - 1;\n}\n"),
        "Test");
    ScriptedDialogue dialogue({});
    const auto start = std::chrono::steady_clock::now();
    try {
        // The budgets for passes and statements are set to the largest value of their type, so
        // that nothing but the time of 50 milliseconds can end this run. With the defaults, a fast
        // machine might reach the limit on passes first and give another message.
        endless.Run(dialogue, std::numeric_limits<std::int64_t>::max(), nullptr,
                    std::numeric_limits<std::int64_t>::max(), std::chrono::milliseconds(50));
        // As above, a return from Run is itself the failure, since the expectations on the message
        // are only in the catch block.
        ADD_FAILURE() << "not stopped";
    } catch (const RunStopped &stopped) {
        // Copied into a std::string for starts_with and ends_with, which a plain pointer does not
        // have.
        const std::string said = stopped.what();
        EXPECT_TRUE(said.starts_with("Line 5: ") || said.starts_with("Line 6: ")
                    || said.starts_with("Line 4: "))
            << said;
        // The message gives the limit in seconds, so 50 milliseconds must appear as 0.05. It names
        // the limit and not the time that was really used, which is why the text can be compared
        // exactly.
        EXPECT_TRUE(said.ends_with(": the run worked for more than 0.05 seconds without ending, "
                                   "so the run was stopped."))
            << said;
    }
    // Shows that the clock is looked at often enough while the loop runs. The bound is forty times
    // the limit, loose enough to be checked in unoptimised builds too, unlike the bounds in the
    // tests above.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    // A slow answer is the user's time, not the run's.
    struct SlowAnswers final : Dialogue {
        // Three answers for the three passes of the program below. A fourth question would find
        // the script empty, so a loop that ran on would fail this test too. The script also
        // collects the events and lines that the other methods pass to it.
        ScriptedDialogue script{{"a", "b", "c"}};
        void ClearResults() override { script.ClearResults(); }
        // Passed on so that the line lands in script.panel, which is what the last check reads.
        void PrintLine(std::string_view text) override { script.PrintLine(text); }
        std::string AskText(std::string_view prompt) override
        {
            // One wait of 80 milliseconds is already longer than the 50 that the run is given, and
            // the three together take at least 240. If the time spent in AskText were counted as
            // work, the run would be stopped at the first question or soon after it.
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
            return script.AskText(prompt);
        }
        void ShowMessage(std::string_view text) override { script.ShowMessage(text); }
        void EndProgram() override { script.EndProgram(); }
    };
    // The answers are dropped, since only the waiting matters. The line "done" comes after the
    // loop, so it is printed only if all three questions were answered and the run was not stopped
    // in between.
    const InterpretedProcedure asking(
        "test.cpp",
        program("Integer i = 0;\nwhile (i < 3) {\n dialogue.AskText(\"Next?\");\n i = i + 1;\n}\n"
                "dialogue.PrintLine(\"done\");\n"),
        "Test");
    SlowAnswers slow;
    // Three passes and a handful of statements stay far below the two budgets of 1,000, so only
    // the time could end this run early. There is no try block here: a RunStopped would leave the
    // test body and be reported as a failure.
    asking.Run(slow, 1000, nullptr, 1000, std::chrono::milliseconds(50));
    // The panel holds the printed lines and not the prompts, so one entry is the whole of it.
    // Finding "done" there shows that the run reached its last statement.
    EXPECT_EQ(slow.script.panel, Lines({"done"}));
}

} // namespace
