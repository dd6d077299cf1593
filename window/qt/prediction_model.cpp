/*
 * Presents the prediction held by a TraceBrowser as an editable Qt table. The browser owns the
 * content; the model keeps only the row and column counts it last announced to its views. show()
 * resets both counts for another browser, while update() compares the row count with the current
 * one and announces the difference. Edits go to the browser first, and the Redraw it returns
 * decides through redraw() which signals follow.
 */
#include "prediction_model.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace tarvelo::qt {

PredictionModel::PredictionModel(TraceBrowser *browser, QObject *parent)
    : QAbstractTableModel(parent), browser_(browser)
{
}

const Prediction *PredictionModel::prediction() const
{
    // Null both without a browser and when the browser has no prediction, so callers test one
    // pointer for either case.
    return browser_ != nullptr ? browser_->Predicting() : nullptr;
}

// After Check, the rows checked: the student's, then any of the run's
// beyond them.
int PredictionModel::rows() const
{
    const Prediction *shown = prediction();
    if (shown == nullptr)
        return 0;
    if (const auto &checked = shown->Checked())
        return int(checked->rows.size());
    return int(shown->RowCount());
}

void PredictionModel::show(TraceBrowser *browser)
{
    // The only place that counts the columns: update() leaves them alone, so a prediction with
    // other columns has to come in through here.
    beginResetModel();
    browser_ = browser;
    rows_ = rows();
    columns_ = prediction() != nullptr ? int(prediction()->Columns().size()) : 0;
    endResetModel();
}

void PredictionModel::update()
{
    // Qt wants the range announced before the count changes, and rowCount() answers from rows_, so
    // rows_ moves between begin and end. From 3 rows to 5, rows 3 to 4 are inserted; from 5 to 3,
    // the same two are removed.
    const int now = rows();
    if (now > rows_) {
        beginInsertRows({}, rows_, now - 1);
        rows_ = now;
        endInsertRows();
    } else if (now < rows_) {
        beginRemoveRows({}, now, rows_ - 1);
        rows_ = now;
        endRemoveRows();
    }
    // Texts and marks can change while the row count stays the same, so the whole table is
    // redrawn. An empty table has no last cell to name.
    if (rows_ > 0 && columns_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

void PredictionModel::redraw(const TraceBrowser::Redraw &redraw)
{
    if (redraw.prediction)
        update();
    if (redraw.state)
        emit stateChanged();
}

bool PredictionModel::addRow()
{
    // True says that there was a prediction to ask for a row.
    if (browser_ == nullptr || prediction() == nullptr)
        return false;
    redraw(browser_->AddRow());
    return true;
}

int PredictionModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : rows_;
}

int PredictionModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant PredictionModel::data(const QModelIndex &index, int role) const
{
    const Prediction *shown = prediction();
    if (shown == nullptr || !index.isValid() || index.row() >= rows_ || index.column() >= columns_)
        return {};
    const auto row = std::size_t(index.row());
    const auto column = std::size_t(index.column());
    // After Check the table can be longer than what the student wrote. With 2 rows written and 4
    // checked, rows 2 and 3 show their pass label and otherwise empty cells.
    const std::string written = row < shown->RowCount()
        ? shown->Cell(row, column)
        : (column == 0 ? Prediction::PassLabel(row) : std::string());
    const auto &checked = shown->Checked();
    const CellMark *mark
        = checked && row < checked->rows.size() && column < checked->rows[row].cells.size()
        ? &checked->rows[row].cells[column]
        : nullptr;
    // A cell the check did not count is shown as it was written, like one before Check.
    const bool marked = mark != nullptr && mark->counted;

    switch (role) {
    // The editor opens with the written text, even where the display shows the checked one.
    case Qt::EditRole:
        return QString::fromUtf8(written);
    case Qt::DisplayRole:
        return QString::fromStdString(marked ? CheckedCellText(*mark, checked->rows[row].pass)
                                             : written);
    case Qt::AccessibleTextRole: {
        if (marked)
            return QString::fromUtf8(mark->spoken);
        // Where the student writes, as the marks say it: "Pass 1, n: empty".
        return QString::fromUtf8(shown->SaidWhileWriting(row, column));
    }
    case Qt::ToolTipRole:
        if (marked && !mark->right)
            return QString::fromUtf8(mark->spoken);
        return {};
    case Qt::ForegroundRole:
        if (marked && !mark->right)
            return QApplication::palette().color(QPalette::ToolTipText);
        return {};
    case Qt::BackgroundRole:
        if (marked && !mark->right)
            return QApplication::palette().color(QPalette::ToolTipBase);
        return {};
    case Qt::FontRole:
        if (marked && !mark->right) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

bool PredictionModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (browser_ == nullptr || prediction() == nullptr || role != Qt::EditRole || !index.isValid()
        || !Prediction::Editable(std::size_t(index.column())))
        return false;
    // Writing to row 3 when only 2 rows exist adds two rows first, so that SetCell has a row to
    // write to.
    const auto row = std::size_t(index.row());
    // A row of the run's that the student left out, written after Check.
    while (prediction()->RowCount() <= row)
        browser_->AddRow();
    // The answers of the AddRow calls above were dropped, so update() follows whatever this one
    // asks for.
    redraw(browser_->SetCell(row, std::size_t(index.column()), value.toString().toStdString()));
    update();
    return true;
}

Qt::ItemFlags PredictionModel::flags(const QModelIndex &index) const
{
    // Uses the same column rule as setData(); the two must agree, or a view opens an editor whose
    // text is refused.
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && Prediction::Editable(std::size_t(index.column())))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant PredictionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const Prediction *shown = prediction();
    // Row headers and other roles keep Qt's defaults.
    if (shown == nullptr || orientation != Qt::Horizontal || section < 0 || section >= columns_
        || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(shown->Columns()[std::size_t(section)]);
}

} // namespace tarvelo::qt
