// Adds the even positive answers until 0, written as a column addition.
// A loop that tests its condition at its end, with a running sum.
#include "exercises.h"

#include "number_text.h"

namespace tarvelo {

void EvenSumExercise(Dialogue &dialogue)
{
    dialogue.ClearResults();
    Integer sum = 0;
    Integer x;
    do {
        x = TextToInteger(dialogue.AskText("Introduce a natural number (0 to finish)"));
        if (x % 2 == 0 && x > 0) {
            // Added before printing: a sum that overflows prints no term.
            sum = sum + x;
            dialogue.PrintLine("+ " + NumberText(x));
        }
    } while (x != 0);
    dialogue.PrintLine("=\r\n" + NumberText(sum));
}

} // namespace tarvelo
