#include "trace_text.h"

#include "joined.h"
#include "number_text.h"

namespace tarvelo::trace_text {

std::string Step(const TraceStep &step)
{
    std::string text = "Line " + std::to_string(step.line);
    const std::string pass = step.PassLabel();
    if (!pass.empty())
        text += ", pass " + pass;
    return text + ": " + step.text;
}

std::string Position(const LoopTrace &trace, std::size_t step)
{
    return "Step " + std::to_string(step + 1) + " of " + std::to_string(trace.Steps().size()) + ". "
        + Step(trace.Steps().at(step));
}

std::string Variables(const LoopTrace &trace, std::size_t step)
{
    const std::vector<std::string> &names = trace.Variables();
    const std::vector<std::string> &values = trace.Steps().at(step).values;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
        if (values[i].empty())
            continue;
        text += (text.empty() ? "After this step: " : ", ") + names[i] + " = " + values[i];
    }
    return text.empty() ? "No variable has a value yet." : text;
}

std::string Heading(const LoopTrace *trace, bool changed)
{
    if (trace == nullptr)
        return "No run traced yet";
    return HeadingOf(CodeName(trace->Code(), changed));
}

std::string HeadingOf(std::string_view name)
{
    return "Loop trace of " + std::string(name);
}

std::string CodeName(const ExerciseCode &code, bool changed)
{
    return std::string(code.Function()) + (changed ? std::string(changedSuffix) : std::string())
        + " (" + std::string(code.FileName()) + ")";
}

std::string NotRunYet(const ExerciseCode &code, bool changed)
{
    return NotRunYet(CodeName(code, changed));
}

std::string NotRunYet(std::string_view name)
{
    return "No run of " + std::string(name) + " traced yet";
}

std::string State(const LoopTrace *trace)
{
    if (trace == nullptr)
        return "Run an exercise while this window is open to see its trace.";
    if (trace->Waiting())
        return "The exercise waits for your answer.";
    return trace->Finished() ? "The run has ended." : "The exercise runs.";
}

std::string NoSuchPass(std::string_view label)
{
    return "This run has no pass " + std::string(WithoutBlanksAround(label)) + ".";
}

std::string LoopName(const TraceTable &table)
{
    return "line " + std::to_string(table.line) + ": " + table.loop;
}

std::vector<std::string> Columns(const TraceTable &table)
{
    std::vector<std::string> columns{"Pass"};
    columns.insert(columns.end(), table.variables.begin(), table.variables.end());
    columns.push_back(table.condition);
    columns.push_back("Printed");
    return columns;
}

std::vector<std::string> Cells(const TraceTable &table, const TraceRow &row)
{
    std::vector<std::string> cells{row.pass};
    for (std::size_t i = 0; i < table.variables.size(); ++i)
        cells.push_back(i < row.values.size() ? row.values[i] : std::string());
    cells.push_back(row.condition);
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
    std::string text = Heading(&trace) + "\n\nSteps\n";
    for (const TraceStep &step : trace.Steps())
        text += Step(step) + "\n";
    for (const TraceTable &table : trace.Tables()) {
        if (table.rows.empty())
            continue;
        text += "\nTrace table of " + table.loop + ", line " + std::to_string(table.line) + "\n";
        text += Joined(Columns(table), "\t") + "\n";
        for (const TraceRow &row : table.rows)
            text += Joined(Cells(table, row), "\t") + "\n";
    }
    return text;
}

} // namespace tarvelo::trace_text
