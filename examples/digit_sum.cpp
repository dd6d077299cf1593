// Adds the digits of a number: 1234 gives 1 + 2 + 3 + 4 = 10. A loop that
// tests its condition at its end: each pass takes off the last digit.
#include "dialogue.h"
#include "number_text.h"

namespace tarvelo {

void DigitSum(Dialogue &dialogue)
{
    dialogue.ClearResults();
    const Long x = TextToLong(dialogue.AskText("Introduce a whole number"));
    Long n = x;
    if (n < 0) {
        n = 0 - n;
    }
    Long sum = 0;
    do {
        sum = sum + n % 10;
        n = n / 10;
    } while (n != 0);
    dialogue.PrintLine("The digits of " + NumberText(x) + " add up to " + NumberText(sum));
}

} // namespace tarvelo
