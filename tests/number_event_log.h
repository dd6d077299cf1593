// Every event the number types report, one line each, with the place a
// number was made as its file's name and line: two runs that should do the
// same work are compared by these lines.
#pragma once

#include "number.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvelo::testing {

// Appends to one list in the order the calls arrive, so comparing two lists compares the order of
// events as well as their content. Operations and comparisons are written as the numbers of their
// enumerators, so reordering those enums changes the lines but not whether two runs of one build
// agree.
class NumberEventLog final : public NumberObserver {
public:
    std::vector<std::string> events;

    void Made(TracedValue value, CodeLocation where) override
    {
        std::string_view file = where.file;
        // Without a separator the search gives npos, and adding 1 wraps it to 0, so the name stays
        // whole. For "src/a.cpp" the separator is at 3, so 4 characters go and "a.cpp" remains.
        file.remove_prefix(std::min(file.size(), file.find_last_of("/\\") + 1));
        events.push_back("made " + text(value) + " at " + std::string(file) + ":"
                         + std::to_string(where.line));
    }
    void Operated(TracedOperation operation, TracedValue a, TracedValue b,
                  TracedValue result) override
    {
        events.push_back("operated " + std::to_string(int(operation)) + " " + text(a) + " "
                         + text(b) + " " + text(result));
    }
    void Compared(TracedComparison comparison, TracedValue a, TracedValue b, bool outcome) override
    {
        events.push_back("compared " + std::to_string(int(comparison)) + " " + text(a) + " "
                         + text(b) + (outcome ? " true" : " false"));
    }
    void TestedNumeric(std::string_view tested, bool numeric) override
    {
        events.push_back("numeric " + std::string(tested) + (numeric ? " true" : " false"));
    }
    void Converting(std::string_view function, std::string_view converted) override
    {
        events.push_back("converting " + std::string(function) + " " + std::string(converted));
    }
    void Converted(TracedValue value) override { events.push_back("converted " + text(value)); }
    void Raised(std::string_view message) override
    {
        events.push_back("raised " + std::string(message));
    }

private:
    static std::string text(const TracedValue &value)
    {
        if (const auto *whole = std::get_if<std::int64_t>(&value))
            return std::to_string(*whole);
        char digits[40];
        // Seventeen significant digits tell any two different finite doubles apart: 0.1 becomes
        // 0.10000000000000001. A double 2.0 reads "2", just like the whole number 2.
        std::snprintf(digits, sizeof digits, "%.17g", std::get<double>(value));
        return digits;
    }
};

} // namespace tarvelo::testing
