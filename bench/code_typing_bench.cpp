// What a key typed into the trace window's code view costs, beside the same
// key typed into a bare QPlainTextEdit holding the same text in a window of
// the same size: the difference is the program's own work per key. The
// student's own code (File > New) is typed into, a 9-line and a 3,000-line
// program, at the end of a line in the middle, as fast as the keys are taken;
// each key is timed from its press until the window is drawn again. Bursts of
// keys alternate between the two, so that other load on the machine falls on
// both alike. After each burst the typing pauses, and the work the program
// does then (the check of the code) is timed too, as CPU time.
//
// Prints, for script/bench, one line per figure:
//   result<TAB>what<TAB>against<TAB>ours<TAB>baseline<TAB>unit<TAB>ratio<TAB>goal
#include "code_view.h"
#include "form1.h"
#include "trace_window.h"
#include "typing_programs.h"

#include "exercise_code.h"
#include "own_code.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace tarvelo;
using namespace tarvelo::qt;
using tarvelo::bench::TypedProgram;

namespace {

// A key's budget of the program's own work.
constexpr double budgetMs = 5;
constexpr int bursts = 6;
constexpr int keysPerBurst = 40;
// Longer than any pause the program waits for before it checks the code.
constexpr int pauseMs = 700;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop for `ms`, waiting for events rather than polling.
void processFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QAction *action(const QObject &in, const char *name)
{
    auto *found = in.findChild<QAction *>(QString::fromLatin1(name));
    if (found == nullptr) {
        std::fprintf(stderr, "no action %s\n", name);
        std::exit(1);
    }
    return found;
}

// One editor being typed into, and what its keys and pauses took.
struct Typist {
    QPlainTextEdit *editor = nullptr;
    std::size_t typed = 0;
    std::vector<double> keyMs; // from the press until drawn, wall clock
    std::vector<double> keyCpuMs;
    std::vector<double> pauseCpuMs;

    void startAt(int line)
    {
        QTextCursor cursor(editor->document()->findBlockByNumber(line - 1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor->setTextCursor(cursor);
        editor->centerCursor();
        processFor(pauseMs);
    }

    void burst()
    {
        for (int k = 0; k < keysPerBurst; ++k, ++typed) {
            const QChar typedChar
                = QLatin1Char(bench::typedText[typed % (sizeof bench::typedText - 1)]);
            // Qt's key codes of Latin-1 characters are their upper case.
            const int key = typedChar.toUpper().unicode();
            const double cpu = threadCpuMs();
            const auto start = std::chrono::steady_clock::now();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(typedChar));
            QCoreApplication::sendEvent(editor, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(typedChar));
            QCoreApplication::sendEvent(editor, &release);
            // Until the window is drawn again.
            QCoreApplication::processEvents();
            keyMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            keyCpuMs.push_back(threadCpuMs() - cpu);
        }
        const double cpu = threadCpuMs();
        processFor(pauseMs);
        pauseCpuMs.push_back(threadCpuMs() - cpu);
    }
};

void print(const std::string &what, const std::string &against, double ours, double baseline,
           const char *goal)
{
    std::printf("result\t%s\t%s\t%.3f\t%.3f\tms\t%.3f\t%s\n", what.c_str(), against.c_str(), ours,
                baseline, baseline > 0 ? ours / baseline : 0.0, goal);
}

void measure(const TypedProgram &program)
{
    const QString text = QString::fromStdString(program.text);

    Form1 form;
    form.show();
    action(form, "actionLoopTrace")->trigger();
    auto *trace = form.findChild<TraceWindow *>();
    action(*trace, "newCode")->trigger();
    auto *code = trace->findChild<CodeView *>(QStringLiteral("code"));
    // As a paste of the whole program.
    code->selectAll();
    code->insertPlainText(text);
    processFor(pauseMs);
    if (code->isReadOnly() || code->toPlainText() != text) {
        std::fprintf(stderr, "the code view did not take the program\n");
        std::exit(1);
    }

    QWidget bareWindow;
    auto *bare = new QPlainTextEdit(&bareWindow);
    bare->setLineWrapMode(QPlainTextEdit::NoWrap);
    bare->setFont(code->font());
    bare->setPlainText(text);
    auto *layout = new QVBoxLayout(&bareWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bare);
    bareWindow.resize(code->size());
    bareWindow.show();
    processFor(pauseMs);

    Typist ours;
    ours.editor = code;
    Typist plain;
    plain.editor = bare;
    ours.startAt(program.line);
    plain.startAt(program.line);
    for (int b = 0; b < bursts; ++b) {
        ours.burst();
        plain.burst();
    }

    const QString expected = QString::fromStdString(bench::AfterTyping(program, ours.typed));
    if (code->toPlainText() != expected || bare->toPlainText() != expected) {
        std::fprintf(stderr, "the keys did not type what they should\n");
        std::exit(1);
    }

    // The same text checked by the core alone, as the window checks it.
    std::vector<double> parseMs;
    const std::string typed = code->toPlainText().toStdString();
    for (int i = 0; i < 5; ++i) {
        const double cpu = threadCpuMs();
        const ExerciseCode checked(OwnCode::place, typed, FindProcedure(typed).name);
        parseMs.push_back(threadCpuMs() - cpu);
    }

    const double key = median(ours.keyMs);
    const double bareKey = median(plain.keyMs);
    std::printf("%s: a key %.3f ms (CPU %.3f ms) in the trace window's code view, %.3f ms (CPU "
                "%.3f ms) in a bare QPlainTextEdit; the pause after %d keys %.3f ms of CPU, "
                "%.3f ms in the bare one; the text checked alone %.3f ms\n",
                program.name.c_str(), key, median(ours.keyCpuMs), bareKey, median(plain.keyCpuMs),
                keysPerBurst, median(ours.pauseCpuMs), median(plain.pauseCpuMs), median(parseMs));
    const std::string in = ", " + program.name + " (Qt)";
    print("key typed into the code view" + in, "bare QPlainTextEdit, same text", key, bareKey, "-");
    print("the program's own work per key" + in, "a key's budget", std::max(key - bareKey, 0.0),
          budgetMs, "1");
    print("the check as typing pauses" + in, "the text checked alone", median(ours.pauseCpuMs),
          median(parseMs), "-");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    measure(bench::SmallProgram());
    measure(bench::LongProgram());
    return 0;
}
