/*
 * Plays a queue of prepared steps against modal boxes from a repeating timer. The timer goes on
 * firing inside the event loop a modal box runs, so a box is answered while the action that opened
 * it is still waiting for it. Steps are queued first, then the action runs, and a tick uses up at
 * most one step.
 */
#include "modal_script.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

ModalScript::ModalScript()
{
    timer_.setInterval(2);
    connect(&timer_, &QTimer::timeout, this, &ModalScript::poll);
}

void ModalScript::during(const std::function<void()> &action)
{
    timer_.start();
    action();
    timer_.stop();
}

ModalScript &ModalScript::answer(const QString &text)
{
    steps_.push_back({Action::Answer, text});
    return *this;
}

ModalScript &ModalScript::cancel()
{
    steps_.push_back({Action::Cancel, {}});
    return *this;
}

ModalScript &ModalScript::dismiss()
{
    steps_.push_back({Action::Dismiss, {}});
    return *this;
}

void ModalScript::poll()
{
    QWidget *box = QApplication::activeModalWidget();
    // The box handled last may still be on its way out.
    if (box == nullptr || box == handled_.data() || !box->isVisible())
        return;
    // A QPointer turns null when its box is destroyed, so a later box at the same address still
    // counts as new.
    handled_ = box;

    QString shown;
    if (auto *prompt = qobject_cast<QInputDialog *>(box))
        shown = QStringLiteral("prompt: ") + prompt->labelText();
    else if (auto *message = qobject_cast<QMessageBox *>(box))
        shown = QStringLiteral("message: ") + message->text();
    else
        shown = QStringLiteral("box: ") + box->windowTitle();

    // A box without a step must be closed too, or the action would never return.
    if (steps_.empty()) {
        seen << QStringLiteral("unexpected ") + shown;
        QTest::keyClick(box, Qt::Key_Escape);
        return;
    }
    seen << shown;
    const Step step = steps_.front();
    steps_.pop_front();

    switch (step.action) {
    case Action::Answer:
        if (auto *field = box->findChild<QLineEdit *>()) {
            QTest::keyClicks(field, step.text);
            QTest::keyClick(field, Qt::Key_Return);
        }
        break;
    case Action::Cancel:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Action::Dismiss:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    }
}
