// The steps of the trace a browser shows, one line each, for the list of
// steps and for a screen reader, which reads each line on its own.
#pragma once

#include <QAbstractListModel>

namespace tarvelo {
class TraceBrowser;
}

namespace tarvelo::qt {

class TraceStepsModel final : public QAbstractListModel {
public:
    // `browser` must outlive the model, or be let go of with show(nullptr).
    explicit TraceStepsModel(const TraceBrowser *browser, QObject *parent = nullptr);

    // Read again: the browser's trace was replaced or grew.
    void show(const TraceBrowser *browser);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    const TraceBrowser *browser_;
};

} // namespace tarvelo::qt
