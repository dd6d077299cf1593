// The student's own code in the Qt trace window: the File menu with its
// dialogs replaced by the test, Run, the question before unsaved changes go,
// and the code editor's keys and colours. Through the real main window, with
// the keyboard.
#include "code_highlighter.h"
#include "code_view.h"
#include "file_menu.h"
#include "form1.h"
#include "modal_script.h"
#include "offscreen.h"
#include "results_panel.h"
#include "trace_window.h"

#include "code_file.h"
#include "own_code.h"
#include "recovery.h"
#include "trace_text.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <memory>
#include <unistd.h>

using tarvelo::LoopTrace;
using tarvelo::qt::CodeHighlighter;
using tarvelo::qt::Form1;
using tarvelo::qt::TraceWindow;
using Kind = tarvelo::qt::CodeHighlighter::Kind;

namespace {

const QString countingLoop = QStringLiteral("void Counting(Dialogue &dialogue)\n"
                                            "{\n"
                                            "    dialogue.ClearResults();\n"
                                            "    Integer i = 1;\n"
                                            "    while (i <= 3) {\n"
                                            "        dialogue.PrintLine(NumberText(i));\n"
                                            "        i = i + 1;\n"
                                            "    }\n"
                                            "}\n");

// Binary mode keeps the line ends as they are on disk, so a comparison is exact. A file that
// cannot be opened reads as an empty string.
QString read(const QString &path)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    return QString::fromStdString(
        {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be opened by the program right after. An existing file is overwritten.
void write(const QString &path, const std::string &bytes)
{
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// Answers the next modal message box by clicking the button named `button`
// ("save", "dontSave", "cancel"; empty: the box's OK), and notes its text.
class BoxAnswer : public QObject {
public:
    // Create it before the action that opens the box: a modal box holds up the caller, and this
    // timer then fires from the box's own event loop. It polls every 10 ms until a visible message
    // box is active.
    explicit BoxAnswer(QString button) : button_(std::move(button))
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            // One object answers one box. Stopping before the click also keeps the timer from
            // firing again while that box closes.
            timer_.stop();
            texts << box->text();
            QAbstractButton *target = button_.isEmpty()
                ? box->button(QMessageBox::Ok)
                : box->findChild<QAbstractButton *>(button_);
            // The labels are copied before the click, while the box is certain to be there still.
            buttons.clear();
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            // If the box has no such button it is rejected, so that its event loop ends and the
            // test goes on to fail at a comparison instead of hanging.
            if (target != nullptr)
                target->click();
            else
                box->reject();
        });
        timer_.start(10);
    }

    // Stays empty when no box came, and holds at most one text, so comparing it with one text also
    // proves that the question was asked.
    QStringList texts;
    QStringList buttons;

private:
    QString button_;
    QTimer timer_;
};

} // namespace

class OwnCodeWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void coloursKeywordsNumbersTextsAndComments_data();
    void coloursKeywordsNumbersTextsAndComments();
    void coloursComeFromThePalette();
    void enterAndABraceKeepTheIndentation();
    void newTypeRunSaveAsNewOpenRunsTheSame();
    void aSummingLoopTypedAndRunReadsItsTrueTable();
    void endProgramInALoopAsksOnceAndCancelEndsTheRun();
    void escapeStopsARunThatWorksOnWhileTheWindowKeepsDrawing();
    void codeACrashLeftUnsavedIsOfferedBackWhole();
    void theFileMenuHoldsRunWithItsKey();
    void aBadFileOrAFailedSaveGivesOneMessageAndKeepsTheCode();
    void unsavedChangesAreAskedAboutBeforeNewOpenAndClosing();
    void theLastKeysAreTakenBeforeRunSaveClosingAnotherExerciseAndPredict();
    void aLanguageSwitchRenamesTheOwnCodeAndKeepsTheFonts();

private:
    void openTrace();
    TraceWindow *trace() const { return window->findChild<TraceWindow *>(); }
    template<typename T>
    T *inTrace(const char *name) const
    {
        return trace()->findChild<T *>(name);
    }
    tarvelo::qt::CodeView *code() const { return inTrace<tarvelo::qt::CodeView>("code"); }
    QString heading() const { return inTrace<QLabel>("heading")->text(); }
    QString state() const { return inTrace<QLabel>("state")->text(); }
    QStringList panelLines() const
    {
        return window->findChild<tarvelo::qt::ResultsPanel *>("pctRes")->lines();
    }
    // A key of the trace window, as the student presses it.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Replaces the code view's text with `text`, typed key by key.
    void typeCode(const QString &text);
    // Runs the code shown with F5, answering no prompt.
    void run();

    std::unique_ptr<Form1> window;
    std::unique_ptr<QTemporaryDir> folder;
    QString opened; // what the Open dialog gives
    QString savedAs; // what the Save as dialog gives
    QString startedIn; // the folder or path the last dialog started from
    // Counts open and save dialogs together, so an unchanged count shows that an action asked for
    // no file.
    int dialogs = 0;
};

void OwnCodeWindowTest::initTestCase()
{
    quietOffscreenWarnings();
}

void OwnCodeWindowTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    // What is kept for a crash, in this test's own folder.
    qputenv("XDG_STATE_HOME", folder->filePath(QStringLiteral("state")).toUtf8());
    dialogs = 0;
    tarvelo::qt::codeFileDialogs().open = [this](QWidget *, const QString &folder) {
        ++dialogs;
        startedIn = folder;
        return opened;
    };
    tarvelo::qt::codeFileDialogs().save = [this](QWidget *, const QString &suggested) {
        ++dialogs;
        startedIn = suggested;
        return savedAs;
    };
    window = std::make_unique<Form1>();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void OwnCodeWindowTest::cleanup()
{
    // Nothing to ask about any more: the test is over.
    if (trace() != nullptr) {
        // Must be alive while close() runs: if a test ended with unsaved code, the question would
        // otherwise wait for an answer for ever. If nothing is asked, it goes unused at the end of
        // the block.
        BoxAnswer drop(QStringLiteral("dontSave"));
        window->close();
    }
    window.reset();
    folder.reset();
}

void OwnCodeWindowTest::openTrace()
{
    QTest::keyClick(window.get(), Qt::Key_F2);
    // Checked before the next lines dereference it.
    QVERIFY(trace());
    QTRY_VERIFY(trace()->isVisible());
    trace()->activateWindow();
    QTRY_VERIFY(trace()->isActiveWindow());
}

void OwnCodeWindowTest::key(int key, Qt::KeyboardModifiers modifiers)
{
    // The offscreen platform has no window manager to give the trace its
    // activation back after a box closed.
    if (!trace()->isActiveWindow()) {
        trace()->activateWindow();
        QTRY_VERIFY(trace()->isActiveWindow());
    }
    // A real key press goes to the widget with the focus, and shortcuts are found from there; the
    // trace window is the target only when nothing has the focus.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : trace(), Qt::Key(key), modifiers);
}

void OwnCodeWindowTest::typeCode(const QString &text)
{
    code()->setFocus();
    // Deleting through the keyboard, not by setting the text, keeps the change an ordinary edit by
    // the user.
    code()->selectAll();
    QTest::keyClick(code(), Qt::Key_Delete);
    // Typed as the student would, the editor indenting: each line's own
    // blanks are left out.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Enter is pressed between lines, not after the last. A text ending in a newline splits into a
    // last empty piece: countingLoop gives ten pieces and nine Enters, which restores its final
    // newline.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString typed = lines[i].trimmed();
        if (!typed.isEmpty())
            QTest::keyClicks(code(), typed);
        if (i + 1 < lines.size())
            QTest::keyClick(code(), Qt::Key_Return);
    }
}

void OwnCodeWindowTest::run()
{
    // The script has no steps, so a box that opens during the run is closed with Escape and noted
    // in seen. The comparison then fails and shows what was open, instead of the test hanging.
    ModalScript none;
    none.during([this] { key(Qt::Key_F5); });
    QCOMPARE(none.seen, QStringList{});
}

void OwnCodeWindowTest::coloursKeywordsNumbersTextsAndComments_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("inComment");
    QTest::addColumn<int>("kind");
    // The values go in by the order of the columns above, so the two must change together. The
    // kind travels as an int, which needs no metatype of its own for QFETCH.
    const auto row
        = [](const char *name, const char *line, int position, Kind kind, bool inComment = false) {
              QTest::newRow(name) << QString::fromUtf8(line) << position << inComment << int(kind);
          };
    // Positions count from 0: four blanks put the w of while at 4, the i at 11 and the 3 at 16.
    row("while", "    while (i <= 3) {", 4, Kind::keyword);
    row("a variable", "    while (i <= 3) {", 11, Kind::plain);
    row("a number", "    while (i <= 3) {", 16, Kind::number);
    row("a type", "Integer count = 10;", 0, Kind::keyword);
    // Begins with the keyword Integer but is a longer word, so keywords must match whole words.
    row("a word holding a keyword", "Integers = 1;", 0, Kind::plain);
    // Position 15 is the minus sign of the exponent: 2.5e-3 is coloured as one number, sign
    // included.
    row("a decimal", "Double x = 2.5e-3;", 15, Kind::number);
    // Position 1 is the digit 2, which belongs to the name and is no number.
    row("a name with digits", "x2 = 1;", 1, Kind::plain);
    // Position 21 lies in the word while, which is no keyword between quotes.
    row("a text", "dialogue.PrintLine(\"while 3\");", 21, Kind::text);
    // The text holds escaped quotes. Position 17 is the i of if, just after the first of them,
    // which must not end the text.
    row("a quote inside a text", "PrintLine(\"say \\\"if\\\"\");", 17, Kind::text);
    // The counterpart of the row above: after the closing quote at 12, the 1 at position 27 is a
    // number again.
    row("after a text", "PrintLine(\"a\" + NumberText(1));", 27, Kind::number);
    row("a comment", "i = i + 1; // while 3", 16, Kind::comment);
    row("a block comment", "/* if 3 */ if", 3, Kind::comment);
    row("after a block comment", "/* if 3 */ if", 11, Kind::keyword);
    // The last argument says that a block comment is still open from the line above. In this line
    // it closes at 9, so position 6 is comment and, in the next row, position 11 is code.
    row("inside a comment from above", "still 3 */ for", 6, Kind::comment, true);
    row("after it ends", "still 3 */ for", 11, Kind::keyword, true);
    row("an include", "#include \"dialogue.h\"", 0, Kind::keyword);
}

void OwnCodeWindowTest::coloursKeywordsNumbersTextsAndComments()
{
    QFETCH(QString, line);
    QFETCH(int, position);
    QFETCH(bool, inComment);
    QFETCH(int, kind);
    // KindAt judges a single line without a document, which is why the state of the comment above
    // has to be passed in.
    QCOMPARE(int(CodeHighlighter::KindAt(line, position, inComment)), kind);
}

// The colours are the palette's roles, also after the theme changes; the
// run's code, read-only, keeps the plain text colour.
void OwnCodeWindowTest::coloursComeFromThePalette()
{
    openTrace();
    key(Qt::Key_N, Qt::ControlModifier);
    // The code view is read-only while it shows a run's code; New makes it editable, and the
    // highlighter is on only then.
    QTRY_VERIFY(!code()->isReadOnly());
    QVERIFY(code()->highlighter().isOn());
    typeCode(QStringLiteral("void Mine(Dialogue &dialogue)\n{\n/* a\nb */ while (1 < 2) {\n"
                            "dialogue.PrintLine(\"x\");\n}\n}"));
    // The highlighter's colours lie in the block's layout, not in the document's own formats. A
    // column that no range covers gives an invalid QColor, which stands for plain text below.
    const auto colourAt = [this](int line, int column) {
        const QTextBlock block = code()->document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            if (column >= range.start && column < range.start + range.length)
                return range.format.foreground().color();
        return QColor();
    };
    // The editor indents what is typed, so columns are searched for rather than counted by hand.
    // The first occurrence counts.
    const auto at = [this](int line, const char *what) {
        return int(
            code()->document()->findBlockByNumber(line).text().indexOf(QString::fromUtf8(what)));
    };
    const auto check = [&](const QPalette &palette) {
        QCOMPARE(colourAt(0, 0), palette.color(QPalette::Link)); // void
        QCOMPARE(colourAt(2, at(2, "/*")), palette.color(QPalette::PlaceholderText));
        QCOMPARE(colourAt(3, at(3, "b */")), palette.color(QPalette::PlaceholderText));
        QCOMPARE(colourAt(3, at(3, "while")), palette.color(QPalette::Link));
        QCOMPARE(colourAt(3, at(3, "1")), palette.color(QPalette::LinkVisited));
        QCOMPARE(colourAt(4, at(4, "\"x\"")), palette.color(QPalette::Highlight));
        QCOMPARE(colourAt(4, at(4, "dialogue")), QColor()); // plain
    };
    check(code()->palette());

    // The four role colours differ from one another, so a mixed-up role shows. Only the palette
    // changes, not the text: the second check passes only if the code is coloured again by itself.
    QPalette dark = code()->palette();
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Link, QColor(0x80, 0xc0, 0xff));
    dark.setColor(QPalette::LinkVisited, QColor(0xff, 0xc0, 0x80));
    dark.setColor(QPalette::Highlight, QColor(0xc0, 0xff, 0x80));
    dark.setColor(QPalette::PlaceholderText, QColor(0xc0, 0xc0, 0xc0));
    code()->setPalette(dark);
    check(dark);

    // Edit code off: the run's code uncoloured.
    inTrace<QPushButton>("editCode")->click();
    QVERIFY(code()->isReadOnly());
    QVERIFY(!code()->highlighter().isOn());
    // Turning the highlighter off must also remove the colours already laid on the text.
    QVERIFY(code()->document()->firstBlock().layout()->formats().isEmpty());
}

void OwnCodeWindowTest::enterAndABraceKeepTheIndentation()
{
    openTrace();
    key(Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(!code()->isReadOnly());
    QTRY_COMPARE(QApplication::focusWidget(), code());
    code()->selectAll();
    QTest::keyClick(code(), Qt::Key_Delete);
    QTest::keyClicks(code(), QStringLiteral("void A(Dialogue &dialogue)"));
    QTest::keyClick(code(), Qt::Key_Return);
    QTest::keyClicks(code(), QStringLiteral("{"));
    QTest::keyClick(code(), Qt::Key_Return);
    QTest::keyClicks(code(), QStringLiteral("while (true) {"));
    QTest::keyClick(code(), Qt::Key_Return);
    QTest::keyClicks(code(), QStringLiteral("dialogue.ClearResults();"));
    QTest::keyClick(code(), Qt::Key_Return);
    QTest::keyClicks(code(), QStringLiteral("}"));
    // A section of -1 is the last line. Enter after ClearResults kept its eight blanks, and the
    // brace typed as the first character took one step of four back.
    QCOMPARE(code()->toPlainText().section(QLatin1Char('\n'), -1), QStringLiteral("    }"));
    QTest::keyClick(code(), Qt::Key_Return);
    // After a closing brace, Enter keeps the indentation of that line and goes no deeper.
    QCOMPARE(code()->toPlainText().section(QLatin1Char('\n'), -1), QStringLiteral("    "));
    QTest::keyClicks(code(), QStringLiteral("}"));
    const QString typed = QStringLiteral("void A(Dialogue &dialogue)\n"
                                         "{\n"
                                         "    while (true) {\n"
                                         "        dialogue.ClearResults();\n"
                                         "    }\n"
                                         "}");
    QCOMPARE(code()->toPlainText(), typed);

    // Ctrl+Z takes back the brace with its step back, then the new line
    // with its indentation.
    QTest::keyClick(code(), Qt::Key_Z, Qt::ControlModifier);
    // One undo removes the brace and gives back the four blanks it took, so the last line is again
    // as Enter left it.
    QVERIFY2(code()->toPlainText().endsWith(QStringLiteral("    }\n    ")),
             qPrintable(code()->toPlainText()));
    QTest::keyClick(code(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(code()->toPlainText().endsWith(QStringLiteral("ClearResults();\n    }")),
             qPrintable(code()->toPlainText()));
    QTest::keyClick(code(), Qt::Key_Return);
    QTest::keyClicks(code(), QStringLiteral("}"));
    // Typing the same keys after the undos must give the same text, so undo has left no stray
    // blanks behind.
    QCOMPARE(code()->toPlainText(), typed);

    // A brace anywhere but at the line's start is typed as it is.
    QTest::keyClicks(code(), QStringLiteral(" }"));
    // The last line was a lone brace at column 0, so the second brace follows other text and moves
    // nothing.
    QVERIFY(code()->toPlainText().endsWith(QStringLiteral("\n} }")));

    // Tab leaves the editor and types nothing; so does Shift+Tab.
    QTest::keyClick(code(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != code());
    QVERIFY(!code()->toPlainText().contains(QLatin1Char('\t')));
    // Sent to whatever widget Tab moved to, since the editor no longer has the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), code());
}

// New, a small counting loop typed, Run: the panel and the trace; Save as;
// New again, Open: the code is back, and runs the same.
void OwnCodeWindowTest::newTypeRunSaveAsNewOpenRunsTheSame()
{
    openTrace();
    auto *runButton = inTrace<QPushButton>("run");
    QVERIFY(!runButton->isEnabled()); // nothing shown to run yet
    key(Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), code());
    QCOMPARE(code()->toPlainText(), QString::fromStdString(tarvelo::BlankOwnCode()));
    QCOMPARE(heading(), QStringLiteral("No run of MyLoop (not saved) traced yet"));
    auto *exercises = inTrace<QComboBox>("exercises");
    QCOMPARE(exercises->count(), 6);
    QCOMPARE(exercises->currentText(), QStringLiteral("MyLoop (your code)"));
    QVERIFY(runButton->isEnabled());
    QVERIFY(
        QAccessible::queryAccessibleInterface(runButton)->text(QAccessible::Name).contains("Run"));

    typeCode(countingLoop);
    QCOMPARE(code()->toPlainText(), countingLoop);
    // Checked once the typing pauses.
    QTRY_COMPARE(exercises->currentText(), QStringLiteral("Counting (your code)"));
    QTRY_COMPARE(state(), QStringLiteral("Press Run (F5) to run your code, traced."));
    run();
    QCOMPARE(panelLines(), (QStringList{"1", "2", "3"}));
    QCOMPARE(heading(), QStringLiteral("Loop trace of Counting (not saved)"));
    QCOMPARE(state(), QStringLiteral("The run has ended."));
    QCOMPARE(inTrace<QComboBox>("loops")->currentText(), QStringLiteral("line 5: while (i <= 3)"));
    QCOMPARE(QApplication::focusWidget(), code()); // the keyboard stays where it was
    const QString traced = QString::fromStdString(tarvelo::trace_text::Text(*trace()->trace()));
    QVERIFY2(traced.contains(QStringLiteral("pass 3")), qPrintable(traced));

    savedAs = folder->filePath(QStringLiteral("loop.cpp"));
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(dialogs, 1);
    // Never saved, it is offered in Documents, named after its procedure.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(startedIn,
             QDir(QDir(documents).exists() ? documents : QDir::homePath())
                 .filePath(QStringLiteral("Counting.cpp")));
    QCOMPARE(read(savedAs), countingLoop);
    QCOMPARE(heading(), QStringLiteral("Loop trace of Counting (loop.cpp)"));
    // Changed and saved with Ctrl+S, into the same file without a dialog.
    QTest::keyClick(code(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(code(), QStringLiteral("// mine"));
    QTRY_COMPARE(heading(), QStringLiteral("Loop trace of Counting (loop.cpp, not saved)"));
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs, 1);
    QCOMPARE(read(savedAs), countingLoop + "// mine\n");
    QCOMPARE(heading(), QStringLiteral("Loop trace of Counting (loop.cpp)"));

    key(Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(code()->toPlainText(), QString::fromStdString(tarvelo::BlankOwnCode()));
    // The caret waits at the end of the body, where the student writes.
    QCOMPARE(code()->textCursor().block().text(), QStringLiteral("    dialogue.ClearResults();"));
    QVERIFY(code()->textCursor().atBlockEnd());
    QCOMPARE(exercises->count(), 6);
    opened = savedAs;
    key(Qt::Key_O, Qt::ControlModifier);
    // Open starts in the folder of the file saved last.
    QCOMPARE(startedIn, folder->path());
    QCOMPARE(code()->toPlainText(), countingLoop + "// mine\n");
    QCOMPARE(heading(), QStringLiteral("No run of Counting (loop.cpp) traced yet"));
    run();
    QCOMPARE(panelLines(), (QStringList{"1", "2", "3"}));
    QCOMPARE(QString::fromStdString(tarvelo::trace_text::Text(*trace()->trace())), traced);

    // The exercises' buttons run their exercises as before.
    ModalScript prime;
    prime.answer("7");
    prime.during(
        [this] { QTest::mouseClick(window->findChild<QPushButton *>("cmdEj1"), Qt::LeftButton); });
    QCOMPARE(panelLines(), QStringList{"Number 7 is a prime"});
}

// What a student types first: a for loop that sums. Its table, as the window
// shows it and as Copy gives it, holds what the run really did.
void OwnCodeWindowTest::aSummingLoopTypedAndRunReadsItsTrueTable()
{
    openTrace();
    key(Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), code());
    typeCode(QStringLiteral("void MyLoop(Dialogue &dialogue)\n"
                            "{\n"
                            "    Integer sum = 0;\n"
                            "    for (Integer i = 1; i <= 4; i++) {\n"
                            "        sum += i;\n"
                            "    }\n"
                            "    dialogue.PrintLine(\"Sum: \" + NumberText(sum));\n"
                            "}\n"));
    run();
    QCOMPARE(state(), QStringLiteral("The run has ended."));
    const QAbstractItemModel *table = inTrace<QTableView>("traceTable")->model();
    QStringList columns;
    for (int c = 0; c < table->columnCount(); ++c)
        columns << table->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(columns, (QStringList{"Pass", "sum", "i", "i <= 4", "Printed"}));
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(rows,
             (QStringList{"1|0|1|true|", "2|1|2|true|", "3|3|3|true|", "4|6|4|true|",
                          "end|10|5|false|"}));
    inTrace<QPushButton>("copy")->click();
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY2(copied.contains(QStringLiteral("Pass\tsum\ti\ti <= 4\tPrinted\n1\t0\t1\ttrue\t\n"
                                            "2\t1\t2\ttrue\t\n3\t3\t3\ttrue\t\n"
                                            "4\t6\t4\ttrue\t\nend\t10\t5\tfalse\t\n")),
             qPrintable(copied));
    QVERIFY2(copied.contains(QStringLiteral("pass 2: sum + i = 1 + 2 = 3, so sum becomes 3")),
             qPrintable(copied));
}

// EndProgram() in a loop, with the code not saved: asked once; Cancel ends
// the run there and keeps the program and the code.
void OwnCodeWindowTest::endProgramInALoopAsksOnceAndCancelEndsTheRun()
{
    openTrace();
    key(Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), code());
    typeCode(QStringLiteral("void MyLoop(Dialogue &dialogue)\n"
                            "{\n"
                            "    Integer i = 0;\n"
                            "    while (i < 5) {\n"
                            "        dialogue.PrintLine(NumberText(i));\n"
                            "        dialogue.EndProgram();\n"
                            "        i++;\n"
                            "    }\n"
                            "}\n"));
    const QString typed = code()->toPlainText();
    BoxAnswer cancel(QStringLiteral("cancel"));
    key(Qt::Key_F5);
    QCOMPARE(cancel.texts.size(), 1);
    QCOMPARE(panelLines(), QStringList{"0"});
    QVERIFY(window->isVisible());
    QCOMPARE(code()->toPlainText(), typed);
    QCOMPARE(state(), QStringLiteral("The run has ended."));
}

// A run that works on leaves the window drawing itself and taking its keys:
// Run reads Stop, and Escape stops the run where it was. The panel says so
// below what was printed, no box is shown, and the trace ends there.
void OwnCodeWindowTest::escapeStopsARunThatWorksOnWhileTheWindowKeepsDrawing()
{
    openTrace();
    key(Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), code());
    typeCode(QStringLiteral("void MyLoop(Dialogue &dialogue)\n"
                            "{\n"
                            "    dialogue.PrintLine(\"Counting\");\n"
                            "    Long count = 0;\n"
                            "    while (count >= 0) {\n"
                            "        count = count + 1;\n"
                            "        count = count - 1;\n"
                            "    }\n"
                            "}\n"));
    auto *runButton = inTrace<QPushButton>("run");
    const QString caption = runButton->text();
    // The event loop's longest wait while the run works.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(10);
    connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    QString shownMeanwhile;
    QTimer::singleShot(300, [&] {
        shownMeanwhile = runButton->text();
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : trace(), Qt::Key_Escape);
    });
    BoxAnswer none({});
    clock.start();
    ticks.start();
    key(Qt::Key_F5);
    ticks.stop();
    QVERIFY2(clock.elapsed() < 2000, "stopped at once");
    QVERIFY2(longest < 100, qPrintable(QString::number(longest)));
    QCOMPARE(shownMeanwhile, QStringLiteral("Stop (Esc)"));
    QCOMPARE(runButton->text(), caption);
    QCOMPARE(none.texts, QStringList{});
    const QStringList lines = panelLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Counting"));
    QVERIFY2(QRegularExpression(QStringLiteral("^Line [567]: you stopped the run there\\.$"))
                 .match(lines[1])
                 .hasMatch(),
             qPrintable(lines[1]));
    QVERIFY(trace()->isVisible());
    const LoopTrace *traced = trace()->trace();
    QVERIFY(traced != nullptr);
    QVERIFY(traced->Steps().size() >= 2);
    QVERIFY(tarvelo::trace_text::StepText(traced->Steps()[traced->Steps().size() - 2])
                .find("you stopped the run there")
            != std::string::npos);
}

// Unsaved code is kept a moment after the typing stops. A crash then (the
// window gone without closing), and the next start offers it back: Restore
// shows it whole, unsaved, in the trace window; Discard lets it go.
void OwnCodeWindowTest::codeACrashLeftUnsavedIsOfferedBackWhole()
{
    openTrace();
    key(Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), code());
    typeCode(countingLoop);
    const std::string typed = code()->toPlainText().toStdString();
    QTRY_VERIFY_WITH_TIMEOUT(tarvelo::recovery::Find().has_value(), 5000);
    QCOMPARE(QString::fromStdString(tarvelo::recovery::Find()->text).trimmed(),
             QString::fromStdString(typed).trimmed());
    // The crash: no question, nothing saved, the code kept.
    window.reset();
    QVERIFY(tarvelo::recovery::Find().has_value());

    window = std::make_unique<Form1>();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    {
        BoxAnswer restore(QStringLiteral("restore"));
        window->offerKeptCode();
        QCOMPARE(restore.texts,
                 QStringList{"Tarvelo closed before your code was saved: restore it, or "
                             "discard it?"});
        QCOMPARE(restore.buttons, (QStringList{"&Restore", "&Discard"}));
    }
    QVERIFY(trace() != nullptr);
    QTRY_VERIFY(trace()->isVisible());
    QCOMPARE(code()->toPlainText().trimmed(), QString::fromStdString(typed).trimmed());
    QVERIFY(heading().contains(QStringLiteral("not saved")));
    QVERIFY(!code()->isReadOnly());
    // Still kept, until saved or dropped.
    QVERIFY(tarvelo::recovery::Find().has_value());

    // Again, and Discard: nothing is kept, nothing shown.
    window.reset();
    window = std::make_unique<Form1>();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    {
        BoxAnswer discard(QStringLiteral("discard"));
        window->offerKeptCode();
        QCOMPARE(discard.texts.size(), 1);
    }
    QCOMPARE(trace(), nullptr);
    QVERIFY(!tarvelo::recovery::Find().has_value());
    // And nothing asked at the next start.
    BoxAnswer none({});
    window->offerKeptCode();
    QCOMPARE(none.texts, QStringList{});
}

// The File menu, as in the Win32 window: New, Open, Save, Save as, then Run
// with F5, each with its key.
void OwnCodeWindowTest::theFileMenuHoldsRunWithItsKey()
{
    openTrace();
    auto *file = trace()->findChild<QMenu *>(QStringLiteral("fileMenu"));
    QVERIFY(file != nullptr);
    QStringList items;
    for (const QAction *action : file->actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + QLatin1Char(' ')
                          + action->shortcut().toString(QKeySequence::PortableText));
    QCOMPARE(items,
             (QStringList{"&New Ctrl+N", "&Open\u2026 Ctrl+O", "&Save Ctrl+S",
                          "Save &as\u2026 Ctrl+Shift+S", "-", "R&un F5"}));
}

void OwnCodeWindowTest::aBadFileOrAFailedSaveGivesOneMessageAndKeepsTheCode()
{
    openTrace();
    key(Qt::Key_N, Qt::ControlModifier);
    typeCode(countingLoop);
    savedAs = folder->filePath(QStringLiteral("loop.cpp"));
    // Code that has never had a file is asked for one even with Ctrl+S, so this goes to savedAs.
    // It also leaves nothing unsaved, so that the Open calls below ask no question first.
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(read(savedAs), countingLoop);

    const QString nul = folder->filePath(QStringLiteral("nul.cpp"));
    // The length is given because a plain C string would end at the NUL: 19 characters and a
    // newline, then the brace, the NUL, the brace and a newline make 24.
    write(nul, std::string("void A(Dialogue &d)\n{\0}\n", 24));
    const QString large = folder->filePath(QStringLiteral("large.cpp"));
    // 1 MiB, four times the limit named in the message.
    write(large, std::string(1024 * 1024, '/'));
    const struct {
        QString path;
        QString message;
    } files[] = {
        {nul, "nul.cpp cannot be opened: line 2 holds a NUL byte, so it is not a text file."},
        {large,
         "large.cpp cannot be opened: it is larger than 256 KiB, too large for a Tarvelo program."},
    };
    for (const auto &file : files) {
        opened = file.path;
        // An empty name picks the OK button. It is created anew for each file, since one BoxAnswer
        // handles one box.
        BoxAnswer ok(QString{});
        key(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(ok.texts, QStringList{file.message});
        QCOMPARE(code()->toPlainText(), countingLoop);
        // A failed Open changes neither the code nor the file it belongs to.
        QCOMPARE(heading(), QStringLiteral("No run of Counting (loop.cpp) traced yet"));
    }

    // A folder nobody may write in, root included: a file taken for one.
    const QString plain = folder->filePath(QStringLiteral("plain"));
    write(plain, "x");
    savedAs = plain + QStringLiteral("/other.cpp");
    QTest::keyClicks(code(), QStringLiteral("// more"));
    BoxAnswer failed(QString{});
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(failed.texts.size(), 1);
    // Only the start is compared; the reason after the colon is left open.
    QVERIFY2(failed.texts[0].startsWith(QStringLiteral("other.cpp was not saved: ")),
             qPrintable(failed.texts[0]));
    QCOMPARE(code()->toPlainText(), countingLoop + "// more");
    // A failed Save as must not take over the new name: the code still belongs to loop.cpp and
    // still counts as unsaved.
    QCOMPARE(heading(), QStringLiteral("No run of Counting (loop.cpp, not saved) traced yet"));
    // Cutting off the ten characters of /other.cpp gives the path of the plain file, which must
    // hold what it held before.
    QCOMPARE(read(savedAs.chopped(10)), QStringLiteral("x"));

    // Cancel in a dialog does nothing.
    key(Qt::Key_S, Qt::ControlModifier);
    // The Ctrl+S just above left nothing unsaved, so Open goes straight to its dialog without a
    // question that nobody here would answer.
    opened.clear();
    savedAs.clear();
    key(Qt::Key_O, Qt::ControlModifier);
    key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(code()->toPlainText(), countingLoop + "// more");
    QCOMPARE(heading(), QStringLiteral("No run of Counting (loop.cpp) traced yet"));
}

void OwnCodeWindowTest::unsavedChangesAreAskedAboutBeforeNewOpenAndClosing()
{
    openTrace();
    key(Qt::Key_N, Qt::ControlModifier);
    // A blank never changed is asked about by nobody.
    key(Qt::Key_N, Qt::ControlModifier);
    // From here on the code is unsaved and has no file. Each block below has its own BoxAnswer,
    // whose timer ends with the block and cannot answer a later box.
    typeCode(countingLoop);

    {
        BoxAnswer cancel(QStringLiteral("cancel"));
        key(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(cancel.texts, QStringList{"Save the changes to your code?"});
        // In the order the platform gives them.
        cancel.buttons.sort();
        // Sorted by character code, the ampersand comes before the letters, so &Save is first.
        QCOMPARE(cancel.buttons, (QStringList{"&Save", "Cancel", "Do&n't Save"}));
        QCOMPARE(code()->toPlainText(), countingLoop);
    }
    {
        // Open: asked before the dialog; Cancel opens no dialog.
        opened = folder->filePath(QStringLiteral("other.cpp"));
        BoxAnswer cancel(QStringLiteral("cancel"));
        key(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(cancel.texts.size(), 1);
        // No dialog of either kind has opened so far in this test: init set the count to 0 and New
        // was cancelled.
        QCOMPARE(dialogs, 0);
    }
    {
        // Closing the program: Cancel keeps it open, with the code.
        BoxAnswer cancel(QStringLiteral("cancel"));
        // close() returns false when the window refuses to close.
        QVERIFY(!window->close());
        QCOMPARE(cancel.texts, QStringList{"Save the changes to your code?"});
        QVERIFY(window->isVisible());
        QVERIFY(trace()->isVisible());
        QCOMPARE(code()->toPlainText(), countingLoop);
    }
    {
        // Quit too.
        BoxAnswer cancel(QStringLiteral("cancel"));
        QTest::mouseClick(window->findChild<QPushButton *>("cmdSalir"), Qt::LeftButton);
        QCOMPARE(cancel.texts.size(), 1);
        QVERIFY(window->isVisible());
    }
    {
        // Save: asks for a file, saves, then goes on.
        savedAs = folder->filePath(QStringLiteral("kept.cpp"));
        // Answers the question only. The file dialog that follows is the replaced one, which
        // returns savedAs at once.
        BoxAnswer save(QStringLiteral("save"));
        key(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(save.texts.size(), 1);
        QCOMPARE(read(savedAs), countingLoop);
        QCOMPARE(code()->toPlainText(), QString::fromStdString(tarvelo::BlankOwnCode()));
    }
    {
        // Don't Save: the change goes, the file stays as it was.
        opened = savedAs;
        // The previous block ended with an unchanged blank, so Open asks nothing here and no
        // BoxAnswer is waiting yet.
        key(Qt::Key_O, Qt::ControlModifier);
        QTest::keyClicks(code(), QStringLiteral("// gone"));
        BoxAnswer dontSave(QStringLiteral("dontSave"));
        key(Qt::Key_N, Qt::ControlModifier);
        // The code now comes from a file, so the question names kept.cpp, where it said your code
        // before.
        QCOMPARE(dontSave.texts, QStringList{"Save the changes to kept.cpp?"});
        QCOMPARE(read(savedAs), countingLoop);
        QCOMPARE(code()->toPlainText(), QString::fromStdString(tarvelo::BlankOwnCode()));
    }
    // An exercise changed is not asked about: it is never saved unasked.
    inTrace<QComboBox>("exercises")->setCurrentIndex(0);
    // No BoxAnswer waits here: the window must close without a question.
    QVERIFY(window->close());
}

// The code is checked once the typing pauses, not at each key; whatever the
// student does sooner takes the keys typed first. Each command below comes
// straight after a key, with no pause between them.
void OwnCodeWindowTest::theLastKeysAreTakenBeforeRunSaveClosingAnotherExerciseAndPredict()
{
    openTrace();
    key(Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), code());
    typeCode(countingLoop);
    const QString runnable = QStringLiteral("Press Run (F5) to run your code, traced.");
    QTRY_COMPARE(state(), runnable);

    // A key that breaks the code: said once the typing pauses.
    QTextCursor three = code()->document()->find(QStringLiteral("i <= 3"));
    QVERIFY(!three.isNull());
    three.setPosition(three.selectionEnd());
    code()->setTextCursor(three);
    QTest::keyClick(code(), Qt::Key_Backspace);
    QCOMPARE(state(), runnable);
    QTRY_VERIFY2(state().startsWith(QStringLiteral("Line 5: ")), qPrintable(state()));

    // F5: the loop as typed just before, five passes.
    QTest::keyClicks(code(), QStringLiteral("5"));
    run();
    QCOMPARE(panelLines(), (QStringList{"1", "2", "3", "4", "5"}));

    // Ctrl+S, first as Save as: the file holds the last keys.
    savedAs = folder->filePath(QStringLiteral("loop.cpp"));
    QTest::keyClick(code(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(code(), QStringLiteral("// saved"));
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs, 1);
    QVERIFY2(read(savedAs).endsWith(QStringLiteral("}\n// saved\n")), qPrintable(read(savedAs)));
    QTest::keyClicks(code(), QStringLiteral(" again"));
    key(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs, 1);
    QVERIFY2(read(savedAs).endsWith(QStringLiteral("// saved again\n")), qPrintable(read(savedAs)));

    // Closing: a key since the save is a change to ask about.
    QTest::keyClicks(code(), QStringLiteral("!"));
    {
        BoxAnswer cancel(QStringLiteral("cancel"));
        QVERIFY(!window->close());
        QCOMPARE(cancel.texts, QStringList{"Save the changes to loop.cpp?"});
    }

    // Another exercise chosen: the code left keeps its last key.
    QTest::keyClicks(code(), QStringLiteral("?"));
    auto *exercises = inTrace<QComboBox>("exercises");
    exercises->setCurrentIndex(0);
    const tarvelo::OwnCode *own = trace()->browser().Session().Own();
    QVERIFY(own != nullptr);
    QVERIFY2(own->Text().ends_with("// saved again!?\n"), own->Text().c_str());
    exercises->setCurrentIndex(5);
    QVERIFY(!code()->isReadOnly());
    QCOMPARE(code()->toPlainText(), QString::fromStdString(own->Text()));

    // Predict: the loop as typed just before.
    QTextCursor five = code()->document()->find(QStringLiteral("i <= 5"));
    QVERIFY(!five.isNull());
    five.setPosition(five.selectionEnd());
    code()->setTextCursor(five);
    QTest::keyClick(code(), Qt::Key_Backspace);
    QTest::keyClicks(code(), QStringLiteral("4"));
    inTrace<QPushButton>("predict")->click();
    QVERIFY(trace()->browser().Predicting() != nullptr);
    QVERIFY(trace()->browser().CodeViewText().find("while (i <= 4)") != std::string::npos);
}

// View > Language while the student's own code is shown: its name, the
// heading and the state line in the new language; every control of the
// trace in the font it had, and the main window's buttons in the one they
// get in that language from the start.
void OwnCodeWindowTest::aLanguageSwitchRenamesTheOwnCodeAndKeepsTheFonts()
{
    openTrace();
    key(Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(!code()->isReadOnly());
    auto *exercises = inTrace<QComboBox>("exercises");
    const auto fontsIn = [](const QWidget &root, bool buttons) {
        QStringList seen;
        for (const QWidget *widget : root.findChildren<QWidget *>())
            if (widget->window() == &root
                && (qobject_cast<const QPushButton *>(widget) != nullptr) == buttons)
                seen << QStringLiteral("%1 %2: %3")
                            .arg(QString::fromLatin1(widget->metaObject()->className()),
                                 widget->objectName(), widget->font().toString());
        return seen;
    };
    const auto fonts = [&] {
        return fontsIn(*trace(), true) + fontsIn(*trace(), false) + fontsIn(*window, false);
    };
    const QStringList before = fonts();
    QVERIFY(before.size() > 40);
    const auto choose = [this](const char *language) {
        window->findChild<QAction *>(language)->trigger();
    };
    const auto backToEnglish = qScopeGuard([&] { choose("actionLanguage_en"); });

    struct Shown {
        const char *language;
        QString name, heading, state;
    };
    for (const Shown &shown :
         {Shown{
              "actionLanguage_es", QStringLiteral("MyLoop (tu código)"),
              QStringLiteral("Todavía no se ha trazado ninguna ejecución de MyLoop (sin guardar)"),
              QStringLiteral("Pulsa Ejecutar (F5) para ejecutar tu código, con su traza.")},
          Shown{"actionLanguage_en", QStringLiteral("MyLoop (your code)"),
                QStringLiteral("No run of MyLoop (not saved) traced yet"),
                QStringLiteral("Press Run (F5) to run your code, traced.")}}) {
        choose(shown.language);
        QCOMPARE(exercises->itemText(exercises->count() - 1), shown.name);
        QCOMPARE(exercises->currentText(), shown.name);
        QCOMPARE(heading(), shown.heading);
        QCOMPARE(state(), shown.state);
        QCOMPARE(fonts(), before);
        const Form1 fresh;
        QCOMPARE(fontsIn(*window, true), fontsIn(fresh, true));
    }
}

int main(int argc, char *argv[])
{
    // Headless unless someone asks to watch.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while QApplication is constructed, so the variable has to be set
    // before this line.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    OwnCodeWindowTest test;
    // The result becomes the exit code: 0 when every test passed.
    return QTest::qExec(&test, argc, argv);
}

#include "own_code_window_test.moc"
