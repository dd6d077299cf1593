// The dialogue as the user sees it: modal prompts and message boxes beside
// the main window, and the results panel.
#pragma once

#include "dialogue.h"
#include "unheard_lines.h"

#include <QString>

class QDialog;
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

    // The exercise that runs now, as its button names it; each prompt tells
    // a screen reader which exercise it belongs to.
    void setExerciseName(const QString &name) { exerciseName_ = name; }
    // The lines printed since the last prompt, once; the caller hands them
    // to whatever a screen reader reads next.
    QString takeUnheardLines();

private:
    QWidget &owner_;
    ResultsPanel &panel_;
    UnheardLines unheard_;
    QString exerciseName_;
};

} // namespace tarvelo
