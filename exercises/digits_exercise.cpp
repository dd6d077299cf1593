// How many digits has a number? A loop that tests its condition first:
// it raises the power of ten until it passes the number.
#include "exercises.h"

#include "number_text.h"

namespace tarvelo {

void DigitsExercise(Dialogue &dialogue)
{
    dialogue.ClearResults();
    const Double x = TextToDouble(dialogue.AskText("Introduce a natural number "));

    Integer k = 1;
    while (TenToThe(k) <= x) {
        k = k + 1;
    }

    dialogue.PrintLine("Number " + NumberText(x) + " has " + NumberText(k) + " digits");
}

} // namespace tarvelo
