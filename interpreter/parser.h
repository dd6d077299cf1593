// The parser: makes the tree of a procedure from its tokens, typing each
// value as it goes, as C++ would, and working out plain numbers (constants)
// before the run. Code that cannot run gets its first error and no tree.
//
// Its statements and expressions are in parser.cpp, its calls (the
// dialogue's and the functions') in calls.cpp, what an operator or a
// conversion makes of its operands' types in typing.cpp.
#pragma once

#include "code_error.h"
#include "lexer.h"
#include "translation.h"
#include "tree.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvelo::interpreter {

// How deep expressions and blocks may nest, so that no text can exhaust
// the stack of the parser or the runner.
constexpr int deepestNesting = 200;

// Parses and checks the procedure `function` in `text` into `tree`: why it
// cannot run, or nothing when it can.
std::optional<CodeError> Parse(std::string_view text, std::string_view function, Tree &tree);

// In messages: "an Integer", "a text in quotes"...
std::string typeName(Type type);
bool isNumber(Type type);
bool isPlain(Type type);
bool isTextual(Type type);
// A token in a message, as written.
std::string shown(const Token &token);

// A variable as a scope knows it by name.
struct Named {
    std::string name;
    Type type;
    int slot;
    bool constant;
    int line;
    int id; // in Tree::variables
};

// The variables a block or a loop's head declares, which end with it.
struct Scope {
    std::vector<Named> names;
    std::vector<int> declared;
};

class Parser {
public:
    Parser(std::vector<Token> tokens, Tree &tree) : tokens_(std::move(tokens)), tree_(tree) {}

    // Throws Failure.
    void procedure(std::string_view function);

    struct Failure {
        CodeError error;
    };

private:
    // Recursion that the text controls is counted, so that no text can
    // exhaust the stack.
    struct Nested {
        Parser &parser;
        explicit Nested(Parser &p) : parser(p)
        {
            if (++parser.nesting_ > deepestNesting)
                parser.tooDeep(parser.peek().line);
        }
        ~Nested() { --parser.nesting_; }
        Nested(const Nested &) = delete;
        Nested &operator=(const Nested &) = delete;
    };

    [[noreturn]] void fail(int line, std::string message) const
    {
        throw Failure{CodeError{line, std::move(message)}};
    }
    [[noreturn]] void tooDeep(int line) const
    {
        fail(line, std::string(Translate("this is nested too deeply; write it in smaller steps.")));
    }

    const Token &peek(std::size_t ahead = 0) const
    {
        return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
    }
    const Token &take()
    {
        const Token &token = peek();
        if (token.kind == Token::Kind::invalid)
            fail(token.line, token.text);
        if (at_ + 1 < tokens_.size())
            ++at_;
        return token;
    }
    bool is(std::string_view spelling, std::size_t ahead = 0) const
    {
        const Token &t = peek(ahead);
        return (t.kind == Token::Kind::symbol || t.kind == Token::Kind::word)
            && t.spelling == spelling;
    }
    bool accept(std::string_view spelling)
    {
        if (!is(spelling))
            return false;
        take();
        return true;
    }
    // The line a missing token belongs on: the previous token's when the
    // next one is on a later line, as a missing ';' ends its own line.
    int missingLine() const
    {
        const Token &next = peek();
        if (at_ > 0 && (next.kind == Token::Kind::end || tokens_[at_ - 1].line < next.line))
            return tokens_[at_ - 1].line;
        return next.line;
    }
    // `what` is said in the current language: "a value", "a ';'".
    [[noreturn]] void missing(std::string_view what)
    {
        const Token &next = peek();
        if (next.kind == Token::Kind::invalid)
            fail(next.line, next.text);
        if (next.kind == Token::Kind::end)
            // TRANSLATORS: {0} is what is missing, such as "a ';'" or "a value".
            fail(missingLine(),
                 FormatText(Translate("{0} is missing at the end of the code."), {what}));
        // TRANSLATORS: {0} is what is missing, such as "a ';'"; {1} the code
        // that came instead, such as 'return'.
        fail(missingLine(),
             FormatText(Translate("{0} is missing before {1}."), {what, shown(next)}));
    }
    void expect(std::string_view spelling)
    {
        if (!accept(spelling))
            // TRANSLATORS: {0} is a symbol of C++, such as ; or ).
            missing(FormatText(Translate("a '{0}'"), {spelling}));
    }
    std::string name()
    {
        const Token &t = peek();
        if (t.kind != Token::Kind::word)
            missing(Translate("a name"));
        return take().spelling;
    }

    int add(Node node)
    {
        // An operator or a conversion is written from its first operand to
        // its last, unless it is spanned afterwards.
        if (node.from == node.to && node.left >= 0) {
            node.from = tree_.nodes[std::size_t(node.left)].from;
            node.to = tree_.nodes[std::size_t(node.right >= 0 ? node.right : node.left)].to;
        }
        if (node.left >= 0)
            node.depth = std::max(node.depth, tree_.nodes[std::size_t(node.left)].depth + 1);
        if (node.right >= 0)
            node.depth = std::max(node.depth, tree_.nodes[std::size_t(node.right)].depth + 1);
        if (node.depth > deepestNesting)
            tooDeep(node.line);
        tree_.nodes.push_back(std::move(node));
        return int(tree_.nodes.size()) - 1;
    }
    int add(Statement statement)
    {
        tree_.statements.push_back(std::move(statement));
        return int(tree_.statements.size()) - 1;
    }
    Node &node(int index) { return tree_.nodes[std::size_t(index)]; }
    Type typeOf(int index) const { return tree_.nodes[std::size_t(index)].type; }

    // Statements.
    int block();
    int statement();
    int declaration(bool constant, Type type, int line);
    int assignment();
    int update(); // k++, ++k, k += v...
    // Why a word students bring from other C++ is not part of this one, and
    // what to write instead; nothing for a word of the language.
    std::optional<std::string> refusedWord(const Token &word) const;
    void refuseWord(const Token &word) const
    {
        if (word.kind == Token::Kind::word)
            if (const auto why = refusedWord(word))
                fail(word.line, *why);
    }
    int simple(); // a declaration, an assignment or a call: a for loop's parts
    // `notTruth` says, with {0} for its type, that a condition is not true or false.
    int condition(std::string_view notTruth);
    std::optional<Type> typeAhead(std::size_t &length) const;
    const Named *find(std::string_view name) const;
    // Ends the innermost scope: the variables it declared.
    std::vector<int> closeScope();
    // The tokens from `from` up to the next one, for a node just made.
    int spanned(int index, std::size_t from);

    // Expressions.
    int expression();
    int binary(int level);
    int unary();
    int primary();
    int call(const Token &function);
    int dialogueCall(const Token &operation);
    int arguments(const Token &function, std::size_t count);
    int operation(Op op, int left, int right, const Token &symbol);
    int converted(int value, Type to, int line, const std::string &into);
    // Plain numbers (constants) worked out before the run.
    int folded(Op op, int left, int right, const Token &symbol);

    std::vector<Token> tokens_;
    std::size_t at_ = 0;
    Tree &tree_;
    std::vector<Scope> scopes_;
    std::string dialogue_;
    std::string procedure_;
    int nesting_ = 0;
};

} // namespace tarvelo::interpreter
