// Guess the number: five tries to find a number from 1 to 100, with a hint
// after each. A loop that ends in one of two ways: the number found, or no
// tries left.
#include "dialogue.h"
#include "number_text.h"

namespace tarvelo {

void GuessTheNumber(Dialogue &dialogue)
{
    dialogue.ClearResults();
    const Integer secret = 37;
    const Integer tries = 5;
    Integer tried = 0;
    Integer guess;
    do {
        guess = TextToInteger(dialogue.AskText("Guess my number from 1 to 100"));
        tried = tried + 1;
        if (guess < secret) {
            dialogue.PrintLine(NumberText(guess) + ": higher");
        } else if (guess > secret) {
            dialogue.PrintLine(NumberText(guess) + ": lower");
        }
    } while (guess != secret && tried < tries);
    if (guess == secret) {
        dialogue.PrintLine(NumberText(guess) + " is my number; you needed " + NumberText(tried)
                           + " of " + NumberText(tries) + " tries");
    } else {
        dialogue.PrintLine("No tries left: my number was " + NumberText(secret));
    }
}

} // namespace tarvelo
