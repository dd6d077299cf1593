// The average of the numbers so far, after each one, until 0. A loop that
// tests its condition at its end, with a running sum and a count; the
// average is their quotient.
#include "dialogue.h"
#include "number_text.h"

namespace tarvelo {

void RunningAverage(Dialogue &dialogue)
{
    dialogue.ClearResults();
    Long sum = 0;
    Long count = 0;
    Long x;
    do {
        x = TextToLong(dialogue.AskText("Introduce a whole number (0 to finish)"));
        if (x != 0) {
            sum = sum + x;
            count = count + 1;
            const Double total = sum;
            dialogue.PrintLine("Numbers so far: " + NumberText(count)
                               + ", average: " + NumberText(total / count));
        }
    } while (x != 0);
}

} // namespace tarvelo
