/*
 * Reads a procedure in a small language that looks like C++ and runs it against a Dialogue. The
 * constructor passes the text through tokenize() and Parser, which checks names and types while it
 * builds a tree of nodes and statements that refer to each other by index. The first fault is
 * thrown as a Failure and kept as the error instead of a tree. Run() then gives the finished tree
 * to a new Runner, which walks it recursively and relies on the parser's checks: variables are
 * already slots, and types already agree. Limits on nesting, loop passes and text length bound
 * what a text can cost.
 */
#include "interpreter.h"

#include "code_characters.h"

#include "number_text.h"
#include "plain_text.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>
#include <vector>

namespace tarvelo {

// Runner::stop() uses this form too, so a fault met while reading and one met while running name
// their line in the same way.
std::string CodeError::Text() const
{
    return "Line " + std::to_string(line) + ": " + message;
}

// Commas go in from the right, so the positions still to come on the left do not move. For
// "-1234567" at is 8 and a comma goes in at 5, then at is 5 and one goes in at 2, giving
// "-1,234,567"; at 2 the loop ends. The sign counts as no digit, which keeps "-123" from becoming
// "-,123".
std::string GroupedDigits(std::int64_t value)
{
    std::string digits = std::to_string(value);
    const std::size_t first = digits.front() == '-' ? 1 : 0;
    for (std::size_t at = digits.size(); at > first + 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

namespace {

// ---- Tokens ---------------------------------------------------------------------

struct Token {
    // An invalid token is kept in the list instead of being thrown at once. Parser::take() raises
    // its complaint on reaching it, so a fault before the procedure or after its closing brace
    // does not stop a procedure that reads well.
    enum class Kind { word, whole, real, text, symbol, invalid, end };
    Kind kind = Kind::end;
    std::string spelling; // as written
    std::string text; // a text's content; an invalid token's complaint
    int line = 0;
    std::int64_t whole = 0;
    double real = 0.0;
};

// Code in a message: in single quotes, and cut as every shown text is.
std::string quoted(std::string_view code)
{
    // Built in place: "'" + a temporary string trips GCC 12's -Wrestrict.
    std::string text = "'";
    text += ShownText(code, 40);
    text += '\'';
    return text;
}

// A token in a message, as written.
std::string shown(const Token &token)
{
    // The end token has an empty spelling, so a message needs words for it.
    if (token.kind == Token::Kind::end)
        return "the end of the code";
    // A text's spelling still holds its own double quotes, so it goes without the single ones.
    if (token.kind == Token::Kind::text)
        return ShownText(token.spelling, 40);
    return quoted(token.spelling);
}

// One pass over the code, in which each branch moves i on and drops blanks and comments. The list
// ends with an end token whatever the code holds, even none; Parser::peek() depends on that last
// token.
std::vector<Token> tokenize(std::string_view code)
{
    std::vector<Token> tokens;
    int line = 1;
    // Stays true over blanks, so an indented '#' still begins a directive. After anything else on
    // the line a '#' matches no symbol and becomes an invalid token.
    bool lineStart = true;
    std::size_t i = 0;
    const auto invalid = [&](std::size_t from, std::size_t to, std::string complaint) {
        tokens.push_back({Token::Kind::invalid, std::string(code.substr(from, to - from)),
                          std::move(complaint), line});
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
            // The newline itself is left for the next turn, which counts it; the '//' branch below
            // does the same.
            while (i < code.size() && code[i] != '\n')
                ++i;
            continue;
        }
        lineStart = false;
        const std::string_view rest = code.substr(i);
        if (rest.starts_with("//")) {
            while (i < code.size() && code[i] != '\n')
                ++i;
            continue;
        }
        if (rest.starts_with("/*")) {
            const std::size_t end = code.find("*/", i + 2);
            if (end == std::string_view::npos) {
                // line has not moved yet, so the complaint names the line where the comment
                // begins. Nothing after it can be read as code, which is why the loop ends here
                // and just the end token follows.
                invalid(i, i + 2, "a comment begun with '/*' is never ended with '*/'.");
                break;
            }
            // The newlines inside a comment are skipped over with it and must be counted here, or
            // the later tokens would carry too small a line.
            for (std::size_t j = i; j < end; ++j)
                line += code[j] == '\n';
            i = end + 2;
            continue;
        }
        const std::size_t start = i;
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
                // A backslash that is the code's last character has nothing to escape and is taken
                // as it stands; the text then counts as unclosed.
                if (code[i] != '\\' || i + 1 >= code.size()) {
                    text += code[i];
                    continue;
                }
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
                    // The first unknown escape is remembered and the reading goes on to the
                    // closing quote, so that the whole text becomes one invalid token and its rest
                    // is not read as code.
                    if (complaint.empty())
                        complaint = quoted("\\" + std::string(1, escaped))
                            + " is not a character this language knows; use \\r, \\n, \\t, "
                              "\\\\ or \\\".";
                }
            }
            // The missing quote comes before the escape: a text with both faults is reported as
            // unclosed.
            if (!closed) {
                invalid(start, i, "a text in quotes has no '\"' at its end.");
                continue;
            }
            if (!complaint.empty()) {
                invalid(start, i, complaint);
                continue;
            }
            // Used as a C string, it ends at its first NUL.
            text.resize(std::min(text.size(), text.find('\0')));
            tokens.push_back(
                {Token::Kind::text, std::string(code.substr(start, i - start)), text, line});
            continue;
        }
        // Everything up to the closing quote or the line's end goes into one token, so 'abc' gives
        // one complaint and not a stray word between two quotes.
        if (c == '\'') {
            for (++i; i < code.size() && code[i] != '\n' && code[i] != '\''; ++i) {}
            if (i < code.size() && code[i] == '\'')
                ++i;
            invalid(start, i, "texts are written in double quotes, \"like this\".");
            continue;
        }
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
                // j looks ahead without moving i: an 'e' counts as an exponent if a digit follows
                // it, with or without a sign between. Otherwise i stays in front of the 'e', and
                // the number ends there.
                std::size_t j = i + 1;
                if (j < code.size() && (code[j] == '+' || code[j] == '-'))
                    ++j;
                if (j < code.size() && IsDigit(code[j])) {
                    real = true;
                    for (i = j; i < code.size() && IsDigit(code[i]);)
                        ++i;
                }
            }
            // Whatever hangs on to the number is taken with it. In 1.2.3 the number ends after
            // 1.2, the sweep goes on over .3, and the whole 1.2.3 is refused, where it would
            // otherwise be read as the two numbers 1.2 and .3.
            const std::size_t numberEnd = i;
            while (i < code.size() && (IsWordPart(code[i]) || code[i] == '.'))
                ++i;
            const std::string spelling(code.substr(start, i - start));
            if (i != numberEnd) {
                invalid(start, i, quoted(spelling) + " is not a number.");
                continue;
            }
            // A single 0 and a decimal such as 0.5 pass; 010 does not, since C++ would read it as
            // 8.
            if (!real && spelling.size() > 1 && spelling.front() == '0') {
                invalid(start, i,
                        quoted(spelling)
                            + " starts with 0, which C++ reads as an octal number; "
                              "write it without the 0.");
                continue;
            }
            Token token{real ? Token::Kind::real : Token::Kind::whole, spelling, {}, line};
            // from_chars takes no notice of the locale and reports a value out of range.
            // 9223372036854775807 is the largest whole number that passes. A minus sign is a token
            // of its own, applied later by Parser::unary(), so the smallest std::int64_t cannot be
            // written as one literal.
            const char *const first = code.data() + start;
            const char *const last = code.data() + i;
            const auto [end, error] = real ? std::from_chars(first, last, token.real)
                                           : std::from_chars(first, last, token.whole);
            if (error != std::errc() || end != last || (real && !std::isfinite(token.real))) {
                invalid(start, i, "the number " + ShownText(spelling, 40) + " is too large.");
                continue;
            }
            tokens.push_back(std::move(token));
            continue;
        }
        if (IsWordStart(c)) {
            while (i < code.size() && IsWordPart(code[i]))
                ++i;
            tokens.push_back(
                {Token::Kind::word, std::string(code.substr(start, i - start)), {}, line});
            continue;
        }
        // Pairs are tried before single characters, or "<=" would come out as "<" and "=". Several
        // of them mean nothing to the parser, but as one token a message can quote them whole, as
        // Parser::simple() does with '+='.
        static constexpr std::string_view pairs[]
            = {"==", "!=", "<=", ">=", "&&", "||", "::", "->", "++", "--",
               "+=", "-=", "*=", "/=", "%=", "<<", ">>", "&=", "|=", "^="};
        const std::string_view two = rest.substr(0, 2);
        for (const std::string_view pair : pairs) {
            if (two == pair) {
                tokens.push_back({Token::Kind::symbol, std::string(pair), {}, line});
                i += 2;
                break;
            }
        }
        if (i != start)
            continue;
        if (std::string_view("(){};,=<>+-*/%!&|^~?:.[]").find(c) != std::string_view::npos) {
            tokens.push_back({Token::Kind::symbol, std::string(1, c), {}, line});
            ++i;
            continue;
        }
        // One character, all of its UTF-8 bytes.
        for (++i; i < code.size() && !StartsCharacter(code[i]);)
            ++i;
        invalid(start, i,
                "the character " + quoted(code.substr(start, i - start)) + " has no meaning here.");
    }
    // Its line is the last one reached, and missing() prefers the previous token's line to it.
    tokens.push_back({Token::Kind::end, {}, {}, line});
    return tokens;
}

} // namespace

// ---- The tree -----------------------------------------------------------------------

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

// The order matters from equal to greaterOrEqual: the parser tests for a comparison with op >=
// equal and op <= greaterOrEqual, so those six must stay together with nothing else between them.
enum class Op : std::uint8_t {
    constant,
    make, // a number type from a plain number, as at the literal's line
    variable,
    widen, // Integer or Long to Double
    toText, // a text in quotes to a std::string
    add,
    subtract,
    multiply,
    divide, // plain numbers only, worked out before the run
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

// One step of an expression. Which fields count depends on op: a constant uses whole, real, truth
// or text according to its type, a variable uses slot, and an operator uses a and, if it has two
// sides, b.
struct Node {
    Node(Op o, Type t, Type of, int at) : op(o), type(t), operand(of), line(at) {}

    Op op = Op::constant;
    Type type = Type::none;
    Type operand = Type::none; // of a comparison, of NumberText's argument
    int line = 0;
    // A node without children has depth 1, and Parser::add() makes a parent one deeper than its
    // deeper child.
    int depth = 1;
    // Children are indexes into Tree::nodes, with -1 for none. Pointers would not do, because the
    // vector moves its nodes when it grows.
    int a = -1;
    int b = -1;
    // A variable's place among those of its own type, so slot 0 of an Integer and slot 0 of a Long
    // are different variables.
    int slot = -1;
    std::int64_t whole = 0;
    double real = 0.0;
    bool truth = false;
    std::string text;
};

enum class Kind : std::uint8_t {
    block,
    declare,
    assign,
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
    // It is -1 for a declaration without a first value and for a for loop without a condition.
    int expression = -1; // a condition, a value, a call
    Type type = Type::none;
    int slot = -1;
    // A block holds any number of statements here; a loop, or an if for its true branch, holds
    // exactly one, which the Runner takes with front().
    std::vector<int> body;
    int other = -1; // an if's else, a for loop's step
    int init = -1; // a for loop's first statement
    int loop = -1; // which loop, counted from 0
};

// The parser fills this and the Runner just reads it. Children are added before their parent, so
// an index refers to an earlier entry. Plain numbers that were worked out into one leave their old
// nodes behind, and nothing refers to them.
struct InterpretedProcedure::Tree {
    std::string file;
    std::vector<Node> nodes;
    std::vector<Statement> statements;
    int body = -1;
    int loops = 0;
    // Indexed by int(Type), whose nine values run from 0 to 8, so a new Type needs a longer array.
    // The counts give the Runner the sizes of its variable vectors.
    int slots[9] = {}; // how many variables of each type
};

namespace {

std::string typeName(Type type)
{
    switch (type) {
    case Type::integer:
        return "an Integer";
    case Type::long_:
        return "a Long";
    case Type::real:
        return "a Double";
    case Type::text:
        return "a text";
    case Type::quoted:
        return "a text in quotes";
    case Type::truth:
        return "a true-or-false value";
    case Type::plainWhole:
        return "a plain whole number";
    case Type::plainReal:
        return "a decimal number";
    case Type::none:
        return "nothing";
    }
    return "";
}

// Covers the plain kinds as well, so a caller that has to tell 5 from an Integer asks isPlain()
// too.
bool isNumber(Type type)
{
    return type == Type::integer || type == Type::long_ || type == Type::real
        || type == Type::plainWhole || type == Type::plainReal;
}

bool isPlain(Type type)
{
    return type == Type::plainWhole || type == Type::plainReal;
}

bool isTextual(Type type)
{
    return type == Type::text || type == Type::quoted;
}

// Thrown by Parser::fail() and caught in the InterpretedProcedure constructor, which makes it the
// procedure's error.
struct Failure {
    CodeError error;
};

struct Variable {
    std::string name;
    Type type;
    int slot;
    bool constant;
    int line;
};

// A recursive descent over the tokens with one position, at_. Each method begins at the first
// token of its construct, leaves at_ behind the last one and gives back the index of what it added
// to the tree. Types are checked on the way up, as soon as both operands are known, and the first
// fault ends the reading.
class Parser {
public:
    Parser(std::vector<Token> tokens, InterpretedProcedure::Tree &tree)
        : tokens_(std::move(tokens)), tree_(tree)
    {
    }

    void procedure(std::string_view function);

private:
    // Recursion that the text controls is counted, so that no text can
    // exhaust the stack.
    struct Nested {
        Parser &parser;
        // When tooDeep() throws from this constructor the destructor does not run and nesting_
        // stays raised. That does not matter, because the Failure ends this parser's work.
        explicit Nested(Parser &p) : parser(p)
        {
            if (++parser.nesting_ > InterpretedProcedure::deepestNesting)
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
        fail(line, "this is nested too deeply; write it in smaller steps.");
    }

    // Looking past the end gives the end token again, so callers may look ahead without a check.
    // The token list does not change while parsing, so a reference from here stays valid after
    // take().
    const Token &peek(std::size_t ahead = 0) const
    {
        return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
    }
    // Taking an invalid token raises its complaint, so every path that consumes tokens reports it.
    // At the end token the position stays, and the same token comes back however often it is
    // taken.
    const Token &take()
    {
        const Token &token = peek();
        if (token.kind == Token::Kind::invalid)
            fail(token.line, token.text);
        if (at_ + 1 < tokens_.size())
            ++at_;
        return token;
    }
    // Kinds other than symbol and word never match, so an invalid token cannot pass for the code
    // it was cut from.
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
    [[noreturn]] void missing(std::string_view what)
    {
        const Token &next = peek();
        // What seems to be missing may be there but unreadable, so the invalid token's own
        // complaint goes first.
        if (next.kind == Token::Kind::invalid)
            fail(next.line, next.text);
        if (next.kind == Token::Kind::end)
            fail(missingLine(), std::string(what) + " is missing at the end of the code.");
        fail(missingLine(), std::string(what) + " is missing before " + shown(next) + ".");
    }
    void expect(std::string_view spelling)
    {
        if (!accept(spelling))
            missing("a '" + std::string(spelling) + "'");
    }
    std::string name()
    {
        const Token &t = peek();
        if (t.kind != Token::Kind::word)
            missing("a name");
        return take().spelling;
    }

    // nesting_ alone does not bound the tree: x + x + x + ... is read by the loop in binary()
    // without deeper calls, yet each '+' puts the tree so far on its left. The Runner walks it
    // recursively, so the depth is limited here too.
    int add(Node node)
    {
        if (node.a >= 0)
            node.depth = std::max(node.depth, tree_.nodes[std::size_t(node.a)].depth + 1);
        if (node.b >= 0)
            node.depth = std::max(node.depth, tree_.nodes[std::size_t(node.b)].depth + 1);
        if (node.depth > InterpretedProcedure::deepestNesting)
            tooDeep(node.line);
        tree_.nodes.push_back(std::move(node));
        return int(tree_.nodes.size()) - 1;
    }
    int add(Statement statement)
    {
        tree_.statements.push_back(std::move(statement));
        return int(tree_.statements.size()) - 1;
    }
    // The reference lasts until the next add(), which may move the nodes. Callers copy what they
    // need out of it before they add one.
    Node &node(int index) { return tree_.nodes[std::size_t(index)]; }
    Type typeOf(int index) const { return tree_.nodes[std::size_t(index)].type; }

    // Statements.
    int block();
    int statement();
    int declaration(bool constant, Type type, int line);
    int assignment();
    int simple(); // a declaration, an assignment or a call: a for loop's parts
    int condition(std::string_view what);
    std::optional<Type> typeAhead(std::size_t &length) const;
    const Variable *find(std::string_view name) const;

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
    int plain(Op op, int left, int right, const Token &symbol);

    std::vector<Token> tokens_;
    std::size_t at_ = 0;
    InterpretedProcedure::Tree &tree_;
    // One list of variables for each open scope, the innermost at the back. Whoever opens a scope
    // must close it after the same construct.
    std::vector<std::vector<Variable>> scopes_;
    std::string dialogue_;
    int nesting_ = 0;
};

// Walks token by token to the first "void", name, "(" in a row, so that name in a comment or a
// quoted text does not count. What comes before is passed over unread, and what follows the body's
// closing brace is not looked at.
void Parser::procedure(std::string_view function)
{
    // The head: void Function(Dialogue &dialogue)
    for (at_ = 0; at_ + 2 < tokens_.size(); ++at_) {
        if (is("void") && peek(1).kind == Token::Kind::word && peek(1).spelling == function
            && is("(", 2))
            break;
    }
    if (at_ + 2 >= tokens_.size()) {
        // An unreadable token may be the reason why the head was not found: a comment that is
        // never ended swallows everything after it. The first such complaint is therefore given in
        // place of "there is no procedure".
        for (const Token &t : tokens_)
            if (t.kind == Token::Kind::invalid)
                fail(t.line, t.text);
        fail(1,
             "there is no procedure " + std::string(function) + "; it begins with void "
                 + std::string(function) + "(Dialogue &dialogue).");
    }
    take();
    take();
    take();
    if (!is("Dialogue"))
        missing("'Dialogue'");
    take();
    expect("&");
    dialogue_ = name();
    expect(")");
    if (!is("{"))
        missing("a '{'");
    scopes_.emplace_back();
    tree_.body = block();
}

// Goes from the innermost scope outwards, so an inner variable hides an outer one of the same
// name. The pointer leads into a scope's list and is good until a variable is added to it or that
// scope closes.
const Variable *Parser::find(std::string_view name) const
{
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope)
        for (const Variable &v : *scope)
            if (v.name == name)
                return &v;
    return nullptr;
}

int Parser::block()
{
    const Nested nested(*this);
    const int line = take().line; // {
    Statement s{Kind::block, line};
    scopes_.emplace_back();
    while (!is("}")) {
        // Without this check a block that is never closed would go on asking for statements at the
        // end token.
        if (peek().kind == Token::Kind::end)
            missing("a '}'");
        s.body.push_back(statement());
    }
    take();
    scopes_.pop_back();
    return add(std::move(s));
}

// Takes no token; length tells the caller how many to take once a type is found. For const
// std::string that is 4: const, std, :: and string. The value left in length has no use when
// nothing is returned.
std::optional<Type> Parser::typeAhead(std::size_t &length) const
{
    const std::size_t from = is("const") ? 1 : 0;
    const Token &t = peek(from);
    length = from + 1;
    if (t.kind != Token::Kind::word)
        return std::nullopt;
    if (t.spelling == "Integer")
        return Type::integer;
    if (t.spelling == "Long")
        return Type::long_;
    if (t.spelling == "Double")
        return Type::real;
    if (t.spelling == "bool")
        return Type::truth;
    if (t.spelling == "std" && is("::", from + 1) && is("string", from + 2)) {
        length = from + 3;
        return Type::text;
    }
    return std::nullopt;
}

int Parser::statement()
{
    const Nested nested(*this);
    const Token &first = peek();
    const int line = first.line;
    // take() throws here, so the tests below do not see an unreadable token.
    if (first.kind == Token::Kind::invalid)
        take();
    if (is("{"))
        return block();
    if (is(";")) {
        take();
        // A ';' alone becomes a block with nothing in it, which the Runner passes straight
        // through.
        return add(Statement{Kind::block, line});
    }
    if (accept("if")) {
        Statement s{Kind::ifElse, line};
        s.expression = condition("an if");
        // A branch gets a scope even without braces, so a variable declared as its one statement
        // is gone after it, as in C++. The loops below do the same for their bodies.
        scopes_.emplace_back();
        s.body.push_back(statement());
        scopes_.pop_back();
        if (accept("else")) {
            scopes_.emplace_back();
            s.other = statement();
            scopes_.pop_back();
        }
        return add(std::move(s));
    }
    if (accept("while")) {
        Statement s{Kind::whileLoop, line};
        // The number is taken before the body is read, so an outer loop has a smaller one than the
        // loops inside it.
        s.loop = tree_.loops++;
        s.expression = condition("a while");
        scopes_.emplace_back();
        s.body.push_back(statement());
        scopes_.pop_back();
        return add(std::move(s));
    }
    if (accept("do")) {
        Statement s{Kind::doLoop, line};
        s.loop = tree_.loops++;
        scopes_.emplace_back();
        s.body.push_back(statement());
        // The scope closes before the condition is read: as in C++, a do loop's while cannot use
        // what its body declares.
        scopes_.pop_back();
        if (!is("while"))
            missing("the 'while' that ends the do loop");
        take();
        s.expression = condition("a do loop's while");
        expect(";");
        return add(std::move(s));
    }
    if (accept("for")) {
        Statement s{Kind::forLoop, line};
        s.loop = tree_.loops++;
        expect("(");
        // This scope stays open until the body has been read, so a variable declared in the loop's
        // first part is known to the condition, the step and the body, and unknown after the loop.
        scopes_.emplace_back();
        if (!is(";"))
            s.init = simple();
        expect(";");
        // An empty condition leaves expression at -1, which the Runner takes as true, so for (;;)
        // ends through a return or a stopped run.
        if (!is(";")) {
            s.expression = expression();
            if (typeOf(s.expression) != Type::truth)
                fail(node(s.expression).line,
                     "the for loop's condition is " + typeName(typeOf(s.expression))
                         + "; it must be true or false, as in i <= 9.");
        }
        expect(";");
        // The step is read before the body because it is written there; the Runner runs it after
        // each pass that did not return.
        if (!is(")"))
            s.other = simple();
        expect(")");
        scopes_.emplace_back();
        s.body.push_back(statement());
        scopes_.pop_back();
        scopes_.pop_back();
        return add(std::move(s));
    }
    if (accept("return")) {
        if (!is(";"))
            fail(line, "this procedure gives back no value: write return; alone.");
        take();
        return add(Statement{Kind::returns, line});
    }
    if (is("else"))
        fail(line, "this 'else' has no 'if' before it.");
    if (is("while") || is("}"))
        fail(line, shown(first) + " has nothing before it that it belongs to.");
    const int s = simple();
    expect(";");
    return s;
}

// Nothing is turned into true or false here as C++ would do it: if (x) with an Integer x is
// refused. The Runner can therefore call truth() on any condition without looking at its type.
int Parser::condition(std::string_view what)
{
    expect("(");
    const int c = expression();
    if (typeOf(c) != Type::truth)
        fail(node(c).line,
             "the condition of " + std::string(what) + " is " + typeName(typeOf(c))
                 + "; it must be true or false, as in x != 0.");
    expect(")");
    return c;
}

// The tests go from the clearest beginning to the vaguest: a type, a word that looks like an
// unknown type, a name with '=', then an operator the language lacks. What is left is read as an
// expression and must turn out to be a call.
int Parser::simple()
{
    const Token &first = peek();
    const int line = first.line;
    std::size_t length = 0;
    if (const auto type = typeAhead(length)) {
        const bool constant = is("const");
        for (std::size_t i = 0; i < length; ++i)
            take();
        return declaration(constant, *type, line);
    }
    if (is("const"))
        fail(line,
             "'const' must be followed by a type: Integer, Long, Double, bool or std::string.");
    // Two words in a row, as in int k, suggest a type this language does not have. If the first
    // one is a known variable or the dialogue, the fault lies elsewhere and is left to the code
    // below.
    if (first.kind == Token::Kind::word && peek(1).kind == Token::Kind::word
        && first.spelling != dialogue_ && !find(first.spelling)) {
        fail(line,
             shown(first)
                 + " is not a type of this language; use Integer, Long, Double, bool or "
                   "std::string.");
    }
    if (first.kind == Token::Kind::word && is("=", 1))
        return assignment();
    if (first.kind == Token::Kind::word) {
        const std::string_view next = peek(1).spelling;
        // Picks out ++, -- and the pairs that end in '=', such as +=, without the four comparisons
        // that end the same way.
        if (peek(1).kind == Token::Kind::symbol
            && (next == "++" || next == "--"
                || (next.size() == 2 && next[1] == '=' && next != "==" && next != "!="
                    && next != "<=" && next != ">=")))
            fail(peek(1).line,
                 shown(peek(1))
                     + " is not part of this language; write it out, as in "
                       "d = d + 1.");
    }
    if (is("++") || is("--"))
        fail(line, shown(first) + " is not part of this language; write it out, as in d = d + 1.");
    const int e = expression();
    const Op op = node(e).op;
    // A statement must do something, so x + 1; is refused while a call whose value is dropped
    // passes. A new function's Op has to join this list, or its call could not stand alone.
    if (op != Op::clearResults && op != Op::printLine && op != Op::askText && op != Op::showMessage
        && op != Op::endProgram && op != Op::isNumeric && op != Op::textToInteger
        && op != Op::textToLong && op != Op::textToDouble && op != Op::numberText
        && op != Op::tenToThe)
        fail(node(e).line, "this works out a value but does nothing with it.");
    Statement s{Kind::call, line};
    s.expression = e;
    // The type tells Runner::run() which of its evaluators to call; Type::none leads to effect().
    s.type = typeOf(e);
    return add(std::move(s));
}

int Parser::declaration(bool constant, Type type, int line)
{
    const Token &t = peek();
    if (t.kind != Token::Kind::word)
        missing("the variable's name");
    static constexpr std::string_view reserved[]
        = {"if",    "else", "while", "do",  "for",     "return", "const", "true",
           "false", "void", "bool",  "std", "Integer", "Long",   "Double"};
    for (const std::string_view word : reserved)
        if (t.spelling == word)
            fail(t.line, shown(t) + " cannot be a variable's name.");
    if (t.spelling == dialogue_)
        fail(t.line, shown(t) + " is the dialogue's name; give the variable another one.");
    // Only the innermost scope is searched, so an inner block may use an outer variable's name
    // again and hide it.
    for (const Variable &v : scopes_.back())
        if (v.name == t.spelling)
            fail(t.line, shown(t) + " is already declared on line " + std::to_string(v.line) + ".");
    const std::string variable = take().spelling;
    Statement s{Kind::declare, line};
    s.type = type;
    if (accept("=")) {
        // The value is read before the name joins the scope, so in Integer k = k + 1; the second k
        // is one from outside, or unknown.
        const int value = expression();
        s.expression = converted(value, type, node(value).line, "'" + variable + "'");
    } else if (is("(") || is("{")) {
        fail(peek().line, "give the variable its first value with '=', as in Integer k = 1;.");
    }
    // Slots are counted for each type: after Integer a, Long b and Integer c, they are 0, 0 and 1.
    // A slot is not given out again when its scope closes, so a hidden variable keeps its value.
    s.slot = tree_.slots[int(type)]++;
    scopes_.back().push_back({variable, type, s.slot, constant, t.line});
    return add(std::move(s));
}

int Parser::assignment()
{
    const Token &target = take();
    const int line = target.line;
    if (target.spelling == dialogue_)
        fail(line, "the dialogue cannot be given a value.");
    const Variable *v = find(target.spelling);
    if (v == nullptr)
        fail(line, "there is no variable called " + shown(target) + " here.");
    // Const variables get their value in declaration() alone; this is the one other place that
    // stores into a variable.
    if (v->constant)
        fail(line, shown(target) + " is const: its value cannot change.");
    const Variable variable = *v;
    take(); // =
    const int value = expression();
    Statement s{Kind::assign, line};
    s.type = variable.type;
    s.slot = variable.slot;
    s.expression = converted(value, variable.type, node(value).line, "'" + variable.name + "'");
    return add(std::move(s));
}

// `value` as `to`, the way C++ converts it where `into` needs one.
int Parser::converted(int value, Type to, int line, const std::string &into)
{
    // A plain number here is a constant node whose value is known, since unary() and plain() work
    // plain arithmetic out at once. That is why whole and real can be read from it directly.
    const Node &n = node(value);
    const Type from = n.type;
    if (from == to)
        return value;
    if (from == Type::plainWhole && (to == Type::integer || to == Type::long_)) {
        // The new node carries the literal's line, which Runner::whole() hands to the number type
        // together with the value when the run gets there.
        Node made{Op::make, to, Type::none, n.line};
        made.whole = n.whole;
        return add(std::move(made));
    }
    if (isPlain(from) && to == Type::real) {
        Node made{Op::make, to, Type::none, n.line};
        made.real = from == Type::plainWhole ? double(n.whole) : n.real;
        return add(std::move(made));
    }
    // Widening to Double is the one conversion between number types. Integer to Long, Long to
    // Integer and Double to either end in the message below.
    if ((from == Type::integer || from == Type::long_) && to == Type::real) {
        Node widened{Op::widen, to, from, n.line};
        widened.a = value;
        return add(std::move(widened));
    }
    if (from == Type::quoted && to == Type::text) {
        Node text{Op::toText, to, from, n.line};
        text.a = value;
        return add(std::move(text));
    }
    std::string message = into + " is " + typeName(to) + "; it cannot hold " + typeName(from);
    if (to == Type::text && isNumber(from))
        message += ": make the number a text with NumberText";
    fail(line, message + ".");
}

int Parser::expression()
{
    return binary(0);
}

namespace {

struct BinaryOperator {
    std::string_view spelling;
    int level;
    Op op;
};

// A higher level binds more tightly, so '*' at 5 takes its operands before '+' at 4.
constexpr BinaryOperator binaryOperators[] = {
    {"||", 0, Op::either},   {"&&", 1, Op::both},
    {"==", 2, Op::equal},    {"!=", 2, Op::notEqual},
    {"<", 3, Op::less},      {"<=", 3, Op::lessOrEqual},
    {">", 3, Op::greater},   {">=", 3, Op::greaterOrEqual},
    {"+", 4, Op::add},       {"-", 4, Op::subtract},
    {"*", 5, Op::multiply},  {"/", 5, Op::divide},
    {"%", 5, Op::remainder},
};

const BinaryOperator *binaryOperator(const Token &token)
{
    if (token.kind != Token::Kind::symbol)
        return nullptr;
    for (const BinaryOperator &b : binaryOperators)
        if (b.spelling == token.spelling)
            return &b;
    return nullptr;
}

} // namespace

// Takes operators of this level or higher and reads each right side one level up, so that equals
// group from the left. In a - b - c the right side is read at level 5 and stops at the second '-',
// which gives (a - b) - c. In a - b * c it goes on over the '*', which gives a - (b * c).
int Parser::binary(int level)
{
    const Nested nested(*this);
    int left = unary();
    while (true) {
        const BinaryOperator *b = binaryOperator(peek());
        if (b == nullptr || b->level < level)
            return left;
        const Token symbol = take();
        const int right = binary(b->level + 1);
        left = operation(b->op, left, right, symbol);
    }
}

int Parser::unary()
{
    const Nested nested(*this);
    if (is("!") || is("-") || is("+")) {
        const Token symbol = take();
        // The recursion lets signs pile up, as in !!x, and binds them more tightly than any
        // operator with two sides.
        const int value = unary();
        const Node &n = node(value);
        if (symbol.spelling == "!") {
            if (n.type != Type::truth)
                fail(symbol.line, "'!' takes a true-or-false value, not " + typeName(n.type) + ".");
            Node negated{Op::negate, Type::truth, Type::none, symbol.line};
            negated.a = value;
            return add(std::move(negated));
        }
        if (!isPlain(n.type))
            fail(symbol.line,
                 shown(symbol)
                     + " in front works only on a plain number, as in -1; "
                       "write 0 - x instead.");
        if (symbol.spelling == "+")
            return value;
        // A sign leaves no operator in the tree: the node is copied with its value negated.
        Node folded = n;
        folded.depth = 1;
        // The smallest std::int64_t has no positive partner, since its size is 1 more than the
        // largest, so negating it is refused. It can come up through arithmetic, as in
        // -(-9223372036854775807 - 1).
        if (n.type == Type::plainReal)
            folded.real = -n.real;
        else if (n.whole == INT64_MIN)
            fail(symbol.line, "this number is too large.");
        else
            folded.whole = -n.whole;
        return add(std::move(folded));
    }
    if (is("++") || is("--"))
        fail(peek().line,
             shown(peek())
                 + " is not part of this language; write it out, as in "
                   "d = d + 1.");
    return primary();
}

int Parser::primary()
{
    const Token &t = peek();
    const int line = t.line;
    switch (t.kind) {
    case Token::Kind::whole: {
        Node n{Op::constant, Type::plainWhole, Type::none, line};
        n.whole = take().whole;
        return add(std::move(n));
    }
    case Token::Kind::real: {
        Node n{Op::constant, Type::plainReal, Type::none, line};
        n.real = take().real;
        return add(std::move(n));
    }
    case Token::Kind::text: {
        Node n{Op::constant, Type::quoted, Type::none, line};
        n.text = take().text;
        return add(std::move(n));
    }
    case Token::Kind::invalid:
        // take() throws the token's complaint, so the break is not reached.
        take();
        break;
    case Token::Kind::end:
    case Token::Kind::symbol:
        if (accept("(")) {
            // Brackets leave no node of their own; the order they ask for is already in the shape
            // of the tree.
            const int inner = expression();
            expect(")");
            return inner;
        }
        missing("a value");
    case Token::Kind::word:
        break;
    }
    // A copy, since it is still needed after the tokens behind it have been taken.
    const Token word = take();
    if (word.spelling == "true" || word.spelling == "false") {
        Node n{Op::constant, Type::truth, Type::none, line};
        n.truth = word.spelling == "true";
        return add(std::move(n));
    }
    if (word.spelling == dialogue_) {
        if (!accept("."))
            fail(line,
                 "the dialogue is not a value; call one of its operations, as in " + dialogue_
                     + ".PrintLine(...).");
        // The token is kept first and then name() takes it, which checks that it is a word.
        const Token operation = peek();
        name();
        return dialogueCall(operation);
    }
    if (is("(")) {
        // Variables come before functions, so a variable named TextToLong hides the function of
        // that name.
        if (find(word.spelling) != nullptr)
            fail(line, shown(word) + " is a variable, not something to call.");
        return call(word);
    }
    if (word.spelling == "std" && is("::"))
        fail(line, quoted("std::" + peek(1).spelling) + " is not part of this language.");
    const Variable *v = find(word.spelling);
    if (v == nullptr)
        fail(line, "there is no variable called " + shown(word) + " here.");
    Node n{Op::variable, v->type, Type::none, line};
    n.slot = v->slot;
    return add(std::move(n));
}

// The call's arguments, each of them a value: the first one's node, or -1.
int Parser::arguments(const Token &function, std::size_t count)
{
    const std::string what = function.spelling + " takes "
        + (count == 0 ? std::string("nothing") : std::string("one value")) + " in its brackets.";
    expect("(");
    int argument = -1;
    if (!is(")")) {
        argument = expression();
        if (is(","))
            fail(peek().line, what);
    }
    expect(")");
    // Exactly one of "no argument read" and "no argument wanted" being true is a fault: f() where
    // a value is needed, or f(x) where none is.
    if ((argument < 0) != (count == 0))
        fail(function.line, what);
    // A call such as dialogue.PrintLine(...) has no value, so it cannot stand inside another
    // call's brackets.
    if (argument >= 0 && typeOf(argument) == Type::none)
        fail(function.line, "the call in " + function.spelling + "'s brackets gives no value.");
    return argument;
}

int Parser::dialogueCall(const Token &operation)
{
    static constexpr struct {
        std::string_view name;
        Op op;
        std::size_t count;
        Type type;
    } operations[] = {{"ClearResults", Op::clearResults, 0, Type::none},
                      {"PrintLine", Op::printLine, 1, Type::none},
                      {"AskText", Op::askText, 1, Type::text},
                      {"ShowMessage", Op::showMessage, 1, Type::none},
                      {"EndProgram", Op::endProgram, 0, Type::none}};
    for (const auto &o : operations) {
        if (o.name != operation.spelling)
            continue;
        if (!is("("))
            missing("a '('");
        Node n{o.op, o.type, Type::none, operation.line};
        const int argument = arguments(operation, o.count);
        if (argument >= 0) {
            // A text in quotes passes without a toText node, because Runner::text() reads a
            // constant as well as a std::string variable.
            if (!isTextual(typeOf(argument)))
                fail(operation.line,
                     operation.spelling + " takes a text, not " + typeName(typeOf(argument))
                         + (isNumber(typeOf(argument)) ? ": make the number a text with NumberText."
                                                       : "."));
            n.a = argument;
        }
        return add(std::move(n));
    }
    fail(operation.line,
         "the dialogue has no operation called " + shown(operation)
             + "; it has ClearResults, PrintLine, AskText, ShowMessage and "
               "EndProgram.");
}

int Parser::call(const Token &function)
{
    const std::string &f = function.spelling;
    const int line = function.line;
    Node n{Op::constant, Type::none, Type::none, line};
    if (f == "IsNumericText" || f == "TextToInteger" || f == "TextToLong" || f == "TextToDouble") {
        n.op = f == "IsNumericText" ? Op::isNumeric
            : f == "TextToInteger"  ? Op::textToInteger
            : f == "TextToLong"     ? Op::textToLong
                                    : Op::textToDouble;
        n.type = f == "IsNumericText" ? Type::truth
            : f == "TextToInteger"    ? Type::integer
            : f == "TextToLong"       ? Type::long_
                                      : Type::real;
        n.a = arguments(function, 1);
        if (!isTextual(typeOf(n.a)))
            fail(line, f + " takes a text, not " + typeName(typeOf(n.a)) + ".");
        return add(std::move(n));
    }
    if (f == "NumberText") {
        n.op = Op::numberText;
        n.type = Type::text;
        n.a = arguments(function, 1);
        // Kept in the node because its own type is text: Runner::text() needs the argument's type
        // to choose between integer(), long_() and real().
        n.operand = typeOf(n.a);
        if (isPlain(n.operand))
            fail(line,
                 "NumberText cannot tell which type the plain number "
                     + ShownText(tokens_[at_ - 2].spelling, 40)
                     + " is; give it an Integer, a Long or a Double.");
        if (n.operand != Type::integer && n.operand != Type::long_ && n.operand != Type::real)
            fail(line, "NumberText takes a number, not " + typeName(n.operand) + ".");
        return add(std::move(n));
    }
    if (f == "TenToThe") {
        n.op = Op::tenToThe;
        n.type = Type::real;
        const int argument = arguments(function, 1);
        // A plain whole number is let through as well and made an Integer below, so TenToThe(3)
        // works without a variable.
        if (typeOf(argument) != Type::integer && typeOf(argument) != Type::plainWhole)
            fail(line, "TenToThe takes an Integer, not " + typeName(typeOf(argument)) + ".");
        n.a = converted(argument, Type::integer, line, "TenToThe's power");
        return add(std::move(n));
    }
    fail(line,
         "there is no function called " + shown(function)
             + " in this language; it has IsNumericText, TextToInteger, TextToLong, "
               "TextToDouble, NumberText and TenToThe.");
}

// Plain numbers worked out as C++ works them out before the program runs.
int Parser::plain(Op op, int left, int right, const Token &symbol)
{
    // Both operands are constants, so the answer is a new constant and their nodes are left
    // unused.
    const Node l = node(left);
    const Node r = node(right);
    Node n{Op::constant, Type::plainWhole, Type::none, symbol.line};
    const std::string_view s = symbol.spelling;
    if (l.type == Type::plainWhole && r.type == Type::plainWhole) {
        std::int64_t result = 0;
        bool overflow = false;
        // The builtins report an overflow where ordinary signed arithmetic would be undefined in
        // C++. Division cuts towards zero, so 7 / 2 is 3, -7 / 2 is -3 and -7 % 2 is -1.
        if (s == "+")
            overflow = __builtin_add_overflow(l.whole, r.whole, &result);
        else if (s == "-")
            overflow = __builtin_sub_overflow(l.whole, r.whole, &result);
        else if (s == "*")
            overflow = __builtin_mul_overflow(l.whole, r.whole, &result);
        else if (r.whole == 0)
            fail(symbol.line, "this divides by zero.");
        else if (l.whole == INT64_MIN && r.whole == -1)
            overflow = true;
        else
            result = s == "/" ? l.whole / r.whole : l.whole % r.whole;
        if (overflow)
            fail(symbol.line, "this number is too large.");
        if (op >= Op::equal && op <= Op::greaterOrEqual) {
            n.type = Type::truth;
            n.truth = op == Op::equal   ? l.whole == r.whole
                : op == Op::notEqual    ? l.whole != r.whole
                : op == Op::less        ? l.whole < r.whole
                : op == Op::lessOrEqual ? l.whole <= r.whole
                : op == Op::greater     ? l.whole > r.whole
                                        : l.whole >= r.whole;
        }
        n.whole = result;
        return add(std::move(n));
    }
    // One decimal operand makes the whole step decimal: 7 / 2.0 is 3.5, where 7 / 2 is 3.
    const double a = l.type == Type::plainWhole ? double(l.whole) : l.real;
    const double b = r.type == Type::plainWhole ? double(r.whole) : r.real;
    if (s == "%")
        fail(symbol.line, "'%' does not take a decimal number.");
    if (op >= Op::equal && op <= Op::greaterOrEqual) {
        n.type = Type::truth;
        n.truth = op == Op::equal   ? a == b
            : op == Op::notEqual    ? a != b
            : op == Op::less        ? a < b
            : op == Op::lessOrEqual ? a <= b
            : op == Op::greater     ? a > b
                                    : a >= b;
        return add(std::move(n));
    }
    if (s == "/" && b == 0.0)
        fail(symbol.line, "this divides by zero.");
    n.type = Type::plainReal;
    n.real = s == "+" ? a + b : s == "-" ? a - b : s == "*" ? a * b : a / b;
    // Two finite numbers can still give an infinite result, as 1e300 * 1e300 does, and that is
    // refused before it gets into the tree.
    if (!std::isfinite(n.real))
        fail(symbol.line, "this number is too large.");
    return add(std::move(n));
}

// Decides from the two types whether an operator is allowed and in which type it works. The order
// of the tests carries meaning: each one may assume that the kinds dealt with above are gone, so
// by the end just Integer, Long and a plain whole number remain.
int Parser::operation(Op op, int left, int right, const Token &symbol)
{
    const Type l = typeOf(left);
    const Type r = typeOf(right);
    const int line = symbol.line;
    const std::string s = shown(symbol);
    // Brings both sides to one type and records it as operand. A comparison's own type becomes
    // truth, so operand is then the only place that tells the Runner what is being compared.
    const auto both = [&](Type type, Op as) {
        Node n{as, type, type, line};
        n.a = converted(left, type, line, s);
        n.b = converted(right, type, line, s);
        if (as >= Op::equal && as <= Op::greaterOrEqual)
            n.type = Type::truth;
        return add(std::move(n));
    };
    // fail() does not return; the int is there so that callers can write return refuse(...).
    const auto refuse = [&](std::string rest = {}) -> int {
        const std::string which
            = l == r ? typeName(l) : typeName(l) + " and " + typeName(r) + " together";
        fail(line, s + " does not take " + which + rest + ".");
    };

    if (l == Type::none || r == Type::none)
        fail(line, s + " needs a value on each side; a call that gives none cannot be one.");
    if (op == Op::both || op == Op::either) {
        if (l != Type::truth || r != Type::truth)
            fail(line,
                 s + " joins true-or-false values, such as x > 0; "
                     + typeName(l != Type::truth ? l : r) + " is not one.");
        Node n{op, Type::truth, Type::truth, line};
        n.a = left;
        n.b = right;
        return add(std::move(n));
    }
    const bool comparison = op >= Op::equal && op <= Op::greaterOrEqual;
    if (isTextual(l) || isTextual(r)) {
        if (!isTextual(l) || !isTextual(r))
            return refuse(isNumber(l) || isNumber(r)
                              ? std::string("; make the number a text with NumberText")
                              : std::string());
        // In C++ two quoted texts are arrays of characters: '+' does not join them, and a
        // comparison would not look at their letters. At least one side must be a std::string.
        if (l == Type::quoted && r == Type::quoted)
            fail(line,
                 s + " does not take two texts in quotes; "
                     + (op == Op::add ? "write them as one." : "compare a variable."));
        // Joining has an Op of its own, so add in the tree means numbers.
        if (op == Op::add)
            return both(Type::text, Op::join);
        if (!comparison)
            return refuse();
        return both(Type::text, op);
    }
    if (l == Type::truth || r == Type::truth) {
        // Truth values can be equal or not but have no order, which is why Runner::truth() meets
        // just these two for them.
        if (l == r && (op == Op::equal || op == Op::notEqual))
            return both(Type::truth, op);
        return refuse();
    }
    // This has to come before the test for '/': 7 / 2 is worked out here, while x / 2 goes on and
    // is refused. No divide node therefore reaches the Runner.
    if (isPlain(l) && isPlain(r))
        return plain(op, left, right, symbol);
    if (op == Op::divide)
        return refuse("; only plain numbers divide, and '%' gives the remainder");
    // Double: its only arithmetic is '*'; Integer and Long widen to it.
    if (l == Type::real || r == Type::real) {
        if (!comparison && op != Op::multiply)
            return refuse("; a Double can only be multiplied and compared");
        // The other side may be an Integer, a Long or a plain number, and converted() widens or
        // makes it a Double.
        return both(Type::real, op);
    }
    // Integer and Long: never together; a plain whole number becomes either.
    if (l == Type::plainReal || r == Type::plainReal)
        return refuse();
    if (l != r && !isPlain(l) && !isPlain(r))
        return refuse("; use one type");
    // In x + 1 with a Long x, the plain side gives way: the node works in Long, and 1 becomes a
    // make node of type Long.
    return both(isPlain(l) ? r : l, op);
}

// ---- Running ------------------------------------------------------------------------

class Runner {
public:
    // Each vector gets one element for every slot the parser gave out in that type, so a slot from
    // the tree is a valid index without a check.
    Runner(const InterpretedProcedure::Tree &tree, Dialogue &dialogue, std::int64_t budget)
        : tree_(tree), dialogue_(dialogue), budget_(budget),
          integers_(std::size_t(tree.slots[int(Type::integer)])),
          longs_(std::size_t(tree.slots[int(Type::long_)])),
          reals_(std::size_t(tree.slots[int(Type::real)])),
          truths_(std::size_t(tree.slots[int(Type::truth)])),
          texts_(std::size_t(tree.slots[int(Type::text)])), loopPasses_(std::size_t(tree.loops))
    {
    }

    void Run() { run(tree_.body); }

private:
    const Node &node(int index) const { return tree_.nodes[std::size_t(index)]; }
    CodeLocation where(const Node &n) const { return {tree_.file.c_str(), unsigned(n.line)}; }

    [[noreturn]] void stop(int line, std::string why) const
    {
        throw RunStopped(CodeError{line, why + ", so the run was stopped."}.Text());
    }
    // False once a return has run.
    bool run(int index);
    void pass(const Statement &loop);

    // One evaluator for each C++ type a value can have. The caller picks the one that fits the
    // node's type; on another node it would fall into its default branch and give an empty value.
    Integer integer(int index);
    Long long_(int index);
    Double real(int index);
    bool truth(int index);
    std::string text(int index);
    void effect(int index);

    template<typename N>
    N whole(const Node &n);
    // Most operands are variables: read without another call.
    template<typename N>
    [[gnu::always_inline]] N operand(int index)
    {
        // N is Integer or Long, and the parser has already made sure that the node has that type.
        // Anything but a variable goes to whole().
        const Node &o = node(index);
        if (o.op != Op::variable)
            return whole<N>(o);
        if constexpr (std::is_same_v<N, Integer>)
            return integers_[std::size_t(o.slot)];
        else
            return longs_[std::size_t(o.slot)];
    }

    const InterpretedProcedure::Tree &tree_;
    Dialogue &dialogue_;
    // Shared by all loops of the run, not granted to each.
    std::int64_t budget_;
    std::int64_t passes_ = 0;
    std::size_t charactersMade_ = 0;
    std::vector<Integer> integers_;
    std::vector<Long> longs_;
    std::vector<Double> reals_;
    // char and not bool, because std::vector<bool> packs its values into bits.
    std::vector<char> truths_;
    std::vector<std::string> texts_;
    // Counted over the whole run: an inner loop's count goes on when it is entered again.
    std::vector<std::int64_t> loopPasses_;
};

// A pass of `loop` begins.
void Runner::pass(const Statement &loop)
{
    std::int64_t &passes = loopPasses_[std::size_t(loop.loop)];
    // The total decides, but the message gives this loop's own count. With a budget of 1,000 and
    // one loop, the 1,001st call stops the run while passes is still 1,000, the number of passes
    // that really ran.
    if (++passes_ > budget_)
        stop(loop.line, "the loop ran " + GroupedDigits(passes) + " passes without ending");
    ++passes;
}

bool Runner::run(int index)
{
    const Statement &s = tree_.statements[std::size_t(index)];
    switch (s.kind) {
    case Kind::block:
        // A false from any depth is handed up unchanged through blocks, branches and loops, and
        // this is how a return ends the procedure.
        for (const int inner : s.body)
            if (!run(inner))
                return false;
        return true;
    case Kind::declare:
    case Kind::assign:
        switch (s.type) {
        case Type::integer:
            // A declaration without a value stores the type's default each time it runs, so a
            // variable declared in a loop's body does not keep what the last pass left in it.
            integers_[std::size_t(s.slot)]
                = s.expression < 0 ? Integer() : whole<Integer>(node(s.expression));
            break;
        case Type::long_:
            longs_[std::size_t(s.slot)] = s.expression < 0 ? Long() : long_(s.expression);
            break;
        case Type::real:
            reals_[std::size_t(s.slot)] = s.expression < 0 ? Double() : real(s.expression);
            break;
        case Type::truth:
            truths_[std::size_t(s.slot)] = s.expression >= 0 && truth(s.expression);
            break;
        case Type::text:
            texts_[std::size_t(s.slot)] = s.expression < 0 ? std::string() : text(s.expression);
            break;
        default:
            break;
        }
        return true;
    case Kind::call:
        // The value is dropped, but the call must still be made for what it does, as when AskText
        // is used just to wait for an answer.
        switch (s.type) {
        case Type::integer:
            integer(s.expression);
            break;
        case Type::long_:
            long_(s.expression);
            break;
        case Type::real:
            real(s.expression);
            break;
        case Type::truth:
            truth(s.expression);
            break;
        case Type::text:
            text(s.expression);
            break;
        default:
            effect(s.expression);
            break;
        }
        return true;
    case Kind::ifElse:
        if (truth(s.expression))
            return run(s.body.front());
        return s.other < 0 || run(s.other);
    case Kind::whileLoop:
        // The condition is tested before the pass is counted, so a loop that ends at once costs
        // nothing from the budget. The do loop below counts first, as its body runs at least once.
        while (truth(s.expression)) {
            pass(s);
            if (!run(s.body.front()))
                return false;
        }
        return true;
    case Kind::doLoop:
        do {
            pass(s);
            if (!run(s.body.front()))
                return false;
        } while (truth(s.expression));
        return true;
    case Kind::forLoop:
        // The results of init and step can be ignored: both come from Parser::simple(), which does
        // not build a return.
        if (s.init >= 0)
            run(s.init);
        while (s.expression < 0 || truth(s.expression)) {
            pass(s);
            if (!run(s.body.front()))
                return false;
            if (s.other >= 0)
                run(s.other);
        }
        return true;
    case Kind::returns:
        return false;
    }
    return true;
}

// The operands of an operator are worked out right first, then left: the
// order in which GCC, which builds the exercises, calls the number types'
// operators, so that a trace hears of them in the same order.
template<typename N>
N Runner::whole(const Node &n)
{
    switch (n.op) {
    case Op::variable:
        // The parser gave this node the type N, so the slot belongs to the vector chosen here.
        if constexpr (std::is_same_v<N, Integer>)
            return integers_[std::size_t(n.slot)];
        else
            return longs_[std::size_t(n.slot)];
    case Op::textToInteger:
    case Op::textToLong:
        if constexpr (std::is_same_v<N, Integer>)
            return TextToInteger(text(n.a));
        else
            return TextToLong(text(n.a));
    case Op::make:
        // The number is made anew each time the run comes by, with the place of its literal in the
        // code.
        return N(n.whole, where(n));
    case Op::add: {
        // The named b is what fixes the order. Written as one expression, C++ would leave open
        // which operand is worked out first.
        const N b = operand<N>(n.b);
        return operand<N>(n.a) + b;
    }
    case Op::subtract: {
        const N b = operand<N>(n.b);
        return operand<N>(n.a) - b;
    }
    case Op::multiply: {
        const N b = operand<N>(n.b);
        return operand<N>(n.a) * b;
    }
    case Op::remainder: {
        const N b = operand<N>(n.b);
        const N a = operand<N>(n.a);
        // The number types take that for a fault of the program, not of its code.
        if (b.value() == 0)
            stop(n.line,
                 "the remainder of " + NumberText(a)
                     + " % 0 has no value: nothing "
                       "divides by zero");
        return a % b;
    }
    default:
        // The parser gives no other Op the type Integer or Long, so this just completes the
        // switch.
        return N();
    }
}

Integer Runner::integer(int index)
{
    return whole<Integer>(node(index));
}

Long Runner::long_(int index)
{
    return whole<Long>(node(index));
}

Double Runner::real(int index)
{
    const Node &n = node(index);
    switch (n.op) {
    case Op::variable:
        return reals_[std::size_t(n.slot)];
    case Op::make:
        return Double(n.real, where(n));
    case Op::widen:
        // The node's type is Double, so operand is what tells which type is being widened.
        return n.operand == Type::integer ? Double(integer(n.a)) : Double(long_(n.a));
    case Op::multiply: {
        // Right side first, as in whole().
        const Double b = real(n.b);
        return real(n.a) * b;
    }
    case Op::textToDouble:
        return TextToDouble(text(n.a));
    case Op::tenToThe:
        return TenToThe(integer(n.a));
    default:
        return Double();
    }
}

// The default stands for greaterOrEqual, the one comparison left. Callers work out b before a and
// pass finished values, so nothing is evaluated in here.
template<typename T>
bool compared(Op op, const T &a, const T &b)
{
    switch (op) {
    case Op::equal:
        return a == b;
    case Op::notEqual:
        return a != b;
    case Op::less:
        return a < b;
    case Op::lessOrEqual:
        return a <= b;
    case Op::greater:
        return a > b;
    default:
        return a >= b;
    }
}

bool Runner::truth(int index)
{
    const Node &n = node(index);
    switch (n.op) {
    case Op::constant:
        return n.truth;
    case Op::variable:
        return truths_[std::size_t(n.slot)] != 0;
    case Op::negate:
        return !truth(n.a);
    // These two go from left to right and stop as soon as the answer is known, unlike the
    // comparisons. In IsNumericText(s) && TextToInteger(s) > 0 the second part is not run for a
    // text that is not a number.
    case Op::both:
        return truth(n.a) && truth(n.b);
    case Op::either:
        return truth(n.a) || truth(n.b);
    case Op::isNumeric:
        return IsNumericText(text(n.a));
    case Op::equal:
    case Op::notEqual:
    case Op::less:
    case Op::lessOrEqual:
    case Op::greater:
    case Op::greaterOrEqual:
        // The switch is over operand, the type both sides were brought to, as the node's own type
        // is truth for every comparison.
        switch (n.operand) {
        case Type::integer: {
            const Integer b = operand<Integer>(n.b);
            return compared(n.op, operand<Integer>(n.a), b);
        }
        case Type::long_: {
            const Long b = operand<Long>(n.b);
            return compared(n.op, operand<Long>(n.a), b);
        }
        case Type::real: {
            const Double b = real(n.b);
            return compared(n.op, real(n.a), b);
        }
        case Type::text: {
            const std::string b = text(n.b);
            return compared(n.op, text(n.a), b);
        }
        // What remains is two truth values, compared with == or !=.
        default: {
            const bool b = truth(n.b);
            return compared(n.op, truth(n.a), b);
        }
        }
    default:
        return false;
    }
}

std::string Runner::text(int index)
{
    const Node &n = node(index);
    switch (n.op) {
    case Op::variable:
        return texts_[std::size_t(n.slot)];
    case Op::constant:
    case Op::toText:
        // A quoted text is found in the node itself when a call uses it directly, or in the child
        // of the toText node that made it a std::string.
        return node(n.op == Op::toText ? n.a : index).text;
    case Op::join: {
        const std::string b = text(n.b);
        std::string a = text(n.a);
        // Adds up the length of every joined text, kept or not: "a" + b + c with one letter each
        // counts 2 and then 3, so 5.
        charactersMade_ += a.size() + b.size();
        // The pass budget does not bound this: s = s + s doubles a single letter to more than a
        // million in 20 passes. Both limits are tested before the joined text is built.
        if (a.size() + b.size() > InterpretedProcedure::longestText
            || charactersMade_ > InterpretedProcedure::mostCharacters)
            stop(n.line, "the texts grew too long");
        return a + b;
    }
    case Op::askText:
        return dialogue_.AskText(text(n.a));
    case Op::numberText:
        return n.operand == Type::integer ? NumberText(integer(n.a))
            : n.operand == Type::long_    ? NumberText(long_(n.a))
                                          : NumberText(real(n.a));
    default:
        return {};
    }
}

// Runs the dialogue operations that give no value. When one returns, EndProgram included, run()
// goes on with the next statement.
void Runner::effect(int index)
{
    const Node &n = node(index);
    switch (n.op) {
    case Op::clearResults:
        dialogue_.ClearResults();
        break;
    case Op::printLine:
        dialogue_.PrintLine(text(n.a));
        break;
    case Op::showMessage:
        dialogue_.ShowMessage(text(n.a));
        break;
    case Op::endProgram:
        dialogue_.EndProgram();
        break;
    default:
        break;
    }
}

} // namespace

InterpretedProcedure::InterpretedProcedure(std::string_view fileName, std::string_view text,
                                           std::string_view function)
{
    // The tree is built aside and moved into tree_ once the parser is done. After a Failure the
    // half-built tree is dropped and error_ is set, so the object holds one or the other.
    auto tree = std::make_shared<Tree>();
    tree->file = fileName;
    try {
        Parser(tokenize(text), *tree).procedure(function);
        tree_ = std::move(tree);
    } catch (const Failure &failure) {
        error_ = failure.error;
    }
}

void InterpretedProcedure::Run(Dialogue &dialogue, std::int64_t passBudget) const
{
    // Without a tree the constructor has set error_, so its text can be used here. Running such a
    // procedure is the caller's mistake, hence a logic_error and not a RunStopped.
    if (!tree_)
        throw std::logic_error("the procedure cannot run: " + error_->Text());
    // A new Runner for each call means that variables, pass counts and the count of characters
    // start afresh, so one procedure can be run many times. RunStopped, and whatever the dialogue
    // throws, goes on to the caller.
    Runner(*tree_, dialogue, passBudget).Run();
}

} // namespace tarvelo
