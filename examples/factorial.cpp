// The factorials up to n: n! = 1 x 2 x ... x n. A counted loop, a for, with a
// running product that soon outgrows its type: 13! does not fit in a Long.
#include "dialogue.h"
#include "number_text.h"

namespace tarvelo {

void Factorial(Dialogue &dialogue)
{
    dialogue.ClearResults();
    const Long n = TextToLong(dialogue.AskText("The factorials up to which natural number?"));
    if (n < 0) {
        dialogue.ShowMessage(NumberText(n) + " has no factorial");
        return;
    }
    Long product = 1;
    dialogue.PrintLine("0! = 1");
    for (Long i = 1; i <= n; i = i + 1) {
        product = product * i;
        dialogue.PrintLine(NumberText(i) + "! = " + NumberText(product));
    }
}

} // namespace tarvelo
