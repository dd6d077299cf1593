// Is a number prime? A loop that tests its condition first: it tries
// divisors from 2 upwards and stops at the first one that divides.
#include "exercises.h"

#include "number_text.h"

namespace tarvelo {

void PrimeExercise(Dialogue &dialogue)
{
    dialogue.ClearResults();
    const std::string answer = dialogue.AskText("Introduce a positive number");
    if (!IsNumericText(answer)) {
        dialogue.ShowMessage(answer + " does not have a numeric value");
        return;
    }

    const Integer n = TextToInteger(answer);
    if (n <= 0) {
        dialogue.ShowMessage(NumberText(n) + " is not positive");
        return;
    }
    if (n == 1) {
        dialogue.PrintLine("Number " + NumberText(n) + " is not a prime");
        return;
    }

    // Ends at n at the latest, since n divides itself.
    Integer d = 2;
    while (n % d != 0) {
        d = d + 1;
    }

    if (d == n) {
        dialogue.PrintLine("Number " + NumberText(n) + " is a prime");
    } else {
        dialogue.PrintLine("Number " + NumberText(n) + " is not a prime");
        dialogue.PrintLine("First divisor: " + NumberText(d));
    }
}

} // namespace tarvelo
