/*
 * Feeds a table view from one trace table that belongs to the browser's trace. The model keeps
 * only a browser pointer, a table number and the column captions; rows are read from the trace
 * whenever the view asks. show() has to follow a change of the trace, since it alone refreshes the
 * captions and tells the views.
 */
#include "trace_table_model.h"

#include "trace_browser.h"
#include "trace_text.h"

namespace tarvelo::qt {

TraceTableModel::TraceTableModel(const TraceBrowser *browser, QObject *parent)
    : QAbstractTableModel(parent), browser_(browser)
{
}

void TraceTableModel::show(const TraceBrowser *browser, int table)
{
    beginResetModel();
    browser_ = browser;
    table_ = table;
    columns_.clear();
    // Looked up after browser_ and table_ are set, as table() reads both; the parameter hides its
    // name, hence this->.
    if (const TraceTable *shown = this->table())
        for (const std::string &column : trace_text::Columns(*shown))
            columns_ << QString::fromUtf8(column);
    endResetModel();
}

// Looked up on every call: the trace may have been replaced, or its tables
// moved as one was added, before the views were told.
const TraceTable *TraceTableModel::table() const
{
    const LoopTrace *trace = browser_ != nullptr ? browser_->Trace() : nullptr;
    if (trace == nullptr || table_ < 0 || std::size_t(table_) >= trace->Tables().size())
        return nullptr;
    return &trace->Tables()[std::size_t(table_)];
}

int TraceTableModel::rowCount(const QModelIndex &parent) const
{
    const TraceTable *shown = table();
    return parent.isValid() || shown == nullptr ? 0 : int(shown->rows.size());
}

int TraceTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || table() == nullptr ? 0 : int(columns_.size());
}

QVariant TraceTableModel::data(const QModelIndex &index, int role) const
{
    // Without a table rowCount() is 0, so every row is turned away here and table() below cannot
    // be null.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()
        || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const TraceTable &shown = *table();
    const std::vector<std::string> cells
        = trace_text::Cells(shown, shown.rows[std::size_t(index.row())]);
    // A row with fewer cells than columns is left blank at its end: with 3 cells, column 3 gives
    // an empty value.
    return std::size_t(index.column()) < cells.size()
        ? QString::fromUtf8(cells[std::size_t(index.column())])
        : QVariant();
}

QVariant TraceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles go to Qt's own version, which numbers sections from 1 for
    // display.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()
        || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns_[section];
}

} // namespace tarvelo::qt
