// What the trace window shows while the student predicts a trace table:
// the Answers field and New answers, the table to fill in, Remove last row,
// Check and Show the trace. The trace window puts it in the place of the
// watched table; the rules, the sentences and the marks are the browser's.
#pragma once

#include "trace_browser.h"

#include <QWidget>

#include <cstddef>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tarvelo::qt {

class PredictionModel;

class PredictionView final : public QWidget {
    Q_OBJECT

public:
    // `browser` must outlive the view, or be let go of with show(nullptr).
    explicit PredictionView(TraceBrowser *browser, QWidget *parent = nullptr);

    // The browser's prediction anew, after Predict or another exercise or
    // loop chosen; the keyboard to the Answers field when `focus`.
    void show(TraceBrowser *browser, bool focus);
    // Whether it shows `prediction`, rather than one made before.
    bool shows(const Prediction *prediction) const { return shown_ == prediction; }

    // The table's text, its rows and columns at the text size `step`.
    void setTextStep(int step);

    // The first control and the last, for the window's Tab order.
    QWidget *first() const;
    QWidget *last() const;

signals:
    // The state line says something else.
    void stateChanged();
    // Show the trace (no row: at the first wrong row, or from the end), or a
    // row of the table chosen with Enter or a double click.
    void traceAsked(std::optional<std::size_t> row);

private:
    void giveAnswers();
    void newAnswers();
    void check();
    void removeLastRow();
    void showTrace();
    void showAnswers();
    void fitColumns();
    // The rows of controls as drawn, or flowing onto more rows.
    void arrangeRows(bool flowing);

    TraceBrowser *browser_;
    const Prediction *shown_ = nullptr;
    PredictionModel *model_;
    QLineEdit *answers_;
    QPushButton *newAnswers_;
    QTableView *table_;
    QPushButton *removeRow_;
    QPushButton *check_;
    QPushButton *showTrace_;
    QLabel *answersLabel_ = nullptr;
    QWidget *answersRow_ = nullptr;
    QWidget *buttonsRow_ = nullptr;
};

} // namespace tarvelo::qt
