#include "trace_window.h"

#include "traced_run.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTextBlock>
#include <QVBoxLayout>

namespace tarvelo {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A step as a list item, complete when read out on its own.
QString stepText(const TraceStep &step)
{
    QString text = QStringLiteral("Line %1").arg(step.line);
    const std::string pass = step.PassLabel();
    if (!pass.empty())
        text += QStringLiteral(", pass ") + fromUtf8(pass);
    return text + QStringLiteral(": ") + fromUtf8(step.text);
}

// A plain QWidget is announced as a pane of some other window; screen
// readers look for a frame to name the trace window by its title.
QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("tarvelo::TraceWindow") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

QString codeText(const LoopTrace &trace, int markedLine)
{
    QStringList lines;
    for (const std::string &line : trace.MarkedCode(markedLine))
        lines << fromUtf8(line);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TraceStepsModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void show(const LoopTrace *trace)
    {
        beginResetModel();
        trace_ = trace;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || trace_ == nullptr ? 0 : int(trace_->Steps().size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (trace_ == nullptr || !index.isValid() || index.row() >= rowCount())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return stepText(trace_->Steps()[std::size_t(index.row())]);
        return {};
    }

private:
    const LoopTrace *trace_ = nullptr;
};

class TraceTableModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void show(const TraceTable *table)
    {
        beginResetModel();
        table_ = table;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || table_ == nullptr ? 0 : int(table_->rows.size());
    }

    // Pass, one column per variable, the condition, what was printed.
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || table_ == nullptr ? 0 : int(table_->variables.size()) + 3;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (table_ == nullptr || !index.isValid() || index.row() >= rowCount()
            || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return {};
        const TraceRow &row = table_->rows[std::size_t(index.row())];
        const int variables = int(table_->variables.size());
        const int column = index.column();
        if (column == 0)
            return fromUtf8(row.pass);
        if (column <= variables)
            return fromUtf8(row.values[std::size_t(column - 1)]);
        if (column == variables + 1)
            return fromUtf8(row.condition);
        return fromUtf8(row.printed);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (table_ == nullptr || orientation != Qt::Horizontal
            || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return QAbstractTableModel::headerData(section, orientation, role);
        const int variables = int(table_->variables.size());
        if (section == 0)
            return tr("Pass");
        if (section <= variables)
            return fromUtf8(table_->variables[std::size_t(section - 1)]);
        if (section == variables + 1)
            return fromUtf8(table_->condition);
        return tr("Printed");
    }

    // The row whose pass `step` is in: the last that starts at or before it.
    int rowOf(std::size_t step) const
    {
        int found = -1;
        for (int i = 0; i < rowCount(); ++i)
            if (table_->rows[std::size_t(i)].firstStep <= step)
                found = i;
        return found;
    }

private:
    static QString tr(const char *text) { return QApplication::translate("TraceWindow", text); }

    const TraceTable *table_ = nullptr;
};

TraceWindow::TraceWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), announcedAsWindow_(announceAsWindow()),
      stepsModel_(new TraceStepsModel(this)), tableModel_(new TraceTableModel(this)),
      heading_(new QLabel(this)), status_(new QLabel(this)), code_(new QPlainTextEdit(this)),
      steps_(new QListView(this)), current_(new QLabel(this)), variables_(new QLabel(this)),
      back_(new QPushButton(tr("&Back"), this)), forward_(new QPushButton(tr("&Forward"), this)),
      startOfPass_(new QPushButton(tr("&Start of pass"), this)),
      endOfPass_(new QPushButton(tr("&End of pass"), this)),
      endOfLoop_(new QPushButton(tr("End of &loop"), this)), passNumber_(new QLineEdit(this)),
      goToPass_(new QPushButton(tr("&Go"), this)), copy_(new QPushButton(tr("&Copy"), this)),
      loops_(new QComboBox(this)), table_(new QTableView(this))
{
    setObjectName(QStringLiteral("traceWindow"));
    setWindowTitle(tr("Tarvelo: Loop trace"));

    heading_->setObjectName(QStringLiteral("heading"));
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);

    code_->setObjectName(QStringLiteral("code"));
    code_->setAccessibleName(tr("Code"));
    code_->setReadOnly(true);
    code_->setLineWrapMode(QPlainTextEdit::NoWrap);
    code_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Keyboard users reach it with Tab and read it with the arrow keys.
    code_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    steps_->setObjectName(QStringLiteral("steps"));
    steps_->setAccessibleName(tr("Steps"));
    steps_->setModel(stepsModel_);
    steps_->setUniformItemSizes(true);
    steps_->setWordWrap(false);
    steps_->setSelectionMode(QAbstractItemView::SingleSelection);

    // The whole of the step shown, which the list may have to cut short.
    current_->setObjectName(QStringLiteral("currentStep"));
    current_->setAccessibleName(tr("Current step"));
    current_->setTextFormat(Qt::PlainText);
    current_->setWordWrap(true);
    current_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    variables_->setObjectName(QStringLiteral("variables"));
    variables_->setAccessibleName(tr("Variables"));
    variables_->setTextFormat(Qt::PlainText);
    variables_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    variables_->setFocusPolicy(Qt::TabFocus);

    back_->setObjectName(QStringLiteral("back"));
    forward_->setObjectName(QStringLiteral("forward"));
    startOfPass_->setObjectName(QStringLiteral("startOfPass"));
    endOfPass_->setObjectName(QStringLiteral("endOfPass"));
    endOfLoop_->setObjectName(QStringLiteral("endOfLoop"));
    goToPass_->setObjectName(QStringLiteral("goToPass"));
    copy_->setObjectName(QStringLiteral("copy"));
    back_->setToolTip(tr("One step back (Alt+Left)"));
    forward_->setToolTip(tr("One step on (Alt+Right)"));
    copy_->setToolTip(tr("Copy the steps and the trace tables as plain text"));
    passNumber_->setObjectName(QStringLiteral("passNumber"));
    passNumber_->setAccessibleName(tr("Pass number"));
    passNumber_->setPlaceholderText(tr("e.g. 3 or 2.5"));
    passNumber_->setMaximumWidth(
        fontMetrics().horizontalAdvance(passNumber_->placeholderText() + QStringLiteral("00")));
    auto *passLabel = new QLabel(tr("Go to &pass:"), this);
    passLabel->setBuddy(passNumber_);

    loops_->setObjectName(QStringLiteral("loops"));
    loops_->setAccessibleName(tr("Loop"));
    auto *loopLabel = new QLabel(tr("Trace table of the l&oop:"), this);
    loopLabel->setBuddy(loops_);

    table_->setObjectName(QStringLiteral("traceTable"));
    table_->setAccessibleName(tr("Trace table"));
    table_->setModel(tableModel_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setTabKeyNavigation(false);

    auto *moves = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(back_), static_cast<QWidget *>(forward_),
                       static_cast<QWidget *>(startOfPass_), static_cast<QWidget *>(endOfPass_),
                       static_cast<QWidget *>(endOfLoop_), static_cast<QWidget *>(passLabel),
                       static_cast<QWidget *>(passNumber_), static_cast<QWidget *>(goToPass_)})
        moves->addWidget(w);
    moves->addStretch();
    moves->addWidget(copy_);

    auto *stepsPane = new QWidget(this);
    auto *stepsLayout = new QVBoxLayout(stepsPane);
    stepsLayout->setContentsMargins(0, 0, 0, 0);
    auto *stepsLabel = new QLabel(tr("S&teps:"), this);
    stepsLabel->setBuddy(steps_);
    stepsLayout->addWidget(stepsLabel);
    stepsLayout->addWidget(steps_);
    stepsLayout->addWidget(current_);
    stepsLayout->addWidget(variables_);

    auto *codePane = new QWidget(this);
    auto *codeLayout = new QVBoxLayout(codePane);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    auto *codeLabel = new QLabel(tr("Co&de (\u25B6 marks the line of the step):"), this);
    codeLabel->setBuddy(code_);
    codeLayout->addWidget(codeLabel);
    codeLayout->addWidget(code_);

    auto *tablePane = new QWidget(this);
    auto *tableLayout = new QVBoxLayout(tablePane);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    auto *loopRow = new QHBoxLayout;
    loopRow->addWidget(loopLabel);
    loopRow->addWidget(loops_, 1);
    tableLayout->addLayout(loopRow);
    tableLayout->addWidget(table_);

    auto *upper = new QSplitter(Qt::Horizontal, this);
    upper->addWidget(codePane);
    upper->addWidget(stepsPane);
    upper->setChildrenCollapsible(false);
    upper->setStretchFactor(0, 3); // the code needs the width of its longest line
    upper->setStretchFactor(1, 2);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(upper);
    split->addWidget(tablePane);
    split->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(status_);
    layout->addWidget(split, 1);
    layout->addLayout(moves);

    // Tab goes from the steps to the ways of moving through them, then on
    // to the table and the code.
    QWidget::setTabOrder(steps_, variables_);
    QWidget::setTabOrder(variables_, back_);
    QWidget::setTabOrder(back_, forward_);
    QWidget::setTabOrder(forward_, startOfPass_);
    QWidget::setTabOrder(startOfPass_, endOfPass_);
    QWidget::setTabOrder(endOfPass_, endOfLoop_);
    QWidget::setTabOrder(endOfLoop_, passNumber_);
    QWidget::setTabOrder(passNumber_, goToPass_);
    QWidget::setTabOrder(goToPass_, copy_);
    QWidget::setTabOrder(copy_, loops_);
    QWidget::setTabOrder(loops_, table_);
    QWidget::setTabOrder(table_, code_);
    steps_->setFocus();

    const auto move = [this](auto where) {
        return [this, where] {
            if (trace_ && !trace_->Steps().empty())
                showStep(int(where(std::size_t(std::max(currentStep(), 0)))));
        };
    };
    connect(back_, &QPushButton::clicked, this,
            move([](std::size_t s) { return s == 0 ? 0 : s - 1; }));
    connect(forward_, &QPushButton::clicked, this,
            move([this](std::size_t s) { return std::min(s + 1, trace_->Steps().size() - 1); }));
    connect(startOfPass_, &QPushButton::clicked, this,
            move([this](std::size_t s) { return trace_->StartOfPass(s); }));
    connect(endOfPass_, &QPushButton::clicked, this,
            move([this](std::size_t s) { return trace_->EndOfPass(s); }));
    connect(endOfLoop_, &QPushButton::clicked, this,
            move([this](std::size_t s) { return trace_->EndOfLoop(s); }));
    connect(goToPass_, &QPushButton::clicked, this, &TraceWindow::goToPass);
    connect(passNumber_, &QLineEdit::returnPressed, this, &TraceWindow::goToPass);
    connect(copy_, &QPushButton::clicked, this, &TraceWindow::copy);
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this), &QShortcut::activated, back_,
            &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this), &QShortcut::activated,
            forward_, &QPushButton::click);
    connect(new QShortcut(QKeySequence::Copy, steps_, nullptr, nullptr, Qt::WidgetShortcut),
            &QShortcut::activated, this, &TraceWindow::copy);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
    connect(steps_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TraceWindow::stepChanged);
    connect(loops_, &QComboBox::currentIndexChanged, this, &TraceWindow::tableChosen);
    connect(table_, &QTableView::activated, this, [this](const QModelIndex &index) {
        if (trace_ && loops_->currentIndex() >= 0)
            showStep(int(trace_->Tables()[std::size_t(loops_->currentIndex())]
                             .rows[std::size_t(index.row())]
                             .firstStep));
    });

    refresh();
    const QSize screen = this->screen()->availableSize();
    resize(std::min(1100, screen.width()), std::min(720, screen.height()));
}

bool TraceWindow::announceAsWindow()
{
    static const bool installed = [] {
        QAccessible::installFactory(windowAccessible);
        return true;
    }();
    return installed;
}

TraceWindow::~TraceWindow()
{
    // The views outlive the trace by a little: they must not read it then.
    stepsModel_->show(nullptr);
    tableModel_->show(nullptr);
}

TraceWindow *TraceWindow::showBeside(QWidget &window, TraceWindow *trace)
{
    if (trace == nullptr) {
        trace = new TraceWindow(&window);
        // To the right of the main window where the screen has room, else below
        // it, made short enough to stay on the screen.
        const QRect frame = window.frameGeometry();
        const QRect screen = window.screen()->availableGeometry();
        const int decoration = frame.height() - window.height();
        QSize size = trace->size();
        QPoint at(frame.right() + 1, frame.top());
        if (at.x() + size.width() > screen.right()) {
            constexpr int shortest = 240;
            const int below = screen.bottom() - frame.bottom() - decoration;
            const int above = frame.top() - screen.top() - decoration;
            if (below >= shortest || below >= above) {
                at = QPoint(frame.left(), frame.bottom() + 1);
                size.setHeight(std::min(size.height(), std::max(below, shortest)));
            } else {
                size.setHeight(std::min(size.height(), above));
                at = QPoint(frame.left(), frame.top() - size.height() - decoration);
            }
        }
        at.setX(std::max(screen.left(), std::min(at.x(), screen.right() - size.width())));
        trace->resize(size);
        trace->move(at);
    }
    if (trace->isVisible())
        trace->raise();
    else
        trace->show();
    trace->activateWindow();
    return trace;
}

void TraceWindow::run(Exercise exercise, Dialogue &dialogue)
{
    const ExerciseCode *code = CodeOf(exercise);
    if (!isVisible() || code == nullptr) {
        RunExercise(exercise, dialogue);
        return;
    }
    auto trace = std::make_unique<LoopTrace>(*code);
    // The prompts and messages are modal: the trace is brought up to date
    // before each opens, and the window repaints while it is open.
    trace->OnPause([this] { refresh(); });
    stepsModel_->show(nullptr);
    tableModel_->show(nullptr);
    trace_ = std::move(trace);
    refresh();
    RunTraced(exercise, dialogue, *trace_);
}

int TraceWindow::currentStep() const
{
    return steps_->currentIndex().isValid() ? steps_->currentIndex().row() : -1;
}

void TraceWindow::showStep(int step)
{
    const QModelIndex index = stepsModel_->index(step, 0);
    if (!index.isValid())
        return;
    steps_->setCurrentIndex(index);
    steps_->scrollTo(index);
}

void TraceWindow::refresh()
{
    const int table = std::max(loops_->currentIndex(), 0);
    stepsModel_->show(trace_.get());
    {
        const QSignalBlocker blocker(loops_);
        loops_->clear();
        if (trace_) {
            for (const TraceTable &t : trace_->Tables())
                loops_->addItem(tr("line %1: %2").arg(t.line).arg(fromUtf8(t.loop)));
            loops_->setCurrentIndex(std::min(table, loops_->count() - 1));
        }
    }
    tableChosen();

    if (!trace_) {
        heading_->setText(tr("No run traced yet"));
        status_->setText(tr("Run an exercise while this window is open to see its trace."));
        code_->clear();
        current_->clear();
        variables_->clear();
        return;
    }
    heading_->setText(
        tr("Loop trace of %1 (%2)")
            .arg(fromUtf8(trace_->Code().Function()), fromUtf8(trace_->Code().FileName())));
    status_->setText(trace_->Waiting()        ? tr("The exercise waits for your answer.")
                         : trace_->Finished() ? tr("The run has ended.")
                                              : tr("The exercise runs."));
    markedLine_ = -1;
    // Follow the run: the step shown is the latest.
    if (!trace_->Steps().empty())
        showStep(int(trace_->Steps().size()) - 1);
    else
        stepChanged();
}

void TraceWindow::stepChanged()
{
    const int step = currentStep();
    if (!trace_ || step < 0 || step >= int(trace_->Steps().size())) {
        code_->setPlainText(trace_ ? codeText(*trace_, 0) : QString());
        current_->clear();
        variables_->clear();
        return;
    }
    const TraceStep &shown = trace_->Steps()[std::size_t(step)];

    // The code, with the step's line marked by a sign and by the selection
    // colour, scrolled into view.
    if (shown.line != markedLine_) {
        markedLine_ = shown.line;
        code_->setPlainText(codeText(*trace_, shown.line));
        QTextCursor cursor(code_->document()->findBlockByNumber(std::max(shown.line - 1, 0)));
        QTextEdit::ExtraSelection mark;
        mark.cursor = cursor;
        mark.format.setBackground(palette().color(QPalette::Highlight));
        mark.format.setForeground(palette().color(QPalette::HighlightedText));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        code_->setExtraSelections({mark});
        code_->setTextCursor(cursor);
        code_->centerCursor();
    }

    current_->setText(
        tr("Step %1 of %2. %3").arg(step + 1).arg(trace_->Steps().size()).arg(stepText(shown)));

    QStringList values;
    const auto &names = trace_->Variables();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!shown.values[i].empty())
            values << fromUtf8(names[i]) + QStringLiteral(" = ") + fromUtf8(shown.values[i]);
    variables_->setText(values.isEmpty()
                            ? tr("No variable has a value yet.")
                            : tr("After this step: %1").arg(values.join(QStringLiteral(", "))));

    // The table of the loop this step is in, and the row of its pass.
    if (shown.table >= 0 && shown.table != loops_->currentIndex())
        loops_->setCurrentIndex(shown.table);
    const int row = shown.table >= 0 && shown.table == loops_->currentIndex()
        ? tableModel_->rowOf(std::size_t(step))
        : -1;
    if (row >= 0) {
        table_->selectRow(row);
        table_->scrollTo(tableModel_->index(row, 0));
    } else {
        table_->clearSelection();
    }
}

void TraceWindow::tableChosen()
{
    const int index = loops_->currentIndex();
    tableModel_->show(trace_ && index >= 0 ? &trace_->Tables()[std::size_t(index)] : nullptr);
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
}

void TraceWindow::goToPass()
{
    if (!trace_)
        return;
    const auto step = trace_->FindPass(passNumber_->text().trimmed().toStdString());
    if (!step) {
        status_->setText(tr("This run has no pass %1.").arg(passNumber_->text().trimmed()));
        return;
    }
    showStep(int(*step));
    steps_->setFocus();
}

void TraceWindow::copy()
{
    if (trace_)
        QGuiApplication::clipboard()->setText(fromUtf8(trace_->Text()));
}

} // namespace tarvelo
