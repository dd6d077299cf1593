// Predicting a trace table in the loop trace window, with the keyboard alone:
// the Exercise list, Predict, the Answers field, the table typed like a
// spreadsheet, Check with its marks and summary, and Show the trace.
#include "form1.h"
#include "offscreen.h"
#include "results_panel.h"
#include "trace_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QSet>
#include <QTableView>
#include <QTest>

#include <memory>

using tarvelo::qt::Form1;
using tarvelo::qt::TraceWindow;

class PredictionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void choosingAnExerciseShowsItsCodeBeforeItRuns();
    void primeOf15AllRightWithTheKeyboard();
    void oneWrongCellIsNamedAndShowTheTraceGoesToItsPass();
    void squareWith12And7And0();
    void refusedAnswersNeverReachTheTable();
    void accessKeysAreUniqueOnEachPage();

private:
    TraceWindow *trace() const { return window->findChild<TraceWindow *>(); }
    template<typename T>
    T *inTrace(const char *name) const
    {
        return trace()->findChild<T *>(name);
    }
    QString state() const { return inTrace<QLabel>("state")->text(); }
    QTableView *table() const { return inTrace<QTableView>("predictedTable"); }
    QString focused() const
    {
        QWidget *w = QApplication::focusWidget();
        if (w == nullptr)
            return QString();
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName();
    }
    // Keys as the student presses them, to whatever has the keyboard.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString &text);
    // Opens the trace with F2 and chooses an exercise in its list with the
    // arrow keys, then presses Predict.
    void predict(int exercise);
    // Types rows into the table from its first cell, Tab after each cell.
    void typeRows(const QList<QStringList> &rows);
    QString cellShown(int row, int column) const
    {
        return table()->model()->index(row, column).data().toString();
    }
    QString cellRead(int row, int column) const;
    // The visible captions' access keys, lower case.
    QStringList accessKeys() const;

    std::unique_ptr<Form1> window;
};

void PredictionTest::initTestCase()
{
    quietOffscreenWarnings();
}

void PredictionTest::init()
{
    window = std::make_unique<Form1>();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F2);
    QVERIFY(trace());
    QTRY_VERIFY(trace()->isVisible());
    trace()->activateWindow();
    QTRY_VERIFY(trace()->isActiveWindow());
}

void PredictionTest::cleanup()
{
    window.reset();
}

void PredictionTest::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

void PredictionTest::type(const QString &text)
{
    for (const QChar c : text) {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, c.toLatin1());
    }
}

QString PredictionTest::cellRead(int row, int column) const
{
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(table());
    QAccessibleTableInterface *cells = read->tableInterface();
    QAccessibleInterface *cell = cells->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name) : QString();
}

void PredictionTest::predict(int exercise)
{
    key(Qt::Key_X, Qt::AltModifier);
    QCOMPARE(focused(), QStringLiteral("exercises"));
    for (int i = 0; i <= exercise; ++i)
        key(Qt::Key_Down);
    QCOMPARE(inTrace<QComboBox>("exercises")->currentIndex(), exercise);
    key(Qt::Key_I, Qt::AltModifier);
    // The keyboard starts in the Answers field.
    QTRY_COMPARE(focused(), QStringLiteral("answers"));
}

void PredictionTest::typeRows(const QList<QStringList> &rows)
{
    QCOMPARE(table()->currentIndex(), table()->model()->index(0, 1));
    for (const QStringList &row : rows)
        for (const QString &cell : row) {
            type(cell);
            key(Qt::Key_Tab);
        }
}

QStringList PredictionTest::accessKeys() const
{
    QStringList keys;
    const auto captionOf = [](QWidget *w) -> QString {
        if (auto *label = qobject_cast<QLabel *>(w))
            return label->buddy() ? label->text() : QString();
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            return button->text();
        return {};
    };
    for (QWidget *w : trace()->findChildren<QWidget *>()) {
        const QString caption = captionOf(w);
        const qsizetype amp = caption.indexOf(QLatin1Char('&'));
        if (w->isVisible() && amp >= 0 && amp + 1 < caption.size())
            keys << caption.mid(amp + 1, 1).toLower();
    }
    keys.sort();
    return keys;
}

void PredictionTest::choosingAnExerciseShowsItsCodeBeforeItRuns()
{
    QCOMPARE(inTrace<QComboBox>("exercises")->count(), 5);
    QCOMPARE(inTrace<QComboBox>("exercises")->itemText(1), QStringLiteral("SquareExercise"));
    QVERIFY(!inTrace<QAbstractButton>("predict")->isEnabled());
    key(Qt::Key_X, Qt::AltModifier);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    QCOMPARE(inTrace<QLabel>("heading")->text(),
             QStringLiteral("No run of SquareExercise (square_exercise.cpp) traced yet"));
    const QString code = inTrace<QPlainTextEdit>("code")->toPlainText();
    QVERIFY2(code.contains(QStringLiteral("  13      do {")), qPrintable(code));
    QCOMPARE(inTrace<QComboBox>("loops")->currentText(),
             QStringLiteral("line 13: do ... while (x != 0)"));
    QVERIFY(inTrace<QAbstractButton>("predict")->isEnabled());
    QVERIFY(inTrace<QAbstractButton>("editCode")->isEnabled());
}

void PredictionTest::primeOf15AllRightWithTheKeyboard()
{
    predict(0);
    QCOMPARE(inTrace<QLabel>("heading")->text(),
             QStringLiteral("Predict the trace table of PrimeExercise (prime_exercise.cpp)"));
    QCOMPARE(
        state(),
        QStringLiteral("Write the answers, separated by blanks or commas, or press New answers."));
    // Nothing of a run while predicting.
    QVERIFY(!inTrace<QListView>("steps")->isVisible());
    QVERIFY(!inTrace<QWidget>("back")->isVisible());
    QVERIFY(!inTrace<QAbstractButton>("editCode")->isEnabled());
    QStringList columns;
    for (int c = 0; c < table()->model()->columnCount(); ++c)
        columns << table()->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(columns, QStringList({"Pass", "n", "d", "n % d != 0", "Printed"}));

    type(QStringLiteral("15"));
    key(Qt::Key_Return);
    QCOMPARE(focused(), QStringLiteral("predictedTable"));
    QVERIFY(state().startsWith(QStringLiteral("Fill in the table")));
    // Where the student writes, read before anything is written.
    QCOMPARE(cellRead(0, 1), QStringLiteral("Pass 1, n: empty"));
    QCOMPARE(cellRead(0, 0), QStringLiteral("Pass 1"));
    typeRows({{"15", "2", "true", ""}, {"15", "3", "false"}});
    // Tab from the first row's last cell added the second; the Pass column
    // filled itself.
    QCOMPARE(table()->model()->rowCount(), 2);
    QCOMPARE(cellShown(1, 0), QStringLiteral("2"));
    QCOMPARE(table()->currentIndex(), table()->model()->index(1, 4));
    QCOMPARE(cellRead(1, 3), QStringLiteral("Pass 2, n % d != 0: false"));

    key(Qt::Key_K, Qt::AltModifier);
    const QString summary = QStringLiteral("8 of 8 cells right. The table matches the run.");
    QTRY_COMPARE(state(), summary);
    // Heard where the keyboard went: Check, which says it as its description.
    QCOMPARE(focused(), QStringLiteral("check"));
    QCOMPARE(QAccessible::queryAccessibleInterface(inTrace<QWidget>("check"))
                 ->text(QAccessible::Description),
             summary);
    QCOMPARE(cellShown(1, 2), QStringLiteral("3 \u2713"));
    QCOMPARE(cellRead(1, 2), QStringLiteral("Pass 2, d: 3, right"));
    QCOMPARE(cellRead(0, 3), QStringLiteral("Pass 1, n % d != 0: true, right"));
    // The main window's panel is left as it was.
    QVERIFY(window->findChild<tarvelo::qt::ResultsPanel *>("pctRes")->toPlainText().isEmpty());
}

void PredictionTest::oneWrongCellIsNamedAndShowTheTraceGoesToItsPass()
{
    predict(0);
    type(QStringLiteral("15"));
    key(Qt::Key_Return);
    typeRows({{"15", "2", "true", ""}, {"15", "4", "false"}});
    key(Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(state(), QStringLiteral("7 of 8 cells right. Pass 2, d: you wrote 4, it was 3."));
    QCOMPARE(cellShown(1, 2), QStringLiteral("4 \u2717"));
    QCOMPARE(cellRead(1, 2), QStringLiteral("Pass 2, d: 4, wrong, it was 3"));
    // Not by colour alone, and in the palette's colours.
    QCOMPARE(table()->model()->index(1, 2).data(Qt::BackgroundRole).value<QColor>(),
             QApplication::palette().color(QPalette::ToolTipBase));
    QVERIFY(!table()->model()->index(1, 1).data(Qt::BackgroundRole).isValid());

    // Mended, the check is forgotten until Check again.
    // From Check back past Remove last row to the table.
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focused(), QStringLiteral("predictedTable"));
    table()->setCurrentIndex(table()->model()->index(1, 2));
    QCOMPARE(focused(), QStringLiteral("predictedTable"));
    type(QStringLiteral("5"));
    key(Qt::Key_Return); // taken once the editor has seen the key
    QTRY_VERIFY2(state().startsWith(QStringLiteral("Fill in the table")), qPrintable(state()));
    QCOMPARE(cellShown(1, 2), QStringLiteral("5"));
    key(Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(state(), QStringLiteral("7 of 8 cells right. Pass 2, d: you wrote 5, it was 3."));

    // Show the trace: the real run, at the wrong row's pass.
    key(Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(inTrace<QListView>("steps")->isVisible());
    QCOMPARE(inTrace<QLabel>("heading")->text(),
             QStringLiteral("Loop trace of PrimeExercise (prime_exercise.cpp)"));
    QCOMPARE(focused(), QStringLiteral("steps"));
    QVERIFY2(inTrace<QLabel>("currentStep")->text().contains(QStringLiteral("15 % 3 = 0")),
             qPrintable(inTrace<QLabel>("currentStep")->text()));
    auto *watched = inTrace<QTableView>("traceTable");
    QVERIFY(watched->isVisible());
    QCOMPARE(watched->model()->rowCount(), 2);
    QCOMPARE(watched->selectionModel()->selectedRows().value(0).row(), 1);
    QVERIFY(!inTrace<QAbstractButton>("predict")->isChecked());
    QVERIFY(window->findChild<tarvelo::qt::ResultsPanel *>("pctRes")->toPlainText().isEmpty());
}

void PredictionTest::squareWith12And7And0()
{
    predict(1);
    type(QStringLiteral("12 7 0"));
    key(Qt::Key_Return);
    QCOMPARE(table()->model()->columnCount(), 4);
    typeRows({{"12", "true", "12 * 12 = 144"}, {"7", "true", "7 * 7 = 49"}, {"0", "false"}});
    QCOMPARE(table()->model()->rowCount(), 3);
    key(Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(state(), QStringLiteral("9 of 9 cells right. The table matches the run."));

    // Ctrl+Delete in the table removes the last row, which is then missing.
    key(Qt::Key_Tab, Qt::ShiftModifier);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focused(), QStringLiteral("predictedTable"));
    key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(table()->model()->rowCount(), 2);
    key(Qt::Key_K, Qt::AltModifier);
    QTRY_COMPARE(state(),
                 QStringLiteral("6 of 9 cells right. The loop ran 3 passes; you wrote 2."));
    QCOMPARE(table()->model()->rowCount(), 3); // the run's row beside the student's
    QCOMPARE(cellRead(2, 1), QStringLiteral("Pass 3, x: empty, wrong, it was 0"));
    QCOMPARE(cellShown(2, 1), QStringLiteral("\u2717"));
}

void PredictionTest::refusedAnswersNeverReachTheTable()
{
    predict(0);
    type(QStringLiteral("32749"));
    key(Qt::Key_Return);
    QVERIFY2(state().startsWith(QStringLiteral("With 32749 the loop runs ")), qPrintable(state()));
    QCOMPARE(focused(), QStringLiteral("answers"));
    // Heard where the keyboard is.
    QCOMPARE(inTrace<QLineEdit>("answers")->accessibleDescription(), state());

    // New answers: 2 to 8 passes, shown in the field.
    key(Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY2(state().startsWith(QStringLiteral("Fill in the table")), qPrintable(state()));
    // A number with which the loop runs 2 to 8 passes: its least divisor
    // is 4 to 10 (a prime among them 2 to 8 away from 2).
    const int drawn = inTrace<QLineEdit>("answers")->text().toInt();
    int divisor = 2;
    while (drawn % divisor != 0)
        ++divisor;
    QVERIFY2(divisor >= 4 && divisor <= 10, qPrintable(QString::number(drawn)));
    QCOMPARE(table()->model()->rowCount(), 1);
}

void PredictionTest::accessKeysAreUniqueOnEachPage()
{
    key(Qt::Key_X, Qt::AltModifier);
    key(Qt::Key_Down);
    const QStringList watched = accessKeys();
    QCOMPARE(QSet<QString>(watched.begin(), watched.end()).size(), watched.size());
    QVERIFY(watched.contains(QStringLiteral("i")) && watched.contains(QStringLiteral("p")));
    key(Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(focused(), QStringLiteral("answers"));
    const QStringList predicting = accessKeys();
    QCOMPARE(QSet<QString>(predicting.begin(), predicting.end()).size(), predicting.size());
    for (const char *k : {"a", "n", "k", "t", "w", "x", "o", "i"})
        QVERIFY2(predicting.contains(QLatin1String(k)), k);
    QVERIFY(!predicting.contains(QStringLiteral("p"))); // Go to pass is put away
}

int main(int argc, char *argv[])
{
    // Headless unless someone asks to watch.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    PredictionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "prediction_window_test.moc"
