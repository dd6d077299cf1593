/*
 * Cuts source text into tokens in one pass from left to right. Each turn of the main loop looks at
 * the character at i, takes one blank, skipped stretch or token, and leaves i behind it. Code that
 * cannot be read does not stop the pass: it becomes an invalid token that carries its complaint,
 * and reading goes on after it, except after a block comment that is never closed. The order of
 * the tests matters, since comments, texts and numbers must be tried before the symbols whose
 * characters they share.
 */
#include "lexer.h"

#include "code_characters.h"

#include "number_text.h"
#include "plain_text.h"
#include "translation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

namespace tarvelo::interpreter {

namespace {

// Whether a decimal number that no double holds is too small rather than too
// large: its first digit that is not 0 comes after the point, once the
// exponent has moved the point.
bool belowTheSmallest(std::string_view spelling)
{
    const std::size_t e = spelling.find_first_of("eE");
    const std::string_view digits = spelling.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view power = spelling.substr(e + 1);
        const bool negative = power.starts_with('-');
        if (power.starts_with('+') || negative)
            power.remove_prefix(1);
        if (std::from_chars(power.data(), power.data() + power.size(), exponent).ec != std::errc())
            exponent = 1'000'000; // beyond any double, either way
        if (negative)
            exponent = -exponent;
    }
    // A number without a point has it after its last digit: find gives npos, and min turns that
    // into the length, 2 for 12e400.
    const std::size_t point = std::min(digits.find('.'), digits.size());
    const std::size_t first = digits.find_first_of("123456789");
    if (first == std::string_view::npos)
        return true;
    // The digits before the point from the first that is not 0, or minus
    // the 0s after the point before it.
    const long place = first < point ? long(point - first) : -long(first - point - 1);
    // 0.002e-400 has its point at 1 and its first digit at 4, so place is -2 and the sum -402: too
    // small. 12.5e400 has place 2 and the sum 402: too large.
    return place + exponent <= 0;
}

} // namespace

std::string Quoted(std::string_view code)
{
    // Built in place: "'" + a temporary string trips GCC 12's -Wrestrict.
    std::string text = "'";
    text += ShownText(code, 40);
    text += '\'';
    return text;
}

std::vector<Token> Tokenize(std::string_view code, Comments comments)
{
    std::vector<Token> tokens;
    int line = 1;
    // Blanks leave this true, so an indented #include is skipped as well.
    bool lineStart = true;
    std::size_t i = 0;
    std::size_t start = 0; // of the token being read
    // Stamps the token with start, so a branch must set start before it calls this. The line is
    // the caller's to give.
    const auto add = [&](Token token) {
        token.offset = start;
        tokens.push_back(std::move(token));
    };
    // The complaint travels in the field that holds the contents of a good text token; the
    // spelling stays the piece of code as written.
    const auto invalid = [&](std::size_t from, std::size_t to, std::string complaint) {
        tokens.push_back({Token::Kind::invalid, std::string(code.substr(from, to - from)),
                          std::move(complaint), line, 0, 0.0, from});
    };
    while (i < code.size()) {
        const char c = code[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (lineStart && c == '#') { // #include: the compiler's business, not the code's
            // Stops at the newline without taking it, so that the main loop counts the line and
            // sets lineStart again. Line comments end the same way.
            while (i < code.size() && code[i] != '\n')
                ++i;
            continue;
        }
        lineStart = false;
        const std::string_view rest = code.substr(i);
        if (rest.starts_with("//")) {
            start = i;
            while (i < code.size() && code[i] != '\n')
                ++i;
            // Only line comments can become tokens; block comments are dropped in either mode.
            if (comments == Comments::keep) {
                std::string_view comment = code.substr(start, i - start);
                if (comment.ends_with('\r'))
                    comment.remove_suffix(1);
                // Just one space goes after the slashes, so deeper indentation inside a comment
                // survives.
                std::string_view words = comment.substr(2);
                if (words.starts_with(' '))
                    words.remove_prefix(1);
                add({Token::Kind::comment, std::string(comment), std::string(words), line});
            }
            continue;
        }
        if (rest.starts_with("/*")) {
            const std::size_t end = code.find("*/", i + 2);
            if (end == std::string_view::npos) {
                invalid(
                    i, i + 2,
                    std::string(Translate("a comment begun with '/*' is never ended with '*/'.")));
                // With no end to the comment, all the rest belongs to it, so nothing more is read;
                // the end token still follows.
                break;
            }
            // These newlines never reach the main loop, so they are counted here to keep later
            // tokens on their right lines.
            for (std::size_t j = i; j < end; ++j)
                line += code[j] == '\n';
            i = end + 2;
            continue;
        }
        start = i;
        if (c == '"') {
            std::string text;
            std::string complaint;
            bool closed = false;
            for (++i; i < code.size() && code[i] != '\n'; ++i) {
                if (code[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (code[i] != '\\' || i + 1 >= code.size()) {
                    text += code[i];
                    continue;
                }
                // Taking the escaped character here keeps \" from ending the text.
                const char escaped = code[++i];
                switch (escaped) {
                case 'r':
                    text += '\r';
                    break;
                case 'n':
                    text += '\n';
                    break;
                case 't':
                    text += '\t';
                    break;
                case '0':
                    text += '\0';
                    break;
                case '\\':
                case '"':
                case '\'':
                    text += escaped;
                    break;
                default:
                    // Only the first unknown escape is reported, and reading goes on to the
                    // closing quote so that the whole text makes one invalid token.
                    if (complaint.empty()) {
                        // Built in place: "\\" + a temporary string trips GCC 12's -Wrestrict.
                        std::string sequence = "\\";
                        sequence += escaped;
                        // TRANSLATORS: {0} is what was written after a backslash, such
                        // as '\q'; the escapes after "use" are C++ and stay as they are.
                        complaint = FormatText(
                            Translate("{0} is not a character this language knows; use \\r, "
                                      "\\n, \\t, \\\\ or \\\"."),
                            {Quoted(sequence)});
                    }
                }
            }
            if (!closed) {
                invalid(start, i,
                        std::string(Translate("a text in quotes has no '\"' at its end.")));
                continue;
            }
            if (!complaint.empty()) {
                invalid(start, i, complaint);
                continue;
            }
            // Used as a C string, it ends at its first NUL.
            text.resize(std::min(text.size(), text.find('\0')));
            // The spelling keeps quotes and escapes, the text has them resolved: "a\n" is five
            // characters in the first and two in the second.
            add({Token::Kind::text, std::string(code.substr(start, i - start)), text, line});
            continue;
        }
        if (c == '\'') {
            for (++i; i < code.size() && code[i] != '\n' && code[i] != '\''; ++i) {}
            if (i < code.size() && code[i] == '\'')
                ++i;
            invalid(start, i,
                    std::string(Translate("texts are written in double quotes, \"like this\".")));
            continue;
        }
        // A point counts as a number's start only before a digit: .5 is a number, the point in
        // dialogue.PrintLine a symbol.
        if (IsDigit(c) || (c == '.' && i + 1 < code.size() && IsDigit(code[i + 1]))) {
            bool real = false;
            while (i < code.size() && IsDigit(code[i]))
                ++i;
            if (i < code.size() && code[i] == '.') {
                real = true;
                for (++i; i < code.size() && IsDigit(code[i]);)
                    ++i;
            }
            if (i < code.size() && (code[i] == 'e' || code[i] == 'E')) {
                std::size_t j = i + 1;
                if (j < code.size() && (code[j] == '+' || code[j] == '-'))
                    ++j;
                // An e without digits after it is not taken as an exponent; it is left for the
                // check below, which refuses 2e as a whole.
                if (j < code.size() && IsDigit(code[j])) {
                    real = true;
                    for (i = j; i < code.size() && IsDigit(code[i]);)
                        ++i;
                }
            }
            const std::size_t numberEnd = i;
            // Swallows whatever clings to the number, so 12ab or 1.2.3 gives one complaint instead
            // of several odd tokens.
            while (i < code.size() && (IsWordPart(code[i]) || code[i] == '.'))
                ++i;
            const std::string spelling(code.substr(start, i - start));
            if (i != numberEnd) {
                // TRANSLATORS: {0} is what was written, such as '12ab'.
                invalid(start, i,
                        FormatText(Translate("{0} is not a number."), {Quoted(spelling)}));
                continue;
            }
            // A lone 0 passes, and so does 0.5, since decimals have no octal form.
            if (!real && spelling.size() > 1 && spelling.front() == '0') {
                invalid(start, i,
                        // TRANSLATORS: {0} is the number as written, such as '012'.
                        FormatText(Translate("{0} starts with 0, which C++ reads as an octal "
                                             "number; write it without the 0."),
                                   {Quoted(spelling)}));
                continue;
            }
            Token token{real ? Token::Kind::real : Token::Kind::whole, spelling, {}, line};
            const char *const first = code.data() + start;
            const char *const last = code.data() + i;
            auto [end, error] = real ? std::from_chars(first, last, token.real)
                                     : std::from_chars(first, last, token.whole);
            // A decimal too small to tell from zero is zero, as C++ makes it.
            if (real && error == std::errc::result_out_of_range && belowTheSmallest(spelling)) {
                // from_chars stores nothing when out of range, so the zero is set here: 1e-999
                // becomes 0.0, while 1e999 keeps its error and is refused below.
                token.real = 0.0;
                error = std::errc();
            }
            if (error != std::errc() || end != last || (real && !std::isfinite(token.real))) {
                // TRANSLATORS: {0} is the number as written.
                invalid(start, i,
                        FormatText(Translate("the number {0} is too large."),
                                   {ShownText(spelling, 40)}));
                continue;
            }
            add(std::move(token));
            continue;
        }
        if (IsWordStart(c)) {
            // Keywords are not told apart from names here: both become word tokens.
            while (i < code.size() && IsWordPart(code[i]))
                ++i;
            add({Token::Kind::word, std::string(code.substr(start, i - start)), {}, line});
            continue;
        }
        // Tried before single characters, so <= is one token and not two. Nothing longer is known:
        // >>= comes out as >> and =.
        static constexpr std::string_view pairs[]
            = {"==", "!=", "<=", ">=", "&&", "||", "::", "->", "++", "--",
               "+=", "-=", "*=", "/=", "%=", "<<", ">>", "&=", "|=", "^="};
        const std::string_view two = rest.substr(0, 2);
        for (const std::string_view pair : pairs) {
            if (two == pair) {
                add({Token::Kind::symbol, std::string(pair), {}, line});
                i += 2;
                break;
            }
        }
        // The break above leaves only the inner loop; i having moved is the sign that a pair was
        // found.
        if (i != start)
            continue;
        if (std::string_view("(){};,=<>+-*/%!&|^~?:.[]").find(c) != std::string_view::npos) {
            add({Token::Kind::symbol, std::string(1, c), {}, line});
            ++i;
            continue;
        }
        // One character, all of its UTF-8 bytes.
        for (++i; i < code.size() && !StartsCharacter(code[i]);)
            ++i;
        // TRANSLATORS: {0} is the character in quotes, such as '@'.
        invalid(start, i,
                FormatText(Translate("the character {0} has no meaning here."),
                           {Quoted(code.substr(start, i - start))}));
    }
    // Reached by every way out of the loop, so the list is never empty and its last token is
    // always the end.
    tokens.push_back({Token::Kind::end, {}, {}, line, 0, 0.0, code.size()});
    return tokens;
}

} // namespace tarvelo::interpreter
