// The parser's typing: what each type is called, what an operator makes of
// its operands' types, how a value converts where another type is needed,
// and plain numbers worked out before the run, as C++ works them out.
#include "parser.h"

#include <cmath>
#include <cstdint>

namespace tarvelo::interpreter {

// Each name carries its article, so that converted and operation can set it straight into a
// sentence, as in "it cannot hold a Double".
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

// Takes in the plain types too. A true-or-false value is no number here, so a message about one
// gets no hint about NumberText.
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

// `value` as `to`, the way C++ converts it where `into` needs one.
int Parser::converted(int value, Type to, int line, const std::string &into)
{
    // n is a reference, so each branch takes what it needs from it before add puts another node
    // in.
    const Node &n = node(value);
    const Type from = n.type;
    if (from == to)
        return value;
    if (from == Type::plainWhole && (to == Type::integer || to == Type::long_)) {
        Node made{Op::make, to, Type::none, n.line};
        made.whole = n.whole;
        return add(std::move(made));
    }
    // A number known now is converted now: 3 where a Double is needed becomes a node holding 3.0,
    // with no widening left for the run.
    if (isPlain(from) && to == Type::real) {
        Node made{Op::make, to, Type::none, n.line};
        made.real = from == Type::plainWhole ? double(n.whole) : n.real;
        return add(std::move(made));
    }
    // The value is not known yet, so the operand stays as it is under a widen node, which notes
    // the type it widens from.
    if ((from == Type::integer || from == Type::long_) && to == Type::real) {
        Node widened{Op::widen, to, from, n.line};
        widened.left = value;
        return add(std::move(widened));
    }
    if (from == Type::quoted && to == Type::text) {
        Node text{Op::toText, to, from, n.line};
        text.left = value;
        return add(std::move(text));
    }
    // The rest is refused, Integer to Long, Long to Integer and 2.5 to Integer among them, so
    // nothing is narrowed or rounded silently. fail must not return, since no value is returned
    // after it.
    std::string message = into + " is " + typeName(to) + "; it cannot hold " + typeName(from);
    if (to == Type::text && isNumber(from))
        message += ": make the number a text with NumberText";
    fail(line, message + ".");
}

// Plain numbers worked out as C++ works them out before the program runs.
int Parser::folded(Op op, int left, int right, const Token &symbol)
{
    // Both operands must be plain, which operation checks before it calls. The result is a
    // constant that is plain itself, unless it is a comparison, so in 2 + 3 + 4 the 5 can be
    // folded again with the 4.
    const Node l = node(left);
    const Node r = node(right);
    Node n{Op::constant, Type::plainWhole, Type::none, symbol.line};
    const std::string_view s = symbol.spelling;
    if (l.type == Type::plainWhole && r.type == Type::plainWhole) {
        std::int64_t result = 0;
        bool overflow = false;
        // The builtins report a result that does not fit in 64 bits, where the ordinary operators
        // would be undefined: 9223372036854775807 + 1 sets overflow. A comparison matches no
        // branch here and leaves result at 0.
        if (s == "+")
            overflow = __builtin_add_overflow(l.whole, r.whole, &result);
        else if (s == "-")
            overflow = __builtin_sub_overflow(l.whole, r.whole, &result);
        else if (s == "*")
            overflow = __builtin_mul_overflow(l.whole, r.whole, &result);
        else if (op == Op::divide || op == Op::remainder) {
            if (r.whole == 0)
                fail(symbol.line, "this divides by zero.");
            // The quotient would be 2 to the power 63, one more than the type holds, and C++
            // leaves both / and % undefined for this pair. Otherwise both truncate toward zero: -7
            // / 2 is -3 and -7 % 2 is -1.
            if (l.whole == INT64_MIN && r.whole == -1)
                overflow = true;
            else
                result = op == Op::divide ? l.whole / r.whole : l.whole % r.whole;
        }
        if (overflow)
            fail(symbol.line, "this number is too large.");
        // The range test relies on the six comparisons standing together in Op, from equal to
        // greaterOrEqual; operation relies on the same order.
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
    // At least one side is a decimal number here, so the other is taken as a double too: 1 / 2.0
    // gives 0.5, where 1 / 2 gave 0 above.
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
    // Tested before dividing, since 1.0 / 0.0 would give infinity and be reported below as a
    // number too large.
    if (s == "/" && b == 0.0)
        fail(symbol.line, "this divides by zero.");
    n.type = Type::plainReal;
    n.real = s == "+" ? a + b : s == "-" ? a - b : s == "*" ? a * b : a / b;
    // 1e308 * 10.0 becomes infinity and is refused; a result too small for a double passes as 0.
    if (!std::isfinite(n.real))
        fail(symbol.line, "this number is too large.");
    return add(std::move(n));
}

// The cases are tried in a fixed order, and each relies on the ones before it having returned or
// failed: missing values, joined conditions, texts, truth values, two plain numbers, Double, and
// last Integer and Long.
int Parser::operation(Op op, int left, int right, const Token &symbol)
{
    const Type l = typeOf(left);
    const Type r = typeOf(right);
    const int line = symbol.line;
    const std::string s = shown(symbol);
    // Brings both operands to one type and builds the node over them. A comparison yields a truth
    // value but keeps the operands' type in the node's third field.
    const auto both = [&](Type type, Op as) {
        Node n{as, type, type, line};
        n.left = converted(left, type, line, s);
        n.right = converted(right, type, line, s);
        if (as >= Op::equal && as <= Op::greaterOrEqual)
            n.type = Type::truth;
        return add(std::move(n));
    };
    // Returns int just so that callers can write "return refuse()"; fail ends the parse of the
    // expression first. Equal types are named once, different ones as a pair.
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
        n.left = left;
        n.right = right;
        return add(std::move(n));
    }
    const bool comparison = op >= Op::equal && op <= Op::greaterOrEqual;
    if (isTextual(l) || isTextual(r)) {
        if (!isTextual(l) || !isTextual(r))
            return refuse(isNumber(l) || isNumber(r)
                              ? std::string("; make the number a text with NumberText")
                              : std::string());
        // In C++ neither side would be a string object: + would not compile, and == would compare
        // addresses.
        if (l == Type::quoted && r == Type::quoted)
            fail(line,
                 s + " does not take two texts in quotes; "
                     + (op == Op::add ? "write them as one." : "compare a variable."));
        if (op == Op::add)
            return both(Type::text, Op::join);
        if (!comparison)
            return refuse();
        return both(Type::text, op);
    }
    if (l == Type::truth || r == Type::truth) {
        if (l == r && (op == Op::equal || op == Op::notEqual))
            return both(Type::truth, op);
        return refuse();
    }
    // Plain numbers with a variable beside them go on to the cases below, where they take the
    // variable's type.
    if (isPlain(l) && isPlain(r))
        return folded(op, left, right, symbol);
    // Double: its only arithmetic is '*' and '/'; Integer and Long widen to it.
    if (l == Type::real || r == Type::real) {
        if (!comparison && op != Op::multiply && op != Op::divide)
            return refuse("; a Double can only be multiplied, divided and compared");
        return both(Type::real, op);
    }
    // Integer and Long: never together; a plain whole number becomes either.
    if (l == Type::plainReal || r == Type::plainReal)
        return refuse();
    // Plain operands are let through, so what is refused here is an Integer with a Long.
    if (l != r && !isPlain(l) && !isPlain(r))
        return refuse("; use one type");
    // At most one side is still plain, and the other decides: in 1 + i with a Long i, l is plain,
    // so r makes the 1 a Long.
    return both(isPlain(l) ? r : l, op);
}

} // namespace tarvelo::interpreter
