#include "qt_dialogue.h"

#include "box_layout.h"
#include "form_layout.h"
#include "results_panel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>
#include <type_traits>

namespace tarvelo::qt {

namespace {

ScreenRect toScreenRect(const QRect &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// Plain dialog frames: a title and a close button, nothing to minimise.
constexpr Qt::WindowFlags boxFlags
    = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Opens beside the main window, never over the results panel, and clear of
// the loop trace where the screen has room. The box's own frame is not known
// before the window manager has framed it, so the main window's decoration
// stands in for its own.
template<typename Box>
class PlacedBox : public Box {
public:
    PlacedBox(QWidget &owner, const ResultsPanel &panel, const QWidget *keepClear)
        : Box(&owner), owner_(owner), panel_(panel), keepClear_(keepClear)
    {
        // Modal to the main window alone, so that no exercise starts while
        // one runs, and the loop trace can be read meanwhile.
        this->setWindowModality(Qt::WindowModal);
    }

protected:
    // QMessageBox sizes itself anew on each layout request, and unwraps a
    // text that then fits: narrowed, it is wrapped again.
    bool event(QEvent *event) override
    {
        const bool handled = Box::event(event);
        if constexpr (std::is_same_v<Box, QMessageBox>)
            if (event->type() == QEvent::LayoutRequest && narrowed_)
                fitWidth();
        return handled;
    }

    void showEvent(QShowEvent *event) override
    {
        // The base class settles the box's final size first; then it is fixed,
        // so there is nothing to maximise.
        if (QLayout *layout = this->layout())
            layout->setSizeConstraint(QLayout::SetFixedSize);
        Box::showEvent(event);

        const QRect frame = owner_.frameGeometry();
        const QMargins decoration(
            owner_.geometry().left() - frame.left(), owner_.geometry().top() - frame.top(),
            frame.right() - owner_.geometry().right(), frame.bottom() - owner_.geometry().bottom());
        const QRect panel(panel_.mapToGlobal(QPoint(0, 0)), panel_.size());
        const ScreenRect keepClear = keepClear_ != nullptr && keepClear_->isVisible()
            ? toScreenRect(keepClear_->frameGeometry())
            : ScreenRect{};
        const ScreenRect screen = toScreenRect(owner_.screen()->availableGeometry());
        if constexpr (std::is_same_v<Box, QMessageBox>) {
            widest_ = WidestBox(toScreenRect(frame), screen, keepClear) - decoration.left()
                - decoration.right();
            fitWidth();
        }
        const QSize boxFrame = this->size().grownBy(decoration);
        const ScreenPoint at = PlaceBox(toScreenRect(frame), toScreenRect(panel), boxFrame.width(),
                                        boxFrame.height(), screen, keepClear);
        // move() places the frame where the platform knows it already; on X11
        // the box is not framed yet and moves by its inside, so leave room
        // for its title bar.
        const bool framed = this->frameGeometry() != this->geometry();
        this->move(at.x + (framed ? 0 : decoration.left()), at.y + (framed ? 0 : decoration.top()));
        placedAt_ = QPoint(at.x, at.y);
        shown_.start();
    }

    // On a busy X11 desktop, Qt may read a stale position back from the
    // server after the box is framed, and a later resize then sends the box
    // there, to the screen's corner. Soon after it opens, the box goes back
    // where it was placed; later, a move is the student's own.
    void moveEvent(QMoveEvent *event) override
    {
        Box::moveEvent(event);
        const bool framed = this->frameGeometry() != this->geometry();
        if (framed && shown_.isValid() && shown_.elapsed() < settleMilliseconds
            && this->frameGeometry().topLeft() != placedAt_)
            this->move(placedAt_);
    }

private:
    // A message wider than `widest_` gets its lines wrapped to fit: beside
    // the trace, the main window's column is all the room it has. The label
    // wraps its own text, which stays as it is.
    void fitWidth()
    {
        auto *label = this->template findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label == nullptr)
            return;
        if (!narrowed_) {
            if (widest_ <= 0 || this->width() <= widest_)
                return;
            this->layout()->activate();
            label->setFixedWidth(std::max(label->width() - (this->width() - widest_), 1));
            narrowed_ = true;
        }
        label->setWordWrap(true);
        this->layout()->activate();
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    static constexpr qint64 settleMilliseconds = 1000;
    QPoint placedAt_;
    QElapsedTimer shown_;
    int widest_ = 0;
    bool narrowed_ = false;
    QWidget &owner_;
    const ResultsPanel &panel_;
    const QWidget *keepClear_;
};

} // namespace

QtDialogue::QtDialogue(QWidget &owner, ResultsPanel &panel) : owner_(owner), panel_(panel) {}

void QtDialogue::ClearResults()
{
    panel_.clear();
    unheard_.Cleared();
}

void QtDialogue::PrintLine(std::string_view text)
{
    panel_.printLine(QString::fromUtf8(text));
    unheard_.Printed(text);
}

std::string QtDialogue::AskText(std::string_view prompt)
{
    PlacedBox<QInputDialog> box(owner_, panel_, keepClear_);
    box.setWindowTitle(QString::fromUtf8(layout::boxTitle));
    box.setInputMode(QInputDialog::TextInput);
    // A pasted page as a prompt is cut as a message is, so that the box and
    // its buttons stay on the screen.
    const BoxTextLimits limits = MessageLimits(toScreenRect(owner_.screen()->availableGeometry()),
                                               QFontMetrics(box.font()).lineSpacing());
    box.setLabelText(QString::fromUtf8(FitBoxText(prompt, limits.longestRun, limits.longest)));
    box.setTextValue(QString());
    // Said when the prompt opens: its exercise, and what was printed since
    // the last prompt, which a screen reader does not read from the panel.
    box.setAccessibleDescription(exerciseName_);
    if (auto *field = box.findChild<QLineEdit *>())
        field->setAccessibleDescription(takeUnheardLines());
    if (box.exec() != QDialog::Accepted)
        return {};
    return box.textValue().toStdString();
}

void QtDialogue::ShowMessage(std::string_view text)
{
    PlacedBox<QMessageBox> box(owner_, panel_, keepClear_);
    box.setWindowTitle(QString::fromUtf8(layout::boxTitle));
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    // An answer such as "<b>" is shown as typed, never as markup.
    box.setTextFormat(Qt::PlainText);

    // A pasted page of text would make the box taller than the screen and
    // push OK out of reach: keep what fits in about half of it.
    const BoxTextLimits limits = MessageLimits(toScreenRect(owner_.screen()->availableGeometry()),
                                               QFontMetrics(box.font()).lineSpacing());
    box.setText(QString::fromUtf8(FitBoxText(text, limits.longestRun, limits.longest)));
    box.exec();
}

void QtDialogue::EndProgram()
{
    // Not when the student cancels, asked about unsaved code: then the run
    // ends here, rather than ask again at its next call.
    if (!owner_.close())
        throw RunEnded{};
    QCoreApplication::exit(0);
}

bool QtDialogue::StopAsked()
{
    if (control_.StartsWorking() && onWorking_)
        onWorking_();
    lookingUp_ = true;
    // Also whatever the events posted meanwhile.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    lookingUp_ = false;
    return control_.StopAsked();
}

QString QtDialogue::takeUnheardLines()
{
    return QString::fromUtf8(unheard_.Take());
}

} // namespace tarvelo::qt
