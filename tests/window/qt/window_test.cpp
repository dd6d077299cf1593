// The real window and dialogue services, driven headless with real clicks
// and key presses.
#include "captions.h"
#include "form1.h"
#include "modal_script.h"
#include "offscreen.h"
#include "qt_dialogue.h"
#include "results_panel.h"
#include "translation.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <QClipboard>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>

using tarvelo::qt::Form1;
using tarvelo::qt::ResultsPanel;

namespace {

// Pairs index by index with spanishCaptions. The language tests loop over the captions and use the
// same index here, so a button added to one list needs its entry at the same place in the other.
const char *const buttonNames[] = {"cmdEj1", "cmdEj2", "cmdEj3", "cmdEj4", "cmdEj5", "cmdSalir"};
const QStringList spanishCaptions{
    "1: Primo", "2: Cuadrado", "3: Sumar pares", "4: Tabla de multiplicar", "5: Número de cifras",
    "Salir"};

} // namespace

// QTest finds the private slots by name through the meta-object and runs them in the order
// declared. A slot with a partner ending in _data runs once for each row its partner adds. The
// declared order matters little, since each run gets its own window, but settings of the whole
// application outlive a window and have to be put back by the test that changes them.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // QTest calls init() before and cleanup() after each test and each data row, while
    // initTestCase() runs once at the start.
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void windowHasItsTitleAndFixedSize();
    void aFixedSizeOffersNothingToMaximise();
    void focusStartsOnPrimeAndTabFollowsTheControls();

    void primeAnswersOnThePanel();
    void thePanelKeepsTheNewestLinesAndSaysHowManyWent();
    void primeReportsAWordInAMessageBox();
    void primeReportsANumberBeyondSixteenBits();

    void exercisesRunEndToEnd_data();
    void exercisesRunEndToEnd();
    void aTableFitsInsideThePanel();
    void aFailureKeepsEarlierLinesAndTheNextClickWorks();
    void everyExerciseCanBeDoneWithTheKeyboardAlone_data();
    void everyExerciseCanBeDoneWithTheKeyboardAlone();
    void enterRunsTheFocusedButtonAgainAfterAnExercise();

    void panelBreaksLinesAtCrLfAndKeepsThemWhenRepainted();
    void panelIsReadableByAssistiveTechnology();
    void panelWrapsALongLineInsideItself();
    void panelFollowsTheNewestLineAndKeepsTheRest();
    void panelTextCanBeSelectedAndCopied();
    void aLongLineIsDrawnCutAndCopiedWhole();

    void boxesLeaveThePanelInView_data();
    void boxesLeaveThePanelInView();
    void aPastedPageStaysOnTheScreen();
    void aPageAsAPromptStaysOnTheScreen();
    void aWrongKindOfBoxEndsTheScriptAtOnce();

    void promptsTellAScreenReaderTheirExerciseAndTheNewLines();
    void theLastLinesAreToldWithTheButtonOnceFocusReturns();

    void focusOnThePanelIsVisible();
    void panelIsDrawnAtTheScreensPixelRatio();
    void panelTextStandsOutInEveryTheme_data();
    void panelTextStandsOutInEveryTheme();

    void languageMenuRelabelsTheOpenWindows();
    void startsInTheDesktopsLanguage();

    void quitEndsTheProgram();

private:
    // The whole caption shows, clear of the frame by half a character on each
    // side, in a font still easy to read.
    static void verifyCaptionFits(QPushButton *push)
    {
        // initFrom() copies the button's rectangle, state, palette and font metrics but not its
        // caption, so the text is set by hand before the style is asked for the room inside the
        // frame.
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        const QRect room
            = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        // One average character in all is half a character on each side: a caption 80 px wide in a
        // font averaging 6 px needs 86 px.
        const int needed = push->fontMetrics().horizontalAdvance(push->text())
            + push->fontMetrics().averageCharWidth();
        // A failed check returns from this helper only. The test is marked as failed, but its
        // caller goes on with the next button.
        QVERIFY2(needed <= room.width(),
                 qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                .arg(push->text())
                                .arg(needed)
                                .arg(room.width())));
        // QFontInfo describes the font really in use, so a pixel size comes back even where the
        // font was asked for in points.
        QVERIFY(QFontInfo(push->font()).pixelSize() >= 8);
    }
    // Looked up afresh at each call, so no stale pointer is left when a test replaces the window.
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(name); }
    ResultsPanel *panel() const { return window->findChild<ResultsPanel *>("pctRes"); }
    // Sends press and release to the middle of the button. If the click opens a modal box, this
    // call returns only once that box has closed, so such clicks go through the overload that
    // takes a script.
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    void click(const char *name, ModalScript &script)
    {
        script.during([&] { click(name); });
    }

    // Owns the form and, through it, the buttons and the panel. It is filled in init() and emptied
    // in cleanup(), except where startsInTheDesktopsLanguage() swaps it midway.
    std::unique_ptr<Form1> window;
};

void WindowTest::initTestCase()
{
    // After QTest has put its own message handler in place.
    quietOffscreenWarnings();
}

void WindowTest::init()
{
    // A new form for each row, so printed lines, focus and window position never carry over from
    // the test before.
    window = std::make_unique<Form1>();
    window->show();
    // QApplication::focusWidget() is null until a window is active, and the keyboard tests send
    // their keys to it. If the wait fails here, QTest skips the test body for that row.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void WindowTest::cleanup()
{
    // Runs after a failed test too, so the form goes while the application object still exists.
    window.reset();
}

void WindowTest::controls_data()
{
    // Names and types here must match the QFETCH lines in controls(), because QTest pairs them by
    // name at run time.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");

    // Twips divided by 15.
    QTest::newRow("prime") << "cmdEj1"
                           << "1: Prime" << QRect(8, 24, 105, 25);
    // The buttons stand on a grid with rows 40 px apart: tops at 24, 64 and 104 with a height of
    // 25 leave gaps of 15 px.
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
    // The panel has no caption, and the empty string is not compared for it. Its right edge is at
    // 264 + 185 = 449 and its lower edge at 8 + 145 = 153, inside the client area of 460 x 165.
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
    // geometry() is relative to the parent widget, so the place of the window on the screen has no
    // part in it.
    QCOMPARE(control->geometry(), geometry);
    // The cast gives null for the panel row, which is then checked for presence, visibility and
    // place alone.
    if (auto *push = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(push->text(), caption);
        verifyCaptionFits(push);
    }
}

void WindowTest::windowHasItsTitleAndFixedSize()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Tarvelo: While and Do-Loop"));
    QCOMPARE(window->objectName(), QStringLiteral("Form1"));
    // The client area, below the menu bar.
    QCOMPARE(window->findChild<QWidget *>("clientArea")->size(), QSize(460, 165));
    // Equal limits are what keep the user from resizing the window.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(panel()->lines().isEmpty());
}

void WindowTest::aFixedSizeOffersNothingToMaximise()
{
    // As the window system is told: a title, a minimise and a close button.
    const Qt::WindowFlags flags = window->windowHandle()->flags();
    // These flags come from the QWindow behind the widget, which exists here because init() has
    // already shown the form.
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::FramelessWindowHint));
}

void WindowTest::focusStartsOnPrimeAndTabFollowsTheControls()
{
    QCOMPARE(QApplication::focusWidget(), button("cmdEj1"));
    QStringList order{QApplication::focusWidget()->objectName()};
    // The focused widget is read again at each step, so every Tab goes to where the last one led.
    // Six controls take focus, so the sixth Tab would close the circle if one were missed; here
    // the seventh name after the start repeats none but those listed.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order,
             QStringList({"cmdEj1", "cmdEj2", "cmdEj3", "cmdEj4", "cmdEj5", "pctRes", "cmdSalir",
                          "cmdEj1"}));
}

// Ten lines a print, as CR LF makes them, so that the oldest go by lines and
// not by prints; above the newest 10,000, how many went.
void WindowTest::thePanelKeepsTheNewestLinesAndSaysHowManyWent()
{
    // i runs 1, 11, 21 up to 10,011, which makes 1,002 prints of ten lines, or 10,020 lines.
    for (int i = 1; i <= 10'020; i += 10) {
        QString lines = QStringLiteral("line %1").arg(i);
        for (int j = i + 1; j < i + 10; ++j)
            lines += QStringLiteral("\r\nline %1").arg(j);
        panel()->printLine(lines);
    }
    panel()->printLine("=\r\nlast");
    QStringList lines = panel()->lines();
    // The 10,000 kept lines and the notice above them, which does not count towards the limit.
    QCOMPARE(lines.size(), 10'001);
    QCOMPARE(lines[0], QStringLiteral("22 earlier lines left out"));
    QCOMPARE(lines[1], QStringLiteral("line 23"));
    QCOMPARE(lines.last(), QStringLiteral("last"));
    // A single further line pushes out exactly one old line, so the count in the notice rises from
    // 22 to 23 while the total stays the same.
    panel()->printLine("after");
    lines = panel()->lines();
    QCOMPARE(lines.size(), 10'001);
    QCOMPARE(lines[0], QStringLiteral("23 earlier lines left out"));
    QCOMPARE(lines[1], QStringLiteral("line 24"));
    // Emptied: nothing left out any more.
    panel()->clear();
    panel()->printLine("fresh");
    QCOMPARE(panel()->lines(), QStringList{"fresh"});
}

void WindowTest::primeAnswersOnThePanel()
{
    ModalScript script;
    // The answers are queued before the click, because the boxes open and close while the click is
    // still being handled.
    script.answer("9");
    click("cmdEj1", script);

    QVERIFY(script.finished());
    QCOMPARE(script.seen, QStringList{"prompt: Introduce a positive number"});
    QCOMPARE(panel()->lines(), QStringList({"Number 9 is not a prime", "First divisor: 3"}));
}

void WindowTest::primeReportsAWordInAMessageBox()
{
    // Gives the run something to remove: the empty panel at the end then proves that the exercise
    // cleared it, although it failed before printing anything.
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

    // value(1) gives an empty string when no second box came up, so the comparison fails with a
    // message where an index out of range would stop the program.
    QCOMPARE(script.seen.value(1),
             "message: \"40000\" is beyond the range of whole numbers from -32768 to 32767.");
    QVERIFY(panel()->lines().isEmpty());
    // The error ends the exercise but leaves the form open.
    QVERIFY(window->isVisible());
}

void WindowTest::exercisesRunEndToEnd_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("lines");

    // The closing 0 ends the loop of prompts and prints nothing.
    QTest::newRow("square") << "cmdEj2" << QStringList{"12", "0"} << QStringList{"12 * 12 = 144"};
    // 3 is odd and leaves no line. The even numbers give 2 + 4 = 6, with the equals sign and the
    // sum on lines of their own.
    QTest::newRow("even sum") << "cmdEj3" << QStringList{"2", "3", "4", "0"}
                              << QStringList{"+ 2", "+ 4", "=", "6"};
    QTest::newRow("table") << "cmdEj4" << QStringList{"7", "0"}
                           << QStringList{"7 x 1 = 7",  "7 x 2 = 14", "7 x 3 = 21",
                                          "7 x 4 = 28", "7 x 5 = 35", "7 x 6 = 42",
                                          "7 x 7 = 49", "7 x 8 = 56", "7 x 9 = 63"};
    // This exercise asks once, so no closing 0 is queued.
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
    // The temporary byte array lives until the end of this full expression, so the pointer stays
    // valid for the whole run of the script.
    click(button.toLatin1().constData(), script);

    QVERIFY(script.finished());
    // One box for each answer means that no message box and no extra prompt came up.
    QCOMPARE(script.seen.size(), answers.size());
    QCOMPARE(panel()->lines(), lines);
}

void WindowTest::aTableFitsInsideThePanel()
{
    ModalScript script;
    script.answer("7").answer("0");
    click("cmdEj4", script);

    QCOMPARE(panel()->lines().size(), 9);
    // lineRect() counts from zero, so 8 is the ninth row. Its rectangle is compared with the
    // viewport's place inside the panel, not with the viewport's own coordinates.
    const QRect last = panel()->lineRect(8);
    QVERIFY2(panel()->viewport()->geometry().contains(last), "the ninth row is cut off");
    QVERIFY2(!panel()->verticalScrollBar()->isVisible(), "nine rows need a scroll bar");
}

void WindowTest::aFailureKeepsEarlierLinesAndTheNextClickWorks()
{
    ModalScript squares;
    // Two prompts and then the message, which is why the error text is looked for at index 2. The
    // square of 5 was printed before the bad answer and has to survive it.
    squares.answer("5").answer("abc").dismiss();
    click("cmdEj2", squares);
    QCOMPARE(squares.seen.value(2), "message: \"abc\" is not a number.");
    QCOMPARE(panel()->lines(), QStringList{"5 * 5 = 25"});

    ModalScript cancelled;
    // Cancelling the second prompt ends the sum with a message, so neither the equals sign nor a
    // total follows the line for 8.
    cancelled.answer("8").cancel().dismiss();
    click("cmdEj3", cancelled);
    QCOMPARE(cancelled.seen.value(2), "message: No number was entered.");
    // The square from the previous run is gone as well: each run starts on an empty panel, and
    // only lines of the same run outlast its failure.
    QCOMPARE(panel()->lines(), QStringList{"+ 8"});

    ModalScript digits;
    digits.answer("7");
    click("cmdEj5", digits);
    QVERIFY(digits.finished());
    // The wording is compared exactly, with the plural kept for a single digit.
    QCOMPARE(panel()->lines(), QStringList{"Number 7 has 1 digits"});
}

void WindowTest::everyExerciseCanBeDoneWithTheKeyboardAlone_data()
{
    QTest::addColumn<QString>("button");
    // Tab presses needed from the first button, where focus starts, to the button under test.
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("key");
    // Typed answers; "<Escape>" cancels a prompt, "<Enter>" dismisses a message.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("lastBox");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("prime, Space") << "cmdEj1" << 0 << int(Qt::Key_Space) << QStringList{"9"}
                                  << "prompt: Introduce a positive number"
                                  << QStringList{"Number 9 is not a prime", "First divisor: 3"};
    // Three keys for three boxes: the prompt answered with 12, the prompt that Escape cancels, and
    // the message that reports it.
    QTest::newRow("square, Enter, Escape ends it")
        << "cmdEj2" << 1 << int(Qt::Key_Return) << QStringList{"12", "<Escape>", "<Enter>"}
        << "message: No number was entered." << QStringList{"12 * 12 = 144"};
    QTest::newRow("even sum, Space")
        << "cmdEj3" << 2 << int(Qt::Key_Space) << QStringList{"2", "3", "4", "0"}
        << "prompt: Introduce a natural number (0 to finish)"
        << QStringList{"+ 2", "+ 4", "=", "6"};
    QTest::newRow("table, Enter") << "cmdEj4" << 3 << int(Qt::Key_Return) << QStringList{"3", "0"}
                                  << "prompt: The table for which natural number (0 to finish)?"
                                  << QStringList{"3 x 1 = 3",  "3 x 2 = 6",  "3 x 3 = 9",
                                                 "3 x 4 = 12", "3 x 5 = 15", "3 x 6 = 18",
                                                 "3 x 7 = 21", "3 x 8 = 24", "3 x 9 = 27"};
    // The prompt ends in a blank, and the comparison is exact, so the blank must stay.
    QTest::newRow("digits, Space")
        << "cmdEj5" << 4 << int(Qt::Key_Space) << QStringList{"100"}
        << "prompt: Introduce a natural number " << QStringList{"Number 100 has 3 digits"};
    // Key_Enter is the key on the number pad and Key_Return the one on the main block. Qt treats
    // them as different keys, so both are tried.
    QTest::newRow("digits, keypad Enter, Escape")
        << "cmdEj5" << 4 << int(Qt::Key_Enter) << QStringList{"<Escape>", "<Enter>"}
        << "message: No number was entered." << QStringList{};
}

void WindowTest::everyExerciseCanBeDoneWithTheKeyboardAlone()
{
    QFETCH(QString, button);
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(QStringList, keys);
    QFETCH(QString, lastBox);
    QFETCH(QStringList, lines);

    // No row expects this line, so it shows that a run started by keyboard clears the panel too,
    // even in the row that prints nothing.
    panel()->printLine("from before");
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Checked before the key press, so that a changed tab order fails here and not later with the
    // boxes of another exercise.
    QCOMPARE(QApplication::focusWidget(), window->findChild<QWidget *>(button));

    ModalScript script;
    // The two marked words become cancel and dismiss steps, and any other text is typed as an
    // answer.
    for (const QString &typed : keys) {
        if (typed == "<Escape>")
            script.cancel();
        else if (typed == "<Enter>")
            script.dismiss();
        else
            script.answer(typed);
    }
    script.during([key] { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); });

    QVERIFY(script.finished());
    QCOMPARE(script.seen.size(), keys.size());
    QCOMPARE(script.seen.last(), lastBox);
    QCOMPARE(panel()->lines(), lines);
    // Focus comes back to the button, ready for the next press.
    QCOMPARE(window->focusWidget(), window->findChild<QWidget *>(button));
}

void WindowTest::enterRunsTheFocusedButtonAgainAfterAnExercise()
{
    // One Tab moves focus from the first button to the square.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ModalScript first;
    first.answer("-3").answer("0");
    first.during([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); });
    QVERIFY(first.finished());
    QCOMPARE(panel()->lines(), QStringList{"-3 * -3 = 9"});

    // The offscreen platform has no window manager to hand activation back
    // after the box closes, so do its part.
    window->activateWindow();
    // Activation arrives through the event loop, so the comparison is retried until it has been
    // handled. Without it the next key press would have no focused widget to go to.
    QTRY_COMPARE(QApplication::focusWidget(), button("cmdEj2"));

    ModalScript again;
    again.answer("2").answer("0");
    again.during([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    QVERIFY(again.finished());
    // Only the second run's square is left, so the button really ran again and began with a
    // cleared panel.
    QCOMPARE(panel()->lines(), QStringList{"2 * 2 = 4"});
}

void WindowTest::panelBreaksLinesAtCrLfAndKeepsThemWhenRepainted()
{
    panel()->printLine("first");
    // One print with a break inside gives two lines, so the panel holds three after two prints.
    panel()->printLine("=\r\n6");
    QCOMPARE(panel()->lines(), QStringList({"first", "=", "6"}));

    // Taken before the window is hidden. The same pixels afterwards mean that the panel draws its
    // lines from what it stores, not from what was left on the screen.
    const QImage before = panel()->grab().toImage();
    window->hide();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(panel()->grab().toImage(), before);

    panel()->clear();
    QVERIFY(panel()->lines().isEmpty());
    // Proves that the pictures compared above had text in them and were not two blank ones.
    QVERIFY(panel()->grab().toImage() != before);
}

void WindowTest::panelIsReadableByAssistiveTechnology()
{
    panel()->printLine("Number 9 is not a prime");
    panel()->printLine("First divisor: 3");

    // Qt keeps and owns the interface, so it is not deleted here.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(panel());
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Results"));
    // Read-only text, which a screen reader reads line by line with the arrow keys.
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().readOnly);
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    const QString expected = "Number 9 is not a prime\nFirst divisor: 3";
    // 23 characters, one line break and 16 characters make 40. The break between two prints counts
    // as a single character.
    QCOMPARE(text->characterCount(), int(expected.size()));
    QCOMPARE(text->text(0, text->characterCount()), expected);

    panel()->clear();
    // The interface fetched before clear() is asked again, so it must follow the panel's present
    // text and not a copy from when it was queried.
    QCOMPARE(text->characterCount(), 0);
}

namespace {

// The contrast ratio between two colours as WCAG defines it.
double relativeLuminance(QColor color)
{
    // Turns a gamma-coded channel from 0 to 1 into linear light. Values near black use the
    // straight part of the curve, the rest the power.
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
        + 0.0722 * channel(color.blueF());
}

// The result is the same whichever colour comes first, since the lighter one goes on top. It runs
// from 1 for equal colours to 21 for black on white: 1.05 / 0.05.
double contrastRatio(QColor a, QColor b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A plain sum of channel differences, from 0 to 765. From 0x1e to 0xe8 is 202 in each channel,
// which gives 606 for grey on grey.
int distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
        + std::abs(a.blue() - b.blue());
}

// Pixels in `area` (device pixels) that differ from the background.
int inkIn(const QImage &image, QRect area, QColor background)
{
    int ink = 0;
    // pixelColor() is only valid inside the image, so the area is clipped first. An area wholly
    // outside becomes empty and counts no ink.
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += distance(image.pixelColor(x, y), background) > 96;
    return ink;
}

// Maps widget coordinates to the pixels of a grabbed image: at a ratio of 2, (10, 20, 30, 40)
// becomes (20, 40, 60, 80). Position and size are rounded separately, so at a fractional ratio an
// edge may move by a pixel.
QRect toDevice(QRect logical, qreal ratio)
{
    return {qRound(logical.x() * ratio), qRound(logical.y() * ratio),
            qRound(logical.width() * ratio), qRound(logical.height() * ratio)};
}

} // namespace

void WindowTest::panelWrapsALongLineInsideItself()
{
    const QString longRow = "123456789.123 x 9 = 1111111102.107";
    panel()->printLine("Number 123456789 has 9 digits");
    panel()->printLine(longRow);
    // lines() returns the lines as printed. Wrapping changes how they are drawn, not how many
    // there are.
    QCOMPARE(panel()->lines(), QStringList({"Number 123456789 has 9 digits", longRow}));
    QVERIFY(!panel()->horizontalScrollBar()->isVisible());

    // Each wrapped line is taller than one row and lies inside the panel, so
    // its last characters are drawn, not cut off at the right edge.
    const int row = panel()->fontMetrics().lineSpacing();
    const QRect viewport = panel()->viewport()->geometry();
    for (int line = 0; line < 2; ++line) {
        // Two rows of text are the least that a wrapped line can fill.
        QVERIFY2(panel()->lineRect(line).height() >= 2 * row,
                 qPrintable(QStringLiteral("line %1 is not wrapped").arg(line)));
        QVERIFY(viewport.contains(panel()->lineRect(line)));
    }
    const QImage image = panel()->grab().toImage();
    const qreal ratio = panel()->devicePixelRatioF();
    // Takes one row off the top of the line's rectangle, so that ink in the first row cannot stand
    // in for the wrapped part.
    const QRect secondRowOfLongRow = panel()->lineRect(1).adjusted(0, row, 0, 0);
    QVERIFY2(
        inkIn(image, toDevice(secondRowOfLongRow, ratio), panel()->palette().color(QPalette::Base))
            > 0,
        "the wrapped end of the line is not drawn");
}

void WindowTest::panelFollowsTheNewestLineAndKeepsTheRest()
{
    QStringList printed;
    for (int x = 1; x <= 20; ++x) {
        // Both places marked %1 take the first argument, so x = 3 gives 3 * 3 = 9.
        printed << QStringLiteral("%1 * %1 = %2").arg(x).arg(x * x);
        panel()->printLine(printed.last());
        // The newest line is in view after every line, not only at the end.
        QVERIFY2(panel()->viewport()->geometry().contains(panel()->lineRect(x - 1)),
                 qPrintable(QStringLiteral("line %1 is out of view").arg(x)));
    }
    QCOMPARE(panel()->lines(), printed);
    QScrollBar *bar = panel()->verticalScrollBar();
    // A maximum above zero means that the text is taller than the view, so there is something to
    // scroll.
    QVERIFY(bar->maximum() > 0);
    // The bar may be laid out only when the event loop runs, so its visibility is retried here and
    // again after clear().
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(panel()->geometry(), QRect(264, 8, 185, 145));
    // The first line has to be wholly out of view, or the scrolling back below would prove
    // nothing.
    QVERIFY(!panel()->viewport()->geometry().intersects(panel()->lineRect(0)));

    // Scrolled back, the first line shows again.
    bar->setValue(bar->minimum());
    QVERIFY(panel()->viewport()->geometry().contains(panel()->lineRect(0)));

    panel()->clear();
    QTRY_VERIFY(!bar->isVisible());
}

void WindowTest::panelTextCanBeSelectedAndCopied()
{
    panel()->printLine("Number 9 is not a prime");
    panel()->printLine("First divisor: 3");
    // Emptied first, so that text left from earlier cannot pass for a copy.
    QGuiApplication::clipboard()->clear();
    panel()->setFocus();
    QTest::keySequence(panel(), QKeySequence::SelectAll);
    QTest::keySequence(panel(), QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Number 9 is not a prime\nFirst divisor: 3"));

    // The context menu offers the same, and nothing that would change the lines.
    std::unique_ptr<QMenu> menu(panel()->createStandardContextMenu());
    // Collects the entries a user could choose, without separators, disabled actions and the
    // ampersands that mark the access keys. The menu belongs to the caller, hence the unique_ptr
    // that holds it.
    QStringList actions;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator() && action->isEnabled())
            actions << action->text().remove(QLatin1Char('&'));
    QVERIFY2(actions.join(' ').contains("Copy"), qPrintable(actions.join(", ")));
    QVERIFY2(!actions.join(' ').contains("Paste"), qPrintable(actions.join(", ")));
    QVERIFY2(!actions.join(' ').contains("Cut"), qPrintable(actions.join(", ")));
}

// Ten lines of 524,288 characters and no blank: each drawn quickly, cut
// short with what follows counted, and copied whole.
void WindowTest::aLongLineIsDrawnCutAndCopiedWhole()
{
    const QString line(524288, QLatin1Char('7'));
    QElapsedTimer took;
    took.start();
    for (int i = 0; i < 10; ++i)
        panel()->printLine(line);
    // repaint() draws at once, so the drawing counts in the time measured. update() would put it
    // off until the event loop runs, after the clock is read.
    panel()->repaint();
    QVERIFY2(took.elapsed() < 2000, qPrintable(QString::number(took.elapsed())));
    const QStringList drawn = panel()->lines();
    QCOMPARE(drawn.size(), 10);
    // The 300 characters drawn and the 523,988 counted make up the full 524,288.
    QCOMPARE(drawn.first(),
             QString(300, QLatin1Char('7')) + QStringLiteral("\u2026 (523,988 more characters)"));

    panel()->printLine("short");
    QGuiApplication::clipboard()->clear();
    panel()->setFocus();
    QTest::keySequence(panel(), QKeySequence::SelectAll);
    QTest::keySequence(panel(), QKeySequence::Copy);
    const QString copied = QGuiApplication::clipboard()->text();
    // Each long line brings one line break, and the short line adds five characters: 10 x 524,289
    // + 5 = 5,242,895.
    QCOMPARE(copied.size(), 10 * (line.size() + 1) + 5);
    QVERIFY(copied.startsWith(line + QLatin1Char('\n') + line));
    QVERIFY(copied.endsWith(line + QStringLiteral("\nshort")));
}

void WindowTest::boxesLeaveThePanelInView_data()
{
    QTest::addColumn<bool>("windowAtTheBottom");
    // The two rows differ in where there is space for a box, which decides whether it belongs
    // under the window or over it.
    QTest::newRow("room below the window") << false;
    QTest::newRow("no room below the window") << true;
}

void WindowTest::boxesLeaveThePanelInView()
{
    QFETCH(bool, windowAtTheBottom);

    const QRect screen = window->screen()->availableGeometry();
    // Being 40 px in from the screen's edge keeps the check on the left edge honest: a box put at
    // the edge of the screen would not match the window by chance.
    window->move(screen.left() + 40,
                 windowAtTheBottom ? screen.bottom() - window->frameGeometry().height() - 10
                                   : screen.top() + 20);
    // A move may take effect only after events are handled. The comparison waits until the window
    // is in the expected half of the screen, because the positions taken next depend on it.
    QTRY_COMPARE(window->frameGeometry().top() > screen.center().y(), windowAtTheBottom);
    const QRect panelOnScreen(panel()->mapToGlobal(QPoint(0, 0)), panel()->size());

    QStringList placements;
    ModalScript script;
    // Runs on each box while it is open. A failed check leaves this lambda only, but the test is
    // still marked as failed, and the placement recorded first serves as the message.
    script.inspect = [&](QWidget *box) {
        const QRect frame = box->frameGeometry();
        placements << QStringLiteral("%1 at %2,%3 %4x%5")
                          .arg(box->metaObject()->className())
                          .arg(frame.x())
                          .arg(frame.y())
                          .arg(frame.width())
                          .arg(frame.height());
        QVERIFY2(!frame.intersects(panelOnScreen), qPrintable(placements.last()));
        QVERIFY2(screen.contains(frame), qPrintable(placements.last()));
        QCOMPARE(frame.left(), window->frameGeometry().left());
        if (windowAtTheBottom)
            QVERIFY(frame.bottom() < window->frameGeometry().top());
        else
            QVERIFY(frame.top() > window->frameGeometry().bottom());
        // Boxes are dialogs: a title and a way to close, nothing to minimise.
        QVERIFY(!box->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!box->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(box->windowTitle(), QStringLiteral("Tarvelo"));
    };
    // 0 is a number but not positive, so one click brings up both kinds of box: the prompt and the
    // message.
    script.answer("0").dismiss();
    click("cmdEj1", script);

    QVERIFY(script.finished());
    QCOMPARE(script.seen,
             QStringList({"prompt: Introduce a positive number", "message: 0 is not positive"}));
    // Shows that both boxes were inspected; with no call to the lambda, its checks would have
    // passed unseen.
    QCOMPARE(placements.size(), 2);
}

void WindowTest::aPastedPageStaysOnTheScreen()
{
    // Two unbroken words with one blank between them, 32,001 characters in all. Different letters
    // let the checks below tell the start of the answer from its end.
    const QString page = QString(20000, QLatin1Char('x')) + " " + QString(12000, QLatin1Char('y'));
    const QRect screen = window->screen()->availableGeometry();
    QString shown;
    ModalScript script;
    script.inspect = [&](QWidget *box) {
        // The prompt that takes the page comes first and is passed over. The message that quotes
        // the page is the box measured here.
        if (auto *message = qobject_cast<QMessageBox *>(box)) {
            shown = message->text();
            QVERIFY2(screen.contains(box->frameGeometry()),
                     qPrintable(QStringLiteral("%1x%2").arg(box->width()).arg(box->height())));
            auto *ok = message->button(QMessageBox::Ok);
            QVERIFY(ok);
            // The button's position is relative to its parent, so it is mapped to the screen
            // before the two are compared.
            QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
        }
    };
    script.paste(page).dismiss();
    click("cmdEj1", script);

    QVERIFY(script.finished());
    // The answer as typed, its start and the end of the sentence, cut in between.
    QVERIFY2(shown.startsWith("xxxxxxxxxx"), qPrintable(shown.left(40)));
    // The last letter of the page stands right before the sentence, so the cut has kept the end of
    // the answer as well as its start.
    QVERIFY2(shown.endsWith("y does not have a numeric value"), qPrintable(shown.right(40)));
    QVERIFY(shown.contains("..."));
    QVERIFY(shown.size() < 5000);
}

// A prompt of a pasted page, as a student's code may ask: cut as a message
// is, the box and its buttons on the screen.
void WindowTest::aPageAsAPromptStaysOnTheScreen()
{
    const std::string page(524288, 'x');
    const QRect screen = window->screen()->availableGeometry();
    // Set by the lambda once a prompt has been inspected, so the test cannot pass without one.
    bool seen = false;
    ModalScript script;
    script.inspect = [&](QWidget *box) {
        if (qobject_cast<QInputDialog *>(box) == nullptr)
            return;
        seen = true;
        QVERIFY2(screen.contains(box->frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2").arg(box->width()).arg(box->height())));
        for (const QPushButton *button : box->findChildren<QPushButton *>())
            QVERIFY(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
    };
    script.answer(QStringLiteral("7"));
    // The dialogue service is called directly here, because the prompt text is the thing under
    // test and no button asks with a text of this size.
    tarvelo::qt::QtDialogue dialogue(*window, *panel());
    std::string answer;
    // AskText() blocks until the script has answered the box, so the answer is ready when during()
    // returns.
    script.during([&] { answer = dialogue.AskText(page); });
    QVERIFY(seen);
    QCOMPARE(answer, std::string("7"));
}

void WindowTest::aWrongKindOfBoxEndsTheScriptAtOnce()
{
    ModalScript script;
    // The first answer brings up a message, while the script's next step still expects a prompt.
    // That leaves a step undone, so finished() is false, and the mismatch is written to seen in
    // place of the message itself.
    script.answer("0").answer("5");
    click("cmdEj1", script);
    QVERIFY(!script.finished());
    QCOMPARE(script.seen,
             QStringList({"prompt: Introduce a positive number",
                          "expected a prompt, but message: 0 is not positive"}));
}

void WindowTest::promptsTellAScreenReaderTheirExerciseAndTheNewLines()
{
    // Reads the text as a screen reader gets it, through the accessibility interface and not from
    // the widget's own property.
    const auto description = [](QObject *object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Description);
    };
    QStringList told;
    ModalScript script;
    script.inspect = [&](QWidget *box) {
        auto *field = box->findChild<QLineEdit *>();
        QVERIFY(field);
        // The box carries the caption of the exercise's button, and the input field the lines
        // printed since the prompt before.
        told << description(box) + " | " + description(field);
    };
    script.answer("12").answer("7").answer("0");
    click("cmdEj2", script);
    QVERIFY(script.finished());
    // Each result once, with the prompt after it; the visible texts unchanged.
    QCOMPARE(told,
             QStringList({"2: Square | ", "2: Square | 12 * 12 = 144", "2: Square | 7 * 7 = 49"}));
    QCOMPARE(script.seen, QStringList(3, "prompt: Introduce a number (0 to finish)"));

    told.clear();
    ModalScript table;
    // The copied function still writes to the same list, which is why told is emptied first.
    table.inspect = script.inspect;
    table.answer("3").answer("0");
    click("cmdEj4", table);
    QCOMPARE(told.size(), 2);
    // All nine lines of the table were printed between the two prompts, so the second one tells
    // them together, one to a line.
    QCOMPARE(told[1], "4: Mutiplying table | " + panel()->lines().join('\n'));
}

void WindowTest::theLastLinesAreToldWithTheButtonOnceFocusReturns()
{
    // What the button says at the moment focus comes back to it.
    QString toldOnFocus = "(focus did not return)";
    QPushButton *prime = button("cmdEj1");
    // Overrides a virtual function and adds no signals or slots, so this local struct needs no
    // Q_OBJECT.
    struct FocusWatch : QObject {
        QString *told;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // An event filter runs before the watched button handles the event, so the description
            // must already be in place when focus arrives. Setting it afterwards would be too late
            // for this check.
            if (event->type() == QEvent::FocusIn)
                *told = QAccessible::queryAccessibleInterface(watched)->text(
                    QAccessible::Description);
            // Lets the event go on to the button, which takes focus as usual.
            return false;
        }
    } watch;
    watch.told = &toldOnFocus;
    prime->installEventFilter(&watch);

    ModalScript script;
    script.answer("9");
    click("cmdEj1", script);
    QVERIFY(script.finished());
    // The offscreen platform has no window manager to hand activation back.
    window->activateWindow();
    // Waits for the focus event that the filter records, since activation is handled through the
    // event loop.
    QTRY_COMPARE(QApplication::focusWidget(), prime);
    QCOMPARE(toldOnFocus, QStringLiteral("Number 9 is not a prime\nFirst divisor: 3"));

    // Heard once: gone when focus moves on, and nothing to tell after a run
    // whose last prompt already told everything.
    QTest::keyClick(prime, Qt::Key_Tab);
    // Moving focus away empties the description, so coming back to the button later does not tell
    // the old result again.
    QCOMPARE(prime->accessibleDescription(), QString());
    ModalScript squares;
    squares.answer("4").answer("0");
    click("cmdEj2", squares);
    // The prompt that took the 0 had already told the square of 4, and nothing was printed after
    // it.
    QCOMPARE(button("cmdEj2")->accessibleDescription(), QString());
    prime->removeEventFilter(&watch);
}

void WindowTest::focusOnThePanelIsVisible()
{
    panel()->printLine("Number 9 is not a prime");
    // Taken with the same text as the later picture, so focus is what makes the two differ.
    const QImage unfocused = panel()->grab().toImage();
    // Five Tabs lead from the first button past the other four exercises to the panel.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), panel());
    QVERIFY2(panel()->grab().toImage() != unfocused, "a keyboard user cannot see the focus");
}

void WindowTest::panelIsDrawnAtTheScreensPixelRatio()
{
    // CTest runs this once as it is and once with QT_SCALE_FACTOR=2.
    const qreal ratio = window->devicePixelRatioF();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());

    // The window scales as one: the same layout, in more device pixels.
    const QPixmap shot = window->findChild<QWidget *>("clientArea")->grab();
    QCOMPARE(shot.devicePixelRatio(), ratio);
    // At a ratio of 2 the picture measures 920 x 330 device pixels for the same 460 x 165 layout.
    QCOMPARE(shot.size(), QSize(460, 165) * ratio);

    for (int row = 1; row <= 9; ++row)
        panel()->printLine(QStringLiteral("8 x %1 = %2").arg(row).arg(8 * row));
    const QPixmap panelShot = panel()->grab();
    QCOMPARE(panelShot.devicePixelRatio(), ratio);
    const QImage image = panelShot.toImage();
    QCOMPARE(image.size(), panel()->size() * ratio);

    // All nine rows are drawn, the last one inside the frame.
    const QColor background = panel()->palette().color(QPalette::Base);
    // Each row is tested on its own, so one missing row cannot hide behind the ink of the others.
    for (int row = 0; row < 9; ++row)
        QVERIFY2(inkIn(image, toDevice(panel()->lineRect(row), ratio), background) > 0,
                 qPrintable(QStringLiteral("row %1 is not drawn").arg(row + 1)));
    QVERIFY(panel()->viewport()->geometry().contains(panel()->lineRect(8)));

    // With fewer than two device pixels to each logical one there are no 2 x 2 blocks to tell
    // apart, so the rest applies only to the finer scale.
    if (ratio < 2)
        return;
    // Glyphs drawn for the finer grid, not a small bitmap blown up: in a
    // bitmap scaled by two every 2 x 2 block of device pixels is one colour.
    int inkedBlocks = 0;
    int detailedBlocks = 0;
    // The area spans the first to the ninth row. At a ratio of 2 its corner falls on even pixels,
    // so the blocks below line up with the logical pixels.
    const QRect text = toDevice(panel()->lineRect(0).united(panel()->lineRect(8)), ratio);
    // Testing y + 1, and x + 1 in the inner loop, keeps the whole block inside the area when its
    // height or width is odd.
    for (int y = text.top(); y + 1 <= text.bottom(); y += 2) {
        for (int x = text.left(); x + 1 <= text.right(); x += 2) {
            const QColor corner = image.pixelColor(x, y);
            // Compares the other three pixels with the corner, and a single different one makes
            // the block count as detailed.
            const bool uniform = corner == image.pixelColor(x + 1, y)
                && corner == image.pixelColor(x, y + 1) && corner == image.pixelColor(x + 1, y + 1);
            if (inkIn(image, QRect(x, y, 2, 2), background) > 0) {
                ++inkedBlocks;
                detailedBlocks += !uniform;
            }
        }
    }
    QVERIFY(inkedBlocks > 0);
    // More than half of the inked blocks must show detail: of 100, at least 51. Blocks wholly
    // inside a thick stroke are of one colour even when drawn finely, so not every block can be
    // asked for.
    QVERIFY2(detailedBlocks * 2 > inkedBlocks,
             qPrintable(QStringLiteral("only %1 of %2 blocks with ink have detail")
                            .arg(detailedBlocks)
                            .arg(inkedBlocks)));
}

void WindowTest::panelTextStandsOutInEveryTheme_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");

    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(0x1e, 0x1e, 0x1e) << QColor(0xe8, 0xe8, 0xe8);
    QTest::newRow("high contrast, yellow on black") << QColor(Qt::black) << QColor(Qt::yellow);
    QTest::newRow("high contrast, navy on white") << QColor(Qt::white) << QColor(0, 0, 0x80);
}

void WindowTest::panelTextStandsOutInEveryTheme()
{
    QFETCH(QColor, base);
    QFETCH(QColor, text);

    const QPalette original = QApplication::palette();
    // The palette belongs to the whole application and outlives the form. The guard puts it back
    // even when a failed check leaves the test early.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });
    QPalette theme = original;
    theme.setColor(QPalette::Base, base);
    theme.setColor(QPalette::Text, text);
    // The window colours are set with the panel's own, so that the whole form follows the theme
    // and not just the text area.
    theme.setColor(QPalette::Window, base);
    theme.setColor(QPalette::WindowText, text);
    QApplication::setPalette(theme);
    // The new palette may reach the panel by way of events, so the test waits for it before
    // anything is drawn and grabbed.
    QTRY_COMPARE(panel()->palette().color(QPalette::Text), text);

    panel()->printLine("Number 9 is not a prime");
    const qreal ratio = panel()->devicePixelRatioF();
    const QImage image = panel()->grab().toImage();

    // Below the text the panel shows the theme's background...
    const QRect viewport = panel()->viewport()->geometry();
    // A point 4 px above the lower edge of the viewport. One printed line leaves that part blank,
    // so the colour there has to match the background exactly.
    const QPoint empty
        = toDevice(QRect(viewport.center().x(), viewport.bottom() - 4, 1, 1), ratio).center();
    QCOMPARE(image.pixelColor(empty), base);

    // ...and the text is drawn in the theme's text colour on it.
    QColor strongest = base;
    const QRect line = toDevice(panel()->lineRect(0), ratio) & image.rect();
    // Smoothed glyph edges are mixtures of text and background. The pixel farthest from the
    // background comes closest to the pure text colour, and if nothing was drawn the search stays
    // at the background and fails below.
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x)
            if (distance(image.pixelColor(x, y), base) > distance(strongest, base))
                strongest = image.pixelColor(x, y);
    // Leaves room for smoothing on thin strokes, where even the strongest pixel may fall short of
    // the full text colour.
    QVERIFY2(
        distance(strongest, text) < 90,
        qPrintable(QStringLiteral("text drawn as %1, not %2").arg(strongest.name(), text.name())));
    // 4.5 to 1 is the least contrast WCAG asks of normal text at level AA. Full navy on white
    // reaches about 16 to 1.
    QVERIFY2(contrastRatio(strongest, base) >= 4.5,
             qPrintable(QStringLiteral("contrast only %1:1").arg(contrastRatio(strongest, base))));
}

void WindowTest::languageMenuRelabelsTheOpenWindows()
{
    auto *menuBar = window->findChild<QMenuBar *>("menuBar");
    // Reads the titles anew at each call, so the same lambda serves before and after a switch.
    const auto menuTitles = [&] {
        QStringList titles;
        for (QAction *menu : menuBar->actions())
            titles << menu->text();
        return titles;
    };
    // Triggers the menu entry as a user's choice would and checks that it is marked as the current
    // one.
    const auto choose = [&](const char *language) {
        QAction *choice = window->findChild<QAction *>(language);
        QVERIFY(choice);
        choice->trigger();
        QVERIFY(choice->isChecked());
    };
    // The trace window is opened before the language changes, so the test covers the relabelling
    // of a window that already exists.
    window->findChild<QAction *>("actionLoopTrace")->trigger();
    auto *trace = window->findChild<QWidget *>("traceWindow");
    QVERIFY(trace);
    // The language is a setting of the whole program, and later tests compare English texts, so it
    // goes back even after a failed check.
    const auto backToEnglish = qScopeGuard([&] { choose("actionLanguage_en"); });

    choose("actionLanguage_es");
    QCOMPARE(window->windowTitle(), QStringLiteral("Tarvelo: While y Do-Loop"));
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(menuTitles(), (QStringList{"&Ver", "Ay&uda"}));
    QCOMPARE(window->findChild<QAction *>("actionLoopTrace")->text(),
             QStringLiteral("&Traza del bucle"));
    for (int i = 0; i < spanishCaptions.size(); ++i) {
        QCOMPARE(button(buttonNames[i])->text(), spanishCaptions[i]);
        verifyCaptionFits(button(buttonNames[i]));
    }
    QCOMPARE(panel()->accessibleName(), QStringLiteral("Resultados"));
    QCOMPARE(trace->windowTitle(), QStringLiteral("Tarvelo: Traza del bucle"));
    QCOMPARE(trace->findChild<QPushButton *>("back")->text(), QStringLiteral("A&trás"));
    QCOMPARE(trace->findChild<QMenu *>("fileMenu")->title(), QStringLiteral("&Archivo"));

    choose("actionLanguage_en");
    QCOMPARE(window->windowTitle(), QStringLiteral("Tarvelo: While and Do-Loop"));
    QCOMPARE(menuTitles(), (QStringList{"&View", "&Help"}));
    QCOMPARE(button("cmdEj4")->text(), QStringLiteral("4: Mutiplying table"));
    // Captions differ in length from one language to the other, so the fit is measured again after
    // the switch back.
    for (const char *name : buttonNames)
        verifyCaptionFits(button(name));
    QCOMPARE(trace->findChild<QPushButton *>("back")->text(), QStringLiteral("&Back"));
    QCOMPARE(trace->findChild<QMenu *>("fileMenu")->title(), QStringLiteral("&File"));
}

void WindowTest::startsInTheDesktopsLanguage()
{
    // As the program starts on a Spanish desktop.
    const QByteArray lcAll = qgetenv("LC_ALL");
    const QByteArray language = qgetenv("LANGUAGE");
    // qgetenv() returns a null array for a variable that was not set and an empty one for a
    // variable set to nothing. Telling them apart lets an unset variable become unset again.
    const auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    // Puts the environment back first and then the language, whichever way the test ends.
    const auto backToEnglish = qScopeGuard([&] {
        restore("LC_ALL", lcAll);
        restore("LANGUAGE", language);
        tarvelo::qt::SwitchLanguage("en");
    });
    qputenv("LC_ALL", "es_ES.UTF-8");
    qputenv("LANGUAGE", "es");
    // The old form goes before the switch and the new one is built after it, so the Spanish
    // captions come from building the form and not from relabelling an open one.
    window.reset();
    // Reads the two variables set above, so this call has to follow them.
    tarvelo::qt::SwitchLanguage(tarvelo::LanguageFromEnvironment());
    window = std::make_unique<Form1>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->windowTitle(), QStringLiteral("Tarvelo: While y Do-Loop"));
    for (int i = 0; i < spanishCaptions.size(); ++i) {
        QCOMPARE(button(buttonNames[i])->text(), spanishCaptions[i]);
        verifyCaptionFits(button(buttonNames[i]));
    }
}

void WindowTest::quitEndsTheProgram()
{
    // Connected before the loop starts, because the signal is sent while exec() is ending.
    QSignalSpy aboutToQuit(qApp, &QCoreApplication::aboutToQuit);
    // The click waits for the first turn of the event loop. Made before exec(), it would have no
    // running loop to end.
    QTimer::singleShot(0, this, [this] { click("cmdSalir"); });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(aboutToQuit.count(), 1);
    // Quitting also has to take the form off the screen, not just stop the loop.
    QVERIFY(!window->isVisible());
}

int main(int argc, char *argv[])
{
    // Headless unless someone asks to watch.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is built, so the variable above must be set
    // before it.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    WindowTest test;
    // Returns 0 when everything passed, which becomes the exit code that a test runner looks at.
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
