#include "form1.h"

#include "arrangement.h"
#include "captions.h"
#include "form_layout.h"
#include "main_menu.h"
#include "recovery.h"
#include "results_panel.h"
#include "run_control.h"
#include "text_size.h"
#include "trace_window.h"
#include "window_accessible.h"

#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tarvelo::qt {

namespace {

// The layout is given in twips; at 15 twips to the device-independent pixel
// Qt scales it with the rest of the window on a high-DPI screen. Larger text
// grows it by the controls' zoom.
QRect fromTwips(layout::Twips twips, double zoom = 1.0)
{
    return {arrangement::ZoomedPixels(twips.left, zoom), arrangement::ZoomedPixels(twips.top, zoom),
            arrangement::ZoomedPixels(twips.width, zoom),
            arrangement::ZoomedPixels(twips.height, zoom)};
}

// How much wider than its room the caption is in `font`; 1 or less fits.
qreal captionOverflow(const QPushButton &button, const QFont &font)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRect room
        = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    // Half a character clear of the frame on each side, so that no caption
    // touches it.
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(button.text())
        / qMax(1.0, room.width() - metrics.averageCharWidth());
}

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent), clientArea(new QWidget(this)), cmdEj1(addButton("cmdEj1")),
      cmdEj2(addButton("cmdEj2")), cmdEj3(addButton("cmdEj3")), cmdEj4(addButton("cmdEj4")),
      cmdEj5(addButton("cmdEj5")), pctRes(new ResultsPanel(clientArea)),
      cmdSalir(addButton(layout::quitControl)), dialogue(*this, *pctRes)
{
    AnnounceAsWindows();
    setObjectName(QStringLiteral("Form1"));
    ShowText(*this, "windowTitle", layout::windowTitle);
    // Its size is fixed: a maximise button would do nothing.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // The menu bar goes above the client area, which keeps its size and controls.
    clientArea->setObjectName(QStringLiteral("clientArea"));
    clientArea->setFixedSize(fromTwips(layout::clientArea).size());
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->setSizeConstraint(QLayout::SetFixedSize);
    frame->setMenuBar(CreateMainMenu(
        *this, [this] { showTrace(); }, [this] { return textStep; },
        [this](int step) { setTextStep(step); }));
    frame->addWidget(clientArea);

    pctRes->setObjectName(QString::fromUtf8(layout::panelControl));
    pctRes->setGeometry(fromTwips(layout::ControlNamed(layout::panelControl).place));

    fitCaptions();
    zoomedFonts.add(pctRes);

    // Tab follows the order of the controls, the panel between Digits and Quit.
    QWidget::setTabOrder(cmdEj1, cmdEj2);
    QWidget::setTabOrder(cmdEj2, cmdEj3);
    QWidget::setTabOrder(cmdEj3, cmdEj4);
    QWidget::setTabOrder(cmdEj4, cmdEj5);
    QWidget::setTabOrder(cmdEj5, pctRes);
    QWidget::setTabOrder(pctRes, cmdSalir);
    cmdEj1->setFocus();

    // Each exercise button runs the procedure the core names for it.
    for (QPushButton *button : {cmdEj1, cmdEj2, cmdEj3, cmdEj4, cmdEj5}) {
        const Exercise exercise = ExerciseFor(button->objectName().toStdString());
        connect(button, &QPushButton::clicked, this,
                [this, exercise, button] { run(exercise, button); });
    }
    // Escape stops a run that works on; Stop is the button that started it.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { dialogue.runControl().AskToStop(); });
    connect(cmdSalir, &QPushButton::clicked, this, [this] {
        try {
            dialogue.EndProgram();
        } catch (const RunEnded &) {
            // Kept open, asked about unsaved code.
        }
    });
}

void Form1::showTrace()
{
    const bool opening = traceWindow == nullptr;
    traceWindow = TraceWindow::showBeside(*this, session, traceWindow, textStep);
    traceWindow->setRunner([this] { return runShown(); });
    traceWindow->setStopper([this] {
        RunControl &control = dialogue.runControl();
        control.AskToStop();
        return control.Running();
    });
    dialogue.keepClearOf(traceWindow);
    if (opening)
        connect(traceWindow, &TraceWindow::textStepAsked, this, &Form1::setTextStep);
    // Its text grew or shrank while it was closed: the two share the
    // screen anew, as they would had it been open.
    if (std::exchange(textSizeChangedWithoutTrace, false))
        fitToText();
}

void Form1::offerKeptCode()
{
    const std::optional<recovery::Kept> kept = recovery::Find();
    if (!kept)
        return;
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(layout::boxTitle),
                    QString::fromUtf8(Translate(recovery::keptCodeQuestion)), QMessageBox::NoButton,
                    this);
    QPushButton *restore = box.addButton(QString::fromUtf8(Translate(recovery::restoreAnswer)),
                                         QMessageBox::AcceptRole);
    restore->setObjectName(QStringLiteral("restore"));
    QPushButton *discard = box.addButton(QString::fromUtf8(Translate(recovery::discardAnswer)),
                                         QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("discard"));
    // Escape loses nothing.
    box.setDefaultButton(restore);
    box.setEscapeButton(restore);
    box.exec();
    if (box.clickedButton() == discard) {
        recovery::Forget();
        return;
    }
    showTrace();
    traceWindow->restoreKept(*kept);
}

Form1::~Form1()
{
    // Before the session it draws, which its children would outlive.
    delete traceWindow;
    // The text size is kept for the run, which ends with this window.
    if (textStep != text_size::normalStep)
        SetApplicationTextStep(text_size::normalStep);
}

QPushButton *Form1::addButton(std::string_view name)
{
    const layout::Control &control = layout::ControlNamed(name);
    auto *button = WithText(new QPushButton(clientArea), "text", control.caption);
    button->setObjectName(QString::fromUtf8(control.name));
    button->setGeometry(fromTwips(control.place));
    // Enter as well as Space presses the focused button.
    button->setAutoDefault(true);
    // Clears the results it told a screen reader about, so each is heard once.
    button->installEventFilter(this);
    return button;
}

void Form1::fitCaptions()
{
    // The buttons keep their fixed size; where the desktop's font is too wide
    // for a caption, all six take one smaller font rather than cut a word off.
    // Measured, not tried out on the buttons, so it costs nothing at start-up.
    // Its own six alone: the trace window and the boxes are its children too,
    // and their buttons are as wide as their captions want.
    const QList<QPushButton *> buttons
        = clientArea->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    // From the desktop's font again, for captions in another language.
    for (QPushButton *button : buttons)
        button->setFont(QFont());
    const auto widest = [&](const QFont &font) {
        qreal overflow = 0;
        for (const QPushButton *button : buttons)
            overflow = qMax(overflow, captionOverflow(*button, font));
        return overflow;
    };
    QFont font = this->font();
    const qreal overflow = widest(font);
    if (overflow <= 1)
        return;

    const bool inPixels = font.pointSizeF() <= 0;
    const qreal step = inPixels ? 1.0 : 0.5;
    const qreal smallest = inPixels ? 8.0 : 6.0;
    const qreal size = inPixels ? font.pixelSize() : font.pointSizeF();
    // Text width scales about linearly with the size; hinting may need a step more.
    // Never below the smallest size easy to read, even where that one does
    // not fit either.
    for (qreal fitted = std::max(smallest, std::floor(size / overflow / step) * step);
         fitted >= smallest; fitted -= step) {
        if (inPixels)
            font.setPixelSize(qRound(fitted));
        else
            font.setPointSizeF(fitted);
        if (widest(font) <= 1)
            break;
    }
    for (QPushButton *button : buttons)
        button->setFont(font);
}

void Form1::setTextStep(int step)
{
    if (step == textStep)
        return;
    // Normal size brings each window back where it was.
    const auto frameOf = [](const QWidget &widget) {
        const QRect frame = widget.frameGeometry();
        return ScreenRect{frame.x(), frame.y(), frame.width(), frame.height()};
    };
    const bool traceShown = traceWindow != nullptr && traceWindow->isVisible();
    normalBack
        = normalPlaces.Change(textStep, step, frameOf(*this),
                              traceShown ? std::optional(frameOf(*traceWindow)) : std::nullopt);
    textStep = step;
    textSizeChangedWithoutTrace = traceWindow == nullptr || !traceWindow->isVisible();
    // Every control's text first, so that each window measures its own anew.
    SetApplicationTextStep(step);
    zoomedFonts.apply(step);
    if (traceWindow != nullptr)
        traceWindow->setTextStep(step);
    fitToText();
}

void Form1::fitToText()
{
    // The controls grow with the text, as far as the work area lets them, and
    // the client area with them, as far as it lets them beside the trace
    // window and the prompts; the panel takes what it gains beyond them.
    layout()->activate();
    const QRect work = screen()->availableGeometry();
    const QSize around = frameGeometry().size() - clientArea->size();
    const QSize decoration = frameGeometry().size() - size();
    const QSize beside = traceWindow != nullptr
        ? traceWindow->leastFrame(decoration)
        : QSize(TraceBrowser::narrowest, TraceBrowser::shortest) + decoration;
    const QSize box = TraceWindow::promptFrame(*this, decoration);
    const QSize normal = fromTwips(layout::clientArea).size();
    const ScreenSize room
        = text_size::RoomBeside({work.width(), work.height()}, {around.width(), around.height()},
                                {normal.width(), normal.height()},
                                {beside.width(), beside.height()}, {box.width(), box.height()});
    const double zoom = arrangement::ControlsZoom(
        textStep, {work.width() - around.width(), work.height() - around.height()});
    const ScreenSize least = arrangement::ControlsLeast(zoom);
    const QSize client(
        std::max(least.width, std::min(text_size::Scaled(normal.width(), textStep), room.width)),
        std::max(least.height,
                 std::min(text_size::Scaled(normal.height(), textStep), room.height)));
    clientArea->setFixedSize(client);
    for (QPushButton *button : clientArea->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        button->setGeometry(
            fromTwips(layout::ControlNamed(button->objectName().toStdString()).place, zoom));
    // The panel's margins grow with the buttons.
    const layout::Twips panel = layout::ControlNamed(layout::panelControl).place;
    const QRect drawn = fromTwips(panel, zoom);
    const QSize margins = fromTwips({0, 0, layout::clientArea.width - panel.left - panel.width,
                                     layout::clientArea.height - panel.top - panel.height},
                                    zoom)
                              .size();
    pctRes->setGeometry(
        QRect(drawn.topLeft(), client - QSize(drawn.left(), drawn.top()) - margins));
    fitCaptions();
    layout()->activate();

    if (const text_size::NormalPlaces::Frames back = std::exchange(normalBack, {}); back.window) {
        move(back.window->left, back.window->top);
        if (traceWindow != nullptr && back.beside) {
            const ScreenRect &frame = *back.beside;
            traceWindow->backToNormalPlace(QRect(frame.left, frame.top, frame.width, frame.height));
            return;
        }
    }
    if (traceWindow != nullptr && traceWindow->isVisible()) {
        traceWindow->placeBeside(*this, traceWindow->frameGeometry().size() - traceWindow->size());
        return;
    }
    // Alone, it stays where it was, moved only as far as it must to stay on
    // the work area.
    const QRect frame = frameGeometry();
    const QPoint at(std::clamp(frame.left(), work.left(),
                               std::max(work.left(), work.right() + 1 - frame.width())),
                    std::clamp(frame.top(), work.top(),
                               std::max(work.top(), work.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        move(at);
}

void Form1::run(Exercise exercise, QPushButton *button)
{
    switch (dialogue.runControl().Pressed(runButtonId(button))) {
    case RunControl::Press::stop:
        dialogue.runControl().AskToStop();
        return;
    case RunControl::Press::nothing:
        return;
    case RunControl::Press::run:
        break;
    }
    // A screen reader hears on each prompt that the code runs as changed.
    dialogue.setExerciseName(QString::fromStdString(session.RunName(exercise)));
    // Recorded only while the trace window is shown, which draws the run up
    // to each prompt while it waits; its code as last typed.
    if (traceWindow != nullptr)
        traceWindow->takeTypedCode();
    const bool traced = traceWindow != nullptr && traceWindow->isVisible();
    runStoppable(button, [&] { session.Run(exercise, dialogue, traced); });
    // The last lines were printed after the last prompt closed. Focus comes
    // back to the button only once this click has returned to the event
    // loop, so a screen reader reads them with the button, once.
    button->setAccessibleDescription(dialogue.takeUnheardLines());
}

QString Form1::runShown()
{
    if (dialogue.runControl().Running())
        return {};
    dialogue.setExerciseName(QString::fromStdString(session.ShownRunName()));
    runStoppable(nullptr, [&] { session.Run(session.ShownExercise(), dialogue, true); });
    return dialogue.takeUnheardLines();
}

int Form1::runButtonId(const QPushButton *button) const
{
    // The trace window's Run, for none of these.
    const std::array<const QPushButton *, 5> buttons{cmdEj1, cmdEj2, cmdEj3, cmdEj4, cmdEj5};
    const auto *found = std::find(buttons.begin(), buttons.end(), button);
    return found != buttons.end() ? int(found - buttons.begin()) + 1 : 0;
}

void Form1::runStoppable(QPushButton *button, const std::function<void()> &work)
{
    RunControl &control = dialogue.runControl();
    control.Began(runButtonId(button));
    // Once it works on, the button that started it stops it.
    const QString caption = button != nullptr ? button->text() : QString();
    dialogue.onWorking([this, button] {
        if (button != nullptr)
            button->setText(QString::fromUtf8(Translate(stopCaption)));
        else if (traceWindow != nullptr)
            traceWindow->showRunAsStop(true);
    });
    work();
    dialogue.onWorking(nullptr);
    if (button != nullptr && control.Working())
        button->setText(caption);
    if (traceWindow != nullptr)
        traceWindow->showRunAsStop(false);
    // Closed while it ran: the window goes once the run has stopped.
    if (control.Ended())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void Form1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        Relabel(*this);
        fitCaptions();
    }
    QWidget::changeEvent(event);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Closed by the user while a run works on: the run stops first. A run
    // that ends the program itself (EndProgram) closes it at once.
    if (dialogue.runControl().Running() && dialogue.lookingUp()) {
        dialogue.runControl().AskToClose();
        event->ignore();
        return;
    }
    // The student's own code is never lost unasked; Cancel keeps the program.
    if (traceWindow != nullptr && !traceWindow->mayDropChanges()) {
        event->ignore();
        return;
    }
    // The trace is a window of its own, and goes with this one. Nothing is
    // kept for a crash any more: the code was saved or its changes dropped.
    if (traceWindow != nullptr)
        traceWindow->close();
    recovery::Forget();
    QWidget::closeEvent(event);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        static_cast<QWidget *>(watched)->setAccessibleDescription(QString());
    return QWidget::eventFilter(watched, event);
}

} // namespace tarvelo::qt
