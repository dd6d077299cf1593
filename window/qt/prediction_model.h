// The trace table the student predicts, as an editable table: a row per
// pass the student writes, the Pass column filling itself; after Check,
// each cell marked right or wrong beside its value, and read out by a
// screen reader with what it should have been.
#pragma once

#include "trace_browser.h"

#include <QAbstractTableModel>

namespace tarvelo::qt {

class PredictionModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // `browser` must outlive the model, or be let go of with show(nullptr).
    explicit PredictionModel(TraceBrowser *browser, QObject *parent = nullptr);

    // The browser's prediction anew: its columns and rows.
    void show(TraceBrowser *browser);
    // The same prediction, with rows added, removed, or marked since: rows
    // inserted or removed at the end, so that the cell being written keeps
    // its place.
    void update();
    // Each request's Redraw says what to draw again: the model updates
    // itself, the window its state line.
    void redraw(const TraceBrowser::Redraw &redraw);

    // Adds a row at the end; whether it did.
    bool addRow();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The state line changed.
    void stateChanged();

private:
    const Prediction *prediction() const;
    int rows() const;

    TraceBrowser *browser_;
    int rows_ = 0; // as the views last heard
    int columns_ = 0;
};

} // namespace tarvelo::qt
