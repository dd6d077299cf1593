// Long runs through the real window and dialogue services, headless: a
// hundred thousand answers to one exercise, every exercise failing in turn,
// and odd answers typed or pasted into the real prompt.
#include "form1.h"
#include "form_layout.h"
#include "modal_script.h"
#include "offscreen.h"
#include "panel_text.h"
#include "results_panel.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using tarvelo::qt::Form1;
using tarvelo::qt::ResultsPanel;

#if defined(__SANITIZE_ADDRESS__)
#define TARVELO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVELO_ASAN 1
#endif
#endif

namespace {

// A field of /proc/self/status, such as VmRSS, in KiB.
qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

QString squareLine(qint64 x)
{
    return QStringLiteral("%1 * %1 = %2").arg(x).arg(x * x);
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void squaresOfAHundredThousandAnswersKeepMemoryFlat();
    void everyExerciseFailsInTurnAndTheNextClickWorks();
    void oddAnswersGetAClearMessage_data();
    void oddAnswersGetAClearMessage();

private:
    ResultsPanel *panel() const { return window->findChild<ResultsPanel *>("pctRes"); }
    void click(const char *name, ModalScript &script)
    {
        auto *button = window->findChild<QPushButton *>(name);
        QVERIFY(button);
        script.during([&] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    std::unique_ptr<Form1> window;
};

void SoakTest::initTestCase()
{
    quietOffscreenWarnings();
}

void SoakTest::init()
{
    window = std::make_unique<Form1>();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void SoakTest::cleanup()
{
    window.reset();
}

void SoakTest::squaresOfAHundredThousandAnswersKeepMemoryFlat()
{
#ifdef TARVELO_ASAN
    // AddressSanitizer holds freed memory back for a while, so the resident
    // size says nothing here; the run still proves the panel and the prompts.
    const int answers = 10'000;
#else
    const int answers = 100'000;
#endif
    // Well after the panel has reached its cap and begun to drop old lines.
    const int sampleAt = std::min(answers / 4, 3 * tarvelo::layout::panelKeptLines);
    const QRect panelBefore = panel()->geometry();

    // Answers 1, 2, 3, ... up to the largest whole number whose square fits.
    int asked = 0;
    qint64 rssAtSample = 0;
    ModalScript script;
    script
        .answerFrom([&]() -> QString {
            if (asked == sampleAt)
                rssAtSample = statusKiB("VmRSS");
            if (asked == answers)
                return {};
            return QString::number(asked++ % 46340 + 1);
        })
        .answer("0");
    click("cmdEj2", script);
    const qint64 rssAtEnd = statusKiB("VmRSS");

    QVERIFY(script.finished());
    QCOMPARE(script.generated, answers);
    QCOMPARE(script.seen, QStringList{"prompt: Introduce a number (0 to finish)"});

    // The panel keeps the newest lines up to its cap, and shows the newest.
    const QStringList lines = panel()->lines();
    const int kept = std::min(answers, tarvelo::layout::panelKeptLines);
    const auto answerAt = [](int k) {
        return k % 46340 + 1;
    };
    // Above them, once it has left out older ones, how many.
    const int header = answers > kept ? 1 : 0;
    QCOMPARE(lines.size(), kept + header);
    if (header != 0)
        QCOMPARE(lines.first(),
                 QString::fromStdString(tarvelo::LeftOutLine(std::size_t(answers - kept))));
    QCOMPARE(lines[header], squareLine(answerAt(answers - kept)));
    QCOMPARE(lines.last(), squareLine(answerAt(answers - 1)));
    QCOMPARE(panel()->geometry(), panelBefore);
    QVERIFY(panel()->viewport()->geometry().contains(panel()->lineRect(kept - 1 + header)));

    qInfo("VmRSS after %d answers: %lld KiB; after %d: %lld KiB; VmHWM: %lld KiB", sampleAt,
          rssAtSample, answers, rssAtEnd, statusKiB("VmHWM"));
#ifndef TARVELO_ASAN
    // Keeping every line would take some 20 MB more by the end; the prompts
    // and whatever the toolkit caches must not grow with the answers either.
    QVERIFY(rssAtSample > 0);
    QVERIFY2(rssAtEnd - rssAtSample < 2048,
             qPrintable(QStringLiteral("memory grew by %1 KiB").arg(rssAtEnd - rssAtSample)));
#endif
}

void SoakTest::everyExerciseFailsInTurnAndTheNextClickWorks()
{
    const QString megabyteOfDigits(1 << 20, QLatin1Char('9'));
    const QStringList tableOfSeven
        = {"7 x 1 = 7",  "7 x 2 = 14", "7 x 3 = 21", "7 x 4 = 28", "7 x 5 = 35",
           "7 x 6 = 42", "7 x 7 = 49", "7 x 8 = 56", "7 x 9 = 63"};
    struct Turn {
        const char *button;
        std::function<void(ModalScript &)> answers;
        QString message;
        QStringList lines;
    };
    const Turn turns[] = {
        {"cmdEj1",
         [](ModalScript &s) { s.answer("99999"); },
         "\"99999\" is beyond the range of whole numbers from -32768 to 32767.",
         {}},
        {"cmdEj2",
         [](ModalScript &s) { s.answer("5").answer(QStringLiteral("\u22123")); },
         QStringLiteral("\"\u22123\" is not a number."),
         {"5 * 5 = 25"}},
        // The prompt takes at most 32767 characters of a pasted megabyte.
        {"cmdEj3",
         [&](ModalScript &s) { s.answer("2").paste(megabyteOfDigits); },
         "\"" + QString(37, QLatin1Char('9'))
             + "...\" is beyond the range of whole numbers from -32768 to 32767.",
         {"+ 2"}},
        {"cmdEj4", [](ModalScript &s) { s.answer("7").cancel(); }, "No number was entered.",
         tableOfSeven},
        {"cmdEj5",
         [](ModalScript &s) { s.answer("1e308"); },
         "The result of 10 to the power 309 is beyond the range of numbers from about "
         "-1.8e+308 to 1.8e+308.",
         {}},
    };

    for (const Turn &turn : turns) {
        ModalScript script;
        turn.answers(script);
        script.dismiss();
        click(turn.button, script);
        QVERIFY2(script.finished(), turn.button);
        QCOMPARE(script.seen.last(), "message: " + turn.message);
        QCOMPARE(panel()->lines(), turn.lines);
        QVERIFY(window->isVisible());
    }

    // And the next click after the last failure works as ever.
    ModalScript squares;
    squares.answer("3").answer("0");
    click("cmdEj2", squares);
    QVERIFY(squares.finished());
    QCOMPARE(panel()->lines(), QStringList{squareLine(3)});
}

void SoakTest::oddAnswersGetAClearMessage_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("message"); // empty: accepted and squared
    QTest::addColumn<QStringList>("lines");

    const QStringList none;
    QTest::newRow("full-width digits")
        << QStringLiteral("\uFF11\uFF12") << false
        << QStringLiteral("\"\uFF11\uFF12\" is not a number.") << none;
    QTest::newRow("Arabic-Indic digit") << QStringLiteral("\u0663") << false
                                        << QStringLiteral("\"\u0663\" is not a number.") << none;
    QTest::newRow("Devanagari digits")
        << QStringLiteral("\u0967\u0968") << false
        << QStringLiteral("\"\u0967\u0968\" is not a number.") << none;
    QTest::newRow("Unicode minus") << QStringLiteral("\u22123") << false
                                   << QStringLiteral("\"\u22123\" is not a number.") << none;
    QTest::newRow("non-breaking space")
        << QStringLiteral("1\u00A0000") << false
        << QStringLiteral("\"1\u00A0000\" is not a number.") << none;
    QTest::newRow("emoji") << QStringLiteral("1\U0001F600") << false
                           << QStringLiteral("\"1\U0001F600\" is not a number.") << none;
    QTest::newRow("markup is shown as typed")
        << "<b>4</b>" << false << "\"<b>4</b>\" is not a number." << none;
    // A NUL byte cannot be typed, but it can be pasted; it is shown, not
    // taken as the end of the message.
    QTest::newRow("pasted NUL") << QStringLiteral("1") + QChar(0) + QStringLiteral("2") << true
                                << QStringLiteral("\"1\uFFFD2\" is not a number.") << none;
    // Half a surrogate pair is no character; it reaches the exercise as "?".
    QTest::newRow("pasted lone surrogate") << QStringLiteral("1") + QChar(0xD800) << true
                                           << QStringLiteral("\"1?\" is not a number.") << none;
    QTest::newRow("pasted page of text")
        << QString(100'000, QLatin1Char('x')) << true
        << "\"" + QString(37, QLatin1Char('x')) + "...\" is not a number." << none;
    QTest::newRow("pasted megabyte of digits") << QString(1 << 20, QLatin1Char('7')) << true
                                               << "\"" + QString(37, QLatin1Char('7'))
            + "...\" is beyond the range of whole numbers from -2147483648 to 2147483647."
                                               << none;
    QTest::newRow("tabs and blanks around")
        << "\t 12 \t" << true << QString() << QStringList{squareLine(12)};
    QTest::newRow("pasted leading zeros")
        << QString(5000, QLatin1Char('0')) + "9" << true << QString() << QStringList{squareLine(9)};
}

void SoakTest::oddAnswersGetAClearMessage()
{
    QFETCH(QString, answer);
    QFETCH(bool, pasted);
    QFETCH(QString, message);
    QFETCH(QStringList, lines);

    ModalScript script;
    if (pasted)
        script.paste(answer);
    else
        script.answer(answer);
    if (message.isEmpty())
        script.answer("0");
    else
        script.dismiss();
    click("cmdEj2", script);

    QVERIFY(script.finished());
    if (!message.isEmpty())
        QCOMPARE(script.seen.last(), "message: " + message);
    QCOMPARE(panel()->lines(), lines);

    // Whatever the answer was, the window goes on working.
    ModalScript again;
    again.answer("-4").answer("0");
    click("cmdEj2", again);
    QVERIFY(again.finished());
    QCOMPARE(panel()->lines(), QStringList{squareLine(-4)});
}

int main(int argc, char *argv[])
{
    // Headless unless someone asks to watch.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    SoakTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "soak_test.moc"
