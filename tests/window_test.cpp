// The real window and dialogue services, driven headless with real clicks
// and key presses.
#include "form1.h"
#include "modal_script.h"
#include "offscreen.h"
#include "results_panel.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <memory>

using tarvelo::Form1;
using tarvelo::ResultsPanel;

// Drives a real Form1 through Qt Test, which runs the private slots in order as tests and calls a
// slot ending in _data to supply the rows of the test it is named after. Before each test or row,
// init builds and shows a new window, and cleanup destroys it, so focus and panel text never carry
// over. A test that meets dialogue boxes queues its replies in a ModalScript, triggers the button
// inside during(), then compares the boxes seen and the lines left on the panel. The drawing tests
// grab widgets into images and inspect the pixels instead.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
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
    void everyExerciseCanBeDoneWithTheKeyboardAlone_data();
    void everyExerciseCanBeDoneWithTheKeyboardAlone();
    void enterRunsTheFocusedButtonAgainAfterAnExercise();

    void panelBreaksLinesAtCrLfAndKeepsThemWhenRepainted();
    void panelIsReadableByAssistiveTechnology();

    void focusOnThePanelIsVisible();
    void panelIsDrawnAtTheScreensPixelRatio();
    void panelTextStandsOutInEveryTheme_data();
    void panelTextStandsOutInEveryTheme();

    void quitEndsTheProgram();

private:
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(name); }
    ResultsPanel *panel() const { return window->findChild<ResultsPanel *>("pctRes"); }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // The replies must be queued before this call: the click runs inside during(), and callers
    // read script.seen and the panel as soon as it returns.
    void click(const char *name, ModalScript &script)
    {
        script.during([&] { click(name); });
    }

    std::unique_ptr<Form1> window;
};

void WindowTest::initTestCase()
{
    // After QTest has put its own message handler in place.
    quietOffscreenWarnings();
}

void WindowTest::init()
{
    window = std::make_unique<Form1>();
    window->show();
    // Focus tests depend on this wait, because QApplication::focusWidget() is null while no window
    // of the program is active. A failure here makes Qt Test skip the test body.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void WindowTest::cleanup()
{
    // Destroys the window before the next init builds another. Left to the assignment in init, the
    // old window would still exist while the new one was constructed.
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
    // The panel has no caption, so this column is empty here and controls() does not read it for
    // this row.
    QTest::newRow("panel") << "pctRes" << QString() << QRect(264, 8, 185, 145);
}

void WindowTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);

    // Looked up as a plain QWidget because the rows name both buttons and the panel. The cast
    // further down is null for the panel, which limits the caption checks to buttons.
    auto *control = window->findChild<QWidget *>(name);
    QVERIFY(control);
    QVERIFY(control->isVisible());
    QCOMPARE(control->geometry(), geometry);
    if (auto *push = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(push->text(), caption);
        // The whole caption shows, in a font still easy to read.
        QStyleOptionButton option;
        // initFrom copies the button's state, rectangle and font metrics but not its text, which
        // is why the text is set separately before the style is asked for the contents rectangle.
        option.initFrom(push);
        option.text = push->text();
        const QRect room
            = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        QVERIFY2(push->fontMetrics().horizontalAdvance(caption) <= room.width(),
                 qPrintable(QStringLiteral("caption needs %1 px, has %2")
                                .arg(push->fontMetrics().horizontalAdvance(caption))
                                .arg(room.width())));
        // QFontInfo reports the font actually in use. QFont::pixelSize() would give -1 for a font
        // whose size was set in points.
        QVERIFY(QFontInfo(push->font()).pixelSize() >= 8);
    }
}

void WindowTest::windowHasItsTitleAndFixedSize()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Tarvelo: While and Do-Loop"));
    QCOMPARE(window->objectName(), QStringLiteral("Form1"));
    // The client area, below the menu bar.
    QCOMPARE(window->findChild<QWidget *>("clientArea")->size(), QSize(460, 165));
    // Equal minimum and maximum sizes are what keep a user from resizing the window.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(panel()->lines().isEmpty());
}

void WindowTest::focusStartsOnPrimeAndTabFollowsTheControls()
{
    QCOMPARE(QApplication::focusWidget(), button("cmdEj1"));
    QStringList order{QApplication::focusWidget()->objectName()};
    // Seven presses from the first button visit the other six controls and wrap round, giving
    // eight names with cmdEj1 at both ends. Each key goes to whichever widget has focus at that
    // moment, so the walk follows the real tab chain, with the panel coming before Quit.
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
    // This line is here to be wiped: the panel must end up empty even though the exercise refuses
    // its input and prints nothing.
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
    // 40000 is a valid number but exceeds 32767, so it gets the range message rather than the one
    // for a word.
    script.answer("40000").dismiss();
    click("cmdEj1", script);

    // value(1) yields an empty string if no second box opened, so the comparison fails cleanly
    // where an index past the end would assert.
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

    // The closing 0 ends the loop without printing a line of its own: two answers, one line.
    QTest::newRow("square") << "cmdEj2" << QStringList{"12", "0"} << QStringList{"12 * 12 = 144"};
    // The odd 3 is asked for but neither printed nor added, so the sum is 2 + 4 = 6. The equals
    // sign and the total are separate panel lines.
    QTest::newRow("even sum") << "cmdEj3" << QStringList{"2", "3", "4", "0"}
                              << QStringList{"+ 2", "+ 4", "=", "6"};
    QTest::newRow("table") << "cmdEj4" << QStringList{"7", "0"}
                           << QStringList{"7 x 1 = 7",  "7 x 2 = 14", "7 x 3 = 21",
                                          "7 x 4 = 28", "7 x 5 = 35", "7 x 6 = 42",
                                          "7 x 7 = 49", "7 x 8 = 56", "7 x 9 = 63"};
    // This exercise asks once and stops, so its answers have no closing 0.
    QTest::newRow("digits") << "cmdEj5" << QStringList{"12345"}
                            << QStringList{"Number 12345 has 5 digits"};
}

void WindowTest::exercisesRunEndToEnd()
{
    // The local name hides the member function button() in this body; click() still reaches the
    // member.
    QFETCH(QString, button);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, lines);

    ModalScript script;
    for (const QString &answer : answers)
        script.answer(answer);
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // for the whole exercise.
    click(button.toLatin1().constData(), script);

    QVERIFY(script.finished());
    // One box for each answer and no more, which rules out an unexpected message box along the
    // way.
    QCOMPARE(script.seen.size(), answers.size());
    QCOMPARE(panel()->lines(), lines);
}

void WindowTest::aTableFitsInsideThePanel()
{
    ModalScript script;
    script.answer("7").answer("0");
    click("cmdEj4", script);

    // Checked before the geometry because rows count from 0: lineRect(8) is the ninth row, and it
    // says something about the table only if nine lines were printed.
    QCOMPARE(panel()->lines().size(), 9);
    const QRect last = panel()->lineRect(8);
    QVERIFY2(panel()->contentsRect().contains(last), "the ninth row is cut off");
}

void WindowTest::aFailureKeepsEarlierLinesAndTheNextClickWorks()
{
    // Three exercises run in the same window, one after another. The first two fail partway, and
    // each must leave its own earlier lines on the panel while the next click starts with a clean
    // one.
    ModalScript squares;
    squares.answer("5").answer("abc").dismiss();
    click("cmdEj2", squares);
    // Index 2 is the third box: the prompt answered with 5, the prompt answered with abc, then the
    // message.
    QCOMPARE(squares.seen.value(2), "message: \"abc\" is not a number.");
    QCOMPARE(panel()->lines(), QStringList{"5 * 5 = 25"});

    ModalScript cancelled;
    // Cancelling after 8 ends the run before any total, so only "+ 8" remains, without the equals
    // sign and sum that a 0 would bring.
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

void WindowTest::everyExerciseCanBeDoneWithTheKeyboardAlone_data()
{
    QTest::addColumn<QString>("button");
    // Number of Tab presses from cmdEj1, where focus starts: 0 stays there and 4 reaches cmdEj5.
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("key");
    // Typed answers; "<Escape>" cancels a prompt, "<Enter>" dismisses a message.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("lastBox");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("prime, Space") << "cmdEj1" << 0 << int(Qt::Key_Space) << QStringList{"9"}
                                  << "prompt: Introduce a positive number"
                                  << QStringList{"Number 9 is not a prime", "First divisor: 3"};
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
    QTest::newRow("digits, Space")
        << "cmdEj5" << 4 << int(Qt::Key_Space) << QStringList{"100"}
        << "prompt: Introduce a natural number " << QStringList{"Number 100 has 3 digits"};
    // Qt gives the keypad's Enter its own code, Key_Enter, apart from the main keyboard's
    // Key_Return, so both need a row. Cancelling the only prompt here leaves nothing printed.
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

    // Old text that every row expects to be gone. The row that cancels at its first prompt shows
    // the panel is cleared even when the exercise prints nothing.
    panel()->printLine("from before");
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Confirms the Tab presses landed on the intended button before any key is sent, since the key
    // goes to whatever has focus. The button is found through the window because the fetched
    // string hides button().
    QCOMPARE(QApplication::focusWidget(), window->findChild<QWidget *>(button));

    ModalScript script;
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
    // Every entry in keys deals with exactly one box, so the counts must match. This also guards
    // the call to last() below, which needs a non-empty list.
    QCOMPARE(script.seen.size(), keys.size());
    QCOMPARE(script.seen.last(), lastBox);
    QCOMPARE(panel()->lines(), lines);
    // Focus comes back to the button, ready for the next press.
    QCOMPARE(window->focusWidget(), window->findChild<QWidget *>(button));
}

void WindowTest::enterRunsTheFocusedButtonAgainAfterAnExercise()
{
    // One Tab moves from cmdEj1 to cmdEj2, the square exercise, which both runs below use.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ModalScript first;
    first.answer("-3").answer("0");
    first.during([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); });
    QVERIFY(first.finished());
    QCOMPARE(panel()->lines(), QStringList{"-3 * -3 = 9"});

    // The offscreen platform has no window manager to hand activation back
    // after the box closes, so do its part.
    window->activateWindow();
    // Activation arrives through the event loop, so this retries instead of comparing once.
    // Sending the next key earlier could find no focused widget.
    QTRY_COMPARE(QApplication::focusWidget(), button("cmdEj2"));

    ModalScript again;
    again.answer("2").answer("0");
    again.during([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    QVERIFY(again.finished());
    // Only the second run's line is expected; the -3 line from the first must have been cleared.
    QCOMPARE(panel()->lines(), QStringList{"2 * 2 = 4"});
}

void WindowTest::panelBreaksLinesAtCrLfAndKeepsThemWhenRepainted()
{
    panel()->printLine("first");
    // One call holding a CR LF pair must become two entries, with neither character left in the
    // text.
    panel()->printLine("=\r\n6");
    QCOMPARE(panel()->lines(), QStringList({"first", "=", "6"}));

    const QImage before = panel()->grab().toImage();
    window->hide();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(panel()->grab().toImage(), before);

    panel()->clear();
    QVERIFY(panel()->lines().isEmpty());
    // Also proves the earlier comparison meant something: if the text had never been drawn, two
    // blank images would have matched there too.
    QVERIFY(panel()->grab().toImage() != before);
}

void WindowTest::panelIsReadableByAssistiveTechnology()
{
    panel()->printLine("Number 9 is not a prime");
    panel()->printLine("First divisor: 3");

    // Qt's accessibility cache owns the interface, so the test does not delete it.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(panel());
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Results"));
    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    const QString expected = "Number 9 is not a prime\nFirst divisor: 3";
    // Lines are joined by a single newline with none at the end: 23 + 1 + 16 = 40 characters.
    QCOMPARE(text->characterCount(), int(expected.size()));
    QCOMPARE(text->text(0, text->characterCount()), expected);

    panel()->clear();
    // The same interface, obtained before the clear, must report the change, so it has to read the
    // panel's current lines rather than a copy taken earlier.
    QCOMPARE(text->characterCount(), 0);
}

namespace {

// The contrast ratio between two colours as WCAG defines it.
double relativeLuminance(QColor color)
{
    // Turns a gamma-encoded channel from 0 to 1 into linear light: a straight line near black and
    // a power curve above it. Weighting the raw values would misjudge mid tones.
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
        + 0.0722 * channel(color.blueF());
}

// Ordering by max and min makes the argument order irrelevant. The result runs from 1 for equal
// colours to (1 + 0.05) / (0 + 0.05) = 21 for black and white.
double contrastRatio(QColor a, QColor b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Sum of the channel differences, from 0 to 765 for black against white. Alpha is ignored.
int distance(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
        + std::abs(a.blue() - b.blue());
}

// Pixels in `area` (device pixels) that differ from the background.
int inkIn(const QImage &image, QRect area, QColor background)
{
    int ink = 0;
    // Clipping keeps pixelColor inside the image. An area wholly outside becomes empty, the loops
    // do not run and the result is 0, so a row placed off the image counts as not drawn.
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += distance(image.pixelColor(x, y), background) > 96;
    return ink;
}

// Position and size are rounded separately. At ratio 2 the result is exact, (8, 24, 105, 25)
// becoming (16, 48, 210, 50); at a fractional ratio an edge may land a pixel off.
QRect toDevice(QRect logical, qreal ratio)
{
    return {qRound(logical.x() * ratio), qRound(logical.y() * ratio),
            qRound(logical.width() * ratio), qRound(logical.height() * ratio)};
}

} // namespace

void WindowTest::focusOnThePanelIsVisible()
{
    panel()->printLine("Number 9 is not a prime");
    // Taken with the text already printed, so focus is the only thing that changes between the two
    // images.
    const QImage unfocused = panel()->grab().toImage();
    // Five presses lead from cmdEj1 past the other four exercise buttons to the panel.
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
    // A pixmap's size is in device pixels, so at ratio 2 this expects 920 x 330 for the same 460 x
    // 165 layout.
    QCOMPARE(shot.size(), QSize(460, 165) * ratio);

    for (int row = 1; row <= 9; ++row)
        panel()->printLine(QStringLiteral("8 x %1 = %2").arg(row).arg(8 * row));
    const QPixmap panelShot = panel()->grab();
    QCOMPARE(panelShot.devicePixelRatio(), ratio);
    const QImage image = panelShot.toImage();
    QCOMPARE(image.size(), panel()->size() * ratio);

    // All nine rows are drawn, the last one inside the frame.
    const QColor background = panel()->palette().color(QPalette::Base);
    for (int row = 0; row < 9; ++row)
        QVERIFY2(inkIn(image, toDevice(panel()->lineRect(row), ratio), background) > 0,
                 qPrintable(QStringLiteral("row %1 is not drawn").arg(row + 1)));
    QVERIFY(panel()->contentsRect().contains(panel()->lineRect(8)));

    // The detail check below compares 2 x 2 blocks, which stand for one logical pixel only at
    // ratio 2, so smaller ratios stop here.
    if (ratio < 2)
        return;
    // Glyphs drawn for the finer grid, not a small bitmap blown up: in a
    // bitmap scaled by two every 2 x 2 block of device pixels is one colour.
    int inkedBlocks = 0;
    int detailedBlocks = 0;
    // At ratio 2 the top left corner falls on even coordinates, lining the blocks up with logical
    // pixels. Starting one pixel off would straddle them and make even a blown-up bitmap look
    // detailed.
    const QRect text = toDevice(panel()->lineRect(0).united(panel()->lineRect(8)), ratio);
    // Testing y + 1, and x + 1 below, keeps the whole block inside the region when a side has an
    // odd length.
    for (int y = text.top(); y + 1 <= text.bottom(); y += 2) {
        for (int x = text.left(); x + 1 <= text.right(); x += 2) {
            const QColor corner = image.pixelColor(x, y);
            const bool uniform = corner == image.pixelColor(x + 1, y)
                && corner == image.pixelColor(x, y + 1) && corner == image.pixelColor(x + 1, y + 1);
            // Blocks of plain background are uniform however the text is drawn, so only those with
            // ink count.
            if (inkIn(image, QRect(x, y, 2, 2), background) > 0) {
                ++inkedBlocks;
                detailedBlocks += !uniform;
            }
        }
    }
    QVERIFY(inkedBlocks > 0);
    // More than half the inked blocks must have detail: with 100 inked, 51 pass and 50 do not.
    // Some uniform ones are normal, as the inside of a thick stroke fills whole blocks.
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
    // The palette belongs to the whole application and would leak into later tests. The guard
    // restores it even when a failed check returns early from this function.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });
    QPalette theme = original;
    theme.setColor(QPalette::Base, base);
    theme.setColor(QPalette::Text, text);
    theme.setColor(QPalette::Window, base);
    theme.setColor(QPalette::WindowText, text);
    QApplication::setPalette(theme);
    // Waits until the new palette has reached the panel, so the image below is not taken in the
    // old colours.
    QTRY_COMPARE(panel()->palette().color(QPalette::Text), text);

    panel()->printLine("Number 9 is not a prime");
    const qreal ratio = panel()->devicePixelRatioF();
    const QImage image = panel()->grab().toImage();

    // Below the text the panel shows the theme's background...
    const QPoint empty = toDevice(panel()->lineRect(5), ratio).center();
    QCOMPARE(image.pixelColor(empty), base);

    // ...and the text is drawn in the theme's text colour on it.
    QColor strongest = base;
    const QRect line = toDevice(panel()->lineRect(0), ratio) & image.rect();
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x)
            if (distance(image.pixelColor(x, y), base) > distance(strongest, base))
                strongest = image.pixelColor(x, y);
    QVERIFY2(
        distance(strongest, text) < 90,
        qPrintable(QStringLiteral("text drawn as %1, not %2").arg(strongest.name(), text.name())));
    // Measured on the pixel actually drawn rather than the palette entry, so text painted too
    // faintly fails even under a good theme. WCAG asks for at least 4.5:1 for normal text.
    QVERIFY2(contrastRatio(strongest, base) >= 4.5,
             qPrintable(QStringLiteral("contrast only %1:1").arg(contrastRatio(strongest, base))));
}

void WindowTest::quitEndsTheProgram()
{
    QSignalSpy aboutToQuit(qApp, &QCoreApplication::aboutToQuit);
    // Queued so that the click happens once exec() is running its event loop. A quit requested
    // before that would have no loop to end, and exec() would then wait for ever.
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
    // The platform variable has to be set before this line, because the constructor is what loads
    // the platform plugin.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    WindowTest test;
    // Returns 0 when every test passes and a non-zero value otherwise, which is how a test runner
    // sees the outcome.
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
