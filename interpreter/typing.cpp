// The parser's typing: what each type is called, what an operator makes of
// its operands' types, how a value converts where another type is needed,
// and plain numbers worked out before the run, as C++ works them out.
#include "parser.h"

#include "translation.h"

#include <cmath>
#include <cstdint>

namespace tarvelo::interpreter {

std::string typeName(Type type)
{
    // TRANSLATORS: a type as a message names it, as in "x is an Integer; it
    // cannot hold a Double."; Integer, Long and Double are C++ and stay.
    switch (type) {
    case Type::integer:
        return std::string(Translate("an Integer"));
    case Type::long_:
        return std::string(Translate("a Long"));
    case Type::real:
        return std::string(Translate("a Double"));
    case Type::text:
        return std::string(Translate("a text"));
    case Type::quoted:
        return std::string(Translate("a text in quotes"));
    case Type::truth:
        return std::string(Translate("a true-or-false value"));
    case Type::plainWhole:
        return std::string(Translate("a plain whole number"));
    case Type::plainReal:
        return std::string(Translate("a decimal number"));
    case Type::none:
        return std::string(Translate("nothing"));
    }
    return "";
}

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
    const Node &n = node(value);
    const Type from = n.type;
    if (from == to)
        return value;
    if (from == Type::plainWhole && (to == Type::integer || to == Type::long_)) {
        Node made{Op::make, to, Type::none, n.line};
        made.whole = n.whole;
        made.from = n.from;
        made.to = n.to;
        return add(std::move(made));
    }
    if (isPlain(from) && to == Type::real) {
        Node made{Op::make, to, Type::none, n.line};
        made.real = from == Type::plainWhole ? double(n.whole) : n.real;
        made.from = n.from;
        made.to = n.to;
        return add(std::move(made));
    }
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
    // TRANSLATORS: {0} is what takes the value: a variable's name in quotes,
    // an operator in quotes or "TenToThe's power"; {1} and {2} are types, such
    // as "an Integer".
    fail(line,
         FormatText(to == Type::text && isNumber(from)
                        ? Translate("{0} is {1}; it cannot hold {2}: make the number a text "
                                    "with NumberText.")
                        : Translate("{0} is {1}; it cannot hold {2}."),
                    {into, typeName(to), typeName(from)}));
}

// Plain numbers worked out as C++ works them out before the program runs.
int Parser::folded(Op op, int left, int right, const Token &symbol)
{
    const Node l = node(left);
    const Node r = node(right);
    Node n{Op::constant, Type::plainWhole, Type::none, symbol.line};
    n.from = l.from;
    n.to = r.to;
    const std::string_view s = symbol.spelling;
    if (l.type == Type::plainWhole && r.type == Type::plainWhole) {
        std::int64_t result = 0;
        bool overflow = false;
        if (s == "+")
            overflow = __builtin_add_overflow(l.whole, r.whole, &result);
        else if (s == "-")
            overflow = __builtin_sub_overflow(l.whole, r.whole, &result);
        else if (s == "*")
            overflow = __builtin_mul_overflow(l.whole, r.whole, &result);
        else if (op == Op::divide || op == Op::remainder) {
            if (r.whole == 0)
                fail(symbol.line, std::string(Translate("this divides by zero.")));
            if (l.whole == INT64_MIN && r.whole == -1)
                overflow = true;
            else
                result = op == Op::divide ? l.whole / r.whole : l.whole % r.whole;
        }
        if (overflow)
            fail(symbol.line, std::string(Translate("this number is too large.")));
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
    const double a = l.type == Type::plainWhole ? double(l.whole) : l.real;
    const double b = r.type == Type::plainWhole ? double(r.whole) : r.real;
    if (s == "%")
        // xgettext:no-c-format
        fail(symbol.line, std::string(Translate("'%' does not take a decimal number.")));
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
        fail(symbol.line, std::string(Translate("this divides by zero.")));
    n.type = Type::plainReal;
    n.real = s == "+" ? a + b : s == "-" ? a - b : s == "*" ? a * b : a / b;
    if (!std::isfinite(n.real))
        fail(symbol.line, std::string(Translate("this number is too large.")));
    return add(std::move(n));
}

int Parser::operation(Op op, int left, int right, const Token &symbol)
{
    const Type l = typeOf(left);
    const Type r = typeOf(right);
    const int line = symbol.line;
    const std::string s = shown(symbol);
    const auto both = [&](Type type, Op as) {
        Node n{as, type, type, line};
        n.left = converted(left, type, line, s);
        n.right = converted(right, type, line, s);
        if (as >= Op::equal && as <= Op::greaterOrEqual)
            n.type = Type::truth;
        return add(std::move(n));
    };
    // `why` says, with {0} for the operator and {1} for its operands' types,
    // what the operator does not take.
    const auto refuse = [&](std::string_view why) -> int {
        // TRANSLATORS: {0} and {1} are types, such as "an Integer" and "a Long".
        const std::string which = l == r
            ? typeName(l)
            : FormatText(Translate("{0} and {1} together"), {typeName(l), typeName(r)});
        fail(line, FormatText(why, {s, which}));
    };

    if (l == Type::none || r == Type::none)
        // TRANSLATORS: {0} is an operator in quotes, such as '+'.
        fail(line,
             FormatText(Translate("{0} needs a value on each side; a call that gives none "
                                  "cannot be one."),
                        {s}));
    if (op == Op::both || op == Op::either) {
        if (l != Type::truth || r != Type::truth)
            // TRANSLATORS: {0} is '&&' or '||'; {1} a type, such as "an Integer".
            fail(line,
                 FormatText(Translate("{0} joins true-or-false values, such as x > 0; {1} is "
                                      "not one."),
                            {s, typeName(l != Type::truth ? l : r)}));
        Node n{op, Type::truth, Type::truth, line};
        n.left = left;
        n.right = right;
        return add(std::move(n));
    }
    const bool comparison = op >= Op::equal && op <= Op::greaterOrEqual;
    if (isTextual(l) || isTextual(r)) {
        if (!isTextual(l) || !isTextual(r))
            return refuse(isNumber(l) || isNumber(r)
                              ? Translate("{0} does not take {1}; make the number a text with "
                                          "NumberText.")
                              : Translate("{0} does not take {1}."));
        if (l == Type::quoted && r == Type::quoted)
            fail(line,
                 FormatText(op == Op::add
                                ? Translate("{0} does not take two texts in quotes; write them as "
                                            "one.")
                                : Translate("{0} does not take two texts in quotes; compare a "
                                            "variable."),
                            {s}));
        if (op == Op::add)
            return both(Type::text, Op::join);
        if (!comparison)
            return refuse(Translate("{0} does not take {1}."));
        return both(Type::text, op);
    }
    if (l == Type::truth || r == Type::truth) {
        if (l == r && (op == Op::equal || op == Op::notEqual))
            return both(Type::truth, op);
        return refuse(Translate("{0} does not take {1}."));
    }
    if (isPlain(l) && isPlain(r))
        return folded(op, left, right, symbol);
    // Double: its only arithmetic is '*' and '/'; Integer and Long widen to it.
    if (l == Type::real || r == Type::real) {
        if (!comparison && op != Op::multiply && op != Op::divide)
            return refuse(Translate("{0} does not take {1}; a Double can only be multiplied, "
                                    "divided and compared."));
        return both(Type::real, op);
    }
    // Integer and Long: never together; a plain whole number becomes either.
    if (l == Type::plainReal || r == Type::plainReal)
        return refuse(Translate("{0} does not take {1}."));
    if (l != r && !isPlain(l) && !isPlain(r))
        return refuse(Translate("{0} does not take {1}; use one type."));
    return both(isPlain(l) ? r : l, op);
}

} // namespace tarvelo::interpreter
