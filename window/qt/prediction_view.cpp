#include "prediction_view.h"

#include "captions.h"
#include "flowing.h"
#include "prediction_model.h"
#include "text_size.h"
#include "text_zoom.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace tarvelo::qt {

namespace {

// Works like a spreadsheet: Tab and Shift+Tab go from cell to cell past the
// Pass column, which fills itself, and Tab from a row's last cell goes on
// to the next row, adding it when it is the last.
class PredictionTable final : public QTableView {
public:
    PredictionTable(PredictionModel *model, QWidget *parent) : QTableView(parent), model_(model) {}

    // The cell being written, taken as if Enter had been pressed.
    void commitEditing()
    {
        if (state() != EditingState)
            return;
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex current = currentIndex();
        const int lastColumn = model_->columnCount() - 1;
        if (!current.isValid() || lastColumn < 1)
            return QTableView::moveCursor(action, modifiers);
        if (action == MoveNext) {
            if (current.column() < lastColumn)
                return model_->index(current.row(), current.column() + 1);
            if (current.row() + 1 >= model_->rowCount())
                model_->addRow();
            return model_->index(std::min(current.row() + 1, model_->rowCount() - 1), 1);
        }
        if (action == MovePrevious) {
            if (current.column() > 1)
                return model_->index(current.row(), current.column() - 1);
            return current.row() > 0 ? model_->index(current.row() - 1, lastColumn) : current;
        }
        return QTableView::moveCursor(action, modifiers);
    }

    // Says the cell where the student writes when the table gets the focus,
    // not only the table's name and size.
    void focusInEvent(QFocusEvent *event) override
    {
        QTableView::focusInEvent(event);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (hasFocus() && currentIndex().isValid() && QAccessible::isActive())
                    currentChanged(currentIndex(), currentIndex());
            },
            Qt::QueuedConnection);
    }

    bool event(QEvent *event) override
    {
        // Escape while a cell is written puts the cell back; it does not
        // close the window.
        if (event->type() == QEvent::ShortcutOverride && state() == EditingState
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return QTableView::event(event);
    }

private:
    PredictionModel *model_;
};

} // namespace

PredictionView::PredictionView(TraceBrowser *browser, QWidget *parent)
    : QWidget(parent), browser_(browser), model_(new PredictionModel(browser, this)),
      answers_(new HintField(this)),
      newAnswers_(WithText(new WrappingButton(this), "text", prediction_text::newAnswers)),
      table_(new PredictionTable(model_, this)),
      removeRow_(WithText(new WrappingButton(this), "text", prediction_text::removeRow)),
      check_(WithText(new WrappingButton(this), "text", prediction_text::check)),
      showTrace_(WithText(new WrappingButton(this), "text", prediction_text::showTrace))
{
    setObjectName(QStringLiteral("prediction"));
    answers_->setObjectName(QStringLiteral("answers"));
    ShowText(*answers_, "accessibleName", prediction_text::answersName);
    ShowText(*answers_, "placeholderText", prediction_text::answersHint);
    answersLabel_ = WithText(new QLabel(this), "text", prediction_text::answersLabel);
    answersLabel_->setBuddy(answers_);
    newAnswers_->setObjectName(QStringLiteral("newAnswers"));
    removeRow_->setObjectName(QStringLiteral("removeRow"));
    removeRow_->setToolTip(QStringLiteral("Ctrl+Delete"));
    check_->setObjectName(QStringLiteral("check"));
    showTrace_->setObjectName(QStringLiteral("showTrace"));

    table_->setObjectName(QStringLiteral("predictedTable"));
    ShowText(*table_, "accessibleName", prediction_text::tableName);
    table_->setModel(model_);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectItems);
    table_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                            | QAbstractItemView::EditKeyPressed);
    table_->setTabKeyNavigation(true);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setWordWrap(false);
    // One line of text a row, as the watched table's.
    FitRowsToFont(*table_);

    answersRow_ = new QWidget(this);
    buttonsRow_ = new QWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(answersRow_);
    layout->addWidget(table_, 1);
    layout->addWidget(buttonsRow_);
    arrangeRows(false);

    setTabOrder(answers_, newAnswers_);
    setTabOrder(newAnswers_, table_);
    setTabOrder(table_, removeRow_);
    setTabOrder(removeRow_, check_);
    setTabOrder(check_, showTrace_);

    connect(model_, &PredictionModel::stateChanged, this, &PredictionView::stateChanged);
    connect(answers_, &QLineEdit::editingFinished, this, &PredictionView::giveAnswers);
    connect(answers_, &QLineEdit::returnPressed, this, [this] {
        giveAnswers();
        // On to the first cell once the answers are taken.
        const Prediction *prediction = browser_ != nullptr ? browser_->Predicting() : nullptr;
        if (prediction != nullptr && prediction->HasAnswers()
            && prediction->AnswersText() == answers_->text().simplified().toStdString()) {
            // Heard as it gets the focus.
            table_->setCurrentIndex(model_->index(0, 1));
            table_->setFocus();
        }
    });
    connect(newAnswers_, &QPushButton::clicked, this, &PredictionView::newAnswers);
    connect(check_, &QPushButton::clicked, this, &PredictionView::check);
    connect(removeRow_, &QPushButton::clicked, this, &PredictionView::removeLastRow);
    connect(showTrace_, &QPushButton::clicked, this, &PredictionView::showTrace);
    connect(new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Delete), table_, nullptr,
                          nullptr, Qt::WidgetShortcut),
            &QShortcut::activated, this, &PredictionView::removeLastRow);
    // Choosing a row of the checked table goes to its pass in the trace.
    connect(table_, &QTableView::activated, this,
            [this](const QModelIndex &index) { emit traceAsked(std::size_t(index.row())); });
    show(browser, false);
}

QWidget *PredictionView::first() const
{
    return answers_;
}

QWidget *PredictionView::last() const
{
    return showTrace_;
}

void PredictionView::show(TraceBrowser *browser, bool focus)
{
    browser_ = browser;
    shown_ = browser != nullptr ? browser->Predicting() : nullptr;
    model_->show(browser);
    showAnswers();
    check_->setAccessibleDescription(QString());
    answers_->setAccessibleDescription(QString());
    fitColumns();
    if (focus)
        answers_->setFocus();
}

void PredictionView::showAnswers()
{
    const Prediction *prediction = browser_ != nullptr ? browser_->Predicting() : nullptr;
    answers_->setText(prediction != nullptr ? QString::fromUtf8(prediction->AnswersText())
                                            : QString());
}

void PredictionView::setTextStep(int step)
{
    // Its text is the program's; the rows of the table fit it, and where it
    // is larger than normal, the rows of controls flow.
    FitRowsToFont(*table_);
    fitColumns();
    arrangeRows(step > text_size::normalStep);
}

void PredictionView::arrangeRows(bool flowing)
{
    // Room for the hint and a few digits more; where the rows flow, it may
    // be cut short to fit a narrow column.
    auto *field = static_cast<HintField *>(answers_);
    field->setNarrows(flowing);
    field->setMinimumWidth(flowing
                               ? 0
                               : fontMetrics().horizontalAdvance(FullText(*field, "placeholderText")
                                                                 + QStringLiteral("0000")));
    for (auto *button : findChildren<WrappingButton *>())
        button->setWraps(flowing);
    answersLabel_->setWordWrap(flowing);
    delete answersRow_->layout();
    delete buttonsRow_->layout();
    if (flowing) {
        auto *answers = new FlowLayout(answersRow_);
        answers->addWidget(answersLabel_);
        answers->addWidget(answers_);
        answers->addWidget(newAnswers_);
        auto *buttons = new FlowLayout(buttonsRow_);
        buttons->addWidget(removeRow_);
        buttons->addWidget(check_);
        buttons->addWidget(showTrace_);
    } else {
        auto *answers = new QHBoxLayout(answersRow_);
        answers->setContentsMargins(0, 0, 0, 0);
        answers->addWidget(answersLabel_);
        answers->addWidget(answers_, 1);
        answers->addWidget(newAnswers_);
        auto *buttons = new QHBoxLayout(buttonsRow_);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->addWidget(removeRow_);
        buttons->addStretch();
        buttons->addWidget(check_);
        buttons->addWidget(showTrace_);
    }
    // Measured anew also while the page is put away, which Qt would leave as
    // it was until it is shown.
    answersRow_->updateGeometry();
    buttonsRow_->updateGeometry();
    layout()->invalidate();
    updateGeometry();
}

void PredictionView::fitColumns()
{
    // Each column as wide as its heading, or its widest cell; the last takes
    // the rest.
    for (int column = 0; column + 1 < model_->columnCount(); ++column)
        table_->resizeColumnToContents(column);
}

void PredictionView::giveAnswers()
{
    if (browser_ == nullptr || browser_->Predicting() == nullptr)
        return;
    const TraceBrowser::Redraw redraw = browser_->GiveAnswers(answers_->text().toStdString());
    if (redraw.prediction) {
        model_->update();
        fitColumns();
    }
    // A refusal is heard where the keyboard is, as the field's description.
    const bool refused = redraw.state && !redraw.prediction;
    answers_->setAccessibleDescription(refused ? QString::fromUtf8(browser_->State()) : QString());
    if (redraw.state)
        emit stateChanged();
    if (redraw.prediction)
        showAnswers();
}

void PredictionView::newAnswers()
{
    if (browser_ == nullptr)
        return;
    const TraceBrowser::Redraw redraw = browser_->NewAnswers();
    showAnswers();
    model_->update();
    fitColumns();
    answers_->setAccessibleDescription(QString());
    if (redraw.state)
        emit stateChanged();
    // What was drawn, heard where the keyboard is.
    newAnswers_->setAccessibleDescription(answers_->text());
}

void PredictionView::check()
{
    if (browser_ == nullptr)
        return;
    // A cell being written, and answers typed but not yet given, as if
    // they had been left.
    static_cast<PredictionTable *>(table_)->commitEditing();
    giveAnswers();
    model_->redraw(browser_->Check());
    fitColumns();
    // Heard when Check is pressed, as Check's description: with the focus
    // that its access key brings there, or, when it had the focus already,
    // as a change a screen reader says.
    const QString summary = QString::fromUtf8(browser_->State());
    if (check_->hasFocus())
        check_->setAccessibleDescription(QString());
    check_->setAccessibleDescription(summary);
    check_->setFocus(Qt::ShortcutFocusReason);
}

void PredictionView::removeLastRow()
{
    if (browser_ == nullptr)
        return;
    const QModelIndex current = table_->currentIndex();
    model_->redraw(browser_->RemoveLastRow());
    if (current.isValid() && current.row() >= model_->rowCount() && model_->rowCount() > 0)
        table_->setCurrentIndex(model_->index(model_->rowCount() - 1, current.column()));
}

void PredictionView::showTrace()
{
    const Prediction *prediction = browser_ != nullptr ? browser_->Predicting() : nullptr;
    if (prediction == nullptr || prediction->Trace() == nullptr)
        return;
    emit traceAsked(std::nullopt);
}

} // namespace tarvelo::qt
