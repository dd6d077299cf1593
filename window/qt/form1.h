// The main window: five exercise buttons, Quit and the results panel, at
// fixed places. A click runs its exercise to the end through the code
// session, as the student changed it, traced while the trace window is
// shown; the exercise talks to the user through the dialogue, which prints
// on the panel.
#pragma once

#include "code_session.h"
#include "exercises.h"
#include "form_layout.h"
#include "qt_dialogue.h"
#include "text_size.h"
#include "text_zoom.h"

#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>
#include <string_view>

class QPushButton;

namespace tarvelo::qt {

class ResultsPanel;
class TraceWindow;

// The window and its controls keep the names they have always had (Form1,
// cmdEj1 to cmdEj5, pctRes, cmdSalir), on purpose, so that the code, its tests
// and every note about the program speak of the same controls. `cmd` names a
// command (push) button, `pct` a picture box: here the results panel.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // At the start: code that a crash left unsaved, offered back. Restore
    // shows it in the trace window, unsaved; Discard lets it go.
    void offerKeptCode();

    // What each button runs, and the trace the trace window shows.
    const CodeSession &codeSession() const { return session; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *addButton(std::string_view name);
    void showTrace();
    void fitCaptions();
    // The panel's text and the trace window's at `step`, for the whole
    // program; the windows grow with it and share the screen anew.
    void setTextStep(int step);
    // The client area's size at the step, and the windows' places.
    void fitToText();
    void run(Exercise exercise, QPushButton *button);
    // Run in the trace window: the code it shows, through the panel and the
    // prompts as a button runs it; the lines not heard yet.
    QString runShown();
    // The number RunControl knows a run button by: 1 to 5 for the
    // exercises', 0 for the trace window's Run.
    int runButtonId(const QPushButton *button) const;
    // `work`, a run that `button` (none: the trace window's Run) started,
    // which it, Escape or closing the window stops meanwhile.
    void runStoppable(QPushButton *button, const std::function<void()> &work);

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
    CodeSession session;
    // Made when first asked for; it draws the session.
    TraceWindow *traceWindow = nullptr;
    // Kept for the run only.
    int textStep = text_size::normalStep;
    // Where it was as the text left its normal size.
    // Where Normal size puts both windows back, and where it is to put them
    // once the window has been fitted to the text.
    text_size::NormalPlaces normalPlaces;
    text_size::NormalPlaces::Frames normalBack;
    // Since the trace window was last shown, or before it first was.
    bool textSizeChangedWithoutTrace = false;
    ZoomedFonts zoomedFonts;
};

} // namespace tarvelo::qt
