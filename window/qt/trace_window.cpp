#include "trace_window.h"

#include "box_layout.h"
#include "trace_browser.h"
#include "trace_text.h"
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

// A plain QWidget is announced as a pane of some other window; screen
// readers look for a frame to name the trace window by its title.
QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("tarvelo::TraceWindow") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

// No narrower than this beside the main window, no shorter than this below it.
constexpr int narrowestTrace = 900;
constexpr int shortestTrace = 240;

QString codeText(const LoopTrace &trace, int markedLine)
{
    QStringList lines;
    for (const std::string &line : trace_text::MarkedCode(trace, markedLine))
        lines << QString::fromUtf8(line);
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
            return QString::fromUtf8(trace_text::Step(trace_->Steps()[std::size_t(index.row())]));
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
        return QString::fromUtf8(trace_text::Cells(*table_, table_->rows[std::size_t(index.row())])
                                     .at(std::size_t(index.column())));
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (table_ == nullptr || orientation != Qt::Horizontal
            || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return QAbstractTableModel::headerData(section, orientation, role);
        return QString::fromUtf8(trace_text::Columns(*table_).at(std::size_t(section)));
    }

    int rowOf(std::size_t step) const
    {
        return table_ == nullptr ? -1 : trace_text::RowOf(*table_, step);
    }

private:
    const TraceTable *table_ = nullptr;
};

TraceWindow::TraceWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), announcedAsWindow_(announceAsWindow()),
      stepsModel_(new TraceStepsModel(this)), tableModel_(new TraceTableModel(this)),
      heading_(new QLabel(this)), status_(new QLabel(this)), code_(new QPlainTextEdit(this)),
      steps_(new QListView(this)), current_(new QLabel(this)), variables_(new QLabel(this)),
      back_(new QPushButton(QString::fromUtf8(trace_text::back), this)),
      forward_(new QPushButton(QString::fromUtf8(trace_text::forward), this)),
      startOfPass_(new QPushButton(QString::fromUtf8(trace_text::startOfPass), this)),
      endOfPass_(new QPushButton(QString::fromUtf8(trace_text::endOfPass), this)),
      endOfLoop_(new QPushButton(QString::fromUtf8(trace_text::endOfLoop), this)),
      passNumber_(new QLineEdit(this)),
      goToPass_(new QPushButton(QString::fromUtf8(trace_text::goToPass), this)),
      copy_(new QPushButton(QString::fromUtf8(trace_text::copy), this)),
      loops_(new QComboBox(this)), table_(new QTableView(this))
{
    setObjectName(QStringLiteral("traceWindow"));
    setWindowTitle(QString::fromUtf8(trace_text::windowTitle));

    heading_->setObjectName(QStringLiteral("heading"));
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);

    code_->setObjectName(QStringLiteral("code"));
    code_->setAccessibleName(QString::fromUtf8(trace_text::codeName));
    code_->setReadOnly(true);
    code_->setLineWrapMode(QPlainTextEdit::NoWrap);
    code_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Keyboard users reach it with Tab and read it with the arrow keys.
    code_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    steps_->setObjectName(QStringLiteral("steps"));
    steps_->setAccessibleName(QString::fromUtf8(trace_text::stepsName));
    steps_->setModel(stepsModel_);
    steps_->setUniformItemSizes(true);
    steps_->setWordWrap(false);
    steps_->setSelectionMode(QAbstractItemView::SingleSelection);

    // The whole of the step shown, which the list may have to cut short.
    current_->setObjectName(QStringLiteral("currentStep"));
    current_->setAccessibleName(QString::fromUtf8(trace_text::currentStepName));
    current_->setTextFormat(Qt::PlainText);
    current_->setWordWrap(true);
    current_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    variables_->setObjectName(QStringLiteral("variables"));
    variables_->setAccessibleName(QString::fromUtf8(trace_text::variablesName));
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
    back_->setToolTip(QString::fromUtf8(trace_text::backHint));
    forward_->setToolTip(QString::fromUtf8(trace_text::forwardHint));
    copy_->setToolTip(QString::fromUtf8(trace_text::copyHint));
    passNumber_->setObjectName(QStringLiteral("passNumber"));
    passNumber_->setAccessibleName(QString::fromUtf8(trace_text::passName));
    passNumber_->setPlaceholderText(QString::fromUtf8(trace_text::passHint));
    passNumber_->setMaximumWidth(
        fontMetrics().horizontalAdvance(passNumber_->placeholderText() + QStringLiteral("00")));
    auto *passLabel = new QLabel(QString::fromUtf8(trace_text::passLabel), this);
    passLabel->setBuddy(passNumber_);

    loops_->setObjectName(QStringLiteral("loops"));
    loops_->setAccessibleName(QString::fromUtf8(trace_text::loopName));
    auto *loopLabel = new QLabel(QString::fromUtf8(trace_text::loopLabel), this);
    loopLabel->setBuddy(loops_);

    table_->setObjectName(QStringLiteral("traceTable"));
    table_->setAccessibleName(QString::fromUtf8(trace_text::tableName));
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
    auto *stepsLabel = new QLabel(QString::fromUtf8(trace_text::stepsLabel), this);
    stepsLabel->setBuddy(steps_);
    stepsLayout->addWidget(stepsLabel);
    stepsLayout->addWidget(steps_);
    stepsLayout->addWidget(current_);
    stepsLayout->addWidget(variables_);

    auto *codePane = new QWidget(this);
    auto *codeLayout = new QVBoxLayout(codePane);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    auto *codeLabel = new QLabel(QString::fromUtf8(trace_text::codeLabel), this);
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
            move([this](std::size_t s) { return StartOfPass(*trace_, s); }));
    connect(endOfPass_, &QPushButton::clicked, this,
            move([this](std::size_t s) { return EndOfPass(*trace_, s); }));
    connect(endOfLoop_, &QPushButton::clicked, this,
            move([this](std::size_t s) { return EndOfLoop(*trace_, s); }));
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
        // Not framed yet: its decoration is taken to be the main window's.
        const QRect frame = window.frameGeometry();
        const QRect screen = window.screen()->availableGeometry();
        const QSize decoration = frame.size() - window.size();
        const auto rect = [](const QRect &r) {
            return ScreenRect{r.x(), r.y(), r.width(), r.height()};
        };
        // Never smaller than its layout lets it be, so that it stays on the screen.
        const QSize least = trace->minimumSizeHint() + decoration;
        const ScreenRect placed = PlaceBeside(
            rect(frame),
            {trace->width() + decoration.width(), trace->height() + decoration.height(),
             std::max(narrowestTrace, least.width()), std::max(shortestTrace, least.height())},
            rect(screen));
        trace->resize(placed.width - decoration.width(), placed.height - decoration.height());
        trace->move(placed.left, placed.top);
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
                loops_->addItem(QString::fromUtf8(trace_text::LoopName(t)));
            loops_->setCurrentIndex(std::min(table, loops_->count() - 1));
        }
    }
    tableChosen();

    heading_->setText(QString::fromUtf8(trace_text::Heading(trace_.get())));
    status_->setText(QString::fromUtf8(trace_text::State(trace_.get())));
    if (!trace_) {
        code_->clear();
        current_->clear();
        variables_->clear();
        return;
    }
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

    current_->setText(QString::fromUtf8(trace_text::Position(*trace_, std::size_t(step))));
    variables_->setText(QString::fromUtf8(trace_text::Variables(*trace_, std::size_t(step))));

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
    const std::string typed = passNumber_->text().toStdString();
    const auto step = FindPass(*trace_, typed);
    if (!step) {
        status_->setText(QString::fromUtf8(trace_text::NoSuchPass(typed)));
        return;
    }
    status_->setText(QString::fromUtf8(trace_text::State(trace_.get())));
    showStep(int(*step));
    steps_->setFocus();
}

void TraceWindow::copy()
{
    if (trace_)
        QGuiApplication::clipboard()->setText(QString::fromUtf8(trace_text::Text(*trace_)));
}

} // namespace tarvelo
