// Multiplication tables until 0. A counted loop for the nine rows, nested
// in a loop that tests its condition at its end.
#include "exercises.h"

#include "number_text.h"

namespace tarvelo {

void TableExercise(Dialogue &dialogue)
{
    // No clearing before the first prompt: an answer of 0 leaves the panel as it was.
    Double x;
    do {
        x = TextToDouble(dialogue.AskText("The table for which natural number (0 to finish)?"));
        if (x != 0) {
            dialogue.ClearResults();
            for (Integer i = 1; i <= 9; i = i + 1) {
                dialogue.PrintLine(NumberText(x) + " x " + NumberText(i) + " = "
                                   + NumberText(x * i));
            }
        }
    } while (x != 0);
}

} // namespace tarvelo
