/*
 * Walks a parsed procedure's tree and carries it out, with the variables held in one array for
 * each type. Control goes through run, which calls itself for nested statements and gives false
 * once a return has run, so that the blocks and loops around it unwind. Values come from
 * evaluators picked by the type of the result, which call one another down the operands. Passes,
 * statements, time and text are counted on the way, and going over a limit throws. With an
 * observer, evaluated nodes leave their values under the current stamp, and the reports are read
 * from there.
 */
#include "runner.h"

#include "code_error.h"
#include "decimal_text.h"
#include "number_text.h"
#include "translation.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <type_traits>
#include <vector>

namespace tarvelo::interpreter {

namespace {

// How much of a text an observer gets: more than any step shows.
constexpr std::size_t shownCharacters = 400;

// One object serves one run: the variables, the counts and the deadline all start with it and are
// not reset afterwards.
class Runner {
public:
    // The arrays get their full size here and do not grow later, so a reference to a variable,
    // such as the one update works on, stays valid through the run.
    Runner(const Tree &tree, Dialogue &dialogue, std::int64_t budget, RunObserver *observer,
           std::int64_t statementBudget, std::chrono::milliseconds timeBudget)
        : tree_(tree), dialogue_(dialogue), budget_(budget), statementBudget_(statementBudget),
          timeBudget_(timeBudget), deadline_(Clock::now() + timeBudget), observer_(observer),
          integers_(std::size_t(tree.slotCounts[int(Type::integer)])),
          longs_(std::size_t(tree.slotCounts[int(Type::long_)])),
          reals_(std::size_t(tree.slotCounts[int(Type::real)])),
          truths_(std::size_t(tree.slotCounts[int(Type::truth)])),
          texts_(std::size_t(tree.slotCounts[int(Type::text)])),
          loopPasses_(std::size_t(tree.loops))
    {
        // One entry for each node, made for a watched run alone; an untraced run leaves both
        // empty, so nothing may index them without testing observer_ first.
        if (observer_ != nullptr) {
            seen_.resize(tree.nodes.size());
            stamps_.resize(tree.nodes.size());
        }
    }

    void Run() { run(tree_.body); }

private:
    const Node &node(int index) const { return tree_.nodes[std::size_t(index)]; }
    CodeLocation where(const Node &n) const { return {tree_.file.c_str(), unsigned(n.line)}; }

    [[noreturn]] void stop(int line, std::string why) const
    {
        // TRANSLATORS: {0} is why, such as "the texts grew too long".
        throw RunStopped(
            CodeError{line, FormatText(Translate("{0}, so the run was stopped."), {why})}.Text());
    }
    // A call of the dialogue, whose time is the user's and the window's, not
    // the run's: the deadline moves on by it.
    template<typename Call>
    auto asked(Call call)
    {
        // Later's destructor runs after the call has returned or thrown, so its time is left out
        // either way. With 3 seconds left, a question answered after 8 seconds still leaves 3.
        const Clock::time_point began = Clock::now();
        struct Later {
            Runner &runner;
            Clock::time_point began;
            ~Later() { runner.deadline_ += Clock::now() - began; }
        } later{*this, began};
        return call();
    }
    // Every so often, from the statement at `line`: past the deadline the run
    // stops; and now and then the window is let draw itself and take its
    // keys, where the user may stop it.
    void lookUp(int line)
    {
        // One reading serves both tests below. The deadline comes first, so a run past it stops
        // without asking the dialogue again.
        const Clock::time_point now = Clock::now();
        // The count picks the plural form and is not the number shown: 1000 ms gives 1 and the
        // singular, while 1500 ms leaves a remainder, so 2 picks the plural and the number shown
        // comes from 1.5.
        if (now > deadline_)
            // TRANSLATORS: {0} is the seconds the run may work, such as 10.
            stop(line,
                 FormatText(TranslatePlural(
                                "the run worked for more than {0} second without "
                                "ending",
                                "the run worked for more than {0} seconds without "
                                "ending",
                                // a fraction of a second counts as several
                                timeBudget_.count() % 1000 == 0 ? timeBudget_.count() / 1000 : 2),
                            {DecimalText(double(timeBudget_.count()) / 1000.0)}));
        if (now < nextLook_)
            return;
        // StopAsked is a dialogue call like the others, so its time too is taken off the run's.
        if (asked([&] { return dialogue_.StopAsked(); }))
            throw StopPressed{CodeError{line, std::string(Translate("you stopped the run there."))}.Text()};
        // Read again after the call, so that a slow one does not make the next look due at once.
        nextLook_ = Clock::now() + lookEvery;
    }
    // The shortest wait between two looks. The real one can be longer, as lookUp is reached at
    // every 1024th statement.
    static constexpr std::chrono::milliseconds lookEvery{25};
    // False once a return has run.
    bool run(int index);
    void pass(const Statement &loop);
    template<typename N>
    void update(N &variable, const Statement &s);

    // The evaluators take a node's index and choose by its op, so the caller must pick the one for
    // the node's type: an op that the chosen one does not list gives a default value, not a
    // failure.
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
        // The type picks the array: slot 0 of the Integers and slot 0 of the Longs are two
        // different variables.
        if constexpr (std::is_same_v<N, Integer>)
            return noted(o, integers_[std::size_t(o.slot)]);
        else
            return noted(o, longs_[std::size_t(o.slot)]);
    }

    // ---- What an observer hears ----
    void began(int index)
    {
        if (observer_ != nullptr) [[unlikely]] {
            // A new stamp makes the values of earlier statements count as not evaluated, with no
            // need to clear them.
            ++stamp_;
            observer_->Began(index);
        }
    }
    // Holds references to the runner's own arrays, which later statements overwrite: an observer
    // that wants a value after its call returns must copy it.
    Worked worked() const { return Worked(seen_, stamps_, stamp_, before_); }
    // The node's value, kept for the observer while the statement is reported.
    template<typename T>
    [[gnu::always_inline]] T noted(const Node &n, T value)
    {
        // The value passes through unchanged, so an evaluator can wrap its result in this whether
        // or not anyone watches.
        if (observer_ != nullptr) [[unlikely]]
            note(n, value);
        return value;
    }
    template<typename T>
    void note(const Node &n, const T &value);
    Value valueOf(Type type, int slot) const;
    // Called after the store, as it reads the new value back from the variable's slot.
    void set(int index, const Statement &s)
    {
        if (observer_ != nullptr) [[unlikely]]
            observer_->Set(index, s.variable, valueOf(s.type, s.slot), worked());
    }
    // Tests a condition and reports it; a loop's true begins a pass, within
    // the budget, before it is reported.
    bool test(int index, const Statement &s)
    {
        // The same steps as below without the reports, so a change to one path belongs in the
        // other too. A negative expression means no condition, as in for (;;), and counts as true.
        if (observer_ == nullptr) [[likely]] {
            const bool outcome = s.expression < 0 || truth(s.expression);
            if (outcome && s.kind != Kind::ifElse)
                pass(s);
            return outcome;
        }
        // Each test gets its own stamp, apart from the loop's beginning and from the statements of
        // its body, so the values reported are those of this test and not of the pass before.
        ++stamp_;
        observer_->Testing(index);
        const bool outcome = s.expression < 0 || truth(s.expression);
        if (outcome && s.kind != Kind::ifElse)
            pass(s);
        observer_->Tested(index, outcome, worked());
        return outcome;
    }
    void loopEnded(int index)
    {
        if (observer_ != nullptr) [[unlikely]]
            observer_->LoopEnded(index);
    }

    const Tree &tree_;
    Dialogue &dialogue_;
    std::int64_t budget_;
    std::int64_t statementBudget_;
    using Clock = std::chrono::steady_clock;
    std::chrono::milliseconds timeBudget_;
    // Moved on by the time each dialogue call takes: the user's is not the run's.
    Clock::time_point deadline_;
    // The first look is due one interval after the start, so a run shorter than that does not ask.
    Clock::time_point nextLook_ = Clock::now() + lookEvery;
    std::int64_t statements_ = 0;
    RunObserver *observer_;
    // The last value of each node. An old one stays here until the node is evaluated again, so it
    // means something only when its stamp is the current one.
    std::vector<Value> seen_;
    std::vector<std::uint32_t> stamps_;
    // Must be raised before the first report: the stamps start at 0 too, so at 0 every node would
    // count as evaluated.
    std::uint32_t stamp_ = 0;
    // Filled by update statements alone; at any other statement it still holds what the last
    // update left.
    Value before_;
    // The passes of all loops together, which the budget limits; loopPasses_ keeps each loop's own
    // count for the message.
    std::int64_t passes_ = 0;
    // Grows with each join and does not shrink when a text is replaced: joining a, b and c from
    // left to right counts 2, then 3, so 5 in all.
    std::size_t charactersMade_ = 0;
    std::vector<Integer> integers_;
    std::vector<Long> longs_;
    std::vector<Double> reals_;
    std::vector<char> truths_;
    std::vector<std::string> texts_;
    std::vector<std::int64_t> loopPasses_;
};

// A pass of `loop` begins.
void Runner::pass(const Statement &loop)
{
    // A loop's count goes on when the loop is entered again: an inner loop of 3 passes inside an
    // outer one of 4 ends at 12.
    std::int64_t &passes = loopPasses_[std::size_t(loop.loop)];
    // A budget of 1000 lets the 1000th pass begin and stops at the 1001st. The loop's own count is
    // raised after the test, so the message gives the passes it did begin.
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
    // A block does nothing of its own, so it is neither counted nor reported as begun; its
    // statements are.
    if (s.kind != Kind::block) {
        // Tested before the statement is reported or run, so the one over the budget has no effect
        // and the observer does not hear of it.
        if (++statements_ > statementBudget_) [[unlikely]]
            // TRANSLATORS: {0} is the statements, with their thousands grouped: 10,000,000.
            stop(s.line,
                 FormatText(Translate("the run went through {0} statements without "
                                      "ending"),
                            {GroupedDigits(statementBudget_)}));
        // The clock every so often: reading it costs more than a statement.
        if ((statements_ & 1023) == 0) [[unlikely]]
            lookUp(s.line);
        began(index);
    }
    switch (s.kind) {
    case Kind::block:
        for (const int inner : s.body)
            if (!run(inner))
                return false;
        // Left out when a return ends the block early, as the loop above has then already
        // returned, and when no variable was declared here.
        if (observer_ != nullptr && !s.declared.empty()) [[unlikely]]
            observer_->BlockEnded(index);
        return true;
    case Kind::declare:
    case Kind::assign:
        // A missing expression stores the type's default. A declaration inside a loop does so on
        // each pass, so nothing carries over from the pass before.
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
        set(index, s);
        return true;
    case Kind::update:
        // Must come before the update, which changes the variable in place; the old value could
        // not be had afterwards.
        if (observer_ != nullptr) [[unlikely]]
            before_ = valueOf(s.type, s.slot);
        if (s.type == Type::integer)
            update(integers_[std::size_t(s.slot)], s);
        else if (s.type == Type::long_)
            update(longs_[std::size_t(s.slot)], s);
        else
            update(reals_[std::size_t(s.slot)], s);
        set(index, s);
        return true;
    case Kind::call:
        // The value is dropped, but working it out still makes the dialogue calls and the failures
        // inside it happen.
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
        if (test(index, s))
            return run(s.body.front());
        return s.elseBranch < 0 || run(s.elseBranch);
    case Kind::whileLoop:
        while (test(index, s)) {
            if (!run(s.body.front())) {
                loopEnded(index);
                return false;
            }
        }
        loopEnded(index);
        return true;
    case Kind::doLoop:
        // The first pass has no test before it, so it is counted here; each true test then counts
        // the next. A body that runs 3 times is 1 here and 2 in test.
        pass(s);
        do {
            if (!run(s.body.front())) {
                loopEnded(index);
                return false;
            }
        } while (test(index, s));
        loopEnded(index);
        return true;
    case Kind::forLoop:
        // The result can be dropped, as a loop's first part and its step are a declaration, an
        // assignment or a call, and none of these gives false. Both are counted and reported like
        // other statements.
        if (s.init >= 0)
            run(s.init);
        while (test(index, s)) {
            // A return leaves before the step, so the variable keeps the value it had in that
            // pass.
            if (!run(s.body.front())) {
                loopEnded(index);
                return false;
            }
            if (s.step >= 0)
                run(s.step);
        }
        loopEnded(index);
        return true;
    case Kind::returns:
        return false;
    }
    return true;
}

template<typename T>
void Runner::note(const Node &n, const T &value)
{
    // The index comes from the node's address, so n must be the element of tree_.nodes itself; a
    // copy would give a meaningless index.
    const std::size_t at = std::size_t(&n - tree_.nodes.data());
    Value &v = seen_[at];
    stamps_[at] = stamp_;
    if constexpr (std::is_same_v<T, Integer> || std::is_same_v<T, Long>) {
        v.kind = Value::Kind::whole;
        v.whole = value.value();
    } else if constexpr (std::is_same_v<T, Double>) {
        v.kind = Value::Kind::real;
        v.real = value.value();
    } else if constexpr (std::is_same_v<T, bool>) {
        v.kind = Value::Kind::truth;
        v.truth = value;
    } else {
        v.kind = Value::Kind::text;
        v.text = ShownText(value, shownCharacters);
    }
}

// Builds the value from the variable, not from a node, so it also serves a declaration without an
// expression, which evaluates nothing.
Value Runner::valueOf(Type type, int slot) const
{
    Value v;
    const std::size_t at = std::size_t(slot);
    switch (type) {
    case Type::integer:
        v.kind = Value::Kind::whole;
        v.whole = integers_[at].value();
        break;
    case Type::long_:
        v.kind = Value::Kind::whole;
        v.whole = longs_[at].value();
        break;
    case Type::real:
        v.kind = Value::Kind::real;
        v.real = reals_[at].value();
        break;
    case Type::truth:
        v.kind = Value::Kind::truth;
        v.truth = truths_[at] != 0;
        break;
    case Type::text:
        v.kind = Value::Kind::text;
        v.text = ShownText(texts_[at], shownCharacters);
        break;
    default:
        break;
    }
    return v;
}

// The value first, then the number type's own operator, as `k += v` runs.
template<typename N>
void Runner::update(N &variable, const Statement &s)
{
    if (s.expression < 0) {
        // Decided at compile time, so that ++ and -- are not asked of Double.
        if constexpr (!std::is_same_v<N, Double>) {
            if (s.op == Op::add)
                ++variable;
            else
                --variable;
        }
        return;
    }
    if constexpr (std::is_same_v<N, Double>) {
        const Double b = real(s.expression);
        if (s.op == Op::multiply)
            variable *= b;
        else
            variable /= b;
    } else {
        // Copied before the variable changes, so k += k with k at 3 adds 3 and gives 6.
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
            return noted(n, integers_[std::size_t(n.slot)]);
        else
            return noted(n, longs_[std::size_t(n.slot)]);
    case Op::textToInteger:
    case Op::textToLong:
        // The type asked for decides the conversion, not the op, as the two ops share this branch.
        if constexpr (std::is_same_v<N, Integer>)
            return noted(n, TextToInteger(text(n.left)));
        else
            return noted(n, TextToLong(text(n.left)));
    case Op::make:
        return noted(n, N(n.whole, where(n)));
    case Op::add: {
        // The local fixes the order, which C++ leaves open between the operands of +. In 7 - 2
        // below, the 2 is read and noted first, then the 7, and the difference last.
        const N b = operand<N>(n.right);
        return noted(n, operand<N>(n.left) + b);
    }
    case Op::subtract: {
        const N b = operand<N>(n.right);
        return noted(n, operand<N>(n.left) - b);
    }
    case Op::multiply: {
        const N b = operand<N>(n.right);
        return noted(n, operand<N>(n.left) * b);
    }
    case Op::divide: {
        const N b = operand<N>(n.right);
        return noted(n, operand<N>(n.left) / b);
    }
    case Op::remainder: {
        const N b = operand<N>(n.right);
        return noted(n, operand<N>(n.left) % b);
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
        return noted(n, reals_[std::size_t(n.slot)]);
    case Op::make:
        return noted(n, Double(n.real, where(n)));
    // The operand is of another type than the result, so operandType tells which evaluator to
    // call.
    case Op::widen:
        return noted(
            n, n.operandType == Type::integer ? Double(integer(n.left)) : Double(long_(n.left)));
    case Op::multiply: {
        const Double b = real(n.right);
        return noted(n, real(n.left) * b);
    }
    case Op::divide: {
        const Double b = real(n.right);
        return noted(n, real(n.left) / b);
    }
    case Op::textToDouble:
        return noted(n, TextToDouble(text(n.left)));
    case Op::tenToThe:
        return noted(n, TenToThe(integer(n.left)));
    default:
        return Double();
    }
}

// Takes operands already worked out, so their order is settled by the caller. The default stands
// for greaterOrEqual, the one comparison left.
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
        return noted(n, n.truth);
    case Op::variable:
        // The test makes a bool of the stored char: note tells types apart, and a char would be
        // taken for a text.
        return noted(n, truths_[std::size_t(n.slot)] != 0);
    case Op::negate:
        return noted(n, !truth(n.left));
    case Op::both:
        // C++'s own && skips the right side when the left is false, and so its stamp stays old.
        // With k at 0, k != 0 && 10 / k > 1 does not divide.
        return noted(n, truth(n.left) && truth(n.right));
    case Op::either:
        return noted(n, truth(n.left) || truth(n.right));
    case Op::isNumeric:
        return noted(n, IsNumericText(text(n.left)));
    case Op::equal:
    case Op::notEqual:
    case Op::less:
    case Op::lessOrEqual:
    case Op::greater:
    case Op::greaterOrEqual:
        // The result is a truth whatever is compared, so the operands' type picks the evaluator.
        // The right side is worked out first, as for arithmetic.
        switch (n.operandType) {
        case Type::integer: {
            const Integer b = operand<Integer>(n.right);
            return noted(n, compared(n.op, operand<Integer>(n.left), b));
        }
        case Type::long_: {
            const Long b = operand<Long>(n.right);
            return noted(n, compared(n.op, operand<Long>(n.left), b));
        }
        case Type::real: {
            const Double b = real(n.right);
            return noted(n, compared(n.op, real(n.left), b));
        }
        case Type::text: {
            const std::string b = text(n.right);
            return noted(n, compared(n.op, text(n.left), b));
        }
        default: {
            const bool b = truth(n.right);
            return noted(n, compared(n.op, truth(n.left), b));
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
        return noted(n, texts_[std::size_t(n.slot)]);
    case Op::constant:
    case Op::toText:
        // Both read a text held in the tree. For toText it is the operand's, taken straight from
        // its node, so the operand itself is not noted as evaluated.
        return noted(n, node(n.op == Op::toText ? n.left : index).text);
    case Op::join: {
        const std::string b = text(n.right);
        std::string a = text(n.left);
        charactersMade_ += a.size() + b.size();
        // Tested before the joined text is built, so one that is too long takes no memory. Exactly
        // 1,000,000 characters pass; 600,000 joined to themselves would make 1,200,000 and stop.
        if (a.size() + b.size() > longestText || charactersMade_ > mostCharacters)
            stop(n.line, std::string(Translate("the texts grew too long")));
        return noted(n, a + b);
    }
    case Op::askText: {
        // Worked out before asked begins, so making the prompt counts as the run's time and
        // waiting for the answer does not.
        const std::string prompt = text(n.left);
        return noted(n, asked([&] { return dialogue_.AskText(prompt); }));
    }
    case Op::numberText:
        return noted(n,
                     n.operandType == Type::integer     ? NumberText(integer(n.left))
                         : n.operandType == Type::long_ ? NumberText(long_(n.left))
                                                        : NumberText(real(n.left)));
    default:
        return {};
    }
}

// For calls that give no value: nothing is noted here, though the texts they are given are.
void Runner::effect(int index)
{
    const Node &n = node(index);
    switch (n.op) {
    case Op::clearResults:
        asked([&] { dialogue_.ClearResults(); });
        break;
    case Op::printLine: {
        const std::string line = text(n.left);
        asked([&] { dialogue_.PrintLine(line); });
    } break;
    case Op::showMessage: {
        const std::string message = text(n.left);
        asked([&] { dialogue_.ShowMessage(message); });
    } break;
    case Op::endProgram:
        asked([&] { dialogue_.EndProgram(); });
        break;
    default:
        break;
    }
}

} // namespace

void Run(const Tree &tree, Dialogue &dialogue, std::int64_t passBudget, RunObserver *observer,
         std::int64_t statementBudget, std::chrono::milliseconds timeBudget)
{
    // The time budget starts as the Runner is made. A normal return means the procedure reached
    // its end or a return; each other end leaves as an exception.
    Runner(tree, dialogue, passBudget, observer, statementBudget, timeBudget).Run();
}

} // namespace tarvelo::interpreter
