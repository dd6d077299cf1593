// How an exercise talks to the user. The window supplies the real dialogue;
// the tests supply a scripted one.
#pragma once

#include <string>
#include <string_view>

namespace tarvelo {

class Dialogue {
public:
    virtual ~Dialogue() = default;

    // Empties the results panel; the next line goes at its top.
    virtual void ClearResults() = 0;
    // Adds one line below the last; a CR LF inside the text starts another.
    virtual void PrintLine(std::string_view text) = 0;
    // Asks in a modal prompt; the typed text, or the empty text on Cancel.
    virtual std::string AskText(std::string_view prompt) = 0;
    // Shows a modal message and waits until the user dismisses it.
    virtual void ShowMessage(std::string_view text) = 0;
    // Ends the program; no further exercise runs. Where the user keeps the
    // program open (Cancel, asked about unsaved code), it throws RunEnded:
    // the run ends there, once, and the program stays.
    virtual void EndProgram() = 0;
    // Called every few hundredths of a second while a run works between the
    // calls above, so that a window can draw itself and take its keys
    // meanwhile. True once the user has asked the run to stop (Stop,
    // Escape): it stops there. By default a run goes on.
    virtual bool StopAsked() { return false; }

protected:
    Dialogue() = default;
    Dialogue(const Dialogue &) = default;
    Dialogue &operator=(const Dialogue &) = default;
};

// The run was ended by EndProgram() with the program kept open. RunExercise
// takes it quietly: the lines printed so far stay.
struct RunEnded {};

// The user stopped the run. RunExercise prints `said` ("Line 7: you stopped
// the run there.") below the lines printed so far, and asks nothing more.
struct StopPressed {
    std::string said;
};

} // namespace tarvelo
