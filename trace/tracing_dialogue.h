// The dialogue an exercise gets while a loop trace is recorded: it tells the
// trace what the exercise asks, prints and shows, then passes each call on
// to the real dialogue unchanged.
#pragma once

#include "dialogue.h"

namespace tarvelo {

class LoopTrace;

class TracingDialogue final : public Dialogue {
public:
    // Both must outlive the dialogue.
    TracingDialogue(Dialogue &dialogue, LoopTrace &trace) : dialogue_(dialogue), trace_(trace) {}

    void ClearResults() override;
    void PrintLine(std::string_view text) override;
    std::string AskText(std::string_view prompt) override;
    void ShowMessage(std::string_view text) override;
    void EndProgram() override;
    bool StopAsked() override { return dialogue_.StopAsked(); }

private:
    Dialogue &dialogue_;
    LoopTrace &trace_;
};

} // namespace tarvelo
