// The Collatz steps: an even number is halved, an odd one becomes three times
// itself plus one, until 1. A loop whose number of passes nobody can tell
// beforehand: no one has yet found a start from which it never ends.
#include "dialogue.h"
#include "number_text.h"

namespace tarvelo {

void CollatzSteps(Dialogue &dialogue)
{
    dialogue.ClearResults();
    Long n = TextToLong(dialogue.AskText("Start from which natural number?"));
    if (n < 1) {
        dialogue.ShowMessage(NumberText(n) + " is not positive");
        return;
    }
    Long steps = 0;
    dialogue.PrintLine(NumberText(n));
    while (n != 1) {
        if (n % 2 == 0) {
            n = n / 2;
        } else {
            n = 3 * n + 1;
        }
        steps = steps + 1;
        dialogue.PrintLine(NumberText(n));
    }
    dialogue.PrintLine("1 reached in " + NumberText(steps) + " steps");
}

} // namespace tarvelo
