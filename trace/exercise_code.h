// An exercise's source as a loop trace reads it, the built-in one or a
// student's text: its lines, and what the interpreter's parser made of it
// (the tree that runs), with what the trace needs of that worked out once:
// the variables, the loops with their heads and columns, and for each
// statement the values its step shows.
//
// There is one reader of the code, the parser: the trace knows the code
// exactly as the run does.
#pragma once

#include "interpreter.h"
#include "lexer.h"
#include "tree.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo {

// A token as the interpreter reads it, with its line.
using CodeToken = interpreter::Token;

// A loop of the procedure, in the order of its head in the code.
struct CodeLoop {
    int statement = -1; // in the tree
    int line = 0; // of its head
    std::string head; // as written, e.g. "while (n % d != 0)" or "do ... while (x != 0)"
    std::string condition; // as written, e.g. "n % d != 0"
    // The variables its condition, head or body read or write (by their
    // index in Variables()), in the order they are declared; not those
    // declared inside its body, which are gone whenever it tests.
    std::vector<int> columns;
    int outer = -1; // the loop it is inside, or -1
};

class ExerciseCode {
public:
    // `text` is the whole file; `function` the procedure to read in it.
    ExerciseCode(std::string_view fileName, std::string_view text, std::string_view function);

    std::string_view FileName() const { return fileName_; }
    std::string_view Function() const { return function_; }
    const std::vector<std::string> &Lines() const { return lines_; }
    // The line of the brace that ends the procedure.
    int LastLine() const { return lastLine_; }

    // Why it cannot run; nothing when it can.
    const std::optional<CodeError> &Error() const { return procedure_.Error(); }
    const InterpretedProcedure &Procedure() const { return procedure_; }
    // Null when it has an Error().
    const interpreter::Tree *Tree() const { return procedure_.Tree(); }

    // Every variable's name, by its index in the tree, in the order they
    // are declared.
    const std::vector<std::string> &Variables() const { return variables_; }
    const std::vector<CodeLoop> &Loops() const { return loops_; }
    // The loop whose head `statement` is, by its index in Loops(); -1.
    int LoopAt(int statement) const;
    // Whether the loop `inner` is `outer` or inside it.
    bool Encloses(int outer, int inner) const;

    // A node as the code writes it: "n % d != 0".
    std::string Written(int node) const;
    // The nodes whose values a statement's step shows, in the order it
    // shows them (worked out once, when the code is read).
    std::span<const int> Shown(int statement) const;

private:
    std::string fileName_;
    std::string function_;
    std::vector<std::string> lines_;
    int lastLine_ = 0;
    InterpretedProcedure procedure_;
    std::vector<std::string> variables_;
    std::vector<CodeLoop> loops_;
    std::vector<int> loopAt_; // by statement
    std::vector<std::vector<int>> shown_; // by statement
};

// Tokens as the code writes them, one blank between two where the code's
// formatting puts one: "n % d != 0", "!IsNumericText(answer)".
std::string AsWritten(std::span<const CodeToken> tokens);

} // namespace tarvelo
