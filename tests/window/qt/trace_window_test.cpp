// The loop trace window through the real main window, driven with the
// keyboard and read the way a screen reader reads it: through each widget's
// accessibility interface.
#include "captions.h"
#include "code_view.h"
#include "form1.h"
#include "modal_script.h"
#include "offscreen.h"
#include "results_panel.h"
#include "trace_window.h"

#include "code_edits.h"
#include "code_session.h"
#include "exercises.h"
#include "text_size.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTest>

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

using tarvelo::qt::Form1;
using tarvelo::qt::TraceWindow;

class TraceWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuBarSitsAboveTheClientArea();
    void opensWithTheKeyboardBesideTheMainWindow();
    void primeOfNineReadsStepByStepAndMarksItsLine();
    void movesByPassAndToTheEndOfTheLoop();
    void showsEverythingUpToAnOpenPrompt();
    void stepsBackWhileAPromptWaits();
    void traceTableReadsRowByRow();
    void traceTableRowsAreOneLineHigh_data();
    void traceTableRowsAreOneLineHigh();
    void copiesThePlainTextTrace();
    void aClosedTraceRecordsNothing();
    void editsRunsAndRestoresTheExerciseShown();
    void aLoopThatNeverEndsIsStoppedWithinASecond();
    void aMessageOfAChangedExerciseKeepsClearOfTheTrace();
    void textSizeCommandsInBothViewMenus();
    void textSizeKeysInBothWindows();
    void textGrowsInBothWindowsWhichShareTheScreen();
    void aTraceOpenedAfterTheTextGrewHasItsSize();
    void escapeClosesAnOpenListAlone_data();
    void escapeClosesAnOpenListAlone();
    void escapeElsewhereClosesTheWindow_data();
    void escapeElsewhereClosesTheWindow();
    void largeTextGrowsEveryControlAndKeepsTheCodeReadable_data();
    void largeTextGrowsEveryControlAndKeepsTheCodeReadable();

private:
    // Opens the trace with F2, then gives the main window back its focus.
    void openTrace();
    // Presses a main window button with the keyboard, answering its boxes.
    void press(const char *button, ModalScript &script);
    TraceWindow *trace() const { return window->findChild<TraceWindow *>(); }
    template<typename T>
    T *inTrace(const char *name) const
    {
        return trace()->findChild<T *>(name);
    }

    // What a screen reader reads: each step of the list, the selected one,
    // and the marked line of the code.
    QStringList stepsRead() const;
    QString selectedStepRead() const;
    QString markedLineRead() const;

    tarvelo::qt::ResultsPanel *panel() const
    {
        return window->findChild<tarvelo::qt::ResultsPanel *>("pctRes");
    }
    tarvelo::qt::CodeView *code() const { return inTrace<tarvelo::qt::CodeView>("code"); }
    // Turns Edit code on with its access key.
    void editCode();
    // Selects `from` in the code view and types `to` over it, key by key.
    void typeOver(const QString &from, const QString &to);

    std::unique_ptr<Form1> window;
};

void TraceWindowTest::initTestCase()
{
    quietOffscreenWarnings();
}

void TraceWindowTest::init()
{
    window = std::make_unique<Form1>();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TraceWindowTest::cleanup()
{
    window.reset();
}

void TraceWindowTest::openTrace()
{
    QTest::keyClick(window.get(), Qt::Key_F2);
    QVERIFY(trace());
    QTRY_VERIFY(trace()->isVisible());
    // The offscreen platform has no window manager to hand activation back.
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
}

void TraceWindowTest::press(const char *button, ModalScript &script)
{
    auto *target = window->findChild<QPushButton *>(button);
    target->setFocus();
    script.during([target] { QTest::keyClick(target, Qt::Key_Space); });
    QVERIFY(script.finished());
}

QStringList TraceWindowTest::stepsRead() const
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(inTrace<QListView>("steps"));
    QStringList read;
    for (int i = 0; i < list->childCount(); ++i)
        read << list->child(i)->text(QAccessible::Name);
    return read;
}

QString TraceWindowTest::selectedStepRead() const
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(inTrace<QListView>("steps"));
    for (int i = 0; i < list->childCount(); ++i)
        if (list->child(i)->state().selected)
            return list->child(i)->text(QAccessible::Name);
    return {};
}

QString TraceWindowTest::markedLineRead() const
{
    QAccessibleInterface *code
        = QAccessible::queryAccessibleInterface(inTrace<QPlainTextEdit>("code"));
    QAccessibleTextInterface *text = code->textInterface();
    const QStringList lines = text->text(0, text->characterCount()).split(QLatin1Char('\n'));
    QStringList marked;
    for (const QString &line : lines)
        if (line.startsWith(QStringLiteral("\u25BA")))
            marked << line;
    return marked.size() == 1 ? marked.first() : marked.join(QStringLiteral(" | "));
}

void TraceWindowTest::menuBarSitsAboveTheClientArea()
{
    auto *bar = window->findChild<QMenuBar *>("menuBar");
    auto *client = window->findChild<QWidget *>("clientArea");
    QVERIFY(bar && client);
    QCOMPARE(bar->geometry().top(), 0);
    QCOMPARE(client->geometry().top(), bar->height());
    QCOMPARE(window->size(), QSize(460, 165 + bar->height()));
    QCOMPARE(bar->focusPolicy(), Qt::NoFocus); // not in the Tab order
    QStringList menus;
    for (QAction *menu : bar->actions())
        menus << menu->text();
    QCOMPARE(menus, QStringList({"&View", "&Help"}));
    QCOMPARE(window->findChild<QAction *>("actionLoopTrace")->shortcut(), QKeySequence(Qt::Key_F2));
    QVERIFY(window->findChild<QAction *>("actionAbout"));
}

void TraceWindowTest::opensWithTheKeyboardBesideTheMainWindow()
{
    QVERIFY(!trace());
    openTrace();
    QCOMPARE(trace()->windowTitle(), QStringLiteral("Tarvelo: Loop trace"));
    // Announced as a window of its own, by its title.
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(trace());
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Tarvelo: Loop trace"));
    // On the screen where it fits, and clear of the main window where the
    // screen has room for both; at twice the pixels the screen is 400 x 400,
    // smaller than the trace window can be, and its title bar stays on it.
    const QRect screen = trace()->screen()->availableGeometry();
    const QRect placed = trace()->frameGeometry();
    QVERIFY(screen.contains(placed.topLeft()));
    const QSize least = trace()->minimumSizeHint();
    if (screen.width() >= least.width() && screen.height() >= least.height())
        QVERIFY(screen.contains(placed));
    if (screen.height() >= window->frameGeometry().height() + 240)
        QVERIFY(!placed.intersects(window->frameGeometry()));
    QCOMPARE(inTrace<QLabel>("heading")->text(), QStringLiteral("No run traced yet"));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(inTrace<QListView>("steps"))->text(QAccessible::Name),
        QStringLiteral("Steps"));
    QVERIFY(stepsRead().isEmpty());

    // Pressed again, F2 brings the same window back.
    TraceWindow *first = trace();
    trace()->close();
    QTest::keyClick(window.get(), Qt::Key_F2);
    QTRY_VERIFY(first->isVisible());
    QCOMPARE(window->findChildren<TraceWindow *>().size(), 1);
}

void TraceWindowTest::primeOfNineReadsStepByStepAndMarksItsLine()
{
    openTrace();
    ModalScript script;
    script.answer("9");
    press("cmdEj1", script);

    QCOMPARE(inTrace<QLabel>("heading")->text(),
             QStringLiteral("Loop trace of PrimeExercise (prime_exercise.cpp)"));
    const QStringList steps = stepsRead();
    QCOMPARE(steps.size(), 15);
    QCOMPARE(steps[0], QStringLiteral("Line 11: Clears the results panel"));
    QCOMPARE(steps[8],
             QStringLiteral("Line 30, pass 1: 9 % 2 = 1, so n % d != 0 is true: pass 1 begins"));
    QCOMPARE(steps[10],
             QStringLiteral("Line 30, pass 1: 9 % 3 = 0, so n % d != 0 is false: the loop ends"));
    QCOMPARE(steps[13], QStringLiteral("Line 38: Prints \"First divisor: 3\""));

    // The trace follows the run to its end.
    QCOMPARE(selectedStepRead(), QStringLiteral("Line 40: The exercise ends"));
    QCOMPARE(markedLineRead(), QStringLiteral("\u25BA 40  }"));

    // Back and forward with the keyboard; the mark follows.
    trace()->activateWindow();
    QTRY_VERIFY(trace()->isActiveWindow());
    QTest::keyClick(trace(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(selectedStepRead(), QStringLiteral("Line 38: Prints \"First divisor: 3\""));
    QCOMPARE(markedLineRead(),
             QStringLiteral("\u25BA 38          dialogue.PrintLine(\"First divisor: \" + "
                            "NumberText(d));"));
    QCOMPARE(inTrace<QLabel>("variables")->text(),
             QStringLiteral("After this step: answer = \"9\", n = 9, d = 3"));
    // What a screen reader says as the keyboard comes to them: the values.
    QCOMPARE(QAccessible::queryAccessibleInterface(inTrace<QLabel>("variables"))
                 ->text(QAccessible::Name),
             QStringLiteral("After this step: answer = \"9\", n = 9, d = 3"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(trace(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(selectedStepRead(),
             QStringLiteral("Line 30, pass 1: 9 % 3 = 0, so n % d != 0 "
                            "is false: the loop ends"));
    QCOMPARE(markedLineRead(), QStringLiteral("\u25BA 30      while (n % d != 0) {"));
    QTest::keyClick(trace(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(selectedStepRead(),
             QStringLiteral("Line 34: d is 3, n is 9, so d == n is false: the else block runs"));
    QCOMPARE(markedLineRead(), QStringLiteral("\u25BA 34      if (d == n) {"));
    // The list itself moves with the arrow keys.
    auto *list = inTrace<QListView>("steps");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(selectedStepRead(), QStringLiteral("Line 11: Clears the results panel"));
    QCOMPARE(markedLineRead(), QStringLiteral("\u25BA 11      dialogue.ClearResults();"));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(
        markedLineRead(),
        QStringLiteral("\u25BA 12      const std::string answer = dialogue.AskText(\"Introduce "
                       "a positive number\");"));
}

void TraceWindowTest::movesByPassAndToTheEndOfTheLoop()
{
    openTrace();
    ModalScript squares;
    squares.answer("4").answer("5").answer("0");
    press("cmdEj2", squares);

    trace()->activateWindow();
    QTRY_VERIFY(trace()->isActiveWindow());
    // Go to pass 2 with the keyboard: Alt+P reaches the pass number.
    QTest::keyClick(trace(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), inTrace<QLineEdit>("passNumber"));
    QTest::keyClicks(QApplication::focusWidget(), "2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(selectedStepRead(),
             QStringLiteral("Line 14, pass 2: Asks \"Introduce a number (0 "
                            "to finish)\" and waits for the answer"));
    QCOMPARE(QApplication::focusWidget(), inTrace<QListView>("steps"));

    inTrace<QPushButton>("endOfPass")->click();
    QCOMPARE(selectedStepRead(),
             QStringLiteral("Line 18, pass 2: x is 5, so x != 0 is true: pass 3 begins"));
    inTrace<QPushButton>("startOfPass")->click();
    QCOMPARE(selectedStepRead(),
             QStringLiteral("Line 14, pass 2: Asks \"Introduce a number (0 "
                            "to finish)\" and waits for the answer"));
    inTrace<QPushButton>("endOfLoop")->click();
    QCOMPARE(selectedStepRead(),
             QStringLiteral("Line 18, pass 3: x is 0, so x != 0 is false: the loop ends"));
    QCOMPARE(markedLineRead(), QStringLiteral("\u25BA 18      } while (x != 0);"));

    // A pass the run does not have leaves the step shown and says so.
    auto *number = inTrace<QLineEdit>("passNumber");
    number->setText("9");
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(selectedStepRead(),
             QStringLiteral("Line 18, pass 3: x is 0, so x != 0 is false: the loop ends"));
    QCOMPARE(inTrace<QLabel>("state")->text(), QStringLiteral("This run has no pass 9."));
    // One it has goes there, and the state is the run's again.
    number->setText("2");
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(selectedStepRead().left(16), QStringLiteral("Line 14, pass 2:"));
    QCOMPARE(inTrace<QLabel>("state")->text(), QStringLiteral("The run has ended."));
}

void TraceWindowTest::showsEverythingUpToAnOpenPrompt()
{
    openTrace();
    QStringList atFirstPrompt;
    QStringList atSecondPrompt;
    QString state;
    QString marked;
    int prompts = 0;
    ModalScript script;
    script.answerFrom([&]() -> QString {
        ++prompts;
        if (prompts == 1) {
            atFirstPrompt = stepsRead();
            return "6";
        }
        if (prompts == 2) {
            atSecondPrompt = stepsRead();
            state = inTrace<QLabel>("state")->text();
            marked = markedLineRead();
            return "0";
        }
        return {};
    });
    auto *sum = window->findChild<QPushButton *>("cmdEj3");
    sum->setFocus();
    script.during([sum] { QTest::keyClick(sum, Qt::Key_Space); });

    QCOMPARE(prompts, 2);
    QCOMPARE(atFirstPrompt,
             QStringList({"Line 11: Clears the results panel", "Line 12: sum becomes 0",
                          "Line 13: x becomes 0",
                          "Line 15, pass 1: Asks \"Introduce a natural number (0 to finish)\" "
                          "and waits for the answer"}));
    QCOMPARE(atSecondPrompt.size(), 11);
    QCOMPARE(atSecondPrompt[8], QStringLiteral("Line 19, pass 1: Prints \"+ 6\""));
    QCOMPARE(atSecondPrompt.last(),
             QStringLiteral("Line 15, pass 2: Asks \"Introduce a natural "
                            "number (0 to finish)\" and waits for the "
                            "answer"));
    QCOMPARE(state, QStringLiteral("The exercise waits for your answer."));
    QVERIFY(marked.startsWith(QStringLiteral("\u25BA 15 ")));
    QCOMPARE(inTrace<QLabel>("state")->text(), QStringLiteral("The run has ended."));
}

// The prompt is modal to the main window alone: the trace takes the
// keyboard meanwhile, and the main window still takes no click.
void TraceWindowTest::stepsBackWhileAPromptWaits()
{
    openTrace();
    auto *prime = window->findChild<QPushButton *>("cmdEj1");
    QString before;
    QString after;
    QString expected;
    int prompts = 0;
    ModalScript script;
    script.answerFrom([&]() -> QString {
        if (++prompts == 1)
            return "12";
        if (prompts > 2)
            return {}; // a prompt of another exercise
        QWidget *box = QApplication::activeModalWidget();
        if (box == nullptr || box->windowModality() != Qt::WindowModal)
            return {};
        // Through the window system, which drops what a blocked window is sent.
        trace()->activateWindow();
        if (!QTest::qWaitForWindowActive(trace()))
            return {};
        before = selectedStepRead();
        const QStringList steps = stepsRead();
        expected = steps.value(steps.size() - 2);
        QTest::keyClick(trace()->windowHandle(), Qt::Key_Left, Qt::AltModifier);
        after = selectedStepRead();
        window->activateWindow();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          prime->mapTo(window.get(), prime->rect().center()));
        QTest::qWait(50);
        box->activateWindow();
        return "0";
    });
    auto *square = window->findChild<QPushButton *>("cmdEj2");
    square->setFocus();
    script.during([square] { QTest::keyClick(square, Qt::Key_Space); });

    QCOMPARE(prompts, 2);
    QCOMPARE(before,
             QStringLiteral("Line 14, pass 2: Asks \"Introduce a number (0 to finish)\" and "
                            "waits for the answer"));
    QCOMPARE(after, expected);
    QVERIFY(after.startsWith(QStringLiteral("Line 18, pass 1:")));
    QCOMPARE(inTrace<QLabel>("heading")->text(),
             QStringLiteral("Loop trace of SquareExercise (square_exercise.cpp)"));
}

void TraceWindowTest::traceTableReadsRowByRow()
{
    openTrace();
    ModalScript script;
    script.answer("9");
    press("cmdEj1", script);

    QAccessibleInterface *table
        = QAccessible::queryAccessibleInterface(inTrace<QTableView>("traceTable"));
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Trace table"));
    QAccessibleTableInterface *cells = table->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), 2);
    QCOMPARE(cells->columnCount(), 5);
    QStringList header;
    QStringList rows;
    for (int column = 0; column < cells->columnCount(); ++column)
        header << cells->columnDescription(column);
    for (int row = 0; row < cells->rowCount(); ++row) {
        QStringList cellsRead;
        for (int column = 0; column < cells->columnCount(); ++column)
            cellsRead << cells->cellAt(row, column)->text(QAccessible::Name);
        rows << cellsRead.join(QStringLiteral(" | "));
    }
    QCOMPARE(header, QStringList({"Pass", "n", "d", "n % d != 0", "Printed"}));
    QCOMPARE(rows, QStringList({"1 | 9 | 2 | true | ", "end | 9 | 3 | false | "}));

    // Choosing a row shows the step that starts it.
    auto *view = inTrace<QTableView>("traceTable");
    emit view->activated(view->model()->index(0, 0));
    QCOMPARE(selectedStepRead(),
             QStringLiteral("Line 30, pass 1: 9 % 2 = 1, so n % d != 0 is true: pass 1 begins"));
}

// Answers Square's prompts from a list, with no boxes: the trace window on
// its own, at a size of the test's choosing.
class SquareAnswers final : public tarvelo::Dialogue {
public:
    explicit SquareAnswers(int passes) : passes_(passes) {}
    void ClearResults() override {}
    void PrintLine(std::string_view) override {}
    std::string AskText(std::string_view) override
    {
        return passes_ > 0 ? std::to_string(passes_--) : "0";
    }
    void ShowMessage(std::string_view) override {}
    void EndProgram() override {}

private:
    int passes_;
};

void TraceWindowTest::traceTableRowsAreOneLineHigh_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("rowsInView"); // at least

    // Beside the main window on a laptop screen of 1366 x 768, and below it.
    QTest::newRow("beside on a laptop") << QSize(900, 724) << 8;
    QTest::newRow("below on a laptop") << QSize(1100, 480) << 8;
    // Too short for eight: the code and the steps keep their room.
    QTest::newRow("shortest") << QSize(900, 240) << 1;
}

void TraceWindowTest::traceTableRowsAreOneLineHigh()
{
    QFETCH(QSize, size);
    QFETCH(int, rowsInView);
    // Its own window: its split is made once, at the size it is shown at.
    tarvelo::CodeSession session;
    TraceWindow standalone(session);
    size = size.expandedTo(standalone.minimumSizeHint());
    standalone.resize(size);
    standalone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&standalone));
    SquareAnswers answers(11);
    session.Run(tarvelo::SquareExercise, answers, standalone.isVisible());

    auto *view = standalone.findChild<QTableView *>("traceTable");
    QCOMPARE(view->model()->rowCount(), 12);
    QVERIFY(!view->wordWrap());
    const QFontMetrics metrics = view->fontMetrics();
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        QVERIFY2(view->rowHeight(row) >= metrics.height(), qPrintable(QString::number(row)));
        QVERIFY2(view->rowHeight(row) <= metrics.lineSpacing() + 6,
                 qPrintable(QString::number(view->rowHeight(row))));
    }
    const int inView = view->viewport()->height() / view->rowHeight(0);
    QVERIFY2(inView >= rowsInView, qPrintable(QString::number(inView)));
    // The last column takes the rest of the width.
    QHeaderView *columns = view->horizontalHeader();
    const int last = columns->count() - 1;
    QCOMPARE(columns->sectionViewportPosition(last) + columns->sectionSize(last),
             view->viewport()->width());
    auto *code = standalone.findChild<QPlainTextEdit *>("code");
    QVERIFY(code->height() >= code->minimumSizeHint().height());
}

void TraceWindowTest::copiesThePlainTextTrace()
{
    openTrace();
    ModalScript script;
    script.answer("12");
    press("cmdEj5", script);

    QApplication::clipboard()->clear();
    inTrace<QPushButton>("copy")->click();
    const QString copied = QApplication::clipboard()->text();
    QVERIFY(
        copied.startsWith(QStringLiteral("Loop trace of DigitsExercise (digits_exercise.cpp)\n")));
    QVERIFY(copied.contains(QStringLiteral("Line 19: Prints \"Number 12 has 2 digits\"\n")));
    QVERIFY(copied.contains(QStringLiteral("Pass\tx\tk\tTenToThe(k) <= x\tPrinted\n"
                                           "1\t12\t1\ttrue\t\n"
                                           "end\t12\t2\tfalse\t\n")));
}

void TraceWindowTest::aClosedTraceRecordsNothing()
{
    openTrace();
    ModalScript first;
    first.answer("9");
    press("cmdEj1", first);
    const tarvelo::LoopTrace *recorded = trace()->trace();
    const QStringList before = stepsRead();

    trace()->activateWindow();
    QTRY_VERIFY(trace()->isActiveWindow());
    QTest::keyClick(trace(), Qt::Key_Escape);
    QTRY_VERIFY(!trace()->isVisible());

    ModalScript second;
    second.answer("3").answer("0");
    press("cmdEj2", second);
    QCOMPARE(trace()->trace(), recorded);
    QCOMPARE(stepsRead(), before);
}

void TraceWindowTest::editCode()
{
    trace()->activateWindow();
    QTRY_VERIFY(trace()->isActiveWindow());
    QTest::keyClick(trace(), Qt::Key_E, Qt::AltModifier);
    // An access key presses the button as a click seen.
    QTRY_VERIFY(inTrace<QPushButton>("editCode")->isChecked());
}

void TraceWindowTest::typeOver(const QString &from, const QString &to)
{
    const QTextCursor found = code()->document()->find(from);
    QVERIFY2(!found.isNull(), qPrintable(from));
    code()->setFocus();
    code()->setTextCursor(found);
    QTest::keyClicks(code(), to);
}

// Edit code, a change run through the real main window, code that cannot
// run, and Restore; with the keyboard, as a screen reader user would.
void TraceWindowTest::editsRunsAndRestoresTheExerciseShown()
{
    using tarvelo::CodeEdits;
    openTrace();
    auto *edit = inTrace<QPushButton>("editCode");
    auto *restore = inTrace<QPushButton>("restore");
    QVERIFY(edit->isCheckable());
    QVERIFY(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name).contains("Edit"));
    QVERIFY(QAccessible::queryAccessibleInterface(restore)
                ->text(QAccessible::Name)
                .contains("Restore"));
    QVERIFY(!edit->isEnabled()); // nothing to edit before a run
    ModalScript first;
    first.answer("7");
    press("cmdEj1", first);
    QVERIFY(edit->isEnabled());
    QVERIFY(!restore->isEnabled()); // nothing changed yet

    // Editing: the source alone in the view, numbers and mark beside it.
    editCode();
    const QString original
        = QString::fromStdString(CodeEdits::OriginalText(tarvelo::PrimeExercise));
    QCOMPARE(code()->toPlainText(), original);
    QVERIFY(!code()->isReadOnly());
    QVERIFY(
        QAccessible::queryAccessibleInterface(code())->text(QAccessible::Name).contains("Code"));
    auto *gutter = code()->findChild<QWidget *>("codeGutter");
    QVERIFY(gutter && gutter->isVisible());
    QVERIFY(gutter->width()
            >= code()->fontMetrics().horizontalAdvance(QStringLiteral("\u25BA 99")));
    QCOMPARE(code()->viewport()->geometry().left(), gutter->geometry().right() + 1);
    QCOMPARE(code()->gutterText(40), QStringLiteral("\u25BA 40"));
    QCOMPARE(code()->gutterText(30), QStringLiteral("30"));

    // Typed key by key: the state line follows the text once the typing pauses.
    typeOver(QStringLiteral("\" is a prime\""), QStringLiteral("\" is prime, changed\""));
    QTRY_COMPARE(inTrace<QLabel>("state")->text(),
                 QStringLiteral("The code has changed since its last run: press Run (F5) to trace "
                                "it again."));
    QCOMPARE(inTrace<QListView>("steps")->model()->rowCount(), 0);
    QVERIFY(restore->isEnabled());

    // Tab reaches Edit code, Restore, Run and the code after the table.
    inTrace<QTableView>("traceTable")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), restore);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), inTrace<QPushButton>("run"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), code());
    // And out of the code again: Tab in the code does not type a tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != code());
    QVERIFY(!code()->toPlainText().contains(QLatin1Char('\t')));

    // The button runs the change; its prompt and the heading say so.
    QStringList described;
    ModalScript changed;
    changed.inspect = [&described](QWidget *box) {
        described << box->accessibleDescription();
    };
    changed.answer("7");
    press("cmdEj1", changed);
    QCOMPARE(panel()->lines(), QStringList{"Number 7 is prime, changed"});
    QCOMPARE(described.size(), 1);
    QVERIFY2(described[0].endsWith(QStringLiteral("Prime (changed)")), qPrintable(described[0]));
    QCOMPARE(inTrace<QLabel>("heading")->text(),
             QStringLiteral("Loop trace of PrimeExercise (changed) (prime_exercise.cpp)"));
    QCOMPARE(code()->toPlainText(),
             QString(original).replace("\" is a prime\"", "\" is prime, changed\""));
    QCOMPARE(stepsRead().value(stepsRead().size() - 2),
             QStringLiteral("Line 35: Prints \"Number 7 is prime, changed\""));

    // Also while the trace is closed: the change stays, untraced.
    trace()->close();
    QTRY_VERIFY(!trace()->isVisible());
    ModalScript hidden;
    hidden.answer("11");
    press("cmdEj1", hidden);
    QCOMPARE(panel()->lines(), QStringList{"Number 11 is prime, changed"});
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    openTrace();

    // Restore stays enabled while the code differs from the original, also
    // with Edit code off.
    edit->click();
    QVERIFY(!edit->isChecked());
    QVERIFY(restore->isEnabled());
    edit->click();
    QVERIFY(edit->isChecked());
    QVERIFY(restore->isEnabled());

    // Code that cannot run: one message naming the line, no prompt, the
    // panel kept, the line marked.
    typeOver(QStringLiteral("while (n % d != 0) {"), QStringLiteral("while (n % d != 0 {"));
    const QString error = QStringLiteral("Line 30: a ')' is missing before '{'.");
    QTRY_COMPARE(inTrace<QLabel>("state")->text(), error);
    ModalScript refused;
    refused.dismiss();
    press("cmdEj1", refused);
    QCOMPARE(refused.seen, QStringList{"message: " + error});
    QCOMPARE(panel()->lines(), QStringList{"Number 11 is prime, changed"});
    QCOMPARE(code()->markedLine(), 30);
    QCOMPARE(code()->gutterText(30), QStringLiteral("\u25BA 30"));
    QCOMPARE(code()->textCursor().blockNumber(), 29); // the student is taken to it

    // Restore: the exercise as written, in the view and on the button.
    restore->setFocus();
    QTest::keyClick(restore, Qt::Key_Space);
    QCOMPARE(code()->toPlainText(), original);
    QVERIFY(!restore->isEnabled());
    // The trace of the changed code is not shown beside the code restored.
    QCOMPARE(inTrace<QLabel>("state")->text(),
             QStringLiteral("The code has changed since its last run: press Run (F5) to trace "
                            "it again."));
    ModalScript restored;
    described.clear();
    restored.inspect = [&described](QWidget *box) {
        described << box->accessibleDescription();
    };
    restored.answer("7");
    press("cmdEj1", restored);
    QCOMPARE(panel()->lines(), QStringList{"Number 7 is a prime"});
    QVERIFY(!described.value(0).contains(QStringLiteral("changed")));
    QCOMPARE(inTrace<QLabel>("heading")->text(),
             QStringLiteral("Loop trace of PrimeExercise (prime_exercise.cpp)"));

    // Edit code off: the run's code, numbered and marked in its text, as before.
    edit->click();
    QVERIFY(!edit->isChecked());
    QVERIFY(code()->isReadOnly());
    QVERIFY(!gutter->isVisible());
    QCOMPARE(code()->viewport()->geometry().left(), code()->contentsRect().left());
    QCOMPARE(markedLineRead(), QStringLiteral("\u25BA 40  }"));
}

// A loop made endless is stopped by the core; the window comes back at
// once, keeps what was printed, and the next click runs.
void TraceWindowTest::aLoopThatNeverEndsIsStoppedWithinASecond()
{
    openTrace();
    ModalScript first;
    first.answer("9");
    press("cmdEj1", first);
    editCode();
    typeOver(QStringLiteral("d = d + 1;"), QStringLiteral("d = d;"));

    // Wall time shows how long the window stood still; processor time is
    // what the run itself costs, whatever else the machine is doing.
    QElapsedTimer clock;
    std::clock_t cpu = 0;
    ModalScript endless;
    endless.answer("9").dismiss();
    auto *prime = window->findChild<QPushButton *>("cmdEj1");
    prime->setFocus();
    endless.during([&] {
        clock.start();
        cpu = std::clock();
        QTest::keyClick(prime, Qt::Key_Space);
    });
    QVERIFY(endless.finished());
    const qint64 wall = clock.elapsed();
    const qint64 used = qint64(std::clock() - cpu) * 1000 / CLOCKS_PER_SEC;
    QCOMPARE(endless.seen.value(1),
             QStringLiteral("message: Line 30: the loop ran 1,000,000 passes without ending, "
                            "so the run was stopped."));
    qInfo("A traced endless loop held the window for %lld ms (%lld ms of processor time)", wall,
          used);
    // Traced, a million passes cost about 0.4 s of processor time, so the
    // window is never held for a second; a sanitized build is many times
    // slower.
#if defined(__SANITIZE_ADDRESS__)
    constexpr qint64 most = 15000;
#else
    constexpr qint64 most = 1000;
#endif
    QVERIFY2(used < most, qPrintable(QString::number(used)));
    QCOMPARE(panel()->lines(), QStringList{}); // Prime clears the panel, then prints nothing
    QCOMPARE(code()->markedLine(), 30);

    // The next click runs as usual.
    ModalScript square;
    square.answer("3").answer("0");
    press("cmdEj2", square);
    QCOMPARE(panel()->lines().value(0), QStringLiteral("3 * 3 = 9"));
}

// A changed exercise's message, wider than the main window, opens below it
// with its lines wrapped to fit the window's column, clear of the trace
// beside it; its text as it was.
void TraceWindowTest::aMessageOfAChangedExerciseKeepsClearOfTheTrace()
{
    openTrace();
    ModalScript first;
    first.answer("7");
    press("cmdEj1", first);
    editCode();
    typeOver(QStringLiteral("Integer d = 2;"), QStringLiteral("Integer d = 32766;"));
    typeOver(QStringLiteral("d = d + 1;"), QStringLiteral("d = d + 2;"));
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());

    QRect box;
    ModalScript overflow;
    bool allShown = false;
    overflow.inspect = [&](QWidget *shown) {
        box = shown->frameGeometry();
        // Every line of the message in sight, none cut off.
        const auto *label = shown->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        allShown = label != nullptr && label->isVisible()
            && label->contentsRect().height() >= label->heightForWidth(label->width())
                    - label->contentsMargins().top() - label->contentsMargins().bottom()
            && (label->wordWrap()
                || label->fontMetrics().horizontalAdvance(label->text())
                    <= label->contentsRect().width());
    };
    overflow.answer("7").dismiss();
    press("cmdEj1", overflow);
    QCOMPARE(overflow.seen.size(), 2);
    QCOMPARE(overflow.seen.value(1),
             QStringLiteral("message: The result of 32766 + 2 is beyond the range of whole numbers "
                            "from -32768 to 32767."));

    QVERIFY(allShown);

    const QRect traceFrame = trace()->frameGeometry();
    const QRect mainFrame = window->frameGeometry();
    // Where the screen has room for the trace beside the main window.
    if (traceFrame.left() >= mainFrame.right() || traceFrame.right() <= mainFrame.left()) {
        QVERIFY2(!box.intersects(traceFrame),
                 qPrintable(QStringLiteral("box %1,%2 %3x%4, trace at x = %5")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())
                                .arg(traceFrame.x())));
        QVERIFY(!box.intersects(mainFrame));
    }
}

namespace {

QStringList menuTexts(const QWidget *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator()
                      ? QStringLiteral("-")
                      : action->text() + QLatin1Char('\t') + action->shortcuts().value(0).toString()
                          + (action->shortcuts().size() > 1
                                 ? QLatin1Char(' ') + action->shortcuts()[1].toString()
                                 : QString()));
    return texts;
}

} // namespace

void TraceWindowTest::textSizeCommandsInBothViewMenus()
{
    openTrace();
    QStringList bars;
    for (QAction *menu : trace()->findChild<QMenuBar *>("fileMenuBar")->actions())
        bars << menu->text();
    QCOMPARE(bars, QStringList({"&File", "&View"}));

    const QStringList commands{"&Bigger text\tCtrl++ Ctrl+=", "&Smaller text\tCtrl+- Ctrl+Num+-",
                               "&Normal size\tCtrl+0 Ctrl+Num+0"};
    auto *mainView
        = qobject_cast<QWidget *>(window->findChild<QAction *>("actionLoopTrace")->parent());
    QCOMPARE(menuTexts(mainView),
             QStringList({"&Loop trace\tF2", "-"}) + commands + QStringList({"-", "L&anguage\t"}));
    QCOMPARE(menuTexts(inTrace<QMenu>("viewMenu")), commands);
}

// Every key of each command, as the keyboard sends it, in either window.
void TraceWindowTest::textSizeKeysInBothWindows()
{
    openTrace();
    // The panel's font has its size in pixels, the code's in points.
    const qreal normal = code()->font().pointSizeF();
    const auto zoomSeen = [&] { return code()->font().pointSizeF() / normal; };
    struct Press {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        qreal zoom; // from 1.44, two steps up
    };
    const std::vector<Press> presses{
        {Qt::Key_Plus, Qt::ControlModifier, 1.728},
        {Qt::Key_Equal, Qt::ControlModifier, 1.728},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 1.728},
        {Qt::Key_Minus, Qt::ControlModifier, 1.2},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, 1.2},
        {Qt::Key_0, Qt::ControlModifier, 1.0},
        {Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier, 1.0},
    };
    QAction *bigger = window->findChild<QAction *>("actionBiggerText");
    for (QWidget *where : {static_cast<QWidget *>(window->findChild<QPushButton *>("cmdEj2")),
                           static_cast<QWidget *>(inTrace<QListView>("steps"))}) {
        for (const Press &press : presses) {
            window->findChild<QAction *>("actionNormalSize")->trigger();
            bigger->trigger();
            bigger->trigger();
            QVERIFY2(qAbs(zoomSeen() - 1.44) < 0.02, qPrintable(QString::number(zoomSeen())));
            where->activateWindow();
            where->setFocus();
            QTest::keyClick(where, press.key, press.modifiers);
            QVERIFY2(qAbs(zoomSeen() - press.zoom) < 0.02,
                     qPrintable(QStringLiteral("%1 %2 in %3: %4")
                                    .arg(QKeySequence(press.key | press.modifiers).toString())
                                    .arg(int(press.modifiers))
                                    .arg(where->objectName())
                                    .arg(zoomSeen())));
        }
    }
    window->findChild<QAction *>("actionNormalSize")->trigger();
}

void TraceWindowTest::textGrowsInBothWindowsWhichShareTheScreen()
{
    openTrace();
    ModalScript script;
    script.answer("9");
    press("cmdEj1", script);
    QCOMPARE(inTrace<QTableView>("traceTable")->model()->rowCount(), 2);
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());

    auto *table = inTrace<QTableView>("traceTable");
    auto *predicted = inTrace<QTableView>("predictedTable");
    auto *steps = inTrace<QListView>("steps");
    auto *details = inTrace<QLabel>("currentStep");
    // What the text size changes, and how large each window is.
    struct Seen {
        qreal code, steps, details, table, predicted;
        int panelPixels, rowHeight;
        QSize panel, window, trace;
        QList<int> splits;
        QPoint windowAt, traceAt; // the frames' places
    };
    // The code and the steps beside each other, the table below them.
    const auto splits = [&] {
        QList<int> sizes;
        for (const QSplitter *split : trace()->findChildren<QSplitter *>())
            sizes << split->sizes();
        return sizes;
    };
    // The marked line wholly in view in the code.
    const auto markedLineShown = [&] {
        return code()->viewport()->rect().contains(code()->cursorRect());
    };
    const auto seen = [&] {
        return Seen{code()->font().pointSizeF(),
                    steps->font().pointSizeF(),
                    details->font().pointSizeF(),
                    table->font().pointSizeF(),
                    predicted->font().pointSizeF(),
                    panel()->font().pixelSize(),
                    table->verticalHeader()->defaultSectionSize(),
                    panel()->size(),
                    window->size(),
                    trace()->size(),
                    splits(),
                    window->frameGeometry().topLeft(),
                    trace()->frameGeometry().topLeft()};
    };
    const Seen first = seen();
    QCOMPARE(first.panelPixels, 12);
    // What is not `zoom` times its first size, if anything.
    const auto notZoomed = [&](const Seen &now, qreal zoom) {
        QStringList wrong;
        const QList<std::pair<qreal, qreal>> sizes{{now.code, first.code},
                                                   {now.steps, first.steps},
                                                   {now.details, first.details},
                                                   {now.table, first.table},
                                                   {now.predicted, first.predicted}};
        for (auto [size, normal] : sizes)
            if (qAbs(size / normal - zoom) >= 0.01)
                wrong << QStringLiteral("%1 pt for %2").arg(size).arg(normal);
        if (now.panelPixels != qRound(12 * zoom))
            wrong << QStringLiteral("panel %1 px").arg(now.panelPixels);
        return wrong.join(QStringLiteral(", "));
    };
    // Both windows whole on the work area, neither covering the other.
    const QRect screen = window->screen()->availableGeometry();
    const auto overlapOrOffScreen = [&] {
        const QRect main = window->frameGeometry();
        const QRect beside = trace()->frameGeometry();
        if (screen.contains(main) && screen.contains(beside) && !main.intersects(beside))
            return QString();
        return QStringLiteral("%1x%2+%3+%4 and %5x%6+%7+%8")
            .arg(main.width())
            .arg(main.height())
            .arg(main.x())
            .arg(main.y())
            .arg(beside.width())
            .arg(beside.height())
            .arg(beside.x())
            .arg(beside.y());
    };
    // Where the screen is too small for the two at the normal size (at twice
    // the pixels), neither is asked to fit at a larger one.
    const bool roomy = overlapOrOffScreen().isEmpty();
    const auto sharing = [&] {
        return roomy ? overlapOrOffScreen() : QString();
    };
    auto *button = window->findChild<QPushButton *>("cmdEj2");
    button->setFocus();

    // Smaller at the normal size changes nothing.
    QTest::keyClick(button, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(notZoomed(seen(), 1.0), QString());
    QCOMPARE(seen().window, first.window);
    QCOMPARE(seen().trace, first.trace);

    // Bigger three times from the main window, by its keys with and without
    // Shift and by its menu; the keyboard stays on the button.
    QTest::keyClick(button, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(button, Qt::Key_Equal, Qt::ControlModifier);
    window->findChild<QAction *>("actionBiggerText")->trigger();
    const Seen bigger = seen();
    QCOMPARE(notZoomed(bigger, 1.728), QString());
    QVERIFY(bigger.rowHeight > first.rowHeight);
    // Larger where the screen has room for that beside the trace: taller on
    // a screen of 800 x 800, wider too on a laptop's.
    QVERIFY(bigger.window.width() >= first.window.width());
    QVERIFY(bigger.window.height() >= first.window.height());
    if (screen.height() >= 768)
        QVERIFY(bigger.window.height() > first.window.height());
    if (screen.width() >= 1366)
        QVERIFY(bigger.window.width() > first.window.width());
    // The buttons grow with the text where the screen has room for them (at
    // twice the pixels it has none), and the panel beside them takes what
    // else the window gains: from where they end, to as far from the
    // window's edge as they have grown.
    const bool growing = screen.width() >= 800;
    QCOMPARE(button->size(), growing ? QSize(181, 43) : QSize(105, 25));
    if (growing) {
        QCOMPARE(panel()->geometry().left(), 456);
        QCOMPARE(window->findChild<QWidget *>("clientArea")->width() - panel()->geometry().right()
                     - 1,
                 19);
    } else {
        QCOMPARE(bigger.panel - first.panel,
                 window->findChild<QWidget *>("clientArea")->size() - QSize(460, 165));
    }
    QCOMPARE(sharing(), QString());
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY(markedLineShown());

    // From the trace window too, for the whole program.
    trace()->activateWindow();
    QTRY_VERIFY(trace()->isActiveWindow());
    steps->setFocus();
    QTest::keyClick(steps, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(notZoomed(seen(), 1.44), QString());
    QCOMPARE(sharing(), QString());
    QCOMPARE(QApplication::focusWidget(), steps);

    // Normal size brings back the first sizes.
    QTest::keyClick(steps, Qt::Key_0, Qt::ControlModifier);
    const Seen normal = seen();
    QCOMPARE(notZoomed(normal, 1.0), QString());
    QCOMPARE(normal.rowHeight, first.rowHeight);
    QCOMPARE(normal.panel, first.panel);
    QCOMPARE(normal.window, first.window);
    QCOMPARE(normal.windowAt, first.windowAt);
    // A trace larger than the screen is as small as its layout lets it be.
    if (roomy) {
        QCOMPARE(normal.trace, first.trace);
        QCOMPARE(normal.splits, first.splits);
        QCOMPARE(normal.traceAt, first.traceAt);
    }
    QVERIFY(markedLineShown());

    // Bigger stops at four times the normal size.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(steps, Qt::Key_Plus, Qt::ControlModifier);
    const Seen largest = seen();
    QCOMPARE(notZoomed(largest, 4.0), QString());
    // There the two no longer fit side by side, as the trace keeps room for
    // its code: each is still wholly on the screen.
    if (roomy) {
        QVERIFY(screen.contains(window->frameGeometry()));
        QVERIFY(screen.contains(trace()->frameGeometry()));
    }
    // The step in full and its variables keep every line: where the window
    // has too little room for them, they scroll as one.
    auto *variables = inTrace<QLabel>("variables");
    for (const QLabel *text : {details, variables}) {
        QTRY_VERIFY2(text->height() >= text->heightForWidth(text->width()),
                     qPrintable(QStringLiteral("%1: %2 px of %3")
                                    .arg(text->objectName())
                                    .arg(text->height())
                                    .arg(text->heightForWidth(text->width()))));
    }
    auto *stepDetails = inTrace<QScrollArea>("stepDetails");
    if (stepDetails->viewport()->height() < stepDetails->widget()->height())
        QVERIFY(stepDetails->verticalScrollBar()->isVisible());
    QTest::keyClick(steps, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(notZoomed(seen(), 4.0), QString());
    QCOMPARE(seen().window, largest.window);
    QCOMPARE(seen().trace, largest.trace);
}

void TraceWindowTest::aTraceOpenedAfterTheTextGrewHasItsSize()
{
    const qreal normalCode = [] {
        tarvelo::CodeSession session;
        return TraceWindow(session).findChild<QPlainTextEdit *>("code")->font().pointSizeF();
    }();
    const QRect screen = window->screen()->availableGeometry();
    // Alone, the main window grows and stays on the work area where it
    // fits, even at 4x.
    const bool fits = screen.contains(window->frameGeometry());
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(panel()->font().pixelSize(), 48);
    QCOMPARE(screen.contains(window->frameGeometry()), fits);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(panel()->font().pixelSize(), 21);

    openTrace();
    QCOMPARE(code()->font().pointSizeF(), normalCode * 1.728);
    const auto sharing = [&] {
        const QRect main = window->frameGeometry();
        const QRect beside = trace()->frameGeometry();
        return screen.contains(main) && screen.contains(beside) && !main.intersects(beside);
    };
    if (screen.width() >= 1366)
        QVERIFY(sharing());

    // Closed, it follows the text, and comes back on the screen, beside the
    // main window where the two still fit side by side; at 4x on a laptop
    // they do not, as the trace keeps room for 40 characters of code.
    trace()->close();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);
    openTrace();
    QCOMPARE(code()->font().pointSizeF(), normalCode * 4);
    if (screen.width() >= 1366) {
        QVERIFY(screen.contains(window->frameGeometry()));
        QVERIFY(screen.contains(trace()->frameGeometry()));
        const QSize decoration = trace()->frameGeometry().size() - trace()->size();
        if (window->frameGeometry().width() + tarvelo::boxGap
                + trace()->leastFrame(decoration).width()
            <= screen.width())
            QVERIFY(sharing());
    }
}

void TraceWindowTest::escapeClosesAnOpenListAlone_data()
{
    QTest::addColumn<QString>("list");
    // A drop-down list, or a menu of the menu bar, named by its control.
    QTest::newRow("Exercise list") << QStringLiteral("exercises");
    QTest::newRow("loops") << QStringLiteral("loops");
    QTest::newRow("File menu") << QStringLiteral("&File");
    QTest::newRow("View menu") << QStringLiteral("&View");
}

void TraceWindowTest::escapeClosesAnOpenListAlone()
{
    QFETCH(QString, list);
    openTrace();
    ModalScript script;
    script.answer("9");
    press("cmdEj1", script);
    trace()->activateWindow();
    QTRY_VERIFY(trace()->isActiveWindow());

    if (auto *combo = inTrace<QComboBox>(qPrintable(list))) {
        QVERIFY(combo->count() > 0);
        combo->setFocus();
        // Alt+Down opens the list, as a student would.
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    } else {
        auto *bar = inTrace<QMenuBar>("fileMenuBar");
        QAction *menu = nullptr;
        for (QAction *action : bar->actions())
            if (action->text() == list)
                menu = action;
        QVERIFY(menu);
        bar->setActiveAction(menu);
    }
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup->isVisible());

    // Through the window system, as a key reaches the open list.
    QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    QTest::qWait(50);
    QVERIFY(trace()->isVisible());

    // With no list open, Escape closes the window. The offscreen platform
    // leaves a closed menu the active window.
    QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
    trace()->activateWindow();
    QTRY_VERIFY(trace()->isActiveWindow());
    QTest::keyClick(trace()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!trace()->isVisible());
}

void TraceWindowTest::escapeElsewhereClosesTheWindow_data()
{
    QTest::addColumn<QString>("control");
    for (const char *control : {"steps", "variables", "back", "passNumber", "goToPass", "loops",
                                "traceTable", "editCode", "code", "exercises", "predict"})
        QTest::newRow(control) << QString::fromLatin1(control);
}

void TraceWindowTest::escapeElsewhereClosesTheWindow()
{
    QFETCH(QString, control);
    openTrace();
    ModalScript script;
    script.answer("9");
    press("cmdEj1", script);
    trace()->activateWindow();
    QTRY_VERIFY(trace()->isActiveWindow());
    auto *focused = inTrace<QWidget>(qPrintable(control));
    QVERIFY(focused);
    focused->setFocus();
    QCOMPARE(QApplication::focusWidget(), focused);
    QTest::keyClick(trace()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!trace()->isVisible());
}

void TraceWindowTest::largeTextGrowsEveryControlAndKeepsTheCodeReadable_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("en");
    QTest::newRow("Spanish") << QStringLiteral("es");
}

namespace {

// A control cut short or off its window, by what it shows of itself: a
// button or a drop-down list narrower or lower than its text needs, or a
// part of it outside the window, or outside the part of a scrolling column
// that holds it.
QStringList cutShort(const QWidget &window)
{
    QStringList cut;
    // A column that scrolls, down only: nothing in it wider than it, on a
    // screen of a laptop's width or more, where it is at least a dozen
    // characters wide.
    const bool wide = window.screen()->availableGeometry().width() >= 1366;
    for (const QScrollArea *column : window.findChildren<QScrollArea *>())
        if (wide && column->window() == &window && column->isVisibleTo(&window)
            && column->widget() != nullptr
            && column->widget()->width() > column->viewport()->width())
            cut << QStringLiteral("%1 %2 px wide in %3 px")
                       .arg(column->objectName())
                       .arg(column->widget()->width())
                       .arg(column->viewport()->width());
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window) || widget->window() != &window
            || (!qobject_cast<const QAbstractButton *>(widget)
                && !qobject_cast<const QComboBox *>(widget) && !qobject_cast<const QLabel *>(widget)
                && !qobject_cast<const QLineEdit *>(widget)))
            continue;
        const QSize least = widget->minimumSizeHint();
        const int tall = widget->hasHeightForWidth() ? widget->heightForWidth(widget->width())
                                                     : widget->sizeHint().height();
        const auto *label = qobject_cast<const QLabel *>(widget);
        if (label != nullptr && label->text().isEmpty())
            continue;
        if (widget->width() < least.width() || widget->height() < tall)
            cut << QStringLiteral("%1 \"%2\" %3x%4, needs %5x%6")
                       .arg(widget->objectName(), widget->property("text").toString())
                       .arg(widget->width())
                       .arg(widget->height())
                       .arg(least.width())
                       .arg(tall);
        // Within each parent up to the window, or the scrolling part.
        QRect shown(QPoint(0, 0), widget->size());
        for (const QWidget *w = widget; w != &window && w->parentWidget() != nullptr;
             w = w->parentWidget()) {
            shown.translate(w->pos());
            const QWidget *parent = w->parentWidget();
            if (parent->parentWidget() != nullptr
                && qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()))
                break; // a scroll area's content, which scrolls
            if (!QRect(QPoint(0, 0), parent->size()).contains(shown)) {
                cut << QStringLiteral("%1 \"%2\" outside %3")
                           .arg(widget->objectName(), widget->property("text").toString(),
                                parent->objectName());
                break;
            }
        }
    }
    return cut;
}

} // namespace

// Bigger text for a projector grows every text of both windows, their
// prompts, message boxes and menus, as a browser's zoom does, and the
// windows make room for it; at 3x on a laptop's screen the code still shows
// 12 lines of 40 characters and the steps 4 lines.
void TraceWindowTest::largeTextGrowsEveryControlAndKeepsTheCodeReadable()
{
    QFETCH(QString, language);
    const QByteArray languageCode = language.toUtf8();
    tarvelo::qt::SwitchLanguage(
        std::string_view(languageCode.constData(), std::size_t(languageCode.size())));
    const auto backToEnglish = qScopeGuard([] { tarvelo::qt::SwitchLanguage("en"); });
    const qreal normalPoints = QApplication::font().pointSizeF();
    QVERIFY(normalPoints > 0);
    openTrace();
    ModalScript first;
    first.answer("9");
    press("cmdEj1", first);

    // 3x: the first step of at least three times the normal size.
    int step = tarvelo::text_size::normalStep;
    while (tarvelo::text_size::Zoom(step) < 3)
        ++step;
    const qreal zoom = tarvelo::text_size::Zoom(step);
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    for (int i = 0; i < step; ++i)
        QTest::keyClick(window.get(), Qt::Key_Plus, Qt::ControlModifier);

    // The text of every control but the code and the panel, which have
    // fonts of their own that grow as much.
    const auto notZoomed = [&](const QWidget &widget) {
        const qreal points = widget.font().pointSizeF();
        return qAbs(points / normalPoints - zoom) < 0.01
            ? QString()
            : QStringLiteral("%1 %2 pt").arg(widget.objectName()).arg(points);
    };
    QStringList small;
    for (const QWidget *control : std::initializer_list<const QWidget *>{
             trace()->findChild<QMenuBar *>(), inTrace<QMenu>("viewMenu"),
             inTrace<QPushButton>("back"), inTrace<QPushButton>("run"), inTrace<QLabel>("heading"),
             inTrace<QLabel>("state"), inTrace<QLineEdit>("passNumber"),
             inTrace<QComboBox>("exercises"), inTrace<QListView>("steps"),
             inTrace<QTableView>("traceTable"), window->findChild<QMenuBar *>("menuBar")})
        small << notZoomed(*control);
    small.removeAll(QString());
    QCOMPARE(small.join(QStringLiteral("; ")), QString());
    QCOMPARE(code()->font().pointSizeF(),
             QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSizeF() * zoom);

    // The main window's buttons grow with it, as far as the screen lets them.
    const QRect screen = window->screen()->availableGeometry();
    auto *button = window->findChild<QPushButton *>("cmdEj1");
    if (screen.width() >= 1366 && screen.height() >= 768)
        QCOMPARE(button->size(), QSize(qRound(105 * zoom), qRound(25 * zoom)));
    // At twice the pixels the screen has no room for them to grow.
    if (screen.width() >= 800)
        QVERIFY(button->width() > 105 && button->height() > 25);
    QCOMPARE(cutShort(*window).join(QStringLiteral("; ")), QString());
    QCOMPARE(cutShort(*trace()).join(QStringLiteral("; ")), QString());

    const auto onScreen = [&](const QWidget &shown) {
        return screen.contains(shown.frameGeometry()) ? QString()
                                                      : QStringLiteral("%1 at %2x%3+%4+%5")
                                                            .arg(shown.objectName())
                                                            .arg(shown.frameGeometry().width())
                                                            .arg(shown.frameGeometry().height())
                                                            .arg(shown.frameGeometry().x())
                                                            .arg(shown.frameGeometry().y());
    };
    if (screen.width() >= 1366 && screen.height() >= 768) {
        QCOMPARE(onScreen(*window), QString());
        QCOMPARE(onScreen(*trace()), QString());
        // 12 whole lines of 40 characters of code, 4 of steps, in view.
        const QFontMetrics codeText(code()->font());
        const int margins = 2 * int(code()->document()->documentMargin());
        QVERIFY2(code()->viewport()->height() - margins >= 12 * codeText.lineSpacing(),
                 qPrintable(QStringLiteral("%1 px").arg(code()->viewport()->height())));
        QVERIFY2(code()->viewport()->width() - margins >= 40 * codeText.horizontalAdvance('x'),
                 qPrintable(QStringLiteral("%1 px").arg(code()->viewport()->width())));
        auto *steps = inTrace<QListView>("steps");
        QVERIFY(steps->isVisible());
        QVERIFY2(steps->viewport()->height() >= 4 * steps->sizeHintForRow(0),
                 qPrintable(QStringLiteral("%1 px").arg(steps->viewport()->height())));
        const QRect stepsShown(steps->mapTo(trace(), QPoint(0, 0)), steps->size());
        QVERIFY(trace()->rect().contains(stepsShown));
    }

    // The names in View > Language whole beside their check mark, which the
    // style draws as large as the item is high.
    auto *languages = window->findChild<QMenu *>("menuLanguage");
    languages->popup(window->mapToGlobal(QPoint(0, 0)));
    QTRY_VERIFY(languages->isVisible());
    for (QAction *language : languages->actions())
        QVERIFY2(languages->actionGeometry(language).width()
                     >= languages->fontMetrics().horizontalAdvance(language->text())
                         + languages->actionGeometry(language).height(),
                 qPrintable(QStringLiteral("%1 in %2 px")
                                .arg(language->text())
                                .arg(languages->actionGeometry(language).width())));
    languages->hide();

    // A prompt and a message box in the same large text, on the screen.
    QStringList boxes;
    ModalScript asked;
    asked.inspect = [&](QWidget *box) {
        // On the screen wherever it is not larger than that.
        const bool fits = box->frameGeometry().width() <= screen.width()
            && box->frameGeometry().height() <= screen.height();
        QStringList seen{notZoomed(*box), fits ? onScreen(*box) : QString()};
        for (const QWidget *part : box->findChildren<QWidget *>())
            if (qobject_cast<const QLabel *>(part) || qobject_cast<const QAbstractButton *>(part)
                || qobject_cast<const QLineEdit *>(part))
                seen << notZoomed(*part);
        seen << cutShort(*box);
        seen.removeAll(QString());
        boxes << seen;
    };
    asked.answer("x").dismiss();
    press("cmdEj1", asked);
    QCOMPARE(asked.seen.size(), 2);
    QCOMPARE(boxes.join(QStringLiteral("; ")), QString());
}

int main(int argc, char *argv[])
{
    // Headless unless someone asks to watch.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    TraceWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "trace_window_test.moc"
