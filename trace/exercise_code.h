// An exercise's source as a loop trace reads it, the built-in one or a
// student's changed text: its lines, the statements of its procedure with
// what each one is (an assignment, an if, the head of a loop...) and what its
// steps say, the loops and the variables.
//
// It reads the interpreter's own tokens (lexer.h), grouped by line, so that it
// reads changed code as the run does: comments, texts and symbols alike. It
// maps the shape the exercises are written in: the procedure's head on one
// line, each statement or block head starting a line of its own (as
// clang-format writes them). It is a map of the code for the trace, not a C++
// parser.
#pragma once

#include "lexer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo {

// A token as the interpreter reads it, with its line.
using CodeToken = interpreter::Token;

// What the steps of a statement say that does not change from run to run,
// worked out once when the code is mapped.
struct StatementReading {
    std::string condition; // of an if, while, do tail or for, as written
    std::string value; // what a declaration or assignment sets, as written
    std::string step; // what a for loop's step assigns, as written
    std::string loop; // a loop's head as written, e.g. "while (n % d != 0)"
    std::vector<std::size_t> shown; // the variables a test shows as they are, by index
    std::vector<bool> negated; // for each test joined by &&
};

struct CodeStatement {
    enum class Kind {
        other, // a call such as dialogue.PrintLine(...), or return
        declaration, // [const] Type name [= ...];
        assignment, // name = ...;
        ifHead, // if (...) {
        elseHead, // } else {
        whileHead, // while (...) {
        forHead, // for (init; test; step) {
        doHead, // do {
        doTail, // } while (...);
        blockEnd, // }
    };

    Kind kind = Kind::other;
    int firstLine = 0; // 1-based lines of the file
    int lastLine = 0;
    std::vector<CodeToken> tokens;
    std::string target; // the variable a declaration or assignment sets
    std::vector<CodeToken> value; // what it is set to
    std::vector<CodeToken> condition; // of an if, while, do tail or for
    std::vector<CodeToken> forInit;
    std::vector<CodeToken> forStep;
    // The statement that closes a block head (the else, the "}" or the do
    // tail); for a do tail, its do head. -1 when there is none.
    int partner = -1;
    StatementReading reading;

    bool Has(std::string_view spelling) const;
    bool HasText(std::string_view text) const;
    bool IsLoopHead() const
    {
        return kind == Kind::whileHead || kind == Kind::forHead || kind == Kind::doHead;
    }
};

class ExerciseCode {
public:
    // `text` is the whole file; `function` the procedure to map in it.
    ExerciseCode(std::string_view fileName, std::string_view text, std::string_view function);

    std::string_view FileName() const { return fileName_; }
    std::string_view Function() const { return function_; }
    const std::vector<std::string> &Lines() const { return lines_; }
    const std::vector<CodeStatement> &Statements() const { return statements_; }
    // The procedure's variables in the order they are declared.
    const std::vector<std::string> &Variables() const { return variables_; }
    // The line of the brace that ends the procedure.
    int LastLine() const { return lastLine_; }

    // The statement that `line` belongs to, or -1.
    int StatementAt(int line) const;
    // The statements from a loop's head to its end (its "}" or its do tail).
    int LoopEnd(int head) const;
    // The variables that a loop's statements name, in declaration order.
    std::vector<std::string> LoopVariables(int head) const;

private:
    StatementReading readingOf(int statement) const;
    std::string loopHead(int head) const;

    std::string fileName_;
    std::string function_;
    std::vector<std::string> lines_;
    std::vector<CodeStatement> statements_;
    std::vector<std::string> variables_;
    int lastLine_ = 0;
};

// Tokens as the code writes them, one blank between two where the code's
// formatting puts one: "n % d != 0", "!IsNumericText(answer)".
std::string AsWritten(const std::vector<CodeToken> &tokens);

} // namespace tarvelo
