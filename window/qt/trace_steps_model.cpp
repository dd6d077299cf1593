#include "trace_steps_model.h"

#include "trace_browser.h"
#include "trace_text.h"

namespace tarvelo::qt {

TraceStepsModel::TraceStepsModel(const TraceBrowser *browser, QObject *parent)
    : QAbstractListModel(parent), browser_(browser)
{
}

void TraceStepsModel::show(const TraceBrowser *browser)
{
    beginResetModel();
    browser_ = browser;
    endResetModel();
}

int TraceStepsModel::rowCount(const QModelIndex &parent) const
{
    const LoopTrace *trace = browser_ != nullptr ? browser_->Trace() : nullptr;
    return parent.isValid() || trace == nullptr ? 0 : int(trace->Steps().size());
}

QVariant TraceStepsModel::data(const QModelIndex &index, int role) const
{
    // Checked on every call: the trace may have been replaced before the
    // views were told.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // A screen reader says where the step stands, as the list shows it.
    if (role == Qt::AccessibleDescriptionRole)
        return QStringLiteral("%1 of %2").arg(index.row() + 1).arg(rowCount());
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    return QString::fromUtf8(
        trace_text::Step(browser_->Trace()->Steps()[std::size_t(index.row())]));
}

} // namespace tarvelo::qt
