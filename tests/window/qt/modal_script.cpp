#include "modal_script.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

ModalScript::ModalScript()
{
    timer_.setInterval(2);
    connect(&timer_, &QTimer::timeout, this, &ModalScript::handleActiveBox);
}

void ModalScript::during(const std::function<void()> &action)
{
    qApp->installEventFilter(this);
    timer_.start();
    action();
    timer_.stop();
    qApp->removeEventFilter(this);
}

ModalScript &ModalScript::answer(const QString &text)
{
    steps_.push_back({Action::Answer, text, {}});
    return *this;
}

ModalScript &ModalScript::paste(const QString &text)
{
    steps_.push_back({Action::Paste, text, {}});
    return *this;
}

ModalScript &ModalScript::cancel()
{
    steps_.push_back({Action::Cancel, {}, {}});
    return *this;
}

ModalScript &ModalScript::dismiss()
{
    steps_.push_back({Action::Dismiss, {}, {}});
    return *this;
}

ModalScript &ModalScript::answerFrom(std::function<QString()> next)
{
    steps_.push_back({Action::Generate, {}, std::move(next)});
    return *this;
}

namespace {

// Like QTest::keyClicks, which knows only the keys of a US keyboard: other
// characters arrive as the text of a key without a code, as from an input
// method, a surrogate pair as one character.
void type(QWidget *field, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(field, char(c.unicode()));
            continue;
        }
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(i, length),
                            Qt::NoModifier);
        i += length - 1;
    }
}

} // namespace

bool ModalScript::eventFilter(QObject *watched, QEvent *event)
{
    // A modal box is shown just before its event loop starts: answer it from
    // that loop's first round, not from inside show().
    if (event->type() == QEvent::Show && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isModal()) {
        QMetaObject::invokeMethod(this, &ModalScript::handleActiveBox, Qt::QueuedConnection);
    }
    return false;
}

void ModalScript::handleActiveBox()
{
    QWidget *box = QApplication::activeModalWidget();
    // The box handled last may still be on its way out.
    if (box == nullptr || box == handled_.data() || !box->isVisible())
        return;
    handled_ = box;

    auto *prompt = qobject_cast<QInputDialog *>(box);
    QString text;
    Action action = Action::Dismiss;
    while (!steps_.empty() && steps_.front().action == Action::Generate) {
        text = prompt != nullptr ? steps_.front().next() : QString();
        if (!text.isNull()) {
            action = Action::Answer;
            ++generated;
            break;
        }
        steps_.pop_front();
    }

    if (text.isNull()) {
        QString shown;
        if (prompt != nullptr)
            shown = QStringLiteral("prompt: ") + prompt->labelText();
        else if (auto *message = qobject_cast<QMessageBox *>(box))
            shown = QStringLiteral("message: ") + message->text();
        else
            shown = QStringLiteral("box: ") + box->windowTitle();

        if (inspect)
            inspect(box);
        if (steps_.empty()) {
            seen << QStringLiteral("unexpected ") + shown;
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        // Answering a message as if it were a prompt would leave it open until
        // the test times out: stop here and say what was open instead.
        const bool wantsPrompt = steps_.front().action != Action::Dismiss;
        if (wantsPrompt != (prompt != nullptr)) {
            seen << (wantsPrompt ? QStringLiteral("expected a prompt, but ")
                                 : QStringLiteral("expected a message, but "))
                    + shown;
            steps_.clear();
            mismatched_ = true;
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        seen << shown;
        action = steps_.front().action;
        text = steps_.front().text;
        steps_.pop_front();
    }

    switch (action) {
    case Action::Answer:
        if (auto *field = box->findChild<QLineEdit *>()) {
            type(field, text);
            QTest::keyClick(field, Qt::Key_Return);
        }
        break;
    case Action::Paste:
        if (auto *field = box->findChild<QLineEdit *>()) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keySequence(field, QKeySequence::Paste);
            QTest::keyClick(field, Qt::Key_Return);
        }
        break;
    case Action::Cancel:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Action::Dismiss:
    case Action::Generate:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    }
}
