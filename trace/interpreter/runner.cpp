/*
 * Runs a parsed procedure by walking its tree: run carries out a statement, and one evaluator for
 * each kind of value (integer, long_, real, truth, text, and effect for calls that give none)
 * works out a node by its op, going down into its operands first. Variables live in one vector per
 * type, at the slot the tree gives them. A return travels up as false from run, while a stop or a
 * number's failure leaves as an exception that nothing here catches. The evaluators rely on the
 * parser's typing and do not check it again. The counts of passes and characters span the whole
 * run.
 */
#include "runner.h"

#include "code_error.h"
#include "number_text.h"
#include "translation.h"

#include <string>
#include <type_traits>
#include <vector>

namespace tarvelo::interpreter {

namespace {

// The state of a single run. It keeps references to the tree and the dialogue, so both must
// outlive it.
class Runner {
public:
    // The counts in tree.slots are indexed by Type, and each vector gets its full size here. None
    // grows later, so a reference to a variable, such as update takes, stays valid while an
    // expression is worked out.
    Runner(const Tree &tree, Dialogue &dialogue, std::int64_t budget)
        : tree_(tree), dialogue_(dialogue), budget_(budget),
          integers_(std::size_t(tree.slots[int(Type::integer)])),
          longs_(std::size_t(tree.slots[int(Type::long_)])),
          reals_(std::size_t(tree.slots[int(Type::real)])),
          truths_(std::size_t(tree.slots[int(Type::truth)])),
          texts_(std::size_t(tree.slots[int(Type::text)])), loopPasses_(std::size_t(tree.loops))
    {
    }

    // The result is dropped: at the outermost level a return and reaching the end both just finish
    // the run.
    void Run() { run(tree_.body); }

private:
    const Node &node(int index) const { return tree_.nodes[std::size_t(index)]; }
    // The file name is a pointer into the tree's own string, so it is good only while the tree
    // lives unchanged.
    CodeLocation where(const Node &n) const { return {tree_.file.c_str(), unsigned(n.line)}; }

    [[noreturn]] void stop(int line, std::string why) const
    {
        // TRANSLATORS: {0} is why, such as "the texts grew too long".
        throw RunStopped(
            CodeError{line, FormatText(Translate("{0}, so the run was stopped."), {why})}.Text());
    }
    // False once a return has run.
    bool run(int index);
    void pass(const Statement &loop);
    template<typename N>
    void update(N &variable, const Statement &s);

    // Each evaluator must be given a node of its own type. An op it does not know yields an empty
    // value such as Integer() or false, not an error, so a new Op needs a case in the evaluator of
    // its result's type.
    Integer integer(int index);
    Long long_(int index);
    Double real(int index);
    bool truth(int index);
    std::string text(int index);
    void effect(int index);

    // An Integer's or a Long's value: the two have the same operators.
    template<typename N>
    N integerOrLong(const Node &n);
    // Most operands are variables: read without another call.
    template<typename N>
    [[gnu::always_inline]] N operand(int index)
    {
        const Node &o = node(index);
        if (o.op != Op::variable)
            return integerOrLong<N>(o);
        // Chosen at compile time, because the two vectors hold different types and only the
        // matching return has to convert to N.
        if constexpr (std::is_same_v<N, Integer>)
            return integers_[std::size_t(o.slot)];
        else
            return longs_[std::size_t(o.slot)];
    }

    const Tree &tree_;
    Dialogue &dialogue_;
    std::int64_t budget_;
    std::int64_t passes_ = 0;
    // Grows with each join and never shrinks, even when the texts made are gone.
    std::size_t charactersMade_ = 0;
    std::vector<Integer> integers_;
    std::vector<Long> longs_;
    std::vector<Double> reals_;
    // char, as std::vector<bool> would pack its elements into bits; anything but 0 is true.
    std::vector<char> truths_;
    std::vector<std::string> texts_;
    // Passes begun by each loop, by Statement::loop. An inner loop's count goes on when the loop
    // is entered again.
    std::vector<std::int64_t> loopPasses_;
};

// A pass of `loop` begins.
void Runner::pass(const Statement &loop)
{
    std::int64_t &passes = loopPasses_[std::size_t(loop.loop)];
    // The total is checked before this loop's own count rises, so the message gives only passes
    // that really began. With a budget of 3 and one loop, the fourth call makes passes_ 4 and
    // reports 3 passes. With several loops, the one that goes over the budget is named, with its
    // own count, even if another used more.
    if (++passes_ > budget_)
        // TRANSLATORS: {0} is the passes, with their thousands grouped: 1,000,000.
        stop(loop.line,
             FormatText(TranslatePlural("the loop ran {0} pass without ending",
                                        "the loop ran {0} passes without ending", passes),
                        {GroupedDigits(passes)}));
    ++passes;
}

bool Runner::run(int index)
{
    const Statement &s = tree_.statements[std::size_t(index)];
    switch (s.kind) {
    case Kind::block:
        // A false from any inner statement skips the rest, and each enclosing block or loop hands
        // it on in the same way.
        for (const int inner : s.body)
            if (!run(inner))
                return false;
        return true;
    case Kind::declare:
    case Kind::assign:
        // A declaration without a value still writes an empty one: its slot is the same on every
        // pass of a loop, and would otherwise keep what the last pass left there.
        switch (s.type) {
        case Type::integer:
            integers_[std::size_t(s.slot)]
                = s.expression < 0 ? Integer() : integerOrLong<Integer>(node(s.expression));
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
    case Kind::update:
        // Whatever is neither Integer nor Long is updated as a Double, so an update must have one
        // of these three types.
        if (s.type == Type::integer)
            update(integers_[std::size_t(s.slot)], s);
        else if (s.type == Type::long_)
            update(longs_[std::size_t(s.slot)], s);
        else
            update(reals_[std::size_t(s.slot)], s);
        return true;
    case Kind::call:
        // The value is dropped, but the call still has to be worked out for what it does on the
        // way, such as asking a question or failing on a text.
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
        // Without an else there is nothing to run, and true lets the next statement go on.
        return s.elseBranch < 0 || run(s.elseBranch);
    case Kind::whileLoop:
        // The condition is tested before the pass is counted, so the last test, which fails, costs
        // nothing of the budget.
        while (truth(s.expression)) {
            pass(s);
            if (!run(s.body.front()))
                return false;
        }
        return true;
    case Kind::doLoop:
        // The first pass is counted and run before any test; a return in the body leaves without
        // testing the condition.
        do {
            pass(s);
            if (!run(s.body.front()))
                return false;
        } while (truth(s.expression));
        return true;
    case Kind::forLoop:
        // The results of init and step are ignored: they are a declaration, an assignment, an
        // update or a call, none of which gives false.
        if (s.init >= 0)
            run(s.init);
        // A missing condition counts as true, so such a loop ends only by a return, an exception
        // or the budget.
        while (s.expression < 0 || truth(s.expression)) {
            pass(s);
            if (!run(s.body.front()))
                return false;
            if (s.step >= 0)
                run(s.step);
        }
        return true;
    case Kind::returns:
        return false;
    }
    return true;
}

// The value first, then the number type's own operator, as `k += v` runs.
template<typename N>
void Runner::update(N &variable, const Statement &s)
{
    // No expression means ++ or --. The test of N keeps these operators from being compiled for
    // Double.
    if (s.expression < 0) {
        if constexpr (!std::is_same_v<N, Double>) {
            if (s.op == Op::add)
                ++variable;
            else
                --variable;
        }
        return;
    }
    // The value is a copy taken before the variable changes: in `k *= k` with k at 3, b stays 3
    // and k becomes 9. If working it out throws, the variable keeps its old value.
    if constexpr (std::is_same_v<N, Double>) {
        const Double b = real(s.expression);
        if (s.op == Op::multiply)
            variable *= b;
        else
            variable /= b;
    } else {
        const N b = operand<N>(s.expression);
        switch (s.op) {
        case Op::add:
            variable += b;
            break;
        case Op::subtract:
            variable -= b;
            break;
        case Op::multiply:
            variable *= b;
            break;
        case Op::divide:
            variable /= b;
            break;
        default:
            variable %= b;
            break;
        }
    }
}

// The operands of an operator are worked out right first, then left: the
// order in which GCC, which builds the exercises, calls the number types'
// operators, so that a trace hears of them in the same order.
template<typename N>
N Runner::integerOrLong(const Node &n)
{
    switch (n.op) {
    case Op::variable:
        if constexpr (std::is_same_v<N, Integer>)
            return integers_[std::size_t(n.slot)];
        else
            return longs_[std::size_t(n.slot)];
    // Both ops share one branch, as N already tells which conversion is meant.
    case Op::textToInteger:
    case Op::textToLong:
        if constexpr (std::is_same_v<N, Integer>)
            return TextToInteger(text(n.left));
        else
            return TextToLong(text(n.left));
    case Op::make:
        // Made anew each time it is reached, with the line of the literal as its place.
        return N(n.whole, where(n));
    case Op::add: {
        // Naming b fixes the order, here and in the cases below; in a single expression C++ would
        // leave open which operand is worked out first.
        const N b = operand<N>(n.right);
        return operand<N>(n.left) + b;
    }
    case Op::subtract: {
        const N b = operand<N>(n.right);
        return operand<N>(n.left) - b;
    }
    case Op::multiply: {
        const N b = operand<N>(n.right);
        return operand<N>(n.left) * b;
    }
    case Op::divide: {
        const N b = operand<N>(n.right);
        return operand<N>(n.left) / b;
    }
    case Op::remainder: {
        const N b = operand<N>(n.right);
        return operand<N>(n.left) % b;
    }
    default:
        return N();
    }
}

Integer Runner::integer(int index)
{
    return integerOrLong<Integer>(node(index));
}

Long Runner::long_(int index)
{
    return integerOrLong<Long>(node(index));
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
        // The node's own type is Double, so operandType tells which evaluator the operand needs.
        return n.operandType == Type::integer ? Double(integer(n.left)) : Double(long_(n.left));
    case Op::multiply: {
        const Double b = real(n.right);
        return real(n.left) * b;
    }
    case Op::divide: {
        const Double b = real(n.right);
        return real(n.left) / b;
    }
    case Op::textToDouble:
        return TextToDouble(text(n.left));
    case Op::tenToThe:
        return TenToThe(integer(n.left));
    default:
        return Double();
    }
}

// Uses T's own operators. op must be one of the six comparisons, as any other would be taken for
// >=.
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
        // Also the result of comparing two plain numbers, which the parser has already worked out:
        // `2 < 3` arrives here as true.
        return n.truth;
    case Op::variable:
        return truths_[std::size_t(n.slot)] != 0;
    case Op::negate:
        return !truth(n.left);
    case Op::both:
        // Left first, unlike the other operators, and the right side only if it still matters:
        // with x at 0, `x != 0 && 10 / x > 1` never divides.
        return truth(n.left) && truth(n.right);
    case Op::either:
        return truth(n.left) || truth(n.right);
    case Op::isNumeric:
        return IsNumericText(text(n.left));
    case Op::equal:
    case Op::notEqual:
    case Op::less:
    case Op::lessOrEqual:
    case Op::greater:
    case Op::greaterOrEqual:
        // A comparison's own type is truth, so the type its two operands were both converted to
        // decides how they are compared.
        switch (n.operandType) {
        case Type::integer: {
            const Integer b = operand<Integer>(n.right);
            return compared(n.op, operand<Integer>(n.left), b);
        }
        case Type::long_: {
            const Long b = operand<Long>(n.right);
            return compared(n.op, operand<Long>(n.left), b);
        }
        case Type::real: {
            const Double b = real(n.right);
            return compared(n.op, real(n.left), b);
        }
        case Type::text: {
            const std::string b = text(n.right);
            return compared(n.op, text(n.left), b);
        }
        default: {
            const bool b = truth(n.right);
            return compared(n.op, truth(n.left), b);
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
        // A toText node has no text of its own; it is in the quoted node on its left.
        return node(n.op == Op::toText ? n.left : index).text;
    case Op::join: {
        const std::string b = text(n.right);
        std::string a = text(n.left);
        // The whole length of each result counts, not just what was added. Adding one character at
        // a time to an empty text passes mostCharacters at the 14,142nd join, while doubling a
        // text of one character passes longestText at the 20th, with 1,048,576. The check comes
        // before a + b, so the text that is too long is never made.
        charactersMade_ += a.size() + b.size();
        if (a.size() + b.size() > longestText || charactersMade_ > mostCharacters)
            stop(n.line, std::string(Translate("the texts grew too long")));
        return a + b;
    }
    case Op::askText:
        return dialogue_.AskText(text(n.left));
    case Op::numberText:
        return n.operandType == Type::integer ? NumberText(integer(n.left))
            : n.operandType == Type::long_    ? NumberText(long_(n.left))
                                              : NumberText(real(n.left));
    default:
        return {};
    }
}

void Runner::effect(int index)
{
    const Node &n = node(index);
    switch (n.op) {
    case Op::clearResults:
        dialogue_.ClearResults();
        break;
    case Op::printLine:
        dialogue_.PrintLine(text(n.left));
        break;
    case Op::showMessage:
        dialogue_.ShowMessage(text(n.left));
        break;
    case Op::endProgram:
        dialogue_.EndProgram();
        break;
    default:
        break;
    }
}

} // namespace

// Each call starts with new variables and counts and leaves the tree unchanged, so one tree can be
// run repeatedly.
void Run(const Tree &tree, Dialogue &dialogue, std::int64_t passBudget)
{
    Runner(tree, dialogue, passBudget).Run();
}

} // namespace tarvelo::interpreter
