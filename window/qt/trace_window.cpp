#include "trace_window.h"

#include "box_layout.h"
#include "captions.h"
#include "code_highlighter.h"
#include "code_view.h"
#include "file_menu.h"
#include "flowing.h"
#include "form_layout.h"
#include "own_code.h"
#include "prediction_view.h"
#include "run_control.h"
#include "text_size.h"
#include "text_zoom.h"
#include "trace_steps_model.h"
#include "trace_table_model.h"
#include "trace_text.h"
#include "window_accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWindow>

#include <random>
#include <utility>

namespace tarvelo::qt {

namespace {

// The passes the trace table shows at once where the window is tall enough.

constexpr int narrowestTrace = TraceBrowser::narrowest;
constexpr int shortestTrace = TraceBrowser::shortest;

// The window manager frames a window only once it is shown, and the frame of
// one that can be resized may be larger than the main window's, which stood
// in for it. Once framed, the window is fitted to the work area if it is not.
class FitOnceFramed final : public QObject {
public:
    explicit FitOnceFramed(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        // Not always with a move or a resize: the frame may come with the
        // first paint or activation after the window is shown.
        if (!window->isVisible() || window->frameGeometry() == window->geometry())
            return false;
        window->removeEventFilter(this);
        deleteLater();
        const QRect screen = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        const QSize fitted = frame.size().boundedTo(screen.size());
        if (fitted != frame.size())
            window->resize(window->size() - (frame.size() - fitted));
        const QPoint at(
            std::clamp(frame.left(), screen.left(), screen.right() + 1 - fitted.width()),
            std::clamp(frame.top(), screen.top(), screen.bottom() + 1 - fitted.height()));
        if (at != frame.topLeft())
            window->move(at);
        return false;
    }
};

// Qt's list and table views tell a screen reader that their current item
// has the focus whenever it changes, even in a window that is not active.
// Orca keeps only the latest focus event of a burst, so while the trace
// followed a run to its end, the focus coming back to the main window's
// button, and the result said with it, went unheard. These say it only
// while they have the focus.
template<typename View>
class FocusedView : public View {
public:
    using View::View;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        if (this->hasFocus())
            View::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }
};

// The list of steps says the step shown when it gets the focus, not only its
// own name and size.
class StepList final : public FocusedView<QListView> {
public:
    using FocusedView::FocusedView;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        FocusedView::focusInEvent(event);
        // Once Qt has said that the list itself has the focus.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (hasFocus() && currentIndex().isValid() && QAccessible::isActive()) {
                    QAccessibleEvent focus(this, QAccessible::Focus);
                    focus.setChild(currentIndex().row());
                    QAccessible::updateAccessibility(&focus);
                }
            },
            Qt::QueuedConnection);
    }
};

// The step in full and its variables, wrapped to the column's width. Where
// large text leaves them less room than they need, they scroll rather than
// lose their last lines.
class StepDetails final : public QScrollArea {
public:
    StepDetails(QWidget *parent, std::initializer_list<QWidget *> texts) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        auto *body = new QWidget;
        auto *layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0);
        for (QWidget *text : texts)
            layout->addWidget(text);
        layout->addStretch();
        setWidget(body);
        viewport()->setAutoFillBackground(false);
        body->setAutoFillBackground(false);
    }

    // As tall as the texts are at the width they have, not at the width a
    // label would choose for itself; no height-for-width, which a vertical
    // layout would never shrink below.
    QSize sizeHint() const override
    {
        const QSize hint = QScrollArea::sizeHint();
        const int across = viewport()->width();
        const int tall = across > 0 ? widget()->heightForWidth(across) : -1;
        return tall < 0 ? hint : QSize(hint.width(), tall + 2 * frameWidth());
    }

    // No taller than the texts need, nor than a scroll bar does.
    QSize minimumSizeHint() const override
    {
        const QSize least = QScrollArea::minimumSizeHint();
        return {least.width(), std::min(least.height(), sizeHint().height())};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A new step's text, or new text size, asks for another height.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        if (event->oldSize().width() != event->size().width())
            updateGeometry();
    }
};

QKeySequence sequenceOf(const TraceBrowser::Shortcut &shortcut)
{
    using Key = TraceBrowser::Key;
    const Qt::KeyboardModifier modifier
        = shortcut.modifier == TraceBrowser::Modifier::alt ? Qt::AltModifier : Qt::ControlModifier;
    const Qt::Key key = shortcut.key == Key::left ? Qt::Key_Left
        : shortcut.key == Key::right              ? Qt::Key_Right
                                                  : Qt::Key_C;
    return QKeySequence(modifier | key);
}

} // namespace

TraceWindow::TraceWindow(CodeSession &session, QWidget *parent)
    : QWidget(parent, Qt::Dialog), announcedAsWindow_(AnnounceAsWindows()), browser_(session),
      stepsModel_(new TraceStepsModel(&browser_, this)),
      tableModel_(new TraceTableModel(&browser_, this)),
      prediction_(new PredictionView(&browser_, this)),
      files_(new FileMenu(*this, browser_, [this] { takeTypedCode(); }))
{
    setObjectName(QStringLiteral("traceWindow"));
    ShowText(*this, "windowTitle", trace_text::windowTitle);
    makeControls();

    state_->setWordWrap(true);

    code_->setReadOnly(true);
    code_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Also while editing, Tab goes on to the next control rather than type.
    code_->setTabChangesFocus(true);
    code_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Keyboard users reach it with Tab and read it with the arrow keys.
    code_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    editCode_->setEnabled(false);
    restore_->setEnabled(false);
    run_->setEnabled(false);

    steps_->setModel(stepsModel_);
    steps_->setUniformItemSizes(true);
    steps_->setWordWrap(false);
    steps_->setSelectionMode(QAbstractItemView::SingleSelection);

    // The whole of the step shown, which the list may have to cut short.
    current_->setTextFormat(Qt::PlainText);
    current_->setWordWrap(true);
    current_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    variables_->setTextFormat(Qt::PlainText);
    // Many variables, or large text, would otherwise widen the window.
    variables_->setWordWrap(true);
    variables_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    variables_->setFocusPolicy(Qt::TabFocus);

    fitPassNumber();

    table_->setModel(tableModel_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setTabKeyNavigation(false);
    // A row is one line of text and room for the grid and the focus frame, so
    // that a laptop screen shows many passes at once; a cell too long for its
    // column is cut short, never wrapped onto a second line.
    table_->setWordWrap(false);
    FitRowsToFont(*table_);

    details_ = new StepDetails(this, {current_, variables_});
    details_->setObjectName(QStringLiteral("stepDetails"));

    // Wide enough for the student's own code's name as it grows.
    exercises_->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    tables_ = new QStackedWidget(this);
    tables_->addWidget(table_);
    tables_->addWidget(prediction_);
    headingRow_ = new QWidget(this);
    codeRow_ = new QWidget(this);
    loopRow_ = new QWidget(this);
    movesRow_ = new QWidget(this);
    movesRow_->setObjectName(QStringLiteral("moves"));

    QMenu *view = WithText(files_->menuBar()->addMenu(QString()), "title", layout::viewMenu);
    view->setObjectName(QStringLiteral("viewMenu"));
    AddTextSizeCommands(
        *view, [this] { return textStep_; }, [this](int step) { emit textStepAsked(step); });

    // The code's font is its own; every other text follows the program's.
    fonts_.add(code_);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(files_->menuBar());
    arrange({}, false);

    for (std::size_t i = 1; i < TraceBrowser::tabOrder.size(); ++i)
        QWidget::setTabOrder(control(TraceBrowser::tabOrder[i - 1]),
                             control(TraceBrowser::tabOrder[i]));
    steps_->setFocus();

    for (const TraceBrowser::Control button : TraceBrowser::tabOrder)
        if (const auto move = TraceBrowser::MoveOf(button))
            connect(static_cast<QPushButton *>(control(button)), &QPushButton::clicked, this,
                    [this, move = *move] { go(move); });
    connect(goToPass_, &QPushButton::clicked, this, &TraceWindow::goToPass);
    connect(passNumber_, &QLineEdit::returnPressed, this, &TraceWindow::goToPass);
    connect(copy_, &QPushButton::clicked, this, &TraceWindow::copy);
    connect(editCode_, &QPushButton::toggled, this, &TraceWindow::edit);
    connect(restore_, &QPushButton::clicked, this, &TraceWindow::restore);
    connect(run_, &QPushButton::clicked, this, &TraceWindow::run);
    // The lines a run printed are said as the keyboard comes back to Run,
    // and let go once it moves on to another control of this window. Not as
    // the focus goes to another window: as the prompt closes, the window
    // manager may hand the main window the keyboard for a moment before this
    // window takes it back. Tied to the button, which outlives this window's
    // own members as the window is destroyed and focus moves.
    connect(qApp, &QApplication::focusChanged, run_, [run = run_](QWidget *old, QWidget *now) {
        if (old == run && now != nullptr && now->window() == run->window())
            run->setAccessibleDescription(QString());
    });
    connect(files_, &FileMenu::runAsked, run_, &QPushButton::click);
    connect(files_, &FileMenu::saved, this, [this] {
        showHeading();
        browser_.Session().KeepUnsaved();
    });
    connect(files_, &FileMenu::codeShown, this, [this] {
        showHeading();
        browser_.Session().KeepUnsaved();
        if (const std::string text = code_->toPlainText().toStdString(); text == BlankOwnCode()) {
            QTextCursor caret(code_->document());
            caret.setPosition(
                int(QString::fromStdString(text.substr(0, BlankOwnCodeCaret(text))).size()));
            code_->setTextCursor(caret);
        }
        if (browser_.EditingCode())
            code_->setFocus();
    });
    typingPause_.setSingleShot(true);
    typingPause_.setInterval(TraceBrowser::typingPauseMs);
    connect(&typingPause_, &QTimer::timeout, this, &TraceWindow::takeTypedCode);
    keepPause_.setSingleShot(true);
    keepPause_.setInterval(TraceBrowser::keepPauseMs);
    connect(&keepPause_, &QTimer::timeout, this, [this] {
        takeTypedCode();
        browser_.Session().KeepUnsaved();
    });
    connect(code_, &QPlainTextEdit::textChanged, this, &TraceWindow::codeEdited);
    // Copy's key only in the steps: elsewhere it copies the text selected.
    for (const TraceBrowser::Shortcut &shortcut : TraceBrowser::shortcuts) {
        const bool copies = shortcut.inStepsOnly;
        auto *key
            = new QShortcut(sequenceOf(shortcut), copies ? steps_ : static_cast<QWidget *>(this),
                            nullptr, nullptr, copies ? Qt::WidgetShortcut : Qt::WindowShortcut);
        connect(key, &QShortcut::activated, static_cast<QPushButton *>(control(shortcut.button)),
                &QPushButton::click);
    }
    connect(steps_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    browser_.ShowStep(std::size_t(current.row()));
                showStep();
            });
    connect(loops_, &QComboBox::currentIndexChanged, this, [this](int table) {
        browser_.ChooseTable(table);
        showPredicting(false);
        showTable();
        showStep();
        showState();
    });
    connect(exercises_, &QComboBox::currentIndexChanged, this, [this](int exercise) {
        takeTypedCode();
        browser_.ChooseExercise(exercise);
    });
    connect(predict_, &QPushButton::toggled, this, &TraceWindow::predict);
    connect(prediction_, &PredictionView::stateChanged, this, &TraceWindow::showState);
    connect(prediction_, &PredictionView::traceAsked, this, &TraceWindow::showPredictedTrace);
    connect(table_, &QTableView::activated, this, [this](const QModelIndex &index) {
        if (browser_.ShowRow(index.row()))
            selectShownStep();
    });

    browser_.OnTraceChanged([this] { refresh(); });
    refresh();
    resize(wantedSize());
}

TraceWindow::~TraceWindow()
{
    // The views outlive the browser by a little: they must not read it then.
    stepsModel_->show(nullptr);
    tableModel_->show(nullptr, -1);
    prediction_->show(nullptr, false);
}

QWidget *TraceWindow::control(trace_controls::Id id) const
{
    return controls_[std::size_t(id - trace_controls::heading)];
}

void TraceWindow::makeControls()
{
    namespace tc = trace_controls;
    QLabel *label = nullptr;
    for (const tc::Description &made : tc::descriptions) {
        if (!tc::Shows(tc::Page::trace, made.page))
            continue; // the prediction page's, made by PredictionView
        QWidget *control = make(made);
        if (control == nullptr)
            continue;
        controls_[std::size_t(made.id - tc::heading)] = control;
        // A label names the next control that takes the keyboard, and its
        // access key moves there.
        if (made.kind == tc::Kind::label)
            label = static_cast<QLabel *>(control);
        else if (label != nullptr && made.takesKeyboard) {
            label->setBuddy(control);
            label = nullptr;
        }
    }
    const auto as = [this]<typename T>(T *&member, tc::Id id) {
        member = static_cast<T *>(control(id));
    };
    as(heading_, tc::heading);
    as(state_, tc::state);
    as(stepsLabel_, tc::stepsLabel);
    as(steps_, tc::steps);
    as(current_, tc::currentStep);
    as(variables_, tc::variables);
    as(back_, tc::back);
    as(forward_, tc::forward);
    as(startOfPass_, tc::startOfPass);
    as(endOfPass_, tc::endOfPass);
    as(endOfLoop_, tc::endOfLoop);
    as(passLabel_, tc::passLabel);
    as(passNumber_, tc::passNumber);
    as(goToPass_, tc::goToPass);
    as(copy_, tc::copy);
    as(loopLabel_, tc::loopLabel);
    as(loops_, tc::loops);
    as(table_, tc::table);
    as(editCode_, tc::editCode);
    as(restore_, tc::restore);
    as(run_, tc::run);
    as(codeLabel_, tc::codeLabel);
    as(code_, tc::code);
    as(exerciseLabel_, tc::exerciseLabel);
    as(exercises_, tc::exercise);
    as(predict_, tc::predict);
}

QWidget *TraceWindow::make(const trace_controls::Description &made)
{
    using trace_controls::Kind;
    QWidget *control = nullptr;
    switch (made.kind) {
    case Kind::heading:
    case Kind::note:
    case Kind::label:
    case Kind::reading:
        control = new QLabel(this);
        break;
    case Kind::steps:
        control = new StepList(this);
        break;
    case Kind::button:
    case Kind::toggle: {
        auto *button = new WrappingButton(this);
        button->setCheckable(made.kind == Kind::toggle);
        control = button;
        break;
    }
    case Kind::field:
        control = new HintField(this);
        break;
    case Kind::dropDown:
        control = new ElidingComboBox(this);
        break;
    case Kind::table:
        control = new FocusedView<QTableView>(this);
        break;
    case Kind::code:
        control = new CodeView(this);
        break;
    // Every control here has its name, and the code view draws its own
    // line numbers.
    case Kind::unseenLabel:
    case Kind::lineNumbers:
        return nullptr;
    }
    control->setObjectName(QString::fromUtf8(made.name.data(), qsizetype(made.name.size())));
    if (!made.caption.empty())
        ShowText(*control, "text", made.caption);
    // The variables have no name of their own: a screen reader says their
    // text, which names them ("After this step: ..."), as the keyboard comes
    // to them.
    if (!made.accessibleName.empty() && made.id != trace_controls::variables)
        ShowText(*control, "accessibleName", made.accessibleName);
    if (!made.hint.empty())
        ShowText(*control, made.kind == Kind::field ? "placeholderText" : "toolTip", made.hint);
    return control;
}

TraceWindow *TraceWindow::showBeside(QWidget &window, CodeSession &session, TraceWindow *trace,
                                     int textStep)
{
    if (trace == nullptr) {
        trace = new TraceWindow(session, &window);
        trace->setTextStep(textStep);
        // Not framed yet: its decoration is taken to be the main window's.
        trace->placeBeside(window, window.frameGeometry().size() - window.size());
        // Qt blocks every window whose chain of transient parents reaches
        // the owner of a window-modal prompt; without one the trace can be
        // read while a prompt waits. As a dialog with no transient parent it
        // is marked transient for the program's group of windows, which
        // window managers that honour it keep above the main window.
        trace->winId();
        trace->windowHandle()->setTransientParent(nullptr);
        new FitOnceFramed(*trace);
    }
    if (trace->isVisible())
        trace->raise();
    else
        trace->show();
    trace->activateWindow();
    return trace;
}

void TraceWindow::changeEvent(QEvent *event)
{
    // The labels in the new language, and whatever the browser says, such as
    // the state line, made anew; a trace already recorded keeps its own.
    if (event->type() == QEvent::LanguageChange) {
        Relabel(*this);
        fitPassNumber();
        browser_.LanguageChanged();
        refresh();
        // Captions of other widths may flow otherwise.
        rearrange();
    }
    QWidget::changeEvent(event);
}

void TraceWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window as it does a dialog: only where no control
    // took it, so that in an open list it closes the list alone. A shortcut
    // would take it from the list first.
    // While a run works on, it stops the run instead.
    if (event->matches(QKeySequence::Cancel)) {
        if (!stopper_ || !stopper_())
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TraceWindow::fitPassNumber()
{
    // However narrow the window, its hint in the current language shows
    // whole, and beside it a little room to spare.
    QStyleOptionFrame option;
    option.initFrom(passNumber_);
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, passNumber_);
    const auto fieldFor = [&](const QString &text) {
        // The line edit keeps 2 pixels clear on each side of its text.
        const QSize contents(fontMetrics().horizontalAdvance(text) + 4, fontMetrics().height());
        return style()
            ->sizeFromContents(QStyle::CT_LineEdit, &option, contents, passNumber_)
            .width();
    };
    // With larger text a narrow column may cut it short, down to a pass
    // number's digits.
    const QString hint = FullText(*passNumber_, "placeholderText");
    passNumber_->setMinimumWidth(
        textStep_ > text_size::normalStep ? fieldFor(QStringLiteral("0.00")) : fieldFor(hint));
    passNumber_->setMaximumWidth(fieldFor(hint + QStringLiteral("00")));
}

QSize TraceWindow::wantedSize() const
{
    const QSize screen = this->screen()->availableSize();
    const ScreenSize normal{std::min(TraceBrowser::wantedWidth, screen.width()),
                            std::min(TraceBrowser::wantedHeight, screen.height())};
    const ScreenSize grown = text_size::Grown(normal, textStep_, {screen.width(), screen.height()});
    return {grown.width, grown.height};
}

void TraceWindow::setTextStep(int step)
{
    if (step == textStep_)
        return;
    if (textStep_ == text_size::normalStep)
        normalSplits_ = NormalSplits{split_->sizes(), upperSplit()->sizes()};
    textStep_ = step;
    fonts_.apply(step);
    FitRowsToFont(*table_);
    for (int column = 0; column + 1 < tableModel_->columnCount(); ++column)
        table_->resizeColumnToContents(column);
    prediction_->setTextStep(step);
    tables_->updateGeometry();
    fitPassNumber();
    // Its least size as the new text has it, before it is placed.
    rearrange();
    layout()->activate();
    resize(wantedSize());
    rearrange();
}

arrangement::TraceMetrics TraceWindow::metrics() const
{
    const QFontMetrics text(code_->font());
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, code_);
    const int around = 2 * code_->frameWidth() + 2 * int(code_->document()->documentMargin());
    const int gap = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this);
    return {text.lineSpacing(),
            text.horizontalAdvance(QLatin1Char('x')),
            back_->sizeHint().height(),
            gap >= 0 ? gap : 6,
            {around + scrollBar, around + scrollBar}};
}

void TraceWindow::rearrange()
{
    if (arranging_)
        return;
    const bool enlarged = textStep_ > text_size::normalStep;
    arrangement::TraceLayout chosen;
    if (enlarged) {
        const auto widths = [](std::initializer_list<const QWidget *> row) {
            std::vector<int> across;
            for (const QWidget *widget : row)
                across.push_back(NaturalWidth(*widget));
            return across;
        };
        const std::vector<int> heading = widths({exerciseLabel_, exercises_, heading_});
        const std::vector<int> code = widths({codeLabel_, editCode_, restore_, run_});
        const std::vector<int> moves
            = widths({back_, forward_, startOfPass_, endOfPass_, endOfLoop_, passLabel_,
                      passNumber_, goToPass_, copy_});
        const QMargins margins = layout()->contentsMargins();
        const int menu = files_->menuBar()->sizeHint().height();
        chosen = arrangement::ArrangeTrace({width() - margins.left() - margins.right(),
                                            height() - menu - margins.top() - margins.bottom()},
                                           metrics(), {heading, code, moves}, textStep_);
    }
    arrange(chosen, enlarged);
    if (enlarged && isVisible())
        shareTheSplits();
}

void TraceWindow::arrange(const arrangement::TraceLayout &chosen, bool enlarged)
{
    using Arrangement = arrangement::TraceArrangement;
    const bool anew = arranged_ == nullptr || chosen.arrangement != layout_.arrangement
        || enlarged != enlarged_;
    layout_ = chosen;
    if (!anew)
        return;
    const QScopedValueRollback guard(arranging_, true);
    enlarged_ = enlarged;
    QWidget *focused = focusWidget();

    // Where the text is larger, the rows of controls flow onto more rows,
    // and a caption or a label longer than its row takes more lines.
    for (auto *button : findChildren<WrappingButton *>())
        button->setWraps(enlarged);
    for (auto *list : findChildren<ElidingComboBox *>())
        list->setNarrows(enlarged);
    // As wide as its longest loop asks, where it has no row of its own to fill.
    loops_->setSizeAdjustPolicy(enlarged ? QComboBox::AdjustToContents
                                         : QComboBox::AdjustToContentsOnFirstShow);
    for (auto *field : findChildren<HintField *>())
        field->setNarrows(enlarged);
    for (QLabel *label :
         {exerciseLabel_, codeLabel_, stepsLabel_, loopLabel_, passLabel_, heading_})
        label->setWordWrap(enlarged);
    const auto row = [](QWidget &box) {
        delete box.layout();
        auto *drawn = new QHBoxLayout(&box);
        drawn->setContentsMargins(0, 0, 0, 0);
        return drawn;
    };
    const auto flow = [](QWidget &box, std::initializer_list<QWidget *> parts) {
        delete box.layout();
        auto *flowing = new FlowLayout(&box);
        for (QWidget *part : parts)
            flowing->addWidget(part);
    };
    if (enlarged) {
        flow(*headingRow_, {exerciseLabel_, exercises_, heading_});
        flow(*codeRow_, {codeLabel_, editCode_, restore_, run_});
        flow(*loopRow_, {loopLabel_, loops_, predict_});
        flow(*movesRow_,
             {back_, forward_, startOfPass_, endOfPass_, endOfLoop_, passLabel_, passNumber_,
              goToPass_, copy_});
    } else {
        QHBoxLayout *heading = row(*headingRow_);
        heading->addWidget(exerciseLabel_);
        heading->addWidget(exercises_);
        heading->addSpacing(fontMetrics().averageCharWidth() * 2);
        heading->addWidget(heading_, 1);
        QHBoxLayout *code = row(*codeRow_);
        code->addWidget(codeLabel_, 1);
        code->addWidget(editCode_);
        code->addWidget(restore_);
        code->addWidget(run_);
        QHBoxLayout *loop = row(*loopRow_);
        loop->addWidget(loopLabel_);
        loop->addWidget(loops_, 1);
        loop->addWidget(predict_);
        QHBoxLayout *moves = row(*movesRow_);
        for (QWidget *w : {static_cast<QWidget *>(back_), static_cast<QWidget *>(forward_),
                           static_cast<QWidget *>(startOfPass_), static_cast<QWidget *>(endOfPass_),
                           static_cast<QWidget *>(endOfLoop_), static_cast<QWidget *>(passLabel_),
                           static_cast<QWidget *>(passNumber_), static_cast<QWidget *>(goToPass_)})
            moves->addWidget(w);
        moves->addStretch();
        moves->addWidget(copy_);
    }
    // The steps and the table keep their least lines where the text is large.
    const int stepsTall = arrangement::stepsLines * metrics().lineHeight + metrics().frame.height;
    steps_->setMinimumHeight(enlarged ? stepsTall : 0);
    const int tableTall
        = (arrangement::tableLines + 1) * table_->verticalHeader()->defaultSectionSize()
        + metrics().frame.height;
    tables_->setMinimumHeight(enlarged ? tableTall : 0);

    const auto pane = [](std::initializer_list<std::pair<QWidget *, int>> parts) {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        for (const auto &[part, stretch] : parts)
            column->addWidget(part, stretch);
        return box;
    };
    const auto splitter = [](Qt::Orientation across, std::initializer_list<QWidget *> parts) {
        auto *split = new QSplitter(across);
        for (QWidget *part : parts)
            split->addWidget(part);
        split->setChildrenCollapsible(false);
        return split;
    };
    auto *root = new QWidget;
    auto *parts = new QVBoxLayout(root);
    parts->setContentsMargins(0, 0, 0, 0);
    split_ = nullptr;
    innerSplit_ = nullptr;
    if (chosen.arrangement == Arrangement::codeBeside) {
        // The steps at the column's top, always in view; below them what
        // else there is, which scrolls, from the state line, which says
        // what to do next.
        stepsPane_ = pane({{stepsLabel_, 0}, {steps_, 1}});
        auto *rest = pane({{state_, 0},
                           {details_, 0},
                           {movesRow_, 0},
                           {headingRow_, 0},
                           {codeRow_, 0},
                           {loopRow_, 0},
                           {tables_, 1}});
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("column"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(rest);
        split_ = splitter(Qt::Horizontal, {code_, pane({{stepsPane_, 1}, {scroll, 1}})});
        parts->addWidget(split_, 1);
    } else {
        QWidget *codePane = pane({{codeRow_, 0}, {code_, 0}});
        stepsPane_ = pane({{stepsLabel_, 0}, {steps_, 1}, {details_, 0}});
        QWidget *tablePane = pane({{loopRow_, 0}, {tables_, 0}});
        switch (chosen.arrangement) {
        case Arrangement::tableBelow:
            innerSplit_ = splitter(Qt::Horizontal, {codePane, stepsPane_});
            innerSplit_->setStretchFactor(0, 3); // the code needs the width of its longest line
            innerSplit_->setStretchFactor(1, 2);
            split_ = splitter(Qt::Vertical, {innerSplit_, tablePane});
            break;
        case Arrangement::inARow:
            split_ = splitter(Qt::Horizontal, {codePane, stepsPane_, tablePane});
            break;
        default:
            innerSplit_ = splitter(Qt::Horizontal, {stepsPane_, tablePane});
            split_ = splitter(Qt::Vertical, {codePane, innerSplit_});
        }
        parts->addWidget(headingRow_);
        parts->addWidget(state_);
        parts->addWidget(split_, 1);
        parts->addWidget(movesRow_);
    }
    split_->setObjectName(QStringLiteral("parts"));

    // In the window in place of the parts as they were, which hold none of
    // them any more.
    auto *window = static_cast<QVBoxLayout *>(layout());
    if (arranged_ != nullptr) {
        window->removeWidget(arranged_);
        delete arranged_;
    }
    const bool first = arranged_ == nullptr;
    arranged_ = root;
    window->addWidget(root);
    // With larger text the arrangement, not the least size of the one shown,
    // decides what fits: the window may be made as small as the screen
    // asks, and the arrangement follows.
    window->setSizeConstraint(enlarged ? QLayout::SetNoConstraint : QLayout::SetDefaultConstraint);
    if (enlarged)
        setMinimumSize(0, 0);
    showStepsParts(browser_.Predicting() == nullptr);
    for (std::size_t i = 1; i < TraceBrowser::tabOrder.size(); ++i)
        QWidget::setTabOrder(control(TraceBrowser::tabOrder[i - 1]),
                             control(TraceBrowser::tabOrder[i]));
    // At once, not as the layout would on the next round of events, so that
    // the window is measured as it is.
    if (isVisible())
        root->show();
    if (!first)
        window->activate();
    if (focused != nullptr)
        focused->setFocus();
    if (!first)
        showHeading();
}

void TraceWindow::showStepsParts(bool shown)
{
    stepsPane_->setVisible(shown);
    details_->setVisible(shown);
    movesRow_->setVisible(shown);
}

QSize TraceWindow::leastFrame(QSize decoration) const
{
    // Never smaller than its layout lets it be, so that it stays on the screen.
    QSize least = minimumSizeHint() + decoration;
    // With larger text, room for the code's 12 lines of 40 characters and a
    // column beside them, where the screen has it: a smaller window takes
    // another arrangement.
    if (enlarged_) {
        least = {};
        const arrangement::TraceMetrics m = metrics();
        const ScreenSize code = arrangement::CodeLeast(m);
        const QMargins margins = layout()->contentsMargins();
        const QSize wanted(code.width + m.gap + arrangement::columnColumns * m.charWidth
                               + m.frame.width + margins.left() + margins.right(),
                           code.height + files_->menuBar()->sizeHint().height() + margins.top()
                               + margins.bottom());
        least = least.expandedTo(
            (wanted + decoration).boundedTo(screen()->availableGeometry().size()));
    }
    return {std::max(narrowestTrace, least.width()), std::max(shortestTrace, least.height())};
}

QSize TraceWindow::promptFrame(QWidget &window, QSize decoration)
{
    QInputDialog prompt(&window);
    prompt.setLabelText(QStringLiteral(" "));
    return prompt.sizeHint() + decoration;
}

void TraceWindow::placeBeside(QWidget &window, QSize decoration)
{
    const QRect frame = window.frameGeometry();
    const QRect screen = window.screen()->availableGeometry();
    const auto rect = [](const QRect &r) {
        return ScreenRect{r.x(), r.y(), r.width(), r.height()};
    };
    const QSize least = leastFrame(decoration);
    const QSize box = promptFrame(window, decoration);
    const SideBySide placed
        = PlaceSideBySide(rect(frame),
                          {width() + decoration.width(), height() + decoration.height(),
                           least.width(), least.height()},
                          {box.width(), box.height()}, rect(screen));
    if (placed.window != rect(frame))
        window.move(placed.window.left, placed.window.top);
    ScreenRect beside = placed.beside;
    if (enlarged_) {
        // Where large text leaves the two no room side by side, the trace
        // keeps the room its code needs, over the main window if it must:
        // never squeezed to the strip beside it.
        beside.width = std::max(beside.width, std::min(least.width(), screen.width()));
        beside.height = std::max(beside.height, std::min(least.height(), screen.height()));
        beside.left = std::clamp(beside.left, screen.left(), screen.right() + 1 - beside.width);
        beside.top = std::clamp(beside.top, screen.top(), screen.bottom() + 1 - beside.height);
    }
    resize(beside.width - decoration.width(), beside.height - decoration.height());
    move(beside.left, beside.top);
    if (isVisible())
        shareTheSplits();
}

void TraceWindow::backToNormalPlace(const QRect &frame)
{
    move(frame.topLeft());
    resize(frame.size() - (frameGeometry().size() - size()));
    if (const std::optional<NormalSplits> splits = std::exchange(normalSplits_, std::nullopt)) {
        split_->setSizes(splits->split);
        upperSplit()->setSizes(splits->upper);
    }
    keepTheStepInView();
}

QSplitter *TraceWindow::upperSplit() const
{
    return innerSplit_;
}

void TraceWindow::keepTheStepInView()
{
    // As they were before the text or the window changed size.
    code_->centerCursor();
    if (steps_->currentIndex().isValid())
        steps_->scrollTo(steps_->currentIndex());
    if (const int row = browser_.Row(); row >= 0)
        table_->scrollTo(tableModel_->index(row, 0));
}

void TraceWindow::shareTheSplits()
{
    using Arrangement = arrangement::TraceArrangement;
    const auto share = [](QSplitter &split, std::initializer_list<int> first) {
        const int count = split.count();
        const int along = (split.orientation() == Qt::Horizontal ? split.width() : split.height())
            - (count - 1) * split.handleWidth();
        QList<int> sizes(first);
        int taken = 0;
        for (const int size : sizes)
            taken += size;
        sizes.append(std::max(along - taken, 0));
        split.setSizes(sizes);
    };
    if (enlarged_ && layout_.arrangement != Arrangement::tableBelow) {
        // As the arrangement shares the room: the code first.
        switch (layout_.arrangement) {
        case Arrangement::inARow:
            share(*split_, {layout_.codeWidth, layout_.stepsWidth});
            break;
        case Arrangement::codeAbove:
            share(*split_, {layout_.codeHeight});
            share(*innerSplit_, {layout_.stepsWidth});
            break;
        default:
            share(*split_, {layout_.codeWidth});
        }
        keepTheStepInView();
        return;
    }
    // The code and the steps three to two, as the window first opens; with
    // larger text, the code at least its 40 characters.
    QSplitter *upper = upperSplit();
    const int across = upper->width() - upper->handleWidth();
    const int code
        = enlarged_ ? std::min(layout_.codeWidth, across) : TraceBrowser::CodeWidth(across);
    upper->setSizes({code, across - code});
    // The table its rows of the text's new height, and the rest above.
    const QList<int> sizes = split_->sizes();
    if (sizes.size() != 2)
        return;
    const int least = split_->widget(1)->minimumSizeHint().height();
    split_->setSizes({sizes[0] + sizes[1] - least, least});
    giveTheTableItsRows();
    // With large text, eight rows would leave the code, the steps and the
    // step in full too little: the table no more than half, and the code
    // its 12 lines.
    const QList<int> given = split_->sizes();
    const int half = std::max((given[0] + given[1]) / 2, enlarged_ ? layout_.codeHeight : 0);
    if (given[0] < half)
        split_->setSizes({half, given[0] + given[1] - half});
    keepTheStepInView();
}

void TraceWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once, at the size it was given: later the user's own split stays.
    if (!shown_) {
        shown_ = true;
        if (enlarged_)
            shareTheSplits();
        else
            giveTheTableItsRows();
    }
}

void TraceWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Larger text may want another arrangement for another size.
    if (enlarged_ || textStep_ > text_size::normalStep)
        rearrange();
}

void TraceWindow::giveTheTableItsRows()
{
    if (innerSplit_ == nullptr || split_->widget(0) != innerSplit_)
        return;
    const QList<int> sizes = split_->sizes();
    if (sizes.size() != 2)
        return;
    // The columns' header takes its height only once a run has a table.
    QHeaderView *header = table_->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = QStringLiteral("Pass");
    const int headerHeight
        = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, {}, header).height();
    const int wanted = headerHeight
        + TraceBrowser::tableRowsWanted * table_->verticalHeader()->defaultSectionSize()
        + 2 * table_->frameWidth();
    const int missing = wanted - table_->height();
    // From the code and the steps, as far as they can give it.
    const int above = split_->widget(0)->minimumSizeHint().height();
    const int given = std::min(missing, sizes[0] - above);
    if (given > 0)
        split_->setSizes({sizes[0] - given, sizes[1] + given});
}

void TraceWindow::refillTrace()
{
    stepsModel_->show(&browser_);
    {
        const QSignalBlocker blocker(loops_);
        loops_->clear();
        for (const std::string &loop : browser_.LoopNames())
            loops_->addItem(QString::fromUtf8(loop));
    }
    tableModel_->show(&browser_, -1);
    showTable();
}

void TraceWindow::refresh()
{
    refillTrace();
    showPredicting(false);

    // Called before each prompt or message of a traced run opens, so the
    // window shows the run up to it while it waits, and once more at the end.
    showHeading();
    showState();
    markedLine_ = -1;
    showEditing();
    showEditButtons();
    if (browser_.EditingCode()) {
        // The exercise run may be another one than the view holds.
        if (browser_.SourceMustBeReplaced(code_->toPlainText().toStdString()))
            showSource();
        selectShownStep();
        // Where the run stopped, or the line that cannot run.
        goToMarkedLine();
        return;
    }
    selectShownStep();
}

void TraceWindow::selectShownStep()
{
    const std::optional<std::size_t> step = browser_.Step();
    const QModelIndex index = step ? stepsModel_->index(int(*step), 0) : QModelIndex();
    if (index.isValid() && index != steps_->currentIndex()) {
        // Shows the step through the list's currentChanged.
        steps_->setCurrentIndex(index);
        steps_->scrollTo(index);
    } else {
        showStep();
    }
}

void TraceWindow::showStep()
{
    const LoopTrace *trace = browser_.Trace();
    const std::optional<std::size_t> step = browser_.Step();
    if (trace == nullptr || !step) {
        if (!browser_.EditingCode()) {
            const QScopedValueRollback filling(fillingCode_, true);
            code_->setPlainText(QString::fromUtf8(browser_.CodeViewText()));
            code_->setExtraSelections({});
            // The loop predicted, in view.
            if (const int line = browser_.LineInView(); line > 0) {
                code_->setTextCursor(QTextCursor(code_->document()->findBlockByNumber(line - 1)));
                code_->centerCursor();
            }
        }
        showStepInFull({}, {});
        showTable();
        return;
    }

    // While the student edits, the text is theirs: only the gutter follows.
    if (browser_.EditingCode()) {
        code_->setMarkedLine(browser_.MarkedLine());
        showStepInFull(QString::fromUtf8(trace_text::Position(*trace, *step)),
                       QString::fromUtf8(trace_text::Variables(*trace, *step)));
        showTable();
        return;
    }

    // The code, with the step's line marked by a sign and by the selection
    // colour, scrolled into view.
    if (const int line = browser_.MarkedLine(); line != markedLine_) {
        markedLine_ = line;
        const QScopedValueRollback filling(fillingCode_, true);
        code_->setPlainText(QString::fromUtf8(browser_.CodeViewText()));
        QTextCursor cursor(code_->document()->findBlockByNumber(std::max(line - 1, 0)));
        QTextEdit::ExtraSelection mark;
        mark.cursor = cursor;
        mark.format.setBackground(palette().color(QPalette::Highlight));
        mark.format.setForeground(palette().color(QPalette::HighlightedText));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        code_->setExtraSelections({mark});
        code_->setTextCursor(cursor);
        code_->centerCursor();
    }

    showStepInFull(QString::fromUtf8(trace_text::Position(*trace, *step)),
                   QString::fromUtf8(trace_text::Variables(*trace, *step)));
    showTable();
}

void TraceWindow::showStepInFull(const QString &position, const QString &variables)
{
    current_->setText(position);
    variables_->setText(variables);
}

void TraceWindow::showTable()
{
    const int table = browser_.Table();
    if (table != tableModel_->shown()) {
        {
            const QSignalBlocker blocker(loops_);
            loops_->setCurrentIndex(table);
        }
        tableModel_->show(&browser_, table);
        // Each column as wide as its widest cell; the last takes the rest.
        for (int column = 0; column + 1 < tableModel_->columnCount(); ++column)
            table_->resizeColumnToContents(column);
    }
    // The row of the pass of the step shown.
    if (const int row = browser_.Row(); row >= 0) {
        table_->selectRow(row);
        table_->scrollTo(tableModel_->index(row, 0));
    } else {
        table_->clearSelection();
    }
}

void TraceWindow::showState()
{
    state_->setText(QString::fromUtf8(browser_.State()));
}

void TraceWindow::redraw(const TraceBrowser::Redraw &redraw)
{
    if (redraw.trace) {
        refillTrace();
        // The student's text stays as typed; otherwise the code shown follows.
        if (browser_.EditingCode())
            showStepInFull({}, {});
        else
            selectShownStep();
    }
    if (redraw.source)
        showSource();
    if (redraw.state)
        showState();
    if (redraw.buttons)
        showEditButtons();
    if (redraw.heading)
        showHeading();
    if (redraw.step)
        selectShownStep();
    if (redraw.focusSteps)
        steps_->setFocus();
}

void TraceWindow::go(TraceBrowser::Move move)
{
    if (browser_.Go(move))
        selectShownStep();
}

void TraceWindow::goToPass()
{
    redraw(browser_.GoToPass(passNumber_->text().toStdString()));
}

void TraceWindow::copy()
{
    takeTypedCode();
    const std::string text = browser_.TextToCopy();
    if (text.empty())
        return;
    // Another program holding the clipboard is a Windows matter: Qt takes
    // the text in any case.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
    browser_.Copied(true);
    showState();
}

void TraceWindow::showEditing()
{
    const bool editing = browser_.EditingCode();
    if (editing == !code_->isReadOnly())
        return;
    code_->setReadOnly(!editing);
    code_->setTextInteractionFlags(editing
                                       ? Qt::TextEditorInteraction
                                       : Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    code_->setGutterShown(editing);
    code_->highlighter().setOn(editing);
    if (!editing)
        code_->setMarkedLine(0);
}

void TraceWindow::showHeading()
{
    // Where the text is large, its file's name may be wider than its column.
    const QString heading = QString::fromUtf8(browser_.Heading());
    heading_->setText(enlarged_ ? Breakable(heading) : heading);
    const QSignalBlocker blocker(exercises_);
    const std::vector<std::string> names = browser_.ExerciseNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QString name = QString::fromUtf8(names[i]);
        if (int(i) >= exercises_->count())
            exercises_->addItem(name);
        else if (exercises_->itemText(int(i)) != name)
            exercises_->setItemText(int(i), name);
    }
    exercises_->setCurrentIndex(browser_.ChosenExercise());
}

bool TraceWindow::mayDropChanges()
{
    return files_->mayDropChanges();
}

void TraceWindow::showRunAsStop(bool stop)
{
    if (stop == runShowsStop_)
        return;
    runShowsStop_ = stop;
    if (stop)
        run_->setText(QString::fromUtf8(Translate(stopCaption)));
    else
        ShowText(*run_, "text", trace_controls::Describe(trace_controls::run).caption);
}

void TraceWindow::restoreKept(const recovery::Kept &kept)
{
    browser_.RestoreKept(kept);
    showHeading();
    code_->setFocus();
}

void TraceWindow::run()
{
    // The window stays usable while the run works or a prompt of it waits:
    // one run at a time, and Run, which reads Stop meanwhile, stops it.
    if (running_) {
        if (stopper_)
            stopper_();
        return;
    }
    // F5 right after a key runs the code with that key.
    takeTypedCode();
    if (!runner_ || browser_.Session().ShownExercise() == nullptr)
        return;
    // Run pressed while typing the code (F5) leaves the keyboard there.
    const bool fromCode = focusWidget() == code_;
    running_ = true;
    const QString unheard = runner_();
    running_ = false;
    run_->setAccessibleDescription(unheard);
    showEditButtons();
    // The prompts are the main window's, which their end made active: back
    // to the code, or to Run, so that a screen reader reads the lines
    // printed with the button, as after a button of the main window.
    activateWindow();
    if (fromCode)
        code_->setFocus(Qt::OtherFocusReason);
    else
        run_->setFocus(Qt::OtherFocusReason);
}

void TraceWindow::edit(bool editing)
{
    takeTypedCode();
    browser_.SetEditingCode(editing);
    editing = browser_.EditingCode();
    showEditing();
    markedLine_ = -1;
    if (editing) {
        code_->setExtraSelections({});
        showSource();
        code_->setMarkedLine(browser_.MarkedLine());
        goToMarkedLine();
    } else {
        showStep();
    }
    showEditButtons();
}

void TraceWindow::goToMarkedLine()
{
    if (const int line = browser_.MarkedLine(); line > 0) {
        code_->setTextCursor(QTextCursor(code_->document()->findBlockByNumber(line - 1)));
        code_->centerCursor();
    }
}

void TraceWindow::showSource()
{
    const QScopedValueRollback filling(fillingCode_, true);
    code_->setPlainText(QString::fromStdString(browser_.CodeViewText()));
}

void TraceWindow::codeEdited()
{
    if (fillingCode_ || !browser_.EditingCode())
        return;
    // Checked once the keys stop for a moment: each one waits anew.
    browser_.CodeTyped();
    typingPause_.start();
    keepPause_.start();
}

void TraceWindow::takeTypedCode()
{
    typingPause_.stop();
    if (browser_.TypedAhead())
        redraw(browser_.CodeChanged(code_->toPlainText().toStdString()));
}

void TraceWindow::restore()
{
    takeTypedCode();
    redraw(browser_.Restore());
}

void TraceWindow::predict(bool down)
{
    // The loop predicted is that of the code as typed.
    takeTypedCode();
    if (down == browser_.PredictDown())
        return;
    if (down && editCode_->isChecked())
        editCode_->setChecked(false);
    browser_.PressPredict(std::random_device()());
    refresh();
    showPredicting(true);
}

void TraceWindow::showPredicting(bool focus)
{
    const bool predicting = browser_.Predicting() != nullptr;
    {
        const QSignalBlocker blocker(predict_);
        predict_->setChecked(browser_.PredictDown());
    }
    predict_->setEnabled(browser_.CanPressPredict());
    // Once, when it starts or ends: the student's table stays as written
    // while the trace window is filled again for other reasons.
    const bool switching = predicting != (tables_->currentWidget() == prediction_);
    if (switching || !prediction_->shows(browser_.Predicting()) || (focus && predicting))
        prediction_->show(&browser_, focus && predicting);
    tables_->setCurrentWidget(predicting ? static_cast<QWidget *>(prediction_) : table_);
    // The page put away asks for no room, which large text would make wide.
    const QSizePolicy ignored(QSizePolicy::Ignored, QSizePolicy::Ignored);
    prediction_->setSizePolicy(predicting ? QSizePolicy() : ignored);
    table_->setSizePolicy(predicting ? ignored
                                     : QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    showStepsParts(!predicting);
    if (focus && !predicting)
        steps_->setFocus();
}

void TraceWindow::showPredictedTrace(std::optional<std::size_t> row)
{
    if (!(row ? browser_.ShowCheckedRow(*row) : browser_.ShowPredictedTrace()))
        return;
    // Filled anew as for a run; then the step of the row chosen.
    selectShownStep();
    steps_->setFocus();
}

void TraceWindow::showEditButtons()
{
    editCode_->setEnabled(browser_.CanEdit());
    {
        const QSignalBlocker blocker(editCode_);
        editCode_->setChecked(browser_.EditingCode());
    }
    restore_->setEnabled(browser_.CanRestore());
    run_->setEnabled(running_ || browser_.Session().ShownExercise() != nullptr);
    // Code that cannot run has no loop to predict.
    predict_->setEnabled(browser_.CanPressPredict());
}

} // namespace tarvelo::qt
