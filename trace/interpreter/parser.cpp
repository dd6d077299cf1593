/*
 * Turns the text of one procedure into a Tree, by recursive descent over its tokens, and stops at
 * the first thing that cannot run. Statements, expressions and calls are stored in the tree and
 * passed between methods as int indices, children before the node that holds them. Types are
 * checked as the nodes are made, so the tree needs no second pass for that. scopes_ holds the
 * variables visible at the current token, and at_ is that token's position; both change as parsing
 * goes on, so the methods depend on being called in text order.
 */
#include "parser.h"

#include "number_text.h"

#include <cstdint>

namespace tarvelo::interpreter {

// Failures travel as exceptions from any depth of the parser and become a return value here. After
// an error the tree keeps whatever had been added up to then, so it must not be run.
std::optional<CodeError> Parse(std::string_view text, std::string_view function, Tree &tree)
{
    try {
        Parser(Tokenize(text), tree).procedure(function);
    } catch (const Parser::Failure &failure) {
        return failure.error;
    }
    return std::nullopt;
}

// How a token is named in messages. The end token is put in words, because it has no spelling a
// reader would recognise in their own code.
std::string shown(const Token &token)
{
    if (token.kind == Token::Kind::end)
        return "the end of the code";
    if (token.kind == Token::Kind::text)
        return ShownText(token.spelling, 40);
    return Quoted(token.spelling);
}

namespace {

// Shared wording, as an array can turn up in a declaration, at the start of a statement or after
// any operand, and the same advice fits all of these places.
const std::string arrays = "arrays are not part of Tarvelo's C++; use separate variables.";
const std::string pointers
    = "pointers and references are not part of Tarvelo's C++; use the variable itself.";
// The changing symbols that may follow a variable's name. simple() looks for them before it tries
// an expression; the ones left inside an expression are refused by binary() and unary().
constexpr std::string_view updates[] = {"++", "--", "+=", "-=", "*=", "/=", "%="};

std::string incrementAlone(const Token &symbol)
{
    return shown(symbol) + " changes a variable and must stand on its own, as in i"
        + symbol.spelling + "; write the change and its use as two statements.";
}

} // namespace

// Gives the advice for a word known from ordinary C++ but not accepted here, or nothing for any
// other word. Callers ask before they report a general error, so that int k = 1; is answered with
// Integer and Long instead of a missing symbol.
std::optional<std::string> Parser::refusedWord(const Token &word) const
{
    const std::string &w = word.spelling;
    const std::string q = Quoted(w);
    const std::string notPart = q + " is not part of Tarvelo's C++; ";
    // The two branches differ in kind, so the conditional makes a temporary string, which the
    // const reference keeps alive until the method returns. dialogue_ is empty until the
    // procedure's head has been read.
    const std::string &d = dialogue_.empty() ? std::string("dialogue") : dialogue_;
    if (w == "int" || w == "short" || w == "long" || w == "unsigned" || w == "signed")
        return q
            + " is not a type of Tarvelo's C++; use Integer for whole numbers from -32768 to "
              "32767, or Long for larger ones.";
    if (w == "double" || w == "float")
        return q + " is not a type of Tarvelo's C++; use Double.";
    if (w == "char")
        return q + " is not a type of Tarvelo's C++; use std::string for text.";
    if (w == "string")
        return q + " is written std::string in Tarvelo's C++.";
    if (w == "auto")
        return notPart + "name the variable's type: Integer, Long, Double, bool or std::string.";
    if (w == "cout" || w == "printf" || w == "puts" || w == "endl")
        return notPart + "print a line with " + d + ".PrintLine(...).";
    if (w == "cin" || w == "scanf" || w == "getline")
        return notPart + "ask with " + d
            + ".AskText(\"...\") and make the answer a number with TextToLong or TextToDouble.";
    if (w == "switch" || w == "case" || w == "default")
        return notPart + "use if and else if.";
    if (w == "break")
        return notPart
            + "end the loop through its condition, for example with a bool variable that the "
              "condition tests.";
    if (w == "continue")
        return notPart + "put the rest of the pass inside an if.";
    if (w == "using" || w == "namespace")
        return q + " is not needed in Tarvelo's C++; leave it out.";
    if (w == "new" || w == "delete" || w == "nullptr" || w == "NULL")
        return pointers;
    if (w == "goto")
        return notPart + "use a loop.";
    return std::nullopt;
}

// Finds the head by its three tokens void, name and '(', skipping whatever comes before it, and
// then parses the body as one block. Tokens after the body's closing '}' are not parsed.
void Parser::procedure(std::string_view function)
{
    procedure_ = function;
    // The head: void Function(Dialogue &dialogue)
    for (at_ = 0; at_ + 2 < tokens_.size(); ++at_) {
        if (is("void") && peek(1).kind == Token::Kind::word && peek(1).spelling == function
            && is("(", 2))
            break;
    }
    if (at_ + 2 >= tokens_.size()) {
        for (const Token &t : tokens_)
            if (t.kind == Token::Kind::invalid)
                fail(t.line, t.text);
        fail(1,
             "there is no procedure " + std::string(function) + "; it begins with void "
                 + std::string(function) + "(Dialogue &dialogue).");
    }
    // These three tokens were matched by the search above, so they are taken without a further
    // check.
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
    // The outermost scope. block() opens another one for the body, so scopes_ is not empty
    // whenever declaration() looks at its last element.
    scopes_.emplace_back();
    tree_.body = block();
}

// Searches from the innermost scope outwards, so an inner variable hides an outer one of the same
// name. The pointer leads into scopes_ and must not be kept once that scope has been closed or
// added to. The dialogue is not found here: callers compare with dialogue_ themselves.
const Variable *Parser::find(std::string_view name) const
{
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope)
        for (const Variable &v : *scope)
            if (v.name == name)
                return &v;
    return nullptr;
}

// The caller must have seen the '{', which is taken unchecked. Nested counts the depth for as long
// as this call lasts, which keeps deeply nested text from using up the stack.
int Parser::block()
{
    const Nested nested(*this);
    const int line = take().line; // {
    Statement s{Kind::block, line};
    scopes_.emplace_back();
    // The end is tested on each pass so that an unclosed block is reported as a missing '}'.
    // Without it, statement() would go on to look for an expression and complain about a missing
    // value.
    while (!is("}")) {
        if (peek().kind == Token::Kind::end)
            missing("a '}'");
        s.body.push_back(statement());
    }
    take();
    scopes_.pop_back();
    return add(std::move(s));
}

// Looks ahead without taking anything. On success `length` is the number of tokens to take: 1 for
// Long, 2 for const Long, 3 for std::string (std, ::, string) and 4 for const std::string. When no
// type is found, `length` means nothing.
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

// Keywords are tried first, then words with advice of their own, and what remains is left to
// simple(). Each body is parsed by a further call, so the else if parts of a chain lie one inside
// the other and a long chain uses up nesting depth.
int Parser::statement()
{
    const Nested nested(*this);
    const Token &first = peek();
    const int line = first.line;
    if (first.kind == Token::Kind::invalid)
        take();
    if (is("{"))
        return block();
    // An empty statement becomes an empty block, so that a body such as the one in while (x);
    // still has a statement to point to.
    if (is(";")) {
        take();
        return add(Statement{Kind::block, line});
    }
    if (accept("if")) {
        Statement s{Kind::ifElse, line};
        s.expression = condition("an if");
        // A branch without braces needs a scope too: in if (a) Long k = 1; the k must be gone
        // after the branch. With braces, block() adds its own scope inside this one.
        scopes_.emplace_back();
        s.body.push_back(statement());
        scopes_.pop_back();
        if (accept("else")) {
            scopes_.emplace_back();
            s.elseBranch = statement();
            scopes_.pop_back();
        }
        return add(std::move(s));
    }
    if (accept("while")) {
        Statement s{Kind::whileLoop, line};
        // The number is taken before the body is parsed, so loops are numbered in the order they
        // begin in the text: an outer loop gets 0 and the one inside it 1.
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
        // The scope is closed before the condition is read, because in C++ a variable declared in
        // the body of a do loop is not visible in its while.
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
        // This scope holds the variable declared in the head. It stays open over the condition,
        // the step and the body, and is closed by the second of the two pop_back calls below.
        scopes_.emplace_back();
        if (!is(";"))
            s.init = simple();
        expect(";");
        // An absent condition leaves s.expression as it was made. The check is written out here,
        // not left to condition(), because that method expects brackets around the condition
        // alone.
        if (!is(";")) {
            s.expression = expression();
            if (typeOf(s.expression) != Type::truth)
                fail(node(s.expression).line,
                     "the for loop's condition is " + typeName(typeOf(s.expression))
                         + "; it must be true or false, as in i <= 9.");
        }
        expect(";");
        if (!is(")"))
            s.step = simple();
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
    refuseWord(first);
    if (is("else"))
        fail(line, "this 'else' has no 'if' before it.");
    // A '}' gets here when a body is absent, as in if (a) }. The '}' that ends a block is seen by
    // block() before it asks for another statement.
    if (is("while") || is("}"))
        fail(line, shown(first) + " has nothing before it that it belongs to.");
    const int s = simple();
    expect(";");
    return s;
}

// Parses a bracketed condition and insists on true or false: unlike in C++, a number is not taken
// as a test, so while (x) with a Long x is refused. `what` is put into the message, which names
// the condition's own line.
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

// A declaration, an assignment, an update or a call, without the ';' after it. The semicolon is
// left to the caller, because a for loop's step ends with ')' instead.
int Parser::simple()
{
    const Token &first = peek();
    const int line = first.line;
    std::size_t length = 0;
    if (const auto type = typeAhead(length)) {
        // Must be read before the loop below takes the tokens, 'const' among them.
        const bool constant = is("const");
        for (std::size_t i = 0; i < length; ++i)
            take();
        return declaration(constant, *type, line);
    }
    if (is("const"))
        refuseWord(peek(1));
    if (is("const"))
        fail(line,
             "'const' must be followed by a type: Integer, Long, Double, bool or std::string.");
    refuseWord(first);
    // Two words in a row look like a declaration with an unknown type, as in Whole k. If the first
    // word is a variable in scope, the type is not what is wrong, so the text goes on to be read
    // as an expression.
    if (first.kind == Token::Kind::word && peek(1).kind == Token::Kind::word
        && first.spelling != dialogue_ && !find(first.spelling)) {
        fail(line,
             shown(first)
                 + " is not a type of this language; use Integer, Long, Double, bool or "
                   "std::string.");
    }
    // Tried before the dialogue is ruled out below, so that giving the dialogue a value reaches
    // the message assignment() has for it.
    if (first.kind == Token::Kind::word && is("=", 1))
        return assignment();
    if (first.kind == Token::Kind::word && first.spelling != dialogue_) {
        if (is("[", 1))
            fail(peek(1).line, arrays);
        for (const std::string_view update : updates)
            if (is(update, 1))
                return this->update();
    }
    if ((is("++") || is("--")) && peek(1).kind == Token::Kind::word)
        return update();
    const int e = expression();
    // An expression may stand alone when its outermost operation is a call. TextToLong(s); is
    // accepted, while TextToLong(s) + 1; is refused, its outermost operation being add. A new call
    // must be added to this list if it is to be usable as a statement.
    const Op op = node(e).op;
    if (op != Op::clearResults && op != Op::printLine && op != Op::askText && op != Op::showMessage
        && op != Op::endProgram && op != Op::isNumeric && op != Op::textToInteger
        && op != Op::textToLong && op != Op::textToDouble && op != Op::numberText
        && op != Op::tenToThe)
        fail(node(e).line, "this works out a value but does nothing with it.");
    Statement s{Kind::call, line};
    s.expression = e;
    s.type = typeOf(e);
    return add(std::move(s));
}

// Begins at the variable's name, as simple() has already taken the type. Fails if the name is a
// reserved word, the dialogue's name or one already declared in the same scope.
int Parser::declaration(bool constant, Type type, int line)
{
    const Token &t = peek();
    if (is("*") || is("&"))
        fail(t.line, pointers);
    if (is("["))
        fail(t.line, arrays);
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
    // Looks at the innermost scope alone, so a variable may hide one of the same name further out.
    for (const Variable &v : scopes_.back())
        if (v.name == t.spelling)
            fail(t.line, shown(t) + " is already declared on line " + std::to_string(v.line) + ".");
    const std::string variable = take().spelling;
    if (is("["))
        fail(peek().line, arrays);
    Statement s{Kind::declare, line};
    s.type = type;
    if (accept("=")) {
        const int value = expression();
        s.expression = converted(value, type, node(value).line, "'" + variable + "'");
    } else if (is("(") || is("{")) {
        fail(peek().line, "give the variable its first value with '=', as in Integer k = 1;.");
    }
    // Slots are counted separately for each type and are not given back when a scope closes. Long
    // a, Double b and Long c, declared in that order, get slots 0, 0 and 1, and two variables
    // called k in different blocks do not share one. At the end the counts tell how many variables
    // of each type the tree refers to.
    s.slot = tree_.slots[int(type)]++;
    // Entered after the first value has been parsed, so that value cannot refer to the variable
    // being declared.
    scopes_.back().push_back({variable, type, s.slot, constant, t.line});
    return add(std::move(s));
}

// An assignment is a statement and has no value of its own: in a = b = 1 the expression ends after
// b, and the second '=' is met where statement() expects a ';'.
int Parser::assignment()
{
    const Token &target = take();
    const int line = target.line;
    if (target.spelling == dialogue_)
        fail(line, "the dialogue cannot be given a value.");
    const Variable *v = find(target.spelling);
    if (v == nullptr)
        fail(line, "there is no variable called " + shown(target) + " here.");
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

// k++, k--, ++k, --k and k += v, -=, *=, /=, %=: the variable changed by the
// number types' own operators, so that a run and its trace hear what the
// compiled code does. Each is a statement of its own, as students write it.
int Parser::update()
{
    const bool before = is("++") || is("--");
    // The order of taking differs: ++k has its symbol first, k++ its name first. Both tokens are
    // copied, and either way parsing goes on after the pair.
    const Token symbol = before ? take() : peek(1);
    const Token target = take();
    if (!before)
        take();
    const int line = target.line;
    if (target.spelling == dialogue_)
        fail(line, "the dialogue cannot be given a value.");
    const Variable *v = find(target.spelling);
    if (v == nullptr)
        fail(line, "there is no variable called " + shown(target) + " here.");
    if (v->constant)
        fail(line, shown(target) + " is const: its value cannot change.");
    const Variable variable = *v;
    const std::string_view s = symbol.spelling;
    Statement update{Kind::update, line};
    update.type = variable.type;
    update.slot = variable.slot;
    // The first character decides, so ++ and += both become add. What tells them apart later is
    // the expression, which is set for the forms with '=' and left alone for ++ and --.
    update.op = s[0] == '+' ? Op::add
        : s[0] == '-'       ? Op::subtract
        : s[0] == '*'       ? Op::multiply
        : s[0] == '/'       ? Op::divide
                            : Op::remainder;
    // For a Double x, x *= 2 passes while x += 2 and x++ are refused. A bool or a text takes none
    // of these symbols.
    if (variable.type != Type::integer && variable.type != Type::long_
        && !(variable.type == Type::real && (update.op == Op::multiply || update.op == Op::divide)))
        fail(symbol.line,
             shown(symbol) + " does not take " + typeName(variable.type)
                 + (variable.type == Type::real
                        ? "; a Double can only be multiplied, divided and compared."
                        : "; it changes an Integer or a Long."));
    if (s.size() == 2 && s[1] == '=') {
        const int value = expression();
        // Typed as `k = k + v` is, which it stands for.
        Node read{Op::variable, variable.type, Type::none, line};
        read.slot = variable.slot;
        // Called for its type check; the index it returns is dropped. The statement keeps just the
        // right-hand value, converted to the variable's type, because the run applies the operator
        // to the variable itself.
        operation(update.op, add(std::move(read)), value, symbol);
        update.expression
            = converted(value, variable.type, node(value).line, "'" + variable.name + "'");
    }
    return add(std::move(update));
}

int Parser::expression()
{
    return binary(0);
}

namespace {

// A higher level binds more tightly. binary() treats all the operators as grouping from the left.
struct BinaryOperator {
    std::string_view spelling;
    int level;
    Op op;
};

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

// Reads an operand and then every operator of at least `level`. The right side is read one level
// higher, which groups equals from the left: in 8 - 3 - 2 the right side of the first '-' is read
// at level 5 and stops at the second '-', so the result is (8 - 3) - 2. In 1 + 2 * 3 the '*' is
// also level 5, so it is taken into the right side.
int Parser::binary(int level)
{
    const Nested nested(*this);
    int left = unary();
    while (true) {
        // These symbols would otherwise just end the expression, and the caller would complain
        // about a missing ';' or ')'.
        if (is("?"))
            fail(peek().line, "'? :' is not part of Tarvelo's C++; use if and else.");
        if (is("++") || is("--"))
            fail(peek().line, incrementAlone(peek()));
        if (is("["))
            fail(peek().line, arrays);
        if (is("->"))
            fail(peek().line, pointers);
        const BinaryOperator *b = binaryOperator(peek());
        if (b == nullptr || b->level < level)
            return left;
        const Token symbol = take();
        const int right = binary(b->level + 1);
        left = operation(b->op, left, right, symbol);
    }
}

// Signs and '!' apply to the operand right after them, before any binary operator: !a == b is (!a)
// == b.
int Parser::unary()
{
    const Nested nested(*this);
    if (is("!") || is("-") || is("+")) {
        const Token symbol = take();
        const int value = unary();
        const Node &n = node(value);
        if (symbol.spelling == "!") {
            if (n.type != Type::truth)
                fail(symbol.line, "'!' takes a true-or-false value, not " + typeName(n.type) + ".");
            Node negated{Op::negate, Type::truth, Type::none, symbol.line};
            negated.left = value;
            return add(std::move(negated));
        }
        if (!isPlain(n.type))
            fail(symbol.line,
                 shown(symbol)
                     + " in front works only on a plain number, as in -1; "
                       "write 0 - x instead.");
        if (symbol.spelling == "+")
            return value;
        // The sign is worked into the number instead of becoming an operation: -1 is read as the
        // constant 1, and a copy of that node with whole set to -1 is added. The type stays plain,
        // so the number can still be fitted to the type it is used with.
        Node folded = n;
        folded.depth = 1;
        // The smallest 64-bit value has no positive counterpart, and negating it would overflow,
        // so it is refused before the negation.
        if (n.type == Type::plainReal)
            folded.real = -n.real;
        else if (n.whole == INT64_MIN)
            fail(symbol.line, "this number is too large.");
        else
            folded.whole = -n.whole;
        return add(std::move(folded));
    }
    if (is("++") || is("--"))
        fail(peek().line, incrementAlone(peek()));
    if (is("&") || is("*"))
        fail(peek().line, pointers);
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
        take();
        break;
    case Token::Kind::end:
    case Token::Kind::symbol:
        // Brackets leave no node behind; the grouping shows in the shape of the tree.
        if (accept("(")) {
            const int inner = expression();
            expect(")");
            return inner;
        }
        // Relies on missing() not returning, for otherwise a symbol would run on into the case for
        // words.
        missing("a value");
    case Token::Kind::word:
        break;
    }
    refuseWord(t);
    // For std::cout the advice belongs to the word after the '::', since std alone says nothing
    // about what was wanted.
    if (t.spelling == "std" && is("::", 1) && peek(2).kind == Token::Kind::word)
        refuseWord(peek(2));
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
        const Token operation = peek();
        name();
        return dialogueCall(operation);
    }
    if (is("(")) {
        if (find(word.spelling) != nullptr)
            fail(line, shown(word) + " is a variable, not something to call.");
        return call(word);
    }
    if (word.spelling == "std" && is("::"))
        fail(line, Quoted("std::" + peek(1).spelling) + " is not part of this language.");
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
    // The wording knows just nothing and one value, so a function with two arguments needs changes
    // here as well as in its caller.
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
    // Node indices are not negative, so -1 safely stands for empty brackets. PrintLine() fails
    // with an argument of -1 and a count of 1, and ClearResults("a") fails the other way round.
    if ((argument < 0) != (count == 0))
        fail(function.line, what);
    if (argument >= 0 && typeOf(argument) == Type::none)
        fail(function.line, "the call in " + function.spelling + "'s brackets gives no value.");
    return argument;
}

// Called once the dialogue's name, the '.' and the operation's name have been taken. The table
// gives the number of arguments and the type of the result; AskText is the one operation with a
// result. A new row also needs a place in simple()'s list and in the message at the end.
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
            if (!isTextual(typeOf(argument)))
                fail(operation.line,
                     operation.spelling + " takes a text, not " + typeName(typeOf(argument))
                         + (isNumber(typeOf(argument)) ? ": make the number a text with NumberText."
                                                       : "."));
            n.left = argument;
        }
        return add(std::move(n));
    }
    fail(operation.line,
         "the dialogue has no operation called " + shown(operation)
             + "; it has ClearResults, PrintLine, AskText, ShowMessage and "
               "EndProgram.");
}

// The function's name has been taken and the next token is '('. Each known function fixes its
// operation and result type here, then has its argument checked.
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
        n.left = arguments(function, 1);
        if (!isTextual(typeOf(n.left)))
            fail(line, f + " takes a text, not " + typeName(typeOf(n.left)) + ".");
        return add(std::move(n));
    }
    if (f == "NumberText") {
        n.op = Op::numberText;
        n.type = Type::text;
        n.left = arguments(function, 1);
        // Kept in the node because the result is a text whichever number goes in, so the node's
        // own type does not tell which of the three number types is to be written out.
        n.operandType = typeOf(n.left);
        // at_ now stands just after the ')', so at_ - 2 is the last token of the argument: the 5
        // in NumberText(5).
        if (isPlain(n.operandType))
            fail(line,
                 "NumberText cannot tell which type the plain number "
                     + ShownText(tokens_[at_ - 2].spelling, 40)
                     + " is; give it an Integer, a Long or a Double.");
        if (n.operandType != Type::integer && n.operandType != Type::long_
            && n.operandType != Type::real)
            fail(line, "NumberText takes a number, not " + typeName(n.operandType) + ".");
        return add(std::move(n));
    }
    if (f == "TenToThe") {
        n.op = Op::tenToThe;
        n.type = Type::real;
        const int argument = arguments(function, 1);
        if (typeOf(argument) != Type::integer && typeOf(argument) != Type::plainWhole)
            fail(line, "TenToThe takes an Integer, not " + typeName(typeOf(argument)) + ".");
        // A plain whole number has no type yet, so it is made an Integer here, and the last
        // argument names it in a message if it does not fit.
        n.left = converted(argument, Type::integer, line, "TenToThe's power");
        return add(std::move(n));
    }
    // A function of the student's own, defined beside the procedure.
    for (std::size_t i = 1; i + 1 < tokens_.size(); ++i)
        if (tokens_[i].spelling == f && tokens_[i].kind == Token::Kind::word
            && tokens_[i - 1].kind == Token::Kind::word && tokens_[i + 1].spelling == "(")
            fail(line,
                 shown(function) + " is a function of your own; Tarvelo runs one procedure, "
                     + procedure_ + ", so write the work of " + shown(function) + " inside it.");
    // Reached when no branch above knows the name and the text does not seem to define it. The
    // functions listed must be kept in step with those branches.
    fail(line,
         "there is no function called " + shown(function)
             + " in this language; it has IsNumericText, TextToInteger, TextToLong, "
               "TextToDouble, NumberText and TenToThe.");
}

} // namespace tarvelo::interpreter
