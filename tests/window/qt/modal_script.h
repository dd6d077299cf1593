// Answers the program's real modal boxes the way a user would, one step per
// box, from inside the box's own event loop: types into a prompt and presses
// Enter or Escape, reads a message box and presses Enter.
//
//     ModalScript script;
//     script.answer("12").answer("0");
//     script.during([&] { QTest::mouseClick(button, Qt::LeftButton); });
//
// Each box is answered as soon as its event loop runs, so a long run of
// prompts goes as fast as the boxes can be built.
#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <deque>

class ModalScript : public QObject {
    Q_OBJECT

public:
    ModalScript();

    ModalScript &answer(const QString &text); // a prompt: type the text, press Enter
    ModalScript &cancel(); // a prompt: press Escape
    ModalScript &dismiss(); // a message box: press Enter
    ModalScript &paste(const QString &text); // a prompt: paste the text, press Enter
    // Prompts: type what `next` returns and press Enter, for as long as it
    // returns a text; a null QString, or a box that is no prompt, passes the
    // box on to the next step. For long runs, where a list of every answer
    // would itself take memory.
    ModalScript &answerFrom(std::function<QString()> next);

    // Runs `action` (a click that opens the boxes) and answers the boxes it opens.
    void during(const std::function<void()> &action);

    // Called with each box before it is answered, to look at it while it is open.
    std::function<void(QWidget *box)> inspect;

    // What each box showed, in order: "prompt: <label>" or "message: <text>".
    // A box that no step was left for is closed and noted as "unexpected: ...";
    // a box of another kind than the next step expects ends the script at once,
    // noted as "expected a prompt, but message: ..." (or the other way round).
    // Boxes answered through answerFrom are counted in `generated` instead.
    QStringList seen;
    int generated = 0;

    bool finished() const { return steps_.empty() && !mismatched_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Action { Answer, Paste, Cancel, Dismiss, Generate };
    struct Step {
        Action action;
        QString text;
        std::function<QString()> next;
    };

    void handleActiveBox();

    std::deque<Step> steps_;
    bool mismatched_ = false;
    QPointer<QWidget> handled_;
    // A fallback for a box whose showing was missed, e.g. one already open.
    QTimer timer_;
};
