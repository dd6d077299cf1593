// The tokens of the exercises' language, each tagged with its line. The
// interpreter parses them and the trace maps a student's code with them, so
// that a run and its trace read the same code alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo::interpreter {

struct Token {
    enum class Kind { word, whole, real, text, symbol, invalid, end, comment };
    Kind kind = Kind::end;
    std::string spelling; // as written
    std::string text; // a text's content; an invalid token's complaint; a comment's words
    int line = 0; // 1-based, where the token begins; no token spans lines
    std::int64_t whole = 0;
    double real = 0.0;
    std::size_t offset = 0; // of its first byte in the code: `spelling` is what is there
};

// Whether Tokenize makes a token of each // comment, for those that rewrite
// the code around them; the interpreter and the trace read none.
enum class Comments { skip, keep };

// The tokens of `code`, ending in one of Kind::end. Comments and the lines of
// the preprocessor (#include) make none, but for // comments kept: a comment
// token spells the comment from its // to its line's end (no CR), and its text
// is what follows the // and one blank. What the language cannot read becomes
// an invalid token that says why; a comment never ended ends the tokens.
std::vector<Token> Tokenize(std::string_view code, Comments comments = Comments::skip);

// Code in a message: in single quotes, and cut as every shown text is.
std::string Quoted(std::string_view code);

} // namespace tarvelo::interpreter
