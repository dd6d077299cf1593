/*
 * Reads one procedure of a student's code by recursive descent and builds its tree, settling names
 * and types on the way. Parse gives the tokens to a Parser, whose procedure() finds the head and
 * descends through block(), statement() and simple() to expression(), binary(), unary() and
 * primary(). They share at_, the next token's index, and scopes_, the names visible there, so a
 * variable must be declared before its use. Statements and nodes are kept in tree_ and handed
 * around as int indexes. An error is thrown as Parser::Failure, which ends the parse at that
 * point.
 */
#include "parser.h"

#include "number_text.h"
#include "translation.h"

#include <cstdint>

namespace tarvelo::interpreter {

// Nothing returned means success. After an error `tree` is unfinished and must not be used:
// procedure() hands over the tokens and the variables' scopes as its last steps, which a failure
// skips.
std::optional<CodeError> Parse(std::string_view text, std::string_view function, Tree &tree)
{
    try {
        Parser(Tokenize(text), tree).procedure(function);
    } catch (const Parser::Failure &failure) {
        return failure.error;
    }
    return std::nullopt;
}

// A token as a message names it. A text is cut to 40 by ShownText and gets no further quotes, as
// its spelling is what the student wrote.
std::string shown(const Token &token)
{
    if (token.kind == Token::Kind::end)
        return std::string(Translate("the end of the code"));
    if (token.kind == Token::Kind::text)
        return ShownText(token.spelling, 40);
    return Quoted(token.spelling);
}

namespace {

// N_ marks the words for translation but leaves them as they are; each use calls
// Translate(arrays), because a constexpr is fixed before a language can be chosen.
constexpr std::string_view arrays
    = N_("arrays are not part of Tarvelo's C++; use separate variables.");
constexpr std::string_view pointers
    = N_("pointers and references are not part of Tarvelo's C++; use the variable itself.");
// What simple() looks for after a word to hand over to update(). That method tells them apart by
// their two characters alone: the first gives the operation, a second '=' says that a value
// follows.
constexpr std::string_view updates[] = {"++", "--", "+=", "-=", "*=", "/=", "%="};

// For ++ and -- met inside an expression, by binary() after a value and by unary() before one.
// Those that form a statement go to update() and don't come here.
std::string incrementAlone(const Token &symbol)
{
    // TRANSLATORS: {0} is the operator in quotes, such as '++'; {1} the same
    // operator as code, so that i{1} reads i++.
    return FormatText(Translate("{0} changes a variable and must stand on its own, as in i{1}; "
                                "write the change and its use as two statements."),
                      {shown(symbol), symbol.spelling});
}

} // namespace

// Advice for words of full C++ that this language leaves out, or nothing if the word isn't one of
// them. It goes by spelling alone and doesn't look at what surrounds the word, so std::string must
// be recognised by typeAhead() beforehand.
std::optional<std::string> Parser::refusedWord(const Token &word) const
{
    const std::string &w = word.spelling;
    const std::string q = Quoted(w);
    // The student's own name for the dialogue, so that the advice can be copied as it stands. It
    // is empty until procedure() has read the head, and "dialogue" fills in.
    const std::string &d = dialogue_.empty() ? std::string("dialogue") : dialogue_;
    // In each refusal {0} is the word in quotes.
    if (w == "int" || w == "short" || w == "long" || w == "unsigned" || w == "signed")
        return FormatText(Translate("{0} is not a type of Tarvelo's C++; use Integer for whole "
                                    "numbers from -32768 to 32767, or Long for larger ones."),
                          {q});
    if (w == "double" || w == "float")
        return FormatText(Translate("{0} is not a type of Tarvelo's C++; use Double."), {q});
    if (w == "char")
        return FormatText(
            Translate("{0} is not a type of Tarvelo's C++; use std::string for text."), {q});
    if (w == "string")
        return FormatText(Translate("{0} is written std::string in Tarvelo's C++."), {q});
    if (w == "auto")
        return FormatText(Translate("{0} is not part of Tarvelo's C++; name the variable's type: "
                                    "Integer, Long, Double, bool or std::string."),
                          {q});
    if (w == "cout" || w == "printf" || w == "puts" || w == "endl")
        // TRANSLATORS: {1} is the dialogue's name in the code, such as dialogue.
        return FormatText(
            Translate("{0} is not part of Tarvelo's C++; print a line with {1}.PrintLine(...)."),
            {q, d});
    if (w == "cin" || w == "scanf" || w == "getline")
        // TRANSLATORS: {1} is the dialogue's name in the code, such as dialogue.
        return FormatText(Translate("{0} is not part of Tarvelo's C++; ask with "
                                    "{1}.AskText(\"...\") and make the answer a number with "
                                    "TextToLong or TextToDouble."),
                          {q, d});
    if (w == "switch" || w == "case" || w == "default")
        return FormatText(Translate("{0} is not part of Tarvelo's C++; use if and else if."), {q});
    if (w == "break")
        return FormatText(Translate("{0} is not part of Tarvelo's C++; end the loop through its "
                                    "condition, for example with a bool variable that the "
                                    "condition tests."),
                          {q});
    if (w == "continue")
        return FormatText(
            Translate("{0} is not part of Tarvelo's C++; put the rest of the pass inside an if."),
            {q});
    if (w == "using" || w == "namespace")
        return FormatText(Translate("{0} is not needed in Tarvelo's C++; leave it out."), {q});
    // This message has no {0}, so it is translated without FormatText.
    if (w == "new" || w == "delete" || w == "nullptr" || w == "NULL")
        return std::string(Translate(pointers));
    if (w == "goto")
        return FormatText(Translate("{0} is not part of Tarvelo's C++; use a loop."), {q});
    return std::nullopt;
}

// Looks for the three tokens void, the name and '(' in a row, and passes over what comes before
// them unparsed. Parsing ends with the body's closing brace, so code after it isn't checked
// either.
void Parser::procedure(std::string_view function)
{
    procedure_ = function;
    // The head: void Function(Dialogue &dialogue)
    for (at_ = 0; at_ + 2 < tokens_.size(); ++at_) {
        if (is("void") && peek(1).kind == Token::Kind::word && peek(1).spelling == function
            && is("(", 2))
            break;
    }
    // The search ran out of tokens. An invalid token is reported first, since it may be why the
    // head wasn't found: a comment never ended, for one, ends the tokens early.
    if (at_ + 2 >= tokens_.size()) {
        for (const Token &t : tokens_)
            if (t.kind == Token::Kind::invalid)
                fail(t.line, t.text);
        // TRANSLATORS: {0} is the procedure's name, such as MyLoop; the head
        // after "with" is C++ and stays as it is.
        fail(1,
             FormatText(Translate("there is no procedure {0}; it begins with void "
                                  "{0}(Dialogue &dialogue)."),
                        {function}));
    }
    // The void, the name and the '(' that the search has just matched.
    take();
    take();
    take();
    if (!is("Dialogue"))
        missing("'Dialogue'");
    take();
    expect("&");
    // Must be set before the body is parsed: declaration(), simple(), assignment(), update() and
    // primary() compare words with it, since the dialogue isn't among the names in scopes_.
    dialogue_ = name();
    expect(")");
    // The brace is passed as an argument because braces in the pattern itself mark the places to
    // fill.
    if (!is("{"))
        missing(FormatText(Translate("a '{0}'"), {"{"}));
    scopes_.emplace_back();
    tree_.body = block();
    // A variable's scope is the index of the statement that holds it, known only once that
    // statement is added, after its contents. In { Integer k = 1; } the declaration becomes
    // statement 0 and the block statement 1 with declared {0}, so variable 0 gets scope 1.
    // Variables of a scope dropped by a bare pop_back() are in no declared list and keep what
    // declaration() gave them.
    for (std::size_t i = 0; i < tree_.statements.size(); ++i)
        for (const int v : tree_.statements[i].declared)
            tree_.variables[std::size_t(v)].scope = int(i);
    // Comes last, as nothing can be read from tokens_ afterwards. The nodes' from and to then
    // count in tree_.tokens.
    tree_.tokens = std::move(tokens_);
}

// Ends the innermost scope and gives back the ids of its variables for the statement that owns
// them. The names can't be found any more, but tree_.variables keeps its entries.
std::vector<int> Parser::closeScope()
{
    std::vector<int> declared = std::move(scopes_.back().declared);
    scopes_.pop_back();
    return declared;
}

// Records which tokens a node was read from, as the range from `from` up to but not including
// `to`. Call it right after the node's last token is taken: for -5 at tokens 3 and 4, at_ is then
// 5 and the range is 3 to 5.
int Parser::spanned(int index, std::size_t from)
{
    Node &n = node(index);
    n.from = int(from);
    n.to = int(at_);
    return index;
}

// Searches from the innermost scope outwards, so an inner variable hides an outer one of the same
// name. The pointer leads into a scope's list and is good only until that list grows or the scope
// closes; copy the entry to keep it longer.
const Named *Parser::find(std::string_view name) const
{
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope)
        for (const Named &v : scope->names)
            if (v.name == name)
                return &v;
    return nullptr;
}

// The caller has already checked for the '{', which is taken here unseen. The names declared
// inside end with the block.
int Parser::block()
{
    const Nested nested(*this);
    const int line = take().line; // {
    Statement s{Kind::block, line};
    scopes_.emplace_back();
    while (!is("}")) {
        // Without this check the end of the code would reach statement(), and the student would
        // read of a missing value instead of the missing brace.
        if (peek().kind == Token::Kind::end)
            missing(FormatText(Translate("a '{0}'"), {"}"}));
        s.body.push_back(statement());
    }
    s.endLine = take().line;
    s.declared = closeScope();
    return add(std::move(s));
}

// Looks for a type without taking any token. `length` is how many tokens it fills, const included:
// 1 for Integer, 2 for const Integer, 4 for const std::string. It means something only when a type
// is returned.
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

// Statements with a keyword are recognised by their first token; the rest go to simple(). `first`
// stays valid while tokens are taken, as taking them moves at_ and leaves tokens_ in place.
int Parser::statement()
{
    const Nested nested(*this);
    const Token &first = peek();
    const int line = first.line;
    if (first.kind == Token::Kind::invalid)
        take();
    if (is("{"))
        return block();
    // An empty statement is kept as a block without a body, so that a loop such as while (x != 0);
    // still has a statement to point to.
    if (is(";")) {
        take();
        return add(Statement{Kind::block, line});
    }
    if (accept("if")) {
        Statement s{Kind::ifElse, line};
        // TRANSLATORS: {0} is a type, such as "an Integer".
        s.expression = condition(
            Translate("the condition of an if is {0}; it must be true or false, as in x != 0."));
        // A branch without braces gets a scope too, so that a lone declaration in it can't be seen
        // in the else or after the if.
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
        // Numbered before the body is parsed, so an outer loop has a lower number than the loops
        // inside it.
        s.loop = tree_.loops++;
        // TRANSLATORS: {0} is a type, such as "an Integer".
        s.expression = condition(
            Translate("the condition of a while is {0}; it must be true or false, as in x != 0."));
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
        // Closed before the condition is read: as in C++, the while of a do loop can't use a
        // variable declared in the body.
        scopes_.pop_back();
        if (!is("while"))
            missing(Translate("the 'while' that ends the do loop"));
        s.endLine = take().line;
        // TRANSLATORS: {0} is a type, such as "an Integer".
        s.expression = condition(Translate(
            "the condition of a do loop's while is {0}; it must be true or false, as in x != 0."));
        expect(";");
        return add(std::move(s));
    }
    if (accept("for")) {
        Statement s{Kind::forLoop, line};
        s.loop = tree_.loops++;
        expect("(");
        // Holds a variable declared in the head, which the condition, the step and the body can
        // all see. closeScope() below gives it to the for statement, so it ends with the loop.
        scopes_.emplace_back();
        // Each of the three parts may be left out, as in for (;;); its field then keeps the
        // default of Statement.
        if (!is(";"))
            s.init = simple();
        expect(";");
        if (!is(";")) {
            s.expression = expression();
            if (typeOf(s.expression) != Type::truth)
                // TRANSLATORS: {0} is a type, such as "an Integer".
                fail(node(s.expression).line,
                     FormatText(Translate("the for loop's condition is {0}; it must be true or "
                                          "false, as in i <= 9."),
                                {typeName(typeOf(s.expression))}));
        }
        expect(";");
        if (!is(")"))
            s.step = simple();
        expect(")");
        // The body's own scope, within that of the head, for a body without braces.
        scopes_.emplace_back();
        s.body.push_back(statement());
        scopes_.pop_back();
        s.declared = closeScope();
        return add(std::move(s));
    }
    if (accept("return")) {
        if (!is(";"))
            fail(
                line,
                std::string(Translate("this procedure gives back no value: write return; alone.")));
        take();
        return add(Statement{Kind::returns, line});
    }
    refuseWord(first);
    // An else that follows its if has been taken in the if case above, so one met here stands
    // alone.
    if (is("else"))
        fail(line, std::string(Translate("this 'else' has no 'if' before it.")));
    if (is("while") || is("}"))
        // TRANSLATORS: {0} is 'while' or '}'.
        fail(
            line,
            FormatText(Translate("{0} has nothing before it that it belongs to."), {shown(first)}));
    // simple() leaves the ';' to its caller, because the step of a for loop uses it too and ends
    // in ')'.
    const int s = simple();
    expect(";");
    return s;
}

// `notTruth` is a pattern already translated, whose {0} becomes the type found. Only a
// true-or-false value passes: an Integer isn't read as true when it differs from 0, as C++ would
// do.
int Parser::condition(std::string_view notTruth)
{
    expect("(");
    const int c = expression();
    if (typeOf(c) != Type::truth)
        fail(node(c).line, FormatText(notTruth, {typeName(typeOf(c))}));
    expect(")");
    return c;
}

// A declaration, assignment, update or call without its ';'. The order of the tests matters: types
// come first, then words with advice of their own, and an expression is tried only when nothing
// else fits.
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
    // const int gets the advice for int; the general message below is for words that have none.
    if (is("const"))
        refuseWord(peek(1));
    if (is("const"))
        fail(line,
             std::string(Translate("'const' must be followed by a type: Integer, Long, "
                                   "Double, bool or std::string.")));
    refuseWord(first);
    // Two words in a row look like a declaration with an unknown type, as in Number x. If the
    // first is the dialogue or a known variable, that reading is wrong and the later steps report
    // the error.
    if (first.kind == Token::Kind::word && peek(1).kind == Token::Kind::word
        && first.spelling != dialogue_ && !find(first.spelling)) {
        fail(line,
             FormatText(Translate("{0} is not a type of this language; use Integer, Long, "
                                  "Double, bool or std::string."),
                        {shown(first)}));
    }
    if (first.kind == Token::Kind::word && is("=", 1))
        return assignment();
    if (first.kind == Token::Kind::word && first.spelling != dialogue_) {
        if (is("[", 1))
            fail(peek(1).line, std::string(Translate(arrays)));
        // Written this->update() below because the loop's variable hides the method's name.
        for (const std::string_view update : updates)
            if (is(update, 1))
                return this->update();
    }
    if ((is("++") || is("--")) && peek(1).kind == Token::Kind::word)
        return update();
    // Only calls may stand alone; k; or k + 1; would have no effect and is refused. An operation
    // that is to be usable as a statement must be added to this list.
    const int e = expression();
    const Op op = node(e).op;
    if (op != Op::clearResults && op != Op::printLine && op != Op::askText && op != Op::showMessage
        && op != Op::endProgram && op != Op::isNumeric && op != Op::textToInteger
        && op != Op::textToLong && op != Op::textToDouble && op != Op::numberText
        && op != Op::tenToThe)
        fail(node(e).line,
             std::string(Translate("this works out a value but does nothing with it.")));
    Statement s{Kind::call, line};
    s.expression = e;
    s.type = typeOf(e);
    return add(std::move(s));
}

// The type has been taken by simple(), so the next token should be the name. '[' is tested before
// the name and again after it, to catch both Integer[] a and Integer a[3].
int Parser::declaration(bool constant, Type type, int line)
{
    const Token &t = peek();
    if (is("*") || is("&"))
        fail(t.line, std::string(Translate(pointers)));
    if (is("["))
        fail(t.line, std::string(Translate(arrays)));
    if (t.kind != Token::Kind::word)
        missing(Translate("the variable's name"));
    // Words the parser gives a meaning of its own. A variable called true, for example, could be
    // declared but not read, as primary() would take it for the constant.
    static constexpr std::string_view reserved[]
        = {"if",    "else", "while", "do",  "for",     "return", "const", "true",
           "false", "void", "bool",  "std", "Integer", "Long",   "Double"};
    for (const std::string_view word : reserved)
        if (t.spelling == word)
            fail(t.line, FormatText(Translate("{0} cannot be a variable's name."), {shown(t)}));
    if (t.spelling == dialogue_)
        fail(t.line,
             FormatText(Translate("{0} is the dialogue's name; give the variable another one."),
                        {shown(t)}));
    // Only the innermost scope is searched: the same name further out is allowed and is hidden by
    // the new one.
    for (const Named &v : scopes_.back().names)
        if (v.name == t.spelling)
            // TRANSLATORS: {0} is the variable's name in quotes; {1} a line's number.
            fail(t.line,
                 FormatText(Translate("{0} is already declared on line {1}."),
                            {shown(t), std::to_string(v.line)}));
    const std::string variable = take().spelling;
    if (is("["))
        fail(peek().line, std::string(Translate(arrays)));
    Statement s{Kind::declare, line};
    s.type = type;
    // The value is parsed before the name enters the scope, so in Integer k = k + 1; the k on the
    // right is an outer variable, or an error if there is none.
    if (accept("=")) {
        const int value = expression();
        s.expression = converted(value, type, node(value).line, "'" + variable + "'");
    } else if (is("(") || is("{")) {
        fail(peek().line,
             std::string(Translate("give the variable its first value with '=', as "
                                   "in Integer k = 1;.")));
    }
    // Slots are counted for each type, ids over all variables. With counts starting at 0, Integer
    // a, Long b and Integer c get slots 0, 0 and 1 but ids 0, 1 and 2. A slot isn't given back
    // when its scope closes.
    s.slot = tree_.slotCounts[int(type)]++;
    s.variable = int(tree_.variables.size());
    scopes_.back().names.push_back({variable, type, s.slot, constant, t.line, s.variable});
    scopes_.back().declared.push_back(s.variable);
    // Added first because the variable's entry needs the statement's index. No other variable can
    // come between, so the entry lands at s.variable in tree_.variables.
    const int index = add(std::move(s));
    tree_.variables.push_back({variable, type, s.slot, t.line, index, -1});
    return index;
}

// Called when a word is followed by '='. An assignment isn't an expression here: in a = b = 1 the
// value ends at b, and the second '=' stands where statement() expects ';'.
int Parser::assignment()
{
    const Token &target = take();
    const int line = target.line;
    if (target.spelling == dialogue_)
        fail(line, std::string(Translate("the dialogue cannot be given a value.")));
    const Named *v = find(target.spelling);
    if (v == nullptr)
        fail(line, FormatText(Translate("there is no variable called {0} here."), {shown(target)}));
    if (v->constant)
        fail(line,
             FormatText(Translate("{0} is const: its value cannot change."), {shown(target)}));
    // A copy, so that nothing below depends on find()'s pointer into the scope's list.
    const Named variable = *v;
    take(); // =
    const int value = expression();
    Statement s{Kind::assign, line};
    s.type = variable.type;
    s.slot = variable.slot;
    s.variable = variable.id;
    s.expression = converted(value, variable.type, node(value).line, "'" + variable.name + "'");
    return add(std::move(s));
}

// k++, k--, ++k, --k and k += v, -=, *=, /=, %=: the variable changed by the
// number types' own operators, so that a run and its trace hear what the
// compiled code does. Each is a statement of its own, as students write it.
int Parser::update()
{
    // True for ++k, where the symbol is taken first. In k++ and k += v it is the second token: it
    // is copied by peek(1), then the name is taken, and then the symbol itself.
    const bool before = is("++") || is("--");
    const Token symbol = before ? take() : peek(1);
    const Token target = take();
    if (!before)
        take();
    const int line = target.line;
    if (target.spelling == dialogue_)
        fail(line, std::string(Translate("the dialogue cannot be given a value.")));
    const Named *v = find(target.spelling);
    if (v == nullptr)
        fail(line, FormatText(Translate("there is no variable called {0} here."), {shown(target)}));
    if (v->constant)
        fail(line,
             FormatText(Translate("{0} is const: its value cannot change."), {shown(target)}));
    const Named variable = *v;
    const std::string_view s = symbol.spelling;
    Statement update{Kind::update, line};
    update.type = variable.type;
    update.slot = variable.slot;
    update.variable = variable.id;
    // The first character decides, so ++ and += both add, and -- and -= both subtract. What
    // remains is %=.
    update.op = s[0] == '+' ? Op::add
        : s[0] == '-'       ? Op::subtract
        : s[0] == '*'       ? Op::multiply
        : s[0] == '/'       ? Op::divide
                            : Op::remainder;
    // An Integer or a Long takes all of these; a Double takes only *= and /=, so d++ and d += 1.5
    // are refused; a bool or a text takes none.
    if (variable.type != Type::integer && variable.type != Type::long_
        && !(variable.type == Type::real && (update.op == Op::multiply || update.op == Op::divide)))
        fail(symbol.line,
             FormatText(variable.type == Type::real
                            ? Translate("{0} does not take {1}; a Double can only be multiplied, "
                                        "divided and compared.")
                            : Translate("{0} does not take {1}; it changes an Integer or a Long."),
                        {shown(symbol), typeName(variable.type)}));
    // Tells k += v from k++, which has no value and leaves the expression unset.
    if (s.size() == 2 && s[1] == '=') {
        const int value = expression();
        // Typed as `k = k + v` is, which it stands for.
        Node read{Op::variable, variable.type, Type::none, line};
        read.slot = variable.slot;
        read.variable = variable.id;
        // The result's index is dropped: the node is built for its typing alone, and the statement
        // keeps just v, converted to the variable's type.
        operation(update.op, add(std::move(read)), value, symbol);
        update.expression
            = converted(value, variable.type, node(value).line, "'" + variable.name + "'");
    }
    return add(std::move(update));
}

// Level 0 is the loosest, so operators of every level are accepted.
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

// A higher level binds more tightly, in the order of C++: a + b * c < d || e reads as ((a + (b *
// c)) < d) || e. binary() relies on the levels being whole steps apart.
constexpr BinaryOperator binaryOperators[] = {
    {"||", 0, Op::either},   {"&&", 1, Op::both},
    {"==", 2, Op::equal},    {"!=", 2, Op::notEqual},
    {"<", 3, Op::less},      {"<=", 3, Op::lessOrEqual},
    {">", 3, Op::greater},   {">=", 3, Op::greaterOrEqual},
    {"+", 4, Op::add},       {"-", 4, Op::subtract},
    {"*", 5, Op::multiply},  {"/", 5, Op::divide},
    {"%", 5, Op::remainder},
};

// Null for a symbol such as ')' or ';', which is how binary() learns that the expression is over.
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

// Precedence climbing: reads a value, then takes operators of at least `level`. In 1 + 2 * 3 - 4
// the '+' has level 4, so its right side is binary(5), which takes 2 * 3 and stops at '-'; the
// loop then subtracts 4 from that sum.
int Parser::binary(int level)
{
    const Nested nested(*this);
    int left = unary();
    while (true) {
        // None of the symbols tested from here on is in the table, so without these tests they
        // would end the expression and the student would only hear of a missing ';' or ')'.
        if (is("?"))
            fail(peek().line,
                 std::string(Translate("'? :' is not part of Tarvelo's C++; use if and else.")));
        if (is("++") || is("--"))
            fail(peek().line, incrementAlone(peek()));
        if (is("["))
            fail(peek().line, std::string(Translate(arrays)));
        if (is("->"))
            fail(peek().line, std::string(Translate(pointers)));
        const BinaryOperator *b = binaryOperator(peek());
        if (b == nullptr || b->level < level)
            return left;
        const Token symbol = take();
        // One level higher, so that equal operators group from the left: 8 - 3 - 2 is (8 - 3) - 2
        // = 3, not 8 - (3 - 2) = 7.
        const int right = binary(b->level + 1);
        left = operation(b->op, left, right, symbol);
    }
}

// A prefix applies to the next unary value, not to the whole expression: !a && b reads as (!a) &&
// b. Calling itself lets prefixes stack, as in !!a.
int Parser::unary()
{
    const Nested nested(*this);
    if (is("!") || is("-") || is("+")) {
        const std::size_t from = at_;
        const Token symbol = take();
        const int value = unary();
        const Node &n = node(value);
        if (symbol.spelling == "!") {
            if (n.type != Type::truth)
                // TRANSLATORS: {0} is a type, such as "an Integer".
                fail(symbol.line,
                     FormatText(Translate("'!' takes a true-or-false value, not {0}."),
                                {typeName(n.type)}));
            Node negated{Op::negate, Type::truth, Type::none, symbol.line};
            negated.left = value;
            return spanned(add(std::move(negated)), from);
        }
        if (!isPlain(n.type))
            fail(symbol.line,
                 FormatText(Translate("{0} in front works only on a plain number, as "
                                      "in -1; write 0 - x instead."),
                            {shown(symbol)}));
        if (symbol.spelling == "+")
            return value;
        // A minus makes no operation of its own: the number's node is copied with its value
        // negated, so -5 is a constant like 5.
        Node folded = n;
        folded.depth = 1;
        // INT64_MIN has no positive counterpart, as the largest value is 9223372036854775807;
        // negating it would overflow, so it is refused first.
        if (n.type == Type::plainReal)
            folded.real = -n.real;
        else if (n.whole == INT64_MIN)
            fail(symbol.line, std::string(Translate("this number is too large.")));
        else
            folded.whole = -n.whole;
        return spanned(add(std::move(folded)), from);
    }
    if (is("++") || is("--"))
        fail(peek().line, incrementAlone(peek()));
    // Before a value these can only take an address or follow a pointer; the '*' between two
    // values is taken by binary().
    if (is("&") || is("*"))
        fail(peek().line, std::string(Translate(pointers)));
    return primary();
}

// The smallest parts of an expression: constants, parentheses, dialogue operations, calls and
// variables. Words leave the switch and are sorted out below it.
int Parser::primary()
{
    const Token &t = peek();
    const int line = t.line;
    const std::size_t from = at_;
    switch (t.kind) {
    case Token::Kind::whole: {
        Node n{Op::constant, Type::plainWhole, Type::none, line};
        n.whole = take().whole;
        return spanned(add(std::move(n)), from);
    }
    case Token::Kind::real: {
        Node n{Op::constant, Type::plainReal, Type::none, line};
        n.real = take().real;
        return spanned(add(std::move(n)), from);
    }
    case Token::Kind::text: {
        Node n{Op::constant, Type::quoted, Type::none, line};
        n.text = take().text;
        return spanned(add(std::move(n)), from);
    }
    case Token::Kind::invalid:
    case Token::Kind::comment: // none: the parser reads the tokens without comments
        take();
        break;
    case Token::Kind::end:
    case Token::Kind::symbol:
        // Parentheses get no node: the inner one is returned with its range widened to include
        // them. Their grouping is already in the shape of the tree.
        if (accept("(")) {
            const int inner = expression();
            expect(")");
            return spanned(inner, from);
        }
        missing(Translate("a value"));
    case Token::Kind::word:
        break;
    }
    // Comes before the search for a variable, so that cin is met with advice on AskText and not
    // with a missing variable. The next test looks past std:: to do the same for std::cin.
    refuseWord(t);
    if (t.spelling == "std" && is("::", 1) && peek(2).kind == Token::Kind::word)
        refuseWord(peek(2));
    const Token word = take();
    if (word.spelling == "true" || word.spelling == "false") {
        Node n{Op::constant, Type::truth, Type::none, line};
        n.truth = word.spelling == "true";
        return spanned(add(std::move(n)), from);
    }
    if (word.spelling == dialogue_) {
        if (!accept("."))
            // TRANSLATORS: {0} is the dialogue's name in the code, such as dialogue.
            fail(line,
                 FormatText(Translate("the dialogue is not a value; call one of its "
                                      "operations, as in {0}.PrintLine(...)."),
                            {dialogue_}));
        // Copied before name() takes it, as dialogueCall() needs the whole token and not just its
        // spelling.
        const Token operation = peek();
        name();
        return spanned(dialogueCall(operation), from);
    }
    if (is("(")) {
        if (find(word.spelling) != nullptr)
            fail(line,
                 FormatText(Translate("{0} is a variable, not something to call."), {shown(word)}));
        return spanned(call(word), from);
    }
    // std has been taken by now, so '::' is the next token and peek(1) the word after it, as
    // vector in std::vector.
    if (word.spelling == "std" && is("::"))
        fail(line,
             FormatText(Translate("{0} is not part of this language."),
                        {Quoted("std::" + peek(1).spelling)}));
    const Named *v = find(word.spelling);
    if (v == nullptr)
        fail(line, FormatText(Translate("there is no variable called {0} here."), {shown(word)}));
    Node n{Op::variable, v->type, Type::none, line};
    n.slot = v->slot;
    n.variable = v->id;
    return spanned(add(std::move(n)), from);
}

} // namespace tarvelo::interpreter
