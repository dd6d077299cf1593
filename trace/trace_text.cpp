#include "trace_text.h"

#include "joined.h"
#include "number_text.h"

namespace tarvelo::trace_text {

std::string Step(const TraceStep &step)
{
    const std::string line = std::to_string(step.line);
    const std::string pass = step.PassLabel();
    if (pass.empty()) {
        // TRANSLATORS: a step of the trace: {0} is its line of the code, {1}
        // what it did, such as "The answer is \"15\"".
        return FormatText(Translate("Line {0}: {1}"), {line, StepText(step)});
    }
    // TRANSLATORS: a step inside a loop: {0} is its line, {1} the loop's
    // pass ("3", or "2.5" for pass 5 of an inner loop in pass 2), {2} what it
    // did, such as "15 % 2 = 1, so n % d != 0 is true: pass 1 begins".
    return FormatText(Translate("Line {0}, pass {1}: {2}"), {line, pass, StepText(step)});
}

std::string Position(const LoopTrace &trace, std::size_t step)
{
    // TRANSLATORS: {0} is the step's number, {1} the steps of the run, {2}
    // the step itself ("Line 12, pass 3: ...").
    return FormatText(Translate("Step {0} of {1}. {2}"),
                      {std::to_string(step + 1), std::to_string(trace.Steps().size()),
                       Step(trace.Steps().at(step))});
}

std::string Variables(const LoopTrace &trace, std::size_t step)
{
    const std::vector<std::string> &names = trace.Variables();
    const std::vector<std::string> values = trace.ValuesAfter(step);
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
        if (values[i].empty())
            continue;
        (list += list.empty() ? "" : ", ") += names[i] + " = " + values[i];
    }
    if (list.empty())
        return std::string(Translate("No variable has a value yet."));
    // TRANSLATORS: {0} is the variables with a value, as the code names
    // them: "n = 9, d = 3".
    return FormatText(Translate("After this step: {0}"), {list});
}

std::string Heading(const LoopTrace *trace, bool changed)
{
    if (trace == nullptr)
        return std::string(Translate("No run traced yet"));
    return HeadingOf(CodeName(trace->Code(), changed));
}

std::string HeadingOf(std::string_view name)
{
    // TRANSLATORS: the trace window's heading: {0} is the procedure and its
    // file, "PrimeExercise (prime_exercise.cpp)", or the student's own code,
    // "MyLoop (loop.cpp, not saved)".
    return FormatText(Translate("Loop trace of {0}"), {name});
}

std::string CodeName(const ExerciseCode &code, bool changed)
{
    return std::string(code.Function()) + (changed ? std::string(Translate(changedSuffix)) : "")
        + " (" + std::string(code.FileName()) + ")";
}

std::string NotRunYet(const ExerciseCode &code, bool changed)
{
    return NotRunYet(CodeName(code, changed));
}

std::string NotRunYet(std::string_view name)
{
    // TRANSLATORS: the trace window's heading before a run; {0} as in "Loop
    // trace of {0}".
    return FormatText(Translate("No run of {0} traced yet"), {name});
}

std::string State(const LoopTrace *trace)
{
    if (trace == nullptr)
        return std::string(
            Translate("Run an exercise while this window is open to see its trace."));
    if (trace->Waiting())
        return std::string(Translate("The exercise waits for your answer."));
    return std::string(trace->Finished() ? Translate("The run has ended.")
                                         : Translate("The exercise runs."));
}

std::string NoSuchPass(std::string_view label)
{
    // TRANSLATORS: {0} is the pass as the student typed it, such as "7" or "2.5".
    return FormatText(Translate("This run has no pass {0}."), {WithoutBlanksAround(label)});
}

std::string LoopName(const TraceTable &table)
{
    // TRANSLATORS: a loop in the list of loops: {0} is the line of its head,
    // {1} its head as in the code, "while (n % d != 0)".
    return FormatText(Translate("line {0}: {1}"), {std::to_string(table.line), table.loop});
}

std::vector<std::string> Columns(const TraceTable &table)
{
    // TRANSLATORS: the first column's heading of a trace table, its passes.
    std::vector<std::string> columns{std::string(Translate("Pass"))};
    columns.insert(columns.end(), table.variables.begin(), table.variables.end());
    columns.push_back(table.condition);
    // TRANSLATORS: the last column's heading of a trace table: what the pass
    // printed.
    columns.push_back(std::string(Translate("Printed")));
    return columns;
}

std::vector<std::string> Cells(const TraceTable &table, const TraceRow &row)
{
    // The trace keeps "end" and "stopped" in English, as it keeps true and
    // false: those two are words, not C++, so they are shown translated.
    std::vector<std::string> cells{row.pass};
    if (row.pass.ends_with("end"))
        // TRANSLATORS: a trace table's Pass cell for the test that ends the
        // loop, "end", or "2.end" inside pass 2 of an outer loop.
        cells[0].replace(cells[0].size() - 3, 3, TranslateIn("trace table pass", "end"));
    for (std::size_t i = 0; i < table.variables.size(); ++i)
        cells.push_back(i < row.values.size() ? row.values[i] : std::string());
    // TRANSLATORS: a trace table's condition cell for a pass the run stopped
    // in with a failure, where the others say true or false.
    cells.push_back(row.condition == "stopped" ? std::string(Translate("stopped")) : row.condition);
    if (row.leftOut)
        // TRANSLATORS: a trace table's Printed cell for a row that stands
        // for passes left out: {0} is how many.
        cells.push_back(FormatText(
            TranslatePlural("{0} pass left out", "{0} passes left out", row.leftOutPasses),
            {std::to_string(row.leftOutPasses)}));
    else
        cells.push_back(row.printed);
    return cells;
}

int RowOf(const TraceTable &table, std::size_t step)
{
    int found = -1;
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        if (table.rows[i].firstStep <= step)
            found = int(i);
    return found;
}

std::vector<std::string> MarkedCode(const LoopTrace &trace, int line)
{
    return MarkedCode(trace.Code(), line);
}

std::vector<std::string> MarkedCode(const ExerciseCode &code, int line)
{
    const auto &lines = code.Lines();
    const std::size_t width = std::to_string(lines.size()).size();
    std::vector<std::string> marked;
    marked.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string number = std::to_string(i + 1);
        number.insert(0, width - number.size(), ' ');
        // U+25BA: the code fonts have it (DejaVu Sans Mono, Consolas), though not
        // every desktop font does.
        marked.push_back((int(i) + 1 == line ? "\xE2\x96\xBA " : "  ") + number + "  " + lines[i]);
    }
    return marked;
}

std::string Text(const LoopTrace &trace)
{
    std::string text = Heading(&trace) + "\n\n" + std::string(Translate(stepsName)) + "\n";
    for (const TraceStep &step : trace.Steps())
        text += Step(step) + "\n";
    for (const TraceTable &table : trace.Tables()) {
        if (table.rows.empty())
            continue;
        // TRANSLATORS: a trace table's heading in the text Copy gives: {0} is
        // the loop's head as in the code, {1} its line.
        const std::string_view heading = Translate("Trace table of {0}, line {1}");
        (text += '\n') += FormatText(heading, {table.loop, std::to_string(table.line)}) + "\n";
        text += Joined(Columns(table), "\t") + "\n";
        for (const TraceRow &row : table.rows)
            text += Joined(Cells(table, row), "\t") + "\n";
    }
    return text;
}

} // namespace tarvelo::trace_text
