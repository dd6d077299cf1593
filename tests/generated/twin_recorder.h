// What a generated program's compiled twin records as it runs: after each
// statement that gives a variable a value and at each test of a condition,
// the line of that statement in the interpreted text, the outcome of a test
// and every variable in scope with its value, written as the loop trace
// writes values. Each declaration binds its variable as it runs; each record
// names the variables in scope there, as the generator knows them, by a
// constant list of their indices. Nothing here follows scopes.
//
// Its dialogue records each prompt, answer, line and message too, so that
// the record has one entry for each step of the trace that can be kept or
// left out.
#pragma once

#include "dialogue.h"
#include "number.h"
#include "number_text.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo::generated {

// Where a variable's value is, and its type.
class Ref {
public:
    Ref() = default;
    explicit Ref(const Integer &value) : type_(Type::integer), at_(&value) {}
    explicit Ref(const Long &value) : type_(Type::long_), at_(&value) {}
    explicit Ref(const Double &value) : type_(Type::real), at_(&value) {}
    explicit Ref(const bool &value) : type_(Type::truth), at_(&value) {}
    explicit Ref(const std::string &value) : type_(Type::text), at_(&value) {}

    // 12, 2.5, true, "text": whole numbers as C++ writes them, a Double
    // with 15 significant digits, a text in quotes cut to 40 characters.
    std::string Shown() const;

private:
    enum class Type : std::uint8_t { none, integer, long_, real, truth, text };
    Type type_ = Type::none;
    const void *at_ = nullptr;
};

// The variables in scope at a record, by index (by declaration, as
// ExerciseCode numbers them).
using Scope = std::span<const int>;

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
    explicit Twin(std::size_t variables) : refs_(variables) {}

    std::vector<TwinRecord> records;
    bool failed = false;
    // At a failure: whether it came in a test, and of which loop (-1 an if).
    bool failedTesting = false;
    int failedLoop = -1;

    // A declaration of `variable` has run: its value is now at `value`.
    template<typename T>
    void Bind(int variable, const T &value)
    {
        refs_.at(std::size_t(variable)) = Ref(value);
    }
    // Where the statement is that the dialogue's next calls come from.
    void Line(int line) { line_ = line; }
    void Change(int line, int variable, Scope scope);
    // The answer just given went as it is into `variable`: one step with it.
    void Answered(int variable, Scope scope);
    // The condition of an if (loop -1) or a loop is about to be worked out.
    void Testing(int loop, int line)
    {
        testing_ = true;
        testingLoop_ = loop;
        line_ = line;
    }
    bool Tested(int line, int loop, bool outcome, Scope scope);
    // A pass of a do loop begins.
    void Pass(int loop, Scope scope);
    void Failed();
    void Said(TwinRecord::Kind kind, std::string text);

private:
    TwinRecord &add(TwinRecord::Kind kind, int line);
    void take(TwinRecord &r, Scope scope) const;

    std::vector<Ref> refs_; // by variable, as last declared
    int line_ = 0;
    bool testing_ = false;
    int testingLoop_ = -1;
};

// The twin's dialogue: each call recorded, as the trace would cut its text,
// then passed on.
class TwinDialogue final : public Dialogue {
public:
    TwinDialogue(Dialogue &dialogue, Twin &twin) : dialogue_(dialogue), twin_(twin) {}

    void ClearResults() override;
    void PrintLine(std::string_view text) override;
    std::string AskText(std::string_view prompt) override;
    void ShowMessage(std::string_view text) override;
    void EndProgram() override { dialogue_.EndProgram(); }

private:
    Dialogue &dialogue_;
    Twin &twin_;
};

} // namespace tarvelo::generated
