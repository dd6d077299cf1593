// What the runner tells whoever watches a run, such as a loop trace: each
// statement as it begins, each variable given a value, each test of a
// condition with what it worked out, and where loops and blocks end. The
// runner reports what it does; the watcher has nothing to guess.
//
// Nobody watches an untraced run: then each report costs one test of a null
// pointer.
#pragma once

#include "tree.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvelo::interpreter {

// A value the run made. A text is kept cut to its first few hundred
// characters: enough to show.
struct Value {
    enum class Kind : std::uint8_t { none, whole, real, truth, text };
    Kind kind = Kind::none;
    bool truth = false;
    std::int64_t whole = 0;
    double real = 0.0;
    std::string text;
};

// The value of each node that the statement being reported evaluated, as it
// evaluated it; the nodes it did not evaluate (the right of an && that the
// left decided) have none.
class Worked {
public:
    Worked(const std::vector<Value> &values, const std::vector<std::uint32_t> &stamps,
           std::uint32_t stamp, const Value &before)
        : values_(values), stamps_(stamps), stamp_(stamp), before_(before)
    {
    }

    bool Evaluated(int node) const { return node >= 0 && stamps_[std::size_t(node)] == stamp_; }
    const Value &Of(int node) const { return values_[std::size_t(node)]; }
    // An update's variable before it changed, as in k++ or sum += x.
    const Value &Before() const { return before_; }

private:
    const std::vector<Value> &values_;
    const std::vector<std::uint32_t> &stamps_;
    std::uint32_t stamp_;
    const Value &before_;
};

class RunObserver {
public:
    virtual ~RunObserver() = default;

    // A statement other than a block begins; a loop's begins the loop.
    virtual void Began(int statement) = 0;
    // `variable` (in Tree::variables) was given `value` by `statement`.
    virtual void Set(int statement, int variable, const Value &value, const Worked &worked) = 0;
    // The condition of an if or a loop is being tested: a failure now is
    // the test's.
    virtual void Testing(int statement) = 0;
    // The condition of an if or a loop was tested. For a while or a for
    // loop, true begins a pass; for a do loop, true begins the next one.
    virtual void Tested(int statement, bool outcome, const Worked &worked) = 0;
    // A loop ended: through its test, or by a return inside it.
    virtual void LoopEnded(int statement) = 0;
    // A block ran to its end: the variables it declared are gone.
    virtual void BlockEnded(int statement) = 0;

protected:
    RunObserver() = default;
    RunObserver(const RunObserver &) = default;
    RunObserver &operator=(const RunObserver &) = default;
};

} // namespace tarvelo::interpreter
