// Answers the program's real modal boxes the way a user would, one step per
// box, from inside the box's own event loop: types into a prompt and presses
// Enter or Escape, reads a message box and presses Enter.
//
//     ModalScript script;
//     script.answer("12").answer("0");
//     script.during([&] { QTest::mouseClick(button, Qt::LeftButton); });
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

    // Runs `action` (a click that opens the boxes) and answers the boxes it opens.
    void during(const std::function<void()> &action);

    // What each box showed, in order: "prompt: <label>" or "message: <text>".
    // A box that no step was left for is closed and noted as "unexpected: ...".
    QStringList seen;

    bool finished() const { return steps_.empty(); }

private:
    enum class Action { Answer, Cancel, Dismiss };
    struct Step {
        Action action;
        QString text;
    };

    void poll();

    std::deque<Step> steps_;
    QPointer<QWidget> handled_;
    QTimer timer_;
};
