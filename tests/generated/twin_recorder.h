// What a generated program's compiled twin records as it runs: after each
// statement that gives a variable a value and at each test of a condition,
// the line of that statement in the interpreted text, the outcome of a test
// and every variable in scope with its value, written as the loop trace
// writes values. The twin names the variables in scope itself, statement by
// statement, as the generator knows them; nothing here follows scopes.
//
// Its dialogue records each prompt, answer, line and message too, so that
// the record has one entry for each step of the trace that can be kept or
// left out.
#pragma once

#include "decimal_text.h"
#include "dialogue.h"
#include "number.h"
#include "number_text.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo::generated {

// A variable in scope: its index (by declaration, as ExerciseCode numbers
// them) and where its value is.
class Ref {
public:
    Ref(int variable, const Integer &value) : variable_(variable), type_(Type::whole)
    {
        whole_ = value.value();
    }
    Ref(int variable, const Long &value) : variable_(variable), type_(Type::whole)
    {
        whole_ = value.value();
    }
    Ref(int variable, const Double &value) : variable_(variable), type_(Type::real)
    {
        real_ = value.value();
    }
    Ref(int variable, const bool &value) : variable_(variable), type_(Type::truth)
    {
        truth_ = value;
    }
    Ref(int variable, const std::string &value)
        : variable_(variable), type_(Type::text), text_(&value)
    {
    }

    int Variable() const { return variable_; }
    // 12, 2.5, true, "text": whole numbers as C++ writes them, a Double
    // with 15 significant digits, a text in quotes cut to 40 characters.
    std::string Shown() const
    {
        switch (type_) {
        case Type::whole:
            return std::to_string(whole_);
        case Type::real:
            return DecimalText(real_);
        case Type::truth:
            return truth_ ? "true" : "false";
        case Type::text:
            break;
        }
        return "\"" + ShownText(*text_, 40) + "\"";
    }

private:
    enum class Type : std::uint8_t { whole, real, truth, text };
    int variable_;
    Type type_;
    union {
        std::int64_t whole_;
        double real_;
        bool truth_;
    };
    const std::string *text_ = nullptr;
};

using Scope = std::initializer_list<Ref>;

struct TwinRecord {
    enum class Kind : std::uint8_t { clear, ask, answer, print, message, test, change, pass };
    Kind kind = Kind::change;
    int line = 0;
    // test, pass: the loop (in the order of the loops' heads), -1 for an if.
    int loop = -1;
    // change: the variable given a value; answer: the one that takes it as
    // it is, or -1.
    int variable = -1;
    bool outcome = false;
    std::string text; // ask, answer, print, message
    // change, test, pass, and an answer taken into a variable: every
    // variable's value, by index; "" for one not in scope.
    std::vector<std::string> values;
    bool hasValues = false;
};

class Twin {
public:
    explicit Twin(std::size_t variables) : variables_(variables) {}

    std::vector<TwinRecord> records;
    bool failed = false;
    // At a failure: whether it came in a test, and of which loop (-1 an if).
    bool failedTesting = false;
    int failedLoop = -1;

    // Where the statement is that the dialogue's next calls come from.
    void Line(int line) { line_ = line; }
    void Change(int line, int variable, Scope scope)
    {
        TwinRecord &r = add(TwinRecord::Kind::change, line);
        r.variable = variable;
        take(r, scope);
    }
    // The answer just given went as it is into `variable`: one step with it.
    void Answered(int variable, Scope scope)
    {
        if (records.empty() || records.back().kind != TwinRecord::Kind::answer)
            throw std::logic_error("an answer taken with no answer before it");
        records.back().variable = variable;
        take(records.back(), scope);
    }
    // The condition of an if (loop -1) or a loop is about to be worked out.
    void Testing(int loop, int line)
    {
        testing_ = true;
        testingLoop_ = loop;
        line_ = line;
    }
    bool Tested(int line, int loop, bool outcome, Scope scope)
    {
        testing_ = false;
        TwinRecord &r = add(TwinRecord::Kind::test, line);
        r.loop = loop;
        r.outcome = outcome;
        take(r, scope);
        return outcome;
    }
    // A pass of a do loop begins.
    void Pass(int loop, Scope scope)
    {
        TwinRecord &r = add(TwinRecord::Kind::pass, line_);
        r.loop = loop;
        take(r, scope);
    }
    void Failed()
    {
        failed = true;
        failedTesting = testing_;
        failedLoop = testing_ ? testingLoop_ : -1;
    }
    void Said(TwinRecord::Kind kind, std::string text) { add(kind, line_).text = std::move(text); }

private:
    TwinRecord &add(TwinRecord::Kind kind, int line)
    {
        TwinRecord &r = records.emplace_back();
        r.kind = kind;
        r.line = line;
        return r;
    }
    void take(TwinRecord &r, Scope scope) const
    {
        r.values.assign(variables_, std::string());
        for (const Ref &ref : scope)
            r.values.at(std::size_t(ref.Variable())) = ref.Shown();
        r.hasValues = true;
    }

    std::size_t variables_;
    int line_ = 0;
    bool testing_ = false;
    int testingLoop_ = -1;
};

// The twin's dialogue: each call recorded, as the trace would cut its text,
// then passed on.
class TwinDialogue final : public Dialogue {
public:
    TwinDialogue(Dialogue &dialogue, Twin &twin) : dialogue_(dialogue), twin_(twin) {}

    void ClearResults() override
    {
        twin_.Said(TwinRecord::Kind::clear, {});
        dialogue_.ClearResults();
    }
    void PrintLine(std::string_view text) override
    {
        twin_.Said(TwinRecord::Kind::print, ShownText(text, 2000));
        dialogue_.PrintLine(text);
    }
    std::string AskText(std::string_view prompt) override
    {
        twin_.Said(TwinRecord::Kind::ask, ShownText(prompt, 200));
        std::string answer = dialogue_.AskText(prompt);
        twin_.Said(TwinRecord::Kind::answer, ShownText(answer, 40));
        return answer;
    }
    void ShowMessage(std::string_view text) override
    {
        twin_.Said(TwinRecord::Kind::message, ShownText(text, 200));
        dialogue_.ShowMessage(text);
    }
    void EndProgram() override { dialogue_.EndProgram(); }

private:
    Dialogue &dialogue_;
    Twin &twin_;
};

} // namespace tarvelo::generated
