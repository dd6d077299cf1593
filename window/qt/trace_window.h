// The "Loop trace" window: the running exercise's code with the line that
// runs marked, its steps one by one, the variables after the chosen step and
// a trace table per loop. Opened beside the main window; while it is open,
// the main window's code session runs each exercise with its trace
// recorded. Edit code lets the student change the code of the exercise
// shown, which its button then runs, shown or not, until Restore. What it
// shows, how it moves and what can be pressed is the core's TraceBrowser;
// this window draws it and hands it the user's clicks and keys. Its File
// menu and Run are for the student's own code.
#pragma once

#include "arrangement.h"
#include "text_size.h"
#include "text_zoom.h"
#include "trace_browser.h"
#include "trace_controls.h"

#include <QList>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTableView;

namespace tarvelo::qt {

class CodeView;
class FileMenu;
class PredictionView;
class TraceStepsModel;
class TraceTableModel;

class TraceWindow : public QWidget {
    Q_OBJECT

public:
    // Draws `session`, which must outlive this window.
    explicit TraceWindow(CodeSession &session, QWidget *parent = nullptr);
    ~TraceWindow() override;

    // Shows `trace`, or a new trace window of `session` if it is null,
    // beside `window`; returns it.
    // A new one draws its text at `textStep`.
    static TraceWindow *showBeside(QWidget &window, CodeSession &session, TraceWindow *trace,
                                   int textStep);

    // Draws the code, the steps and the tables at the text size `step`, and
    // takes the size that text wants, which placeBeside then fits.
    void setTextStep(int step);
    // Moves this window, and `window` if it must, so that they share the
    // screen side by side, as when it opened, this one at its present size
    // or smaller; `decoration` is what a frame adds to a window's size.
    void placeBeside(QWidget &window, QSize decoration);
    // At the normal text size again, its frame back at `frame`, where it was
    // as the text left it (text_size::NormalPlaces), and split as it was.
    void backToNormalPlace(const QRect &frame);
    // The least its frame may be made beside or below the main window.
    QSize leastFrame(QSize decoration) const;
    // The room a prompt of `window` takes beside it.
    static QSize promptFrame(QWidget &window, QSize decoration);

    // The trace shown, or none before the first traced run.
    const LoopTrace *trace() const { return browser_.Trace(); }
    const TraceBrowser &browser() const { return browser_; }

    // What Run (F5) calls: the main window runs the code shown through its
    // panel and prompts, traced, and gives back the lines printed after the
    // last prompt, which a screen reader has not heard yet.
    void setRunner(std::function<QString()> run) { runner_ = std::move(run); }
    // Stops the run that goes on, if one does (true then): Run while it runs
    // and Escape call it.
    void setStopper(std::function<bool()> stop) { stopper_ = std::move(stop); }
    // Run reads Stop while its run works on.
    void showRunAsStop(bool stop);
    // After a crash: the code kept, shown to edit.
    void restoreKept(const recovery::Kept &kept);
    // Hands the browser what was typed in the code view and not checked yet
    // (TraceBrowser::CodeTyped): first thing wherever the code is read, the
    // main window's buttons too.
    void takeTypedCode();
signals:
    // View > Bigger text, Smaller text or Normal size asks for `step`, for
    // the whole program.
    void textStepAsked(int step);

public:
    // Asks before unsaved changes to the student's own code go, as the
    // program closes; whether it may close.
    bool mayDropChanges();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The text and the controls as measured now, for the arrangement.
    arrangement::TraceMetrics metrics() const;
    // The arrangement for the window's size and text size, put in place
    // where it is another than the one shown.
    void rearrange();
    // Puts the parts in `layout`'s arrangement: at the normal size as the
    // window is drawn, with larger text with each row of controls flowing.
    void arrange(const arrangement::TraceLayout &layout, bool enlarged);
    // The steps, their moves and the step in full, put away while predicting.
    void showStepsParts(bool shown);
    void giveTheTableItsRows();
    // The split as when the window opened, after its text or size changed.
    void shareTheSplits();
    QSplitter *upperSplit() const;
    // The step's line, its row in the list and its pass in the table, in view.
    void keepTheStepInView();
    // Its size at the text size step, within the screen.
    QSize wantedSize() const;
    QWidget *control(trace_controls::Id id) const;
    // Each control as the table of the window's controls describes it.
    void makeControls();
    QWidget *make(const trace_controls::Description &made);
    // Fills the window from the browser: all of it after the trace changed,
    // what depends on the step shown after a move.
    void refresh();
    // The steps, the loops and the table from the browser, the code view as it is.
    void refillTrace();
    // The pass field as wide as its hint needs, in the current language.
    void fitPassNumber();
    // Selects the browser's step in the list, which shows it; or shows it
    // when it is already selected.
    void selectShownStep();
    void showStep();
    void showTable();
    // The step in full and the variables after it.
    void showStepInFull(const QString &position, const QString &variables);
    void showState();
    // The heading and the Exercise list's names.
    void showHeading();
    // The code view read-only or editable, coloured while editable.
    void showEditing();
    void run();
    // What the browser says to draw again after a request.
    void redraw(const TraceBrowser::Redraw &redraw);
    void go(TraceBrowser::Move move);
    void goToPass();
    void copy();
    // Edit code on or off; the code view then holds the source or the run's
    // code.
    void edit(bool editing);
    void codeEdited();
    void restore();
    // The source to edit, put in the view without counting as a change.
    void showSource();
    // The cursor to the step's line while editing, in view.
    void goToMarkedLine();
    // Edit code and Restore, enabled and checked as the browser says.
    void showEditButtons();
    // Predict on or off: the prediction in the place of the watched table,
    // the steps and the moves put away.
    void predict(bool predicting);
    void showPredicting(bool focus);
    void showPredictedTrace(std::optional<std::size_t> row);

    // First, so that it is in place before any child is made: a child's
    // accessibility can ask for this window's, which Qt then keeps.
    bool announcedAsWindow_;
    TraceBrowser browser_;
    TraceStepsModel *stepsModel_;
    TraceTableModel *tableModel_;
    std::array<QWidget *, trace_controls::count> controls_{};
    QLabel *heading_ = nullptr;
    QLabel *state_ = nullptr;
    CodeView *code_ = nullptr;
    QListView *steps_ = nullptr;
    QLabel *current_ = nullptr;
    QLabel *variables_ = nullptr;
    QPushButton *back_ = nullptr;
    QPushButton *forward_ = nullptr;
    QPushButton *startOfPass_ = nullptr;
    QPushButton *endOfPass_ = nullptr;
    QPushButton *endOfLoop_ = nullptr;
    QLineEdit *passNumber_ = nullptr;
    QPushButton *goToPass_ = nullptr;
    QPushButton *copy_ = nullptr;
    QComboBox *loops_ = nullptr;
    QTableView *table_ = nullptr;
    QPushButton *editCode_ = nullptr;
    QPushButton *restore_ = nullptr;
    QComboBox *exercises_ = nullptr;
    QPushButton *predict_ = nullptr;
    PredictionView *prediction_ = nullptr;
    QPushButton *run_ = nullptr;
    FileMenu *files_ = nullptr;
    std::function<QString()> runner_;
    std::function<bool()> stopper_;
    bool runShowsStop_ = false;
    bool running_ = false;
    // The watched table, or the one predicted.
    QStackedWidget *tables_ = nullptr;
    QWidget *stepsPane_ = nullptr;
    QWidget *movesRow_ = nullptr;
    // The rows of controls above the parts, and what the arrangements place.
    QWidget *headingRow_ = nullptr;
    QWidget *codeRow_ = nullptr;
    QWidget *loopRow_ = nullptr;
    QWidget *details_ = nullptr;
    QLabel *exerciseLabel_ = nullptr;
    QLabel *codeLabel_ = nullptr;
    QLabel *stepsLabel_ = nullptr;
    QLabel *loopLabel_ = nullptr;
    QLabel *passLabel_ = nullptr;
    // All the parts as arranged, below the menu bar.
    QWidget *arranged_ = nullptr;
    arrangement::TraceLayout layout_;
    bool enlarged_ = false;
    bool arranging_ = false;
    // Normally the code and the steps above, the trace table below; the
    // splitter of the parts, and the one within it, if any.
    QSplitter *split_ = nullptr;
    QSplitter *innerSplit_ = nullptr;
    bool shown_ = false;
    int markedLine_ = -1;
    // While the view's text is put there, not typed.
    bool fillingCode_ = false;
    // Runs out once the student pauses typing, to check the code.
    QTimer typingPause_;
    // Since the last key, until the unsaved code is kept for a crash.
    QTimer keepPause_;
    int textStep_ = text_size::normalStep;
    ZoomedFonts fonts_;
    // How it was split as the text left the normal size.
    struct NormalSplits {
        QList<int> split;
        QList<int> upper;
    };
    std::optional<NormalSplits> normalSplits_;
};

} // namespace tarvelo::qt
