// The main window: five exercise buttons, Quit and the results panel, at
// fixed places. A click runs its exercise to the end; the exercise talks to
// the user through the dialogue, which prints on the panel.
#pragma once

#include "exercises.h"
#include "form_layout.h"
#include "qt_dialogue.h"

#include <QWidget>

#include <string_view>

class QPushButton;

namespace tarvelo {

class ResultsPanel;
class TraceWindow;

class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *addButton(std::string_view name);
    void fitCaptions();
    void run(Exercise exercise, QPushButton *button);

    // Below the menu bar: the controls' places are given within it.
    QWidget *clientArea;
    QPushButton *cmdEj1;
    QPushButton *cmdEj2;
    QPushButton *cmdEj3;
    QPushButton *cmdEj4;
    QPushButton *cmdEj5;
    ResultsPanel *pctRes;
    QPushButton *cmdSalir;
    QtDialogue dialogue;
    TraceWindow *traceWindow = nullptr;
};

} // namespace tarvelo
