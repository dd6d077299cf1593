// Counts down to lift-off. A loop that tests its condition first: from 0 or
// below it runs no pass at all.
#include "dialogue.h"
#include "number_text.h"

namespace tarvelo {

void Countdown(Dialogue &dialogue)
{
    dialogue.ClearResults();
    Integer n = TextToInteger(dialogue.AskText("Count down from which number?"));
    while (n > 0) {
        dialogue.PrintLine(NumberText(n));
        n = n - 1;
    }
    dialogue.PrintLine("Lift-off!");
}

} // namespace tarvelo
