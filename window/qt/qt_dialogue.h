// The dialogue as the user sees it: prompts and message boxes modal to the
// main window and beside it, and the results panel.
#pragma once

#include "dialogue.h"
#include "run_control.h"
#include "unheard_lines.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QDialog;

namespace tarvelo::qt {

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
    // The window draws itself and takes its keys, Stop among them.
    bool StopAsked() override;

    RunControl &runControl() { return control_; }
    // Called as the run first works on between its prompts.
    void onWorking(std::function<void()> show) { onWorking_ = std::move(show); }
    // Whether the window's events are being taken now, in the middle of a
    // run, rather than in a call the run made.
    bool lookingUp() const { return lookingUp_; }

    // The exercise that runs now, as its button names it; each prompt tells
    // a screen reader which exercise it belongs to.
    void setExerciseName(const QString &name) { exerciseName_ = name; }
    // A window the boxes keep clear of, while it is shown (the loop trace).
    void keepClearOf(const QWidget *window) { keepClear_ = window; }
    // The lines printed since the last prompt, once; the caller hands them
    // to whatever a screen reader reads next.
    QString takeUnheardLines();

private:
    QWidget &owner_;
    ResultsPanel &panel_;
    UnheardLines unheard_;
    QString exerciseName_;
    QPointer<const QWidget> keepClear_;
    RunControl control_;
    std::function<void()> onWorking_;
    bool lookingUp_ = false;
};

} // namespace tarvelo::qt
