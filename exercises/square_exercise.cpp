// Squares until 0. A loop that tests its condition at its end: the body
// always runs once, and the answer 0 is seen only after it.
#include "exercises.h"

#include "number_text.h"

namespace tarvelo {

void SquareExercise(Dialogue &dialogue)
{
    dialogue.ClearResults();
    Long x;
    do {
        x = TextToLong(dialogue.AskText("Introduce a number (0 to finish)"));
        if (x != 0) {
            dialogue.PrintLine(NumberText(x) + " * " + NumberText(x) + " = " + NumberText(x * x));
        }
    } while (x != 0);
}

} // namespace tarvelo
