// The tree the parser makes of a procedure and the runner runs: its values
// (nodes) and statements, each kept in one vector and named by its index.
#pragma once

#include "lexer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvelo::interpreter {

// plainWhole and plainReal are C++'s own numbers, literals mostly: each
// becomes one of the number types where it is used, as C++ converts it.
enum class Type : std::uint8_t {
    none,
    integer,
    long_,
    real,
    text,
    quoted,
    truth,
    plainWhole,
    plainReal
};

enum class Op : std::uint8_t {
    constant,
    make, // a number type from a plain number, as at the literal's line
    variable,
    widen, // Integer or Long to Double
    toText, // a text in quotes to a std::string
    add,
    subtract,
    multiply,
    divide,
    remainder,
    equal,
    notEqual,
    less,
    lessOrEqual,
    greater,
    greaterOrEqual,
    join,
    both,
    either,
    negate,
    clearResults,
    printLine,
    askText,
    showMessage,
    endProgram,
    isNumeric,
    textToInteger,
    textToLong,
    textToDouble,
    numberText,
    tenToThe,
};

struct Node {
    Node(Op o, Type t, Type of, int at) : op(o), type(t), operandType(of), line(at) {}

    Op op = Op::constant;
    Type type = Type::none;
    Type operandType = Type::none; // of a comparison, of NumberText's argument
    int line = 0;
    int depth = 1;
    // The nodes it works on: a binary operator's two; a unary operator's, a
    // conversion's or a call's one, on the left.
    int left = -1;
    int right = -1;
    int slot = -1; // a variable's, among those of its type
    int variable = -1; // a variable's, in Tree::variables
    // The tokens it is written with, [from, to) in Tree::tokens, parentheses
    // around it included.
    int from = 0;
    int to = 0;
    std::int64_t whole = 0;
    double real = 0.0;
    bool truth = false;
    std::string text;
};

enum class Kind : std::uint8_t {
    block,
    declare,
    assign,
    update, // k++, k--, k += v and the like, run with the number types' own operators
    call,
    ifElse,
    whileLoop,
    doLoop,
    forLoop,
    returns
};

struct Statement {
    Statement(Kind k, int at) : kind(k), line(at) {}

    Kind kind = Kind::block;
    int line = 0;
    int expression = -1; // a condition, a value, a call
    Type type = Type::none;
    int slot = -1;
    int variable = -1; // what a declaration, an assignment or an update sets
    Op op = Op::constant; // an update's: add, subtract, multiply, divide, remainder
    std::vector<int> body; // a block's statements; the one of an if or a loop
    int elseBranch = -1; // an if's
    int init = -1; // a for loop's first statement
    int step = -1; // a for loop's statement after each pass
    int loop = -1; // which loop, counted from 0
    // A do loop's while, a block's closing brace: where the statement ends.
    int endLine = 0;
    // The tokens of an if's, a loop's or a do loop's head, [from, to).
    int from = 0;
    int to = 0;
    std::vector<int> declared; // a block's variables, which end with it
};

// A variable as declared: each declaration is one, so that two loops may
// each have an `i` of their own.
struct Variable {
    std::string name;
    Type type = Type::none;
    int slot = -1;
    int line = 0;
    int declaration = -1; // its statement
    int scope = -1; // the statement it lives in: a block, or a for loop
};

struct Tree {
    std::string file;
    std::vector<Token> tokens; // the procedure's and the rest, without comments
    std::vector<Node> nodes;
    std::vector<Statement> statements;
    std::vector<Variable> variables; // in the order they are declared
    int body = -1;
    int loops = 0;
    int slotCounts[9] = {}; // how many variables of each type
};

} // namespace tarvelo::interpreter
