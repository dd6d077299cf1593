// The real window and dialogue services, driven headless with real clicks
// and key presses.
#include "form1.h"
#include "modal_script.h"
#include "results_panel.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using tarvelo::Form1;
using tarvelo::ResultsPanel;

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void windowHasItsTitleAndFixedSize();
    void focusStartsOnPrimeAndTabFollowsTheControls();

    void primeAnswersOnThePanel();
    void primeReportsAWordInAMessageBox();
    void primeReportsANumberBeyondSixteenBits();

    void exercisesRunEndToEnd_data();
    void exercisesRunEndToEnd();
    void aTableFitsInsideThePanel();
    void aFailureKeepsEarlierLinesAndTheNextClickWorks();
    void anExerciseCanBeDoneWithTheKeyboardAlone();

    void panelBreaksLinesAtCrLfAndKeepsThemWhenRepainted();
    void panelIsReadableByAssistiveTechnology();

    void quitEndsTheProgram();

private:
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(name); }
    ResultsPanel *panel() const { return window->findChild<ResultsPanel *>("pctRes"); }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    void click(const char *name, ModalScript &script)
    {
        script.during([&] { click(name); });
    }

    std::unique_ptr<Form1> window;
};

void WindowTest::init()
{
    window = std::make_unique<Form1>();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void WindowTest::cleanup()
{
    window.reset();
}

void WindowTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");

    // Twips divided by 15.
    QTest::newRow("prime") << "cmdEj1"
                           << "1: Prime" << QRect(8, 24, 105, 25);
    QTest::newRow("square") << "cmdEj2"
                            << "2: Square" << QRect(8, 64, 105, 25);
    QTest::newRow("even sum") << "cmdEj3"
                              << "3: Add even" << QRect(8, 104, 105, 25);
    QTest::newRow("table") << "cmdEj4"
                           << "4: Mutiplying table" << QRect(128, 24, 113, 25);
    QTest::newRow("digits") << "cmdEj5"
                            << "5: Number of digits" << QRect(128, 64, 113, 25);
    QTest::newRow("quit") << "cmdSalir"
                          << "Quit" << QRect(128, 104, 113, 25);
    QTest::newRow("panel") << "pctRes" << QString() << QRect(264, 8, 185, 145);
}

void WindowTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);

    auto *control = window->findChild<QWidget *>(name);
    QVERIFY(control);
    QVERIFY(control->isVisible());
    QCOMPARE(control->geometry(), geometry);
    if (auto *push = qobject_cast<QPushButton *>(control))
        QCOMPARE(push->text(), caption);
}

void WindowTest::windowHasItsTitleAndFixedSize()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Tarvelo: While and Do-Loop"));
    QCOMPARE(window->objectName(), QStringLiteral("Form1"));
    QCOMPARE(window->size(), QSize(460, 165));
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(panel()->lines().isEmpty());
}

void WindowTest::focusStartsOnPrimeAndTabFollowsTheControls()
{
    QCOMPARE(QApplication::focusWidget(), button("cmdEj1"));
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order,
             QStringList({"cmdEj1", "cmdEj2", "cmdEj3", "cmdEj4", "cmdEj5", "pctRes", "cmdSalir",
                          "cmdEj1"}));
}

void WindowTest::primeAnswersOnThePanel()
{
    ModalScript script;
    script.answer("9");
    click("cmdEj1", script);

    QVERIFY(script.finished());
    QCOMPARE(script.seen, QStringList{"prompt: Introduce a positive number"});
    QCOMPARE(panel()->lines(), QStringList({"Number 9 is not a prime", "First divisor: 3"}));
}

void WindowTest::primeReportsAWordInAMessageBox()
{
    panel()->printLine("earlier");
    ModalScript script;
    script.answer("abc").dismiss();
    click("cmdEj1", script);

    QCOMPARE(script.seen,
             QStringList({"prompt: Introduce a positive number",
                          "message: abc does not have a numeric value"}));
    QVERIFY(panel()->lines().isEmpty());
}

void WindowTest::primeReportsANumberBeyondSixteenBits()
{
    ModalScript script;
    script.answer("40000").dismiss();
    click("cmdEj1", script);

    QCOMPARE(script.seen.value(1),
             "message: \"40000\" is beyond the range of whole numbers from -32768 to 32767.");
    QVERIFY(panel()->lines().isEmpty());
    QVERIFY(window->isVisible());
}

void WindowTest::exercisesRunEndToEnd_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("square") << "cmdEj2" << QStringList{"12", "0"} << QStringList{"12 * 12 = 144"};
    QTest::newRow("even sum") << "cmdEj3" << QStringList{"2", "3", "4", "0"}
                              << QStringList{"+ 2", "+ 4", "=", "6"};
    QTest::newRow("table") << "cmdEj4" << QStringList{"7", "0"}
                           << QStringList{"7 x 1 = 7",  "7 x 2 = 14", "7 x 3 = 21",
                                          "7 x 4 = 28", "7 x 5 = 35", "7 x 6 = 42",
                                          "7 x 7 = 49", "7 x 8 = 56", "7 x 9 = 63"};
    QTest::newRow("digits") << "cmdEj5" << QStringList{"12345"}
                            << QStringList{"Number 12345 has 5 digits"};
}

void WindowTest::exercisesRunEndToEnd()
{
    QFETCH(QString, button);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, lines);

    ModalScript script;
    for (const QString &answer : answers)
        script.answer(answer);
    click(button.toLatin1().constData(), script);

    QVERIFY(script.finished());
    QCOMPARE(script.seen.size(), answers.size());
    QCOMPARE(panel()->lines(), lines);
}

void WindowTest::aTableFitsInsideThePanel()
{
    ModalScript script;
    script.answer("7").answer("0");
    click("cmdEj4", script);

    QCOMPARE(panel()->lines().size(), 9);
    const QRect last = panel()->lineRect(8);
    QVERIFY2(panel()->contentsRect().contains(last), "the ninth row is cut off");
}

void WindowTest::aFailureKeepsEarlierLinesAndTheNextClickWorks()
{
    ModalScript squares;
    squares.answer("5").answer("abc").dismiss();
    click("cmdEj2", squares);
    QCOMPARE(squares.seen.value(2), "message: \"abc\" is not a number.");
    QCOMPARE(panel()->lines(), QStringList{"5 * 5 = 25"});

    ModalScript cancelled;
    cancelled.answer("8").cancel().dismiss();
    click("cmdEj3", cancelled);
    QCOMPARE(cancelled.seen.value(2), "message: No number was entered.");
    QCOMPARE(panel()->lines(), QStringList{"+ 8"});

    ModalScript digits;
    digits.answer("7");
    click("cmdEj5", digits);
    QVERIFY(digits.finished());
    QCOMPARE(panel()->lines(), QStringList{"Number 7 has 1 digits"});
}

void WindowTest::anExerciseCanBeDoneWithTheKeyboardAlone()
{
    // Tab to "2: Square", press Space; the prompts take typing and Enter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button("cmdEj2"));
    ModalScript script;
    script.answer("-3").answer("0");
    script.during([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); });
    QVERIFY(script.finished());
    QCOMPARE(panel()->lines(), QStringList{"-3 * -3 = 9"});

    // The window keeps focus on the button, so Enter runs it again once the
    // window is active again (the offscreen platform has no window manager
    // to hand activation back after the box closes).
    QCOMPARE(window->focusWidget(), button("cmdEj2"));
    window->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), button("cmdEj2"));

    ModalScript again;
    again.answer("2");
    again.during([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    QVERIFY(again.finished());
}

void WindowTest::panelBreaksLinesAtCrLfAndKeepsThemWhenRepainted()
{
    panel()->printLine("first");
    panel()->printLine("=\r\n6");
    QCOMPARE(panel()->lines(), QStringList({"first", "=", "6"}));

    const QImage before = panel()->grab().toImage();
    window->hide();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(panel()->grab().toImage(), before);

    panel()->clear();
    QVERIFY(panel()->lines().isEmpty());
    QVERIFY(panel()->grab().toImage() != before);
}

void WindowTest::panelIsReadableByAssistiveTechnology()
{
    panel()->printLine("Number 9 is not a prime");
    panel()->printLine("First divisor: 3");

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(panel());
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Results"));
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    const QString expected = "Number 9 is not a prime\nFirst divisor: 3";
    QCOMPARE(text->characterCount(), int(expected.size()));
    QCOMPARE(text->text(0, text->characterCount()), expected);

    panel()->clear();
    QCOMPARE(text->characterCount(), 0);
}

void WindowTest::quitEndsTheProgram()
{
    QSignalSpy aboutToQuit(qApp, &QCoreApplication::aboutToQuit);
    QTimer::singleShot(0, this, [this] { click("cmdSalir"); });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(aboutToQuit.count(), 1);
    QVERIFY(!window->isVisible());
}

int main(int argc, char *argv[])
{
    // Headless unless someone asks to watch.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
