// The "Loop trace" window: the running exercise's code with the line that
// runs marked, its steps one by one, the variables after the chosen step and
// a trace table per loop. Opened beside the main window; while it is open,
// each exercise runs with its trace recorded. What it shows and how it moves
// is the core's TraceBrowser; this window draws it and hands it the user's
// clicks and keys.
#pragma once

#include "exercises.h"
#include "trace_browser.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableView;

namespace tarvelo {

class TraceStepsModel;
class TraceTableModel;

class TraceWindow : public QWidget {
    Q_OBJECT

public:
    explicit TraceWindow(QWidget *parent = nullptr);
    ~TraceWindow() override;

    // Shows `trace`, or a new trace window if it is null, beside `window`;
    // returns it.
    static TraceWindow *showBeside(QWidget &window, TraceWindow *trace);

    // Runs the exercise as RunExercise does; while this window is shown,
    // with its trace recorded and shown here as it goes.
    void run(Exercise exercise, Dialogue &dialogue);

    // The trace shown, or none before the first traced run.
    const LoopTrace *trace() const { return browser_.Trace(); }
    const TraceBrowser &browser() const { return browser_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    static bool announceAsWindow();
    void giveTheTableItsRows();
    QWidget *control(TraceBrowser::Control control) const;
    // Fills the window from the browser: all of it after the trace changed,
    // what depends on the step shown after a move.
    void refresh();
    void follow();
    void showStep();
    void showTable();
    void showStatus();
    void go(TraceBrowser::Move move);
    void goToPass();
    void copy();

    // First, so that it is in place before any child is made: a child's
    // accessibility can ask for this window's, which Qt then keeps.
    bool announcedAsWindow_;
    TraceBrowser browser_;
    TraceStepsModel *stepsModel_;
    TraceTableModel *tableModel_;
    QLabel *heading_;
    QLabel *status_;
    QPlainTextEdit *code_;
    QListView *steps_;
    QLabel *current_;
    QLabel *variables_;
    QPushButton *back_;
    QPushButton *forward_;
    QPushButton *startOfPass_;
    QPushButton *endOfPass_;
    QPushButton *endOfLoop_;
    QLineEdit *passNumber_;
    QPushButton *goToPass_;
    QPushButton *copy_;
    QComboBox *loops_;
    QTableView *table_;
    QPushButton *editCode_;
    QPushButton *restore_;
    // The code and the steps above, the trace table below.
    QSplitter *split_ = nullptr;
    bool shown_ = false;
    int markedLine_ = -1;
};

} // namespace tarvelo
