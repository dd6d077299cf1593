// One trace table of the trace a browser shows: a row per pass of its loop,
// with the pass, each variable, the condition and what was printed.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace tarvelo {
class TraceBrowser;
struct TraceTable;
} // namespace tarvelo

namespace tarvelo::qt {

class TraceTableModel final : public QAbstractTableModel {
public:
    // `browser` must outlive the model, or be let go of with show(nullptr, -1).
    explicit TraceTableModel(const TraceBrowser *browser, QObject *parent = nullptr);

    // Shows the browser's table `table`, none for -1; read again even if it
    // is the one shown, since its rows grow as the run goes.
    void show(const TraceBrowser *browser, int table);
    int shown() const { return table_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TraceTable *table() const;

    const TraceBrowser *browser_;
    int table_ = -1;
    QStringList columns_;
};

} // namespace tarvelo::qt
