// A dialogue that answers prompts from a script and records what the user
// would see: the panel's lines, the prompts and the messages, in order.
#pragma once

#include "dialogue.h"
#include "plain_text.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvelo::testing {

class ScriptedDialogue final : public Dialogue {
public:
    explicit ScriptedDialogue(std::vector<std::string> answers,
                              std::vector<std::string> panelBefore = {})
        : answers_(std::move(answers)), panel(std::move(panelBefore))
    {
    }

    void ClearResults() override
    {
        // Only the panel is emptied; the event list keeps the lines printed before.
        panel.clear();
        events.push_back("clear");
    }

    void PrintLine(std::string_view text) override
    {
        // The event holds the text as it was passed, while the panel gets one entry for each line
        // PanelLines makes of it.
        events.push_back("print " + std::string(text));
        for (const std::string_view line : PanelLines(text))
            panel.emplace_back(line);
    }

    std::string AskText(std::string_view prompt) override
    {
        events.push_back("ask " + std::string(prompt));
        // The prompt is already recorded when this throws. Throwing also ends a procedure that
        // would otherwise keep asking.
        if (next_ == answers_.size())
            throw std::logic_error("asked once more than the script answers: "
                                   + std::string(prompt));
        return answers_[next_++];
    }

    void ShowMessage(std::string_view text) override
    {
        messages.emplace_back(text);
        events.push_back("message " + std::string(text));
    }

    void EndProgram() override { events.push_back("end"); }

    // As a window asked now and then while a run works: the user pressed
    // Stop once this says so. Each call is counted, with when it came.
    bool StopAsked() override
    {
        looks.push_back(std::chrono::steady_clock::now());
        return stopAfter != 0 && looks.size() >= stopAfter;
    }
    std::size_t stopAfter = 0; // the call that finds Stop pressed; 0 for none
    std::vector<std::chrono::steady_clock::time_point> looks;

    // Also true for an empty script that was never asked.
    bool allAnswered() const { return next_ == answers_.size(); }

private:
    std::vector<std::string> answers_;
    std::size_t next_ = 0;

public:
    std::vector<std::string> panel;
    std::vector<std::string> messages;
    std::vector<std::string> events;
};

} // namespace tarvelo::testing
