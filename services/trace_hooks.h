// What the number types and the exercise runner tell a loop trace: each
// number made from a plain C++ number (a literal, mostly, with the line it
// stands on), each operation and comparison with its operands and result,
// each conversion of an answer, and each failure.
//
// Nobody listens unless a trace is being recorded: then `numberObserver`
// points at the recorder for the length of one run. Each hook costs an
// untraced run one test of that pointer and nothing else.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace tarvelo {

// A value as the trace shows it: whole numbers in 64 bits, so that a result
// that does not fit its type can still be told, and doubles.
using TracedValue = std::variant<std::int64_t, double>;

// Where a number is made: the file and line of the call, as
// std::source_location::current() would give them as a default argument.
// Made from the compilers' builtins (GCC, Clang and MSVC have them), since
// clang 14 with libstdc++ 12, which builds the fuzzers, has no
// std::source_location.
struct CodeLocation {
    const char *file = "";
    unsigned line = 0;

    static constexpr CodeLocation Here(const char *file = __builtin_FILE(),
                                       unsigned line = __builtin_LINE()) noexcept
    {
        return {file, line};
    }
};

enum class TracedOperation { add, subtract, multiply, mod, tenToThe, divide };
enum class TracedComparison { equal, notEqual, less, lessOrEqual, greater, greaterOrEqual };

class NumberObserver {
public:
    virtual ~NumberObserver() = default;

    // A number was made from a plain C++ number at `where`.
    virtual void Made(TracedValue value, CodeLocation where) = 0;
    // Reported before the result is checked, so that a result that does not
    // fit is seen where it arises. For tenToThe, `a` is 10 and `b` the power.
    virtual void Operated(TracedOperation operation, TracedValue a, TracedValue b,
                          TracedValue result)
        = 0;
    virtual void Compared(TracedComparison comparison, TracedValue a, TracedValue b, bool outcome)
        = 0;
    virtual void TestedNumeric(std::string_view text, bool numeric) = 0;
    // `function` is the conversion's name as the exercise calls it.
    virtual void Converting(std::string_view function, std::string_view text) = 0;
    virtual void Converted(TracedValue value) = 0;
    // A failure reached the runner, which shows `message` next.
    virtual void Raised(std::string_view message) = 0;

protected:
    NumberObserver() = default;
    NumberObserver(const NumberObserver &) = default;
    NumberObserver &operator=(const NumberObserver &) = default;
};

// The exercises run on one thread, one at a time, so one pointer will do.
inline NumberObserver *numberObserver = nullptr;

// Points `numberObserver` at `observer` (or at nobody, to do some work of the
// trace's own unseen) for as long as it lives, then back at the one before,
// however the scope is left.
class ObservingNumbers {
public:
    explicit ObservingNumbers(NumberObserver *observer) : previous_(numberObserver)
    {
        numberObserver = observer;
    }
    ~ObservingNumbers() { numberObserver = previous_; }
    ObservingNumbers(const ObservingNumbers &) = delete;
    ObservingNumbers &operator=(const ObservingNumbers &) = delete;

private:
    NumberObserver *previous_;
};

} // namespace tarvelo
