// The tokens of the exercises' language: what each piece of text becomes and
// the line it is tagged with, which both the parser and the trace's map of
// the code go by.
#include "lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvelo::interpreter;
using Kind = Token::Kind;

namespace {

// Each token as "kind spelling @line", an invalid one with its complaint.
std::vector<std::string> tokens(std::string_view code)
{
    static const char *const kinds[]
        = {"word", "whole", "real", "text", "symbol", "invalid", "end", "comment"};
    std::vector<std::string> out;
    for (const Token &t : Tokenize(code)) {
        std::string shown
            = std::string(kinds[int(t.kind)]) + " " + t.spelling + " @" + std::to_string(t.line);
        if (t.kind == Kind::invalid)
            shown += ": " + t.text;
        out.push_back(shown);
    }
    return out;
}

using Tokens = std::vector<std::string>;

// A comment or a text never carries a token to another line: the lines
// within a /* */ comment count, a #include line makes no token, and a text
// ends at its line's end.
TEST(Lexer, TagsEachTokenWithItsLine)
{
    EXPECT_EQ(tokens("#include \"x.h\"\n"
                     "a /* one\n"
                     "two { three\n"
                     "*/ b // c {\n"
                     "  \"d /* e\" f\n"
                     "\"open\n"
                     "g"),
              (Tokens{"word a @2", "word b @4", "text \"d /* e\" @5", "word f @5",
                      "invalid \"open @6: a text in quotes has no '\"' at its end.", "word g @7",
                      "end  @7"}));
    // An unended comment is the last token: nothing after it is code.
    EXPECT_EQ(
        tokens("a\n/* b\nc"),
        (Tokens{"word a @1", "invalid /* @2: a comment begun with '/*' is never ended with '*/'.",
                "end  @2"}));
}

// Kept, each // comment is a token from its // to its line's end, its text
// the words after one blank; every token's offset is where its spelling
// stands in the code. A /* */ comment and a #include line still make none.
TEST(Lexer, KeepsLineCommentsWhereAsked)
{
    const std::string code = "#include \"x.h\" // not code\n"
                             "  // Two  words\r\n"
                             "//\n"
                             "a = \"b // c\"; //tight\n"
                             "/* d */ e";
    std::vector<std::string> seen;
    for (const Token &t : Tokenize(code, Comments::keep)) {
        seen.push_back(std::to_string(int(t.kind)) + " [" + t.spelling + "] [" + t.text + "] @"
                       + std::to_string(t.line));
        if (t.kind != Kind::end) {
            EXPECT_EQ(code.substr(t.offset, t.spelling.size()), t.spelling);
        }
    }
    const auto kind = [](Kind k) {
        return std::to_string(int(k)) + " ";
    };
    EXPECT_EQ(seen,
              (std::vector<std::string>{
                  kind(Kind::comment) + "[// Two  words] [Two  words] @2",
                  kind(Kind::comment) + "[//] [] @3",
                  kind(Kind::word) + "[a] [] @4",
                  kind(Kind::symbol) + "[=] [] @4",
                  kind(Kind::text) + "[\"b // c\"] [b // c] @4",
                  kind(Kind::symbol) + "[;] [] @4",
                  kind(Kind::comment) + "[//tight] [tight] @4",
                  kind(Kind::word) + "[e] [] @5",
                  kind(Kind::end) + "[] [] @5",
              }));
    EXPECT_EQ(Tokenize(code).size(), 6u); // the same code read for running: no comments
    EXPECT_EQ(Tokenize(code, Comments::keep).back().offset, code.size());
}

// Every pair of symbols the language knows is one token; a lone symbol is one
// too, and what follows a pair starts afresh.
TEST(Lexer, ReadsEachPairOfSymbolsAsOneToken)
{
    const char *const pairs[] = {"==", "!=", "<=", ">=", "&&", "||", "::", "->", "++", "--",
                                 "+=", "-=", "*=", "/=", "%=", "<<", ">>", "&=", "|=", "^="};
    for (const char *pair : pairs)
        EXPECT_EQ(
            tokens(std::string("a") + pair + "b"),
            (Tokens{"word a @1", std::string("symbol ") + pair + " @1", "word b @1", "end  @1"}))
            << pair;
    EXPECT_EQ(tokens("x<=-1;"),
              (Tokens{"word x @1", "symbol <= @1", "symbol - @1", "whole 1 @1", "symbol ; @1",
                      "end  @1"}));
    EXPECT_EQ(tokens("===!"), (Tokens{"symbol == @1", "symbol = @1", "symbol ! @1", "end  @1"}));
}

// A text's content is what the program shows: escapes read, cut at a NUL as
// a C string is; its spelling stays as written.
TEST(Lexer, ReadsATextsContent)
{
    const auto texts = Tokenize(R"("a\"b\\c\td" "x\0y" "")");
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].spelling, R"("a\"b\\c\td")");
    EXPECT_EQ(texts[0].text, "a\"b\\c\td");
    EXPECT_EQ(texts[1].text, "x");
    EXPECT_EQ(texts[2].text, "");
    EXPECT_EQ(tokens(R"("a\qb")"),
              (Tokens{"invalid \"a\\qb\" @1: '\\q' is not a character this language knows; use "
                      "\\r, \\n, \\t, \\\\ or \\\".",
                      "end  @1"}));
}

TEST(Lexer, ReadsNumbers)
{
    const auto numbers = Tokenize("7 2.5 1e3 .5 32767");
    ASSERT_EQ(numbers.size(), 6u);
    EXPECT_EQ(numbers[0].kind, Kind::whole);
    EXPECT_EQ(numbers[0].whole, 7);
    EXPECT_EQ(numbers[1].kind, Kind::real);
    EXPECT_EQ(numbers[1].real, 2.5);
    EXPECT_EQ(numbers[2].kind, Kind::real);
    EXPECT_EQ(numbers[2].real, 1000.0);
    EXPECT_EQ(numbers[3].real, 0.5);
    EXPECT_EQ(numbers[4].whole, 32767);
    EXPECT_EQ(tokens("012 3x"),
              (Tokens{"invalid 012 @1: '012' starts with 0, which C++ reads as an octal number; "
                      "write it without the 0.",
                      "invalid 3x @1: '3x' is not a number.", "end  @1"}));
}

} // namespace
