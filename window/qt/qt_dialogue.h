// The dialogue as the user sees it: modal prompts and message boxes over the
// main window, and the results panel.
#pragma once

#include "dialogue.h"

class QWidget;

namespace tarvelo {

class ResultsPanel;

class QtDialogue final : public Dialogue {
public:
    // Both must outlive the dialogue; `owner` is the parent of its boxes.
    QtDialogue(QWidget &owner, ResultsPanel &panel);

    void ClearResults() override;
    void PrintLine(std::string_view text) override;
    std::string AskText(std::string_view prompt) override;
    void ShowMessage(std::string_view text) override;
    void EndProgram() override;

private:
    QWidget &owner_;
    ResultsPanel &panel_;
};

} // namespace tarvelo
