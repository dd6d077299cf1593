/*
 * Writes down a run of a compiled program step by step, each entry with the line it belongs to.
 * TwinDialogue records a call and forwards it, while Change, Tested and Pass append an entry and
 * copy the values in scope into it. Ref reads those values through an untyped pointer, so a
 * variable must be bound before a record names it and must still exist at that moment. Entries
 * from the dialogue, and those of Pass, take their line from line_, which Line or Testing sets
 * beforehand.
 */
#include "twin_recorder.h"

#include "decimal_text.h"

#include <stdexcept>

namespace tarvelo::generated {

std::string Ref::Shown() const
{
    switch (type_) {
    case Type::integer:
        return std::to_string(static_cast<const Integer *>(at_)->value());
    case Type::long_:
        return std::to_string(static_cast<const Long *>(at_)->value());
    case Type::real:
        return DecimalText(static_cast<const Double *>(at_)->value());
    case Type::truth:
        return *static_cast<const bool *>(at_) ? "true" : "false";
    case Type::text: {
        // Built up rather than with "\"" + ..., for which GCC 12 gives a
        // wrong -Wrestrict warning.
        const std::string shown = ShownText(*static_cast<const std::string *>(at_), 40);
        std::string quoted;
        quoted.reserve(shown.size() + 2);
        ((quoted += '"') += shown) += '"';
        return quoted;
    }
    case Type::none:
        break;
    }
    throw std::logic_error("a variable in scope that was never declared");
}

void Twin::Change(int line, int variable, Scope scope)
{
    TwinRecord &r = add(TwinRecord::Kind::change, line);
    r.variable = variable;
    take(r, scope);
}

void Twin::Answered(int variable, Scope scope)
{
    // Adds no record of its own: it completes the answer that TwinDialogue::AskText has just
    // appended, so any other record in between makes this throw.
    if (records.empty() || records.back().kind != TwinRecord::Kind::answer)
        throw std::logic_error("an answer taken with no answer before it");
    records.back().variable = variable;
    take(records.back(), scope);
}

bool Twin::Tested(int line, int loop, bool outcome, Scope scope)
{
    // Cleared first, so that a failure after this point is not put down to the condition.
    testing_ = false;
    TwinRecord &r = add(TwinRecord::Kind::test, line);
    r.loop = loop;
    r.outcome = outcome;
    take(r, scope);
    return outcome;
}

void Twin::Pass(int loop, Scope scope)
{
    TwinRecord &r = add(TwinRecord::Kind::pass, line_);
    r.loop = loop;
    take(r, scope);
}

void Twin::Failed()
{
    failed = true;
    failedTesting = testing_;
    failedLoop = testing_ ? testingLoop_ : -1;
}

void Twin::Said(TwinRecord::Kind kind, std::string text)
{
    add(kind, line_).text = std::move(text);
}

TwinRecord &Twin::add(TwinRecord::Kind kind, int line)
{
    TwinRecord &r = records.emplace_back();
    r.kind = kind;
    r.line = line;
    return r;
}

void Twin::take(TwinRecord &r, Scope scope) const
{
    // A variable out of scope keeps the empty string, which no shown value can equal: Ref::Shown
    // puts quotes even round an empty text.
    r.values.assign(refs_.size(), std::string());
    for (const int variable : scope)
        r.values.at(std::size_t(variable)) = refs_.at(std::size_t(variable)).Shown();
    r.hasValues = true;
}

void TwinDialogue::ClearResults()
{
    twin_.Said(TwinRecord::Kind::clear, {});
    dialogue_.ClearResults();
}

void TwinDialogue::PrintLine(std::string_view text)
{
    twin_.Said(TwinRecord::Kind::print, ShownText(text, 2000));
    dialogue_.PrintLine(text);
}

std::string TwinDialogue::AskText(std::string_view prompt)
{
    twin_.Said(TwinRecord::Kind::ask, ShownText(prompt, 200));
    std::string answer = dialogue_.AskText(prompt);
    // Comes after the call, so an AskText that throws leaves an ask with no answer behind it.
    twin_.Said(TwinRecord::Kind::answer, ShownText(answer, 40));
    return answer;
}

void TwinDialogue::ShowMessage(std::string_view text)
{
    twin_.Said(TwinRecord::Kind::message, ShownText(text, 200));
    dialogue_.ShowMessage(text);
}

} // namespace tarvelo::generated
