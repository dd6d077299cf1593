// What each step of a trace says, in the current language, from what the
// step keeps: the statement it ran, and the values it worked out.
#include "decimal_text.h"
#include "joined.h"
#include "number_text.h"
#include "plain_text.h"
#include "trace_text.h"

#include <algorithm>

namespace tarvelo::trace_text {

namespace {

using interpreter::Node;
using interpreter::Op;
using interpreter::Statement;
using interpreter::Value;

std::string quoted(std::string_view text, std::size_t longest)
{
    const std::string shown = ShownText(text, longest);
    std::string result;
    result.reserve(shown.size() + 2);
    ((result += '"') += shown) += '"';
    return result;
}

const char *symbolOf(Op op)
{
    switch (op) {
    case Op::add:
    case Op::join:
        return "+";
    case Op::subtract:
        return "-";
    case Op::multiply:
        return "*";
    case Op::divide:
        return "/";
    case Op::remainder:
        return "%";
    case Op::equal:
        return "==";
    case Op::notEqual:
        return "!=";
    case Op::less:
        return "<";
    case Op::lessOrEqual:
        return "<=";
    case Op::greater:
        return ">";
    case Op::greaterOrEqual:
        return ">=";
    case Op::both:
        return "&&";
    case Op::either:
        return "||";
    default:
        return "";
    }
}

const char *callOf(Op op)
{
    switch (op) {
    case Op::isNumeric:
        return "IsNumericText";
    case Op::textToInteger:
        return "TextToInteger";
    case Op::textToLong:
        return "TextToLong";
    case Op::textToDouble:
        return "TextToDouble";
    case Op::numberText:
        return "NumberText";
    case Op::tenToThe:
        return "TenToThe";
    default:
        return nullptr;
    }
}

bool arithmetic(Op op)
{
    return op == Op::add || op == Op::subtract || op == Op::multiply || op == Op::divide
        || op == Op::remainder || op == Op::join;
}

bool comparison(Op op)
{
    return op >= Op::equal && op <= Op::greaterOrEqual;
}

bool literal(const Node &n)
{
    return n.op == Op::make || (n.op == Op::constant && n.left < 0);
}

// A step read with its code: the values it keeps, by node.
class Reading {
public:
    explicit Reading(const TraceStep &step) : step_(step), code_(*step.code), tree_(*code_.Tree())
    {
    }

    const Node &node(int index) const { return tree_.nodes[std::size_t(index)]; }
    const Statement &statement() const { return tree_.statements[std::size_t(step_.statement)]; }
    const Value *value(int node) const
    {
        for (const ShownValue &v : step_.values)
            if (v.node == node)
                return &v.value;
        return nullptr;
    }
    std::string valueText(int node) const
    {
        const Value *v = value(node);
        return v != nullptr ? TraceValueText(*v) : code_.Written(node);
    }
    std::string truthOf(int node) const
    {
        const Value *v = value(node);
        return v != nullptr && v->truth ? "true" : "false";
    }
    std::string written(int node) const { return code_.Written(node); }
    std::string name(int variable) const { return code_.Variables()[std::size_t(variable)]; }

    // The code with each value it read in place of what it reads:
    // "0 + 2" for "sum + x".
    std::string substituted(int index) const
    {
        const Node &n = node(index);
        if (literal(n))
            return n.to - n.from > 1 ? plainValue(n) : written(index);
        switch (n.op) {
        case Op::variable:
        case Op::askText:
            return valueText(index);
        case Op::widen:
        case Op::toText:
            return substituted(n.left);
        case Op::negate: {
            // Built up rather than with "!" + ..., for which GCC 12 gives a
            // wrong -Wrestrict warning here.
            std::string negated(1, '!');
            return negated += inner(n.left);
        }
        default:
            break;
        }
        if (const char *call = callOf(n.op))
            return std::string(call) + "(" + substituted(n.left) + ")";
        if (n.left >= 0 && n.right >= 0)
            return inner(n.left) + " " + symbolOf(n.op) + " " + inner(n.right);
        return written(index);
    }

    // What a test worked out on the way to its outcome: each calculation
    // and call with its result, then the variables it compares as they were.
    std::vector<std::string> facts(int index) const
    {
        std::vector<std::string> worked;
        std::vector<std::string> named;
        gather(index, true, worked, named);
        worked.insert(worked.end(), named.begin(), named.end());
        return worked;
    }

    // A condition joined by && or ||, part by part: what decided.
    std::string parts(int index) const
    {
        std::vector<int> pieces;
        flatten(index, node(index).op, pieces);
        std::vector<std::string> said;
        for (const int piece : pieces)
            said.push_back(part(piece));
        return Joined(said, "; ");
    }

private:
    // A plain number worked out before the run, such as 3 + 1.
    static std::string plainValue(const Node &n)
    {
        if (n.type == interpreter::Type::real || n.type == interpreter::Type::plainReal)
            return DecimalText(n.real);
        if (n.type == interpreter::Type::truth)
            return n.truth ? "true" : "false";
        return DecimalText(n.whole);
    }

    // A value inside another, in the parentheses the code writes it in.
    std::string inner(int index) const
    {
        const Node &n = node(index);
        const bool bracketed = n.from < n.to && std::size_t(n.from) < tree_.tokens.size()
            && tree_.tokens[std::size_t(n.from)].spelling == "(" && (n.left >= 0 && n.right >= 0);
        const std::string text = substituted(index);
        return bracketed ? "(" + text + ")" : text;
    }

    void gather(int index, bool shownAsIs, std::vector<std::string> &worked,
                std::vector<std::string> &named) const
    {
        if (index < 0)
            return;
        const Node &n = node(index);
        if (literal(n) || value(index) == nullptr)
            return;
        switch (n.op) {
        case Op::variable: {
            if (!shownAsIs)
                return;
            // TRANSLATORS: part of a test's step: {0} is a variable, {1} its
            // value, "n is 15".
            std::string fact
                = FormatText(Translate("{0} is {1}"), {name(n.variable), valueText(index)});
            if (std::find(named.begin(), named.end(), fact) == named.end())
                named.push_back(std::move(fact));
            return;
        }
        case Op::widen:
        case Op::toText:
        case Op::negate:
            gather(n.left, shownAsIs, worked, named);
            return;
        case Op::isNumeric:
            gather(n.left, false, worked, named);
            // TRANSLATORS: part of a test's step: {0} is the text tested, in
            // quotes, {1} true or false as in C++.
            worked.push_back(FormatText(Translate("IsNumericText({0}) is {1}"),
                                        {valueText(n.left), truthOf(index)}));
            return;
        default:
            break;
        }
        if (const char *call = callOf(n.op)) {
            gather(n.left, false, worked, named);
            worked.push_back(std::string(call) + "(" + valueText(n.left)
                             + ") = " + valueText(index));
            return;
        }
        if (arithmetic(n.op)) {
            gather(n.left, false, worked, named);
            gather(n.right, false, worked, named);
            worked.push_back(valueText(n.left) + " " + symbolOf(n.op) + " " + valueText(n.right)
                             + " = " + valueText(index));
            return;
        }
        gather(n.left, comparison(n.op) || n.op == Op::both || n.op == Op::either, worked, named);
        gather(n.right, comparison(n.op) || n.op == Op::both || n.op == Op::either, worked, named);
    }

    void flatten(int index, Op op, std::vector<int> &pieces) const
    {
        const Node &n = node(index);
        if (n.op == op && (op == Op::both || op == Op::either)) {
            flatten(n.left, op, pieces);
            flatten(n.right, op, pieces);
        } else {
            pieces.push_back(index);
        }
    }

    std::string part(int index) const
    {
        if (value(index) == nullptr)
            // TRANSLATORS: part of a test's step: {0} is a part of a
            // condition that && or || did not need, as C++ skips it.
            return FormatText(Translate("{0} is not evaluated"), {written(index)});
        const Node &n = node(index);
        std::string worked;
        if (n.op == Op::both || n.op == Op::either)
            worked = parts(index);
        else if (n.op != Op::variable && !literal(n))
            worked = Joined(facts(index), ", ");
        if (worked.empty())
            // TRANSLATORS: part of a test's step: {0} is a part of the
            // condition as in the code, {1} true or false as in C++: "x > 0
            // is false".
            return FormatText(TranslateIn("condition part", "{0} is {1}"),
                              {written(index), truthOf(index)});
        // TRANSLATORS: part of a test's step: {0} is what was worked out,
        // {1} a part of the condition as in the code, {2} true or false as in
        // C++: "0 % 2 = 0, so x % 2 == 0 is true".
        return FormatText(Translate("{0}, so {1} is {2}"),
                          {worked, written(index), truthOf(index)});
    }

    const TraceStep &step_;
    const ExerciseCode &code_;
    const interpreter::Tree &tree_;
};

std::string testText(const TraceStep &step)
{
    const Reading reading(step);
    const Statement &s = reading.statement();
    const int condition = s.expression;
    std::string worked;
    std::string written = condition >= 0 ? reading.written(condition) : std::string("true");
    if (condition >= 0) {
        const Node &n = reading.node(condition);
        if (n.op == Op::both || n.op == Op::either)
            worked = reading.parts(condition);
        else if (n.op != Op::variable)
            worked = Joined(reading.facts(condition), ", ");
    }

    // Each sentence twice, with what was worked out before the test and
    // without: {0} is that, as in "15 % 2 = 1, n is 15"; the condition as in
    // the code and true or false as in C++ follow.
    const bool hasWorked = !worked.empty();
    std::string_view pattern;
    const bool loop = s.kind != interpreter::Kind::ifElse;
    if (!loop) {
        if (step.outcome)
            // TRANSLATORS: an if's step: {0} is what was worked out, {1} the
            // condition as in the code, {2} true or false as in C++.
            pattern = hasWorked ? Translate("{0}, so {1} is {2}: its block runs")
                                // TRANSLATORS: an if's step: {0} is the condition as in
                                // the code, {1} true or false as in C++.
                                : Translate("{0} is {1}: its block runs");
        else if (s.elseBranch >= 0)
            pattern = hasWorked ? Translate("{0}, so {1} is {2}: the else block runs")
                                : Translate("{0} is {1}: the else block runs");
        else
            pattern = hasWorked ? Translate("{0}, so {1} is {2}: its block is skipped")
                                : Translate("{0} is {1}: its block is skipped");
    } else if (step.pass > 0) {
        // TRANSLATORS: a loop's test: {0} is what was worked out, {1} the
        // condition as in the code, {2} true or false as in C++, {3} the
        // number of the pass: "15 % 2 = 1, so n % d != 0 is true: pass 1
        // begins".
        pattern = hasWorked ? Translate("{0}, so {1} is {2}: pass {3} begins")
                            // TRANSLATORS: a loop's test: {0} is the condition as in the
                            // code, {1} true or false as in C++, {2} the number of the pass.
                            : Translate("{0} is {1}: pass {2} begins");
    } else {
        pattern = hasWorked ? Translate("{0}, so {1} is {2}: the loop ends")
                            : Translate("{0} is {1}: the loop ends");
    }
    const std::string truth = step.outcome ? "true" : "false";
    const std::string number = std::to_string(step.pass);
    if (hasWorked)
        return FormatText(pattern, {worked, written, truth, number});
    return FormatText(pattern, {written, truth, number});
}

// "target becomes value", after what was worked out to get the value, if
// anything was.
std::string becomesText(std::string_view worked, std::string_view target, std::string_view value)
{
    if (worked.empty())
        // TRANSLATORS: a step of the trace: {0} is a variable, {1} its new
        // value, "d becomes 2".
        return FormatText(Translate("{0} becomes {1}"), {target, value});
    // TRANSLATORS: a step of the trace: {0} is what was worked out, as code,
    // "n % d" or "TextToInteger(\"15\")", {1} its result, {2} the variable
    // that takes it: "d + 1 = 3, so d becomes 3".
    return FormatText(Translate("{0} = {1}, so {2} becomes {1}"), {worked, value, target});
}

std::string changeText(const TraceStep &step)
{
    const Reading reading(step);
    const Statement &s = reading.statement();
    const std::string target = reading.name(step.variable);
    const std::string value = reading.valueText(-2);
    if (s.kind == interpreter::Kind::update) {
        // k++ is k = k + 1, and sum += x is sum = sum + x.
        const char *symbol = symbolOf(s.op);
        std::string by = "1";
        std::string byValue = "1";
        if (s.expression >= 0) {
            const Node &e = reading.node(s.expression);
            const bool bracket = e.to - e.from > 1 && callOf(e.op) == nullptr
                && e.op != Op::variable && e.op != Op::askText;
            by = reading.written(s.expression);
            byValue = reading.substituted(s.expression);
            if (bracket) {
                by = "(" + by + ")";
                if (!literal(e))
                    byValue = "(" + byValue + ")";
            }
        }
        return becomesText(target + " " + symbol + " " + by + " = " + reading.valueText(-1) + " "
                               + symbol + " " + byValue,
                           target, value);
    }
    if (s.expression < 0)
        return becomesText({}, target, value);
    int source = s.expression;
    while (reading.node(source).op == Op::widen || reading.node(source).op == Op::toText)
        source = reading.node(source).left;
    const Node &n = reading.node(source);
    if (literal(n) || reading.value(source) == nullptr)
        return becomesText({}, target, value);
    if (n.op == Op::variable)
        // TRANSLATORS: a step of the trace: {0} is the variable copied, {1}
        // its value, {2} the variable that takes it: "x is 5, so largest
        // becomes 5".
        return FormatText(Translate("{0} is {1}, so {2} becomes {1}"),
                          {reading.name(n.variable), value, target});
    const std::string substituted = reading.substituted(source);
    const std::string written = reading.written(source);
    if (callOf(n.op) != nullptr || n.op == Op::askText || written == substituted)
        return becomesText(substituted, target, value);
    return becomesText(written + " = " + substituted, target, value);
}

std::string answerText(const TraceStep &step)
{
    const bool none = step.text.empty();
    const std::string answer = quoted(step.text, 40);
    if (step.variable >= 0 && step.code != nullptr && step.code->Tree() != nullptr) {
        const std::string target = step.code->Variables()[std::size_t(step.variable)];
        // TRANSLATORS: a step of the trace: {0} is the answer, in quotes,
        // {1} the variable that takes it.
        return FormatText(none ? Translate("The answer is {0} (nothing typed, or Cancel), so "
                                           "{1} becomes {0}")
                               : Translate("The answer is {0}, so {1} becomes {0}"),
                          {answer, target});
    }
    // TRANSLATORS: a step of the trace: {0} is the answer, in quotes.
    return FormatText(none ? Translate("The answer is {0} (nothing typed, or Cancel)")
                           : Translate("The answer is {0}"),
                      {answer});
}

} // namespace

std::string StepText(const TraceStep &step)
{
    switch (step.kind) {
    case TraceStep::Kind::clear:
        return std::string(Translate("Clears the results panel"));
    case TraceStep::Kind::ask:
        // TRANSLATORS: a step of the trace: {0} is the question, in quotes.
        return FormatText(Translate("Asks {0} and waits for the answer"), {quoted(step.text, 200)});
    case TraceStep::Kind::answer:
        return answerText(step);
    case TraceStep::Kind::test:
        return testText(step);
    case TraceStep::Kind::change:
        return changeText(step);
    case TraceStep::Kind::print: {
        std::vector<std::string> shown;
        for (const std::string_view line : PanelLines(step.text))
            shown.push_back(quoted(line, 200));
        // TRANSLATORS: between two lines printed in one step, "Prints \"a\" and
        // \"b\"".
        const std::string lined = Joined(shown, Translate(" and "));
        // TRANSLATORS: a step of the trace: {0} is the line printed, in quotes,
        // or the lines, each in quotes, joined by " and ".
        return FormatText(Translate("Prints {0}"), {lined});
    }
    case TraceStep::Kind::message:
        // TRANSLATORS: a step of the trace: {0} is the message's text.
        return FormatText(Translate("Shows the message: {0}"), {ShownText(step.text, 200)});
    case TraceStep::Kind::failure:
        if (step.refused)
            // TRANSLATORS: a step of the trace: {0} is why the code cannot run.
            return FormatText(Translate("The code cannot run: {0}"), {ShownText(step.text, 200)});
        // TRANSLATORS: a step of the trace: {0} is the failure's message.
        return FormatText(Translate("Stops with the message: {0}"), {ShownText(step.text, 200)});
    case TraceStep::Kind::leftOut: {
        const int passes = step.lastLeftOut - step.firstLeftOut + 1;
        // TRANSLATORS: the step that stands for passes of a long loop not shown:
        // {0} and {1} are the first and last pass left out, {2} how many passes
        // that is, {3} how many steps.
        return FormatText(Translate("Passes {0} to {1} left out: {2} passes, {3} steps"),
                          {std::to_string(step.firstLeftOut), std::to_string(step.lastLeftOut),
                           std::to_string(passes), std::to_string(step.leftOutSteps)});
    }
    case TraceStep::Kind::end:
        return std::string(Translate("The exercise ends"));
    case TraceStep::Kind::unkept:
        // TRANSLATORS: the step that stands for the rest of a run too long
        // to keep: {0} is how many steps it stands for.
        return FormatText(TranslatePlural("The trace is full: the run goes on for {0} more step, "
                                          "not kept",
                                          "The trace is full: the run goes on for {0} more steps, "
                                          "not kept",
                                          std::int64_t(step.leftOutSteps)),
                          {std::to_string(step.leftOutSteps)});
    }
    return {};
}

} // namespace tarvelo::trace_text
