#include "tracing_dialogue.h"

#include "loop_trace.h"

namespace tarvelo {

// The trace hears of each call first, so that a front end showing it is up
// to date when a prompt or message box opens.

void TracingDialogue::ClearResults()
{
    trace_.Cleared();
    dialogue_.ClearResults();
}

void TracingDialogue::PrintLine(std::string_view text)
{
    trace_.Printed(text);
    dialogue_.PrintLine(text);
}

std::string TracingDialogue::AskText(std::string_view prompt)
{
    trace_.Asking(prompt);
    std::string answer = dialogue_.AskText(prompt);
    trace_.Answered(answer);
    return answer;
}

void TracingDialogue::ShowMessage(std::string_view text)
{
    trace_.Messaged(text);
    dialogue_.ShowMessage(text);
}

void TracingDialogue::EndProgram()
{
    dialogue_.EndProgram();
}

} // namespace tarvelo
