#include "loop_trace.h"

#include "decimal_text.h"
#include "joined.h"
#include "number_text.h"
#include "plain_text.h"
#include "translation.h"

#include <algorithm>

namespace tarvelo {

namespace {

using Kind = CodeStatement::Kind;

std::string valueText(const TracedValue &value)
{
    return std::visit([](auto number) { return DecimalText(number); }, value);
}

// A text as the trace shows it: in quotes, an answer cut to 40 characters
// as in the messages, and a text of the program's (which may hold an
// answer) to 200.
constexpr std::size_t longestAnswer = 40;
constexpr std::size_t longestLine = 200;

std::string quoted(std::string_view text, std::size_t longest = longestAnswer)
{
    // Built up rather than with "\"" + ..., for which GCC 12 gives a wrong
    // -Wrestrict warning here.
    const std::string shown = ShownText(text, longest);
    std::string result;
    result.reserve(shown.size() + 2);
    ((result += '"') += shown) += '"';
    return result;
}

// The token that stands for the operation in the code.
const char *operationSymbol(TracedOperation operation)
{
    switch (operation) {
    case TracedOperation::add:
        return "+";
    case TracedOperation::subtract:
        return "-";
    case TracedOperation::multiply:
        return "*";
    case TracedOperation::mod:
        return "%";
    case TracedOperation::divide:
        return "/";
    case TracedOperation::tenToThe:
        return "TenToThe";
    }
    return "";
}

const char *comparisonSymbol(TracedComparison comparison)
{
    switch (comparison) {
    case TracedComparison::equal:
        return "==";
    case TracedComparison::notEqual:
        return "!=";
    case TracedComparison::less:
        return "<";
    case TracedComparison::lessOrEqual:
        return "<=";
    case TracedComparison::greater:
        return ">";
    case TracedComparison::greaterOrEqual:
        return ">=";
    }
    return "";
}

std::string operationText(TracedOperation operation, const TracedValue &a, const TracedValue &b)
{
    if (operation == TracedOperation::tenToThe)
        return "TenToThe(" + valueText(b) + ")";
    return valueText(a) + " " + operationSymbol(operation) + " " + valueText(b);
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

} // namespace

std::string TraceStep::PassLabel() const
{
    std::string label;
    for (int i = 0; i < depth; ++i) {
        if (i > 0)
            label += '.';
        if (kind == Kind::leftOut && i == depth - 1)
            label += std::to_string(firstLeftOut) + "-" + std::to_string(lastLeftOut);
        else
            label += std::to_string(passes[std::size_t(i)].pass);
    }
    return label;
}

LoopTrace::LoopTrace(const ExerciseCode &code) : code_(code), values_(code.Variables().size())
{
    const auto &statements = code_.Statements();
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const CodeStatement &s = statements[i];
        if (!s.IsLoopHead())
            continue;
        TraceTable table;
        table.line = s.firstLine;
        table.loop = s.reading.loop;
        const CodeStatement &test
            = s.kind == Kind::doHead ? statements[std::size_t(code_.LoopEnd(int(i)))] : s;
        table.condition = test.reading.condition;
        table.variables = code_.LoopVariables(int(i));
        std::vector<std::size_t> columns;
        const auto &names = code_.Variables();
        for (const std::string &name : table.variables)
            columns.push_back(
                std::size_t(std::find(names.begin(), names.end(), name) - names.begin()));
        columns_.push_back(std::move(columns));
        tables_.push_back(std::move(table));
    }
}

// ---- Where each event happened ----------------------------------------------

int LoopTrace::resolve(const std::function<bool(const CodeStatement &)> &matches) const
{
    const auto &statements = code_.Statements();
    const int count = int(statements.size());
    const int from = cursor_ < 0 ? 0 : consumed_ ? cursor_ + 1 : cursor_;
    for (int i = from; i < count; ++i)
        if (matches(statements[std::size_t(i)]))
            return i;
    // Past the end of a loop's body the next step is at its head again.
    const int round = runs_.empty() ? 0 : runs_.back().head;
    for (int i = round; i < std::min(from, count); ++i)
        if (matches(statements[std::size_t(i)]))
            return i;
    return cursor_;
}

// A loop's test made again with no step between (a body the trace hears
// nothing from, such as d = d;) is a step of its own, not more of the last
// one: else a loop that never ends would gather its events without end.
bool LoopTrace::testDone(int statement) const
{
    const CodeStatement &s = code_.Statements()[std::size_t(statement)];
    const Kind kind = s.kind;
    if (kind != Kind::whileHead && kind != Kind::forHead && kind != Kind::doTail)
        return false;
    const auto tests = std::count_if(group_.begin(), group_.end(), [](const Event &e) {
        return e.kind == Event::Kind::compared || e.kind == Event::Kind::numeric;
    });
    return tests
        >= std::ptrdiff_t(code_.Statements()[std::size_t(statement)].reading.negated.size());
}

void LoopTrace::join(int statement, Event event)
{
    if (statement != groupStatement_
        || (statement >= 0 && event.kind != Event::Kind::converted && testDone(statement)))
        flush();
    if (statement < 0)
        return;
    groupStatement_ = statement;
    cursor_ = statement;
    consumed_ = false;
    group_.push_back(std::move(event));
}

void LoopTrace::Made(TracedValue value, CodeLocation where)
{
    const std::string_view file = where.file;
    const std::string_view name = code_.FileName();
    if (!file.ends_with(name)
        || (file.size() > name.size() && file[file.size() - name.size() - 1] != '/'
            && file[file.size() - name.size() - 1] != '\\'))
        return; // made inside the number types, not by the exercise
    const int statement = code_.StatementAt(int(where.line));
    if (statement < 0)
        return;
    join(statement, Event{.kind = Event::Kind::made, .a = value});
}

// An event that knows no line of its own belongs to the statement being
// worked on when that has its operator or call, else to the next that has.
void LoopTrace::place(const std::function<bool(const CodeStatement &)> &matches, Event event)
{
    if (groupStatement_ < 0 || !matches(code_.Statements()[std::size_t(groupStatement_)])) {
        flush();
        groupStatement_ = resolve(matches);
    }
    join(groupStatement_, std::move(event));
}

void LoopTrace::Operated(TracedOperation operation, TracedValue a, TracedValue b,
                         TracedValue result)
{
    const std::string_view symbol = operationSymbol(operation);
    place([&](const CodeStatement &s) { return s.Has(symbol); },
          Event{.kind = Event::Kind::operated,
                .what = int(operation),
                .a = a,
                .b = b,
                .result = result});
}

void LoopTrace::Compared(TracedComparison comparison, TracedValue a, TracedValue b, bool outcome)
{
    const std::string_view symbol = comparisonSymbol(comparison);
    place([&](const CodeStatement &s) { return s.kind != Kind::other && s.Has(symbol); },
          Event{.kind = Event::Kind::compared,
                .what = int(comparison),
                .a = a,
                .b = b,
                .outcome = outcome});
}

void LoopTrace::TestedNumeric(std::string_view text, bool numeric)
{
    place([](const CodeStatement &s) { return s.Has("IsNumericText"); },
          Event{.kind = Event::Kind::numeric, .outcome = numeric, .text = std::string(text)});
}

void LoopTrace::Converting(std::string_view function, std::string_view text)
{
    place([&](const CodeStatement &s) { return s.Has(function); },
          Event{.kind = Event::Kind::converting,
                .text = std::string(function) + "(" + quoted(text) + ")"});
}

void LoopTrace::Converted(TracedValue value)
{
    join(groupStatement_ >= 0 ? groupStatement_ : cursor_,
         Event{.kind = Event::Kind::converted, .result = value});
}

// ---- What each statement did ----------------------------------------------------

void LoopTrace::flush()
{
    if (groupStatement_ < 0 || group_.empty()) {
        groupStatement_ = -1;
        group_.clear();
        return;
    }
    const int statement = groupStatement_;
    // Swapped rather than moved, so that both keep their room from run to run.
    std::vector<Event> &events = flushing_;
    events.swap(group_);
    group_.clear();
    groupStatement_ = -1;
    const CodeStatement &s = code_.Statements()[std::size_t(statement)];

    switch (s.kind) {
    case Kind::declaration:
    case Kind::assignment: {
        const auto converted = std::find_if(events.begin(), events.end(), [](const Event &e) {
            return e.kind == Event::Kind::converted;
        });
        const auto converting = std::find_if(events.begin(), events.end(), [](const Event &e) {
            return e.kind == Event::Kind::converting;
        });
        const auto operated = std::find_if(events.rbegin(), events.rend(), [](const Event &e) {
            return e.kind == Event::Kind::operated;
        });
        std::string value;
        std::string text;
        if (converted != events.end() && converting != events.end()) {
            value = valueText(converted->result);
            text = becomesText(converting->text, s.target, value);
        } else if (operated != events.rend()) {
            value = valueText(operated->result);
            text = becomesText(
                s.reading.value + " = "
                    + operationText(TracedOperation(operated->what), operated->a, operated->b),
                s.target, value);
        } else if (events.front().kind == Event::Kind::made) {
            value = valueText(events.front().a);
            text = becomesText({}, s.target, value);
        } else {
            break;
        }
        change(s.target, value);
        record(TraceStep::Kind::change, statement, text);
        break;
    }
    case Kind::ifHead:
    case Kind::whileHead:
    case Kind::doTail:
        flushTest(s, events, false);
        break;
    case Kind::forHead: {
        const bool running = std::any_of(runs_.begin(), runs_.end(),
                                         [&](const Run &run) { return run.head == statement; });
        std::size_t first = 0;
        if (!running && events.front().kind == Event::Kind::made) {
            const std::string value = valueText(events.front().a);
            change(s.target, value);
            record(TraceStep::Kind::change, statement, becomesText({}, s.target, value));
            first = 1;
        } else if (running) {
            const auto op = std::find_if(events.begin(), events.end(), [](const Event &e) {
                return e.kind == Event::Kind::operated;
            });
            if (op != events.end() && s.forStep.size() > 2) {
                const std::string target = s.forStep[0].spelling;
                const std::string value = valueText(op->result);
                change(target, value);
                record(TraceStep::Kind::change, statement,
                       becomesText(s.reading.step + " = "
                                       + operationText(TracedOperation(op->what), op->a, op->b),
                                   target, value));
                first = std::size_t(op - events.begin()) + 1;
            }
        }
        if (first < events.size())
            flushTest(s, std::span(events).subspan(first), true);
        break;
    }
    default:
        break; // work inside a call, such as the product in a printed line
    }
}

void LoopTrace::flushTest(const CodeStatement &s, std::span<const Event> events, bool forLoop)
{
    const int statement = int(&s - code_.Statements().data());
    const StatementReading &reading = s.reading;
    std::size_t atom = 0;
    bool outcome = true;
    for (const Event &e : events) {
        if (e.kind != Event::Kind::compared && e.kind != Event::Kind::numeric)
            continue;
        const bool holds
            = atom < reading.negated.size() && reading.negated[atom] ? !e.outcome : e.outcome;
        outcome = outcome && holds;
        ++atom;
    }
    // Read before the step is recorded, which may end loops and so clear
    // the variables of their heads.
    std::vector<std::string> shown;
    for (const std::size_t variable : reading.shown)
        shown.push_back(values_[variable]);
    // The text waits while the step may yet be left out with its pass.
    const auto recordTest = [&](int pass) {
        record(TraceStep::Kind::test, statement, {});
        if (mayBeLeftOut())
            pending_.push_back(PendingTest{.step = steps_.size() - 1,
                                           .statement = statement,
                                           .events = {events.begin(), events.end()},
                                           .shown = std::move(shown),
                                           .outcome = outcome,
                                           .pass = pass});
        else
            steps_.back().text = testText(s, events, shown, outcome, pass);
    };

    if (s.kind == Kind::ifHead) {
        recordTest(0);
    } else if (s.kind == Kind::whileHead || forLoop) {
        auto run = std::find_if(runs_.begin(), runs_.end(),
                                [&](const Run &r) { return r.head == statement; });
        if (outcome) {
            if (run == runs_.end()) {
                startRun(statement);
                run = runs_.end() - 1;
            }
            startPass(*run);
            TraceTable &table = tables_[run->table];
            table.rows.back().condition = "true";
            recordTest(run->pass);
        } else {
            recordTest(0);
            // Recording the step may enter loops that changed code nests oddly:
            // the loop's run is found anew rather than through `run`.
            const auto ended = std::find_if(runs_.begin(), runs_.end(),
                                            [&](const Run &r) { return r.head == statement; });
            const bool running = ended != runs_.end();
            TraceTable &table = tableFor(statement);
            table.rows.push_back(TraceRow{
                .pass = endLabel(running ? std::size_t(ended - runs_.begin()) : runs_.size()),
                .values = rowValues(table),
                .condition = "false",
                .firstStep = steps_.size() - 1});
            if (running)
                endInnermostRun();
        }
    } else if (s.kind == Kind::doTail) {
        enterLoopsAt(statement);
        auto run = std::find_if(runs_.begin(), runs_.end(),
                                [&](const Run &r) { return r.head == s.partner; });
        recordTest(outcome ? (run == runs_.end() ? 1 : run->pass + 1) : 0);
        if (run != runs_.end()) {
            TraceTable &table = tables_[run->table];
            if (!table.rows.empty()) {
                table.rows.back().values = rowValues(table);
                table.rows.back().condition = outcome ? "true" : "false";
            }
            if (outcome)
                startPass(*run);
            else
                endInnermostRun();
        }
    }
    jumpAfterTest(statement, outcome);
}

// What was worked out on the way, then the variables it read as they were,
// and what the outcome does: `pass` is the pass that begins, 0 when the loop
// ends.
std::string LoopTrace::testText(const CodeStatement &s, std::span<const Event> events,
                                std::span<const std::string> shown, bool outcome, int pass) const
{
    std::vector<std::string> facts;
    for (const Event &e : events) {
        if (e.kind == Event::Kind::operated)
            facts.push_back(operationText(TracedOperation(e.what), e.a, e.b) + " = "
                            + valueText(e.result));
        else if (e.kind == Event::Kind::numeric)
            // TRANSLATORS: part of a test's step: {0} is the text tested, in
            // quotes, {1} true or false as in C++.
            facts.push_back(FormatText(Translate("IsNumericText({0}) is {1}"),
                                       {quoted(e.text), e.outcome ? "true" : "false"}));
    }
    const StatementReading &reading = s.reading;
    for (std::size_t i = 0; i < reading.shown.size(); ++i) {
        const std::string &name = Variables()[reading.shown[i]];
        // TRANSLATORS: part of a test's step: {0} is a variable, {1} its
        // value, "n is 15".
        facts.push_back(FormatText(Translate("{0} is {1}"), {name, shown[i]}));
    }

    // Each sentence twice, with what was worked out before the test and
    // without: {0} is that, as in "15 % 2 = 1, n is 15"; the condition as in
    // the code and true or false as in C++ follow.
    const bool worked = !facts.empty();
    std::string_view pattern;
    if (s.kind == Kind::ifHead) {
        const bool hasElse
            = s.partner >= 0 && code_.Statements()[std::size_t(s.partner)].kind == Kind::elseHead;
        if (outcome)
            // TRANSLATORS: an if's step: {0} is what was worked out, {1} the
            // condition as in the code, {2} true or false as in C++.
            pattern = worked ? Translate("{0}, so {1} is {2}: its block runs")
                             // TRANSLATORS: an if's step: {0} is the condition as in
                             // the code, {1} true or false as in C++.
                             : Translate("{0} is {1}: its block runs");
        else if (hasElse)
            pattern = worked ? Translate("{0}, so {1} is {2}: the else block runs")
                             : Translate("{0} is {1}: the else block runs");
        else
            pattern = worked ? Translate("{0}, so {1} is {2}: its block is skipped")
                             : Translate("{0} is {1}: its block is skipped");
    } else if (pass > 0) {
        // TRANSLATORS: a loop's test: {0} is what was worked out, {1} the
        // condition as in the code, {2} true or false as in C++, {3} the
        // number of the pass: "15 % 2 = 1, so n % d != 0 is true: pass 1
        // begins".
        pattern = worked ? Translate("{0}, so {1} is {2}: pass {3} begins")
                         // TRANSLATORS: a loop's test: {0} is the condition as in the
                         // code, {1} true or false as in C++, {2} the number of the pass.
                         : Translate("{0} is {1}: pass {2} begins");
    } else {
        pattern = worked ? Translate("{0}, so {1} is {2}: the loop ends")
                         : Translate("{0} is {1}: the loop ends");
    }
    const std::string_view truth = outcome ? "true" : "false";
    const std::string number = std::to_string(pass);
    if (worked)
        return FormatText(pattern, {Joined(facts, ", "), reading.condition, truth, number});
    return FormatText(pattern, {reading.condition, truth, number});
}

// A step may be left out while a loop it is in runs past its first passes.
bool LoopTrace::mayBeLeftOut() const
{
    return std::any_of(runs_.begin(), runs_.end(),
                       [](const Run &run) { return !run.tailPasses.empty(); });
}

void LoopTrace::writePendingTexts()
{
    const auto &statements = code_.Statements();
    for (const PendingTest &test : pending_)
        steps_[test.step].text = testText(statements[std::size_t(test.statement)], test.events,
                                          test.shown, test.outcome, test.pass);
    pending_.clear();
}

void LoopTrace::jumpAfterTest(int statement, bool outcome)
{
    const CodeStatement &s = code_.Statements()[std::size_t(statement)];
    cursor_ = statement;
    consumed_ = true;
    if (s.kind == Kind::doTail && outcome)
        cursor_ = s.partner; // back to "do {"
    else if ((s.kind == Kind::ifHead || s.kind == Kind::whileHead || s.kind == Kind::forHead)
             && !outcome && s.partner >= 0)
        cursor_ = s.partner; // past the block
}

void LoopTrace::change(const std::string &name, std::string value)
{
    const auto &names = Variables();
    const auto at = std::find(names.begin(), names.end(), name);
    if (at != names.end())
        values_[std::size_t(at - names.begin())] = std::move(value);
}

void LoopTrace::pause()
{
    for (Run &run : runs_)
        trimTail(run, keptPasses);
    writePendingTexts();
    if (onPause_)
        onPause_();
}

// ---- The dialogue ---------------------------------------------------------------

void LoopTrace::Cleared()
{
    flush();
    cursor_ = resolve([](const CodeStatement &s) { return s.Has("ClearResults"); });
    consumed_ = true;
    record(TraceStep::Kind::clear, cursor_, std::string(Translate("Clears the results panel")));
}

void LoopTrace::Asking(std::string_view prompt)
{
    flush();
    int statement
        = resolve([&](const CodeStatement &s) { return s.Has("AskText") && s.HasText(prompt); });
    if (statement < 0 || !code_.Statements()[std::size_t(statement)].Has("AskText"))
        statement = resolve([](const CodeStatement &s) { return s.Has("AskText"); });
    cursor_ = statement;
    consumed_ = false;
    const std::string question = quoted(prompt, longestLine);
    // TRANSLATORS: a step of the trace: {0} is the question, in quotes.
    record(TraceStep::Kind::ask, statement,
           FormatText(Translate("Asks {0} and waits for the answer"), {question}));
    waiting_ = true;
    pause();
}

void LoopTrace::Answered(std::string_view answer)
{
    waiting_ = false;
    const bool none = answer.empty();
    // TRANSLATORS: a step of the trace: {0} is the answer, in quotes.
    std::string text = FormatText(none ? Translate("The answer is {0} (nothing typed, or Cancel)")
                                       : Translate("The answer is {0}"),
                                  {quoted(answer)});
    if (cursor_ >= 0) {
        const CodeStatement &s = code_.Statements()[std::size_t(cursor_)];
        const bool converted = std::any_of(s.value.begin(), s.value.end(), [](const CodeToken &t) {
            return t.kind == CodeToken::Kind::word && t.spelling.starts_with("TextTo");
        });
        if ((s.kind == Kind::declaration || s.kind == Kind::assignment) && !converted) {
            change(s.target, quoted(answer));
            // TRANSLATORS: a step of the trace: {0} is the answer, in quotes,
            // {1} the variable that takes it.
            text = FormatText(none ? Translate("The answer is {0} (nothing typed, or Cancel), so "
                                               "{1} becomes {0}")
                                   : Translate("The answer is {0}, so {1} becomes {0}"),
                              {quoted(answer), s.target});
        }
    }
    record(TraceStep::Kind::answer, cursor_, text);
}

void LoopTrace::Printed(std::string_view text)
{
    flush();
    cursor_ = resolve([](const CodeStatement &s) { return s.Has("PrintLine"); });
    consumed_ = true;
    const std::vector<std::string_view> lines = PanelLines(text);
    std::vector<std::string> shown;
    for (const std::string_view line : lines)
        shown.push_back(quoted(line, longestLine));
    // TRANSLATORS: between two lines printed in one step, "Prints \"a\" and
    // \"b\"".
    const std::string lined = Joined(shown, Translate(" and "));
    // TRANSLATORS: a step of the trace: {0} is the line printed, in quotes,
    // or the lines, each in quotes, joined by " and ".
    record(TraceStep::Kind::print, cursor_, FormatText(Translate("Prints {0}"), {lined}));
    for (const Run &run : runs_) {
        TraceRow &row = tables_[run.table].rows.back();
        for (const std::string_view line : lines)
            (row.printed += row.printed.empty() ? "" : "; ") += line;
    }
}

void LoopTrace::Messaged(std::string_view text)
{
    flush();
    if (!failure_.empty() && text == failure_) {
        failure_.clear(); // the failure's own message, already in its step
    } else {
        cursor_ = resolve([](const CodeStatement &s) { return s.Has("ShowMessage"); });
        consumed_ = true;
        record(TraceStep::Kind::message, cursor_,
               // TRANSLATORS: a step of the trace: {0} is the message's text.
               FormatText(Translate("Shows the message: {0}"), {ShownText(text, longestLine)}));
    }
    pause();
}

void LoopTrace::Raised(std::string_view message)
{
    const int statement = groupStatement_ >= 0 ? groupStatement_ : cursor_;
    group_.clear();
    groupStatement_ = -1;
    record(TraceStep::Kind::failure, statement,
           // TRANSLATORS: a step of the trace: {0} is the failure's message.
           FormatText(Translate("Stops with the message: {0}"), {ShownText(message, longestLine)}));
    // A pass that stops shows the values it stopped with; a loop whose test
    // failed gets a row for that test.
    std::vector<std::string> outer;
    for (const Run &run : runs_) {
        TraceTable &table = tables_[run.table];
        const Kind kind = code_.Statements()[std::size_t(run.head)].kind;
        if (kind == Kind::doHead) {
            table.rows.back().values = rowValues(table);
            if (table.rows.back().condition.empty())
                table.rows.back().condition = "stopped";
        } else if (statement == run.head) {
            outer.push_back("end");
            table.rows.push_back(TraceRow{.pass = Joined(outer, "."),
                                          .values = rowValues(table),
                                          .condition = "stopped",
                                          .firstStep = steps_.size() - 1});
            outer.pop_back();
        }
        outer.push_back(std::to_string(run.pass));
    }
    while (!runs_.empty())
        endInnermostRun();
    failure_ = message;
}

void LoopTrace::Ended()
{
    flush();
    waiting_ = false;
    if (steps_.empty() || steps_.back().kind != TraceStep::Kind::failure) {
        while (!runs_.empty())
            endInnermostRun();
        record(TraceStep::Kind::end, -1, std::string(Translate("The exercise ends")),
               code_.LastLine());
    }
    finished_ = true;
    pause();
}

void LoopTrace::Refused(int line, std::string_view message)
{
    record(TraceStep::Kind::failure, -1,
           // TRANSLATORS: a step of the trace: {0} is why the code cannot run.
           FormatText(Translate("The code cannot run: {0}"), {ShownText(message, longestLine)}),
           line);
    finished_ = true;
    pause();
}

} // namespace tarvelo
