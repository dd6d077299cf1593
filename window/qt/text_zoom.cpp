/*
 * Turns a text step into fonts and row heights, and offers menu commands that hand the next step
 * to the caller, who applies it. Sizes are computed from a remembered normal font rather than the
 * current one, so rounding does not build up from step to step. Rows are fitted to the font a
 * table has at that moment, so that has to come after the font change.
 */
#include "text_zoom.h"

#include "captions.h"
#include "text_size.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QStyle>
#include <QTableView>

namespace tarvelo::qt {

namespace {

// The key of one of text_size::keyBindings.
QKeySequence keyOf(const text_size::KeyBinding &binding)
{
    // Shift with + is the key Qt reports as Key_Plus.
    static constexpr std::pair<text_size::Key, QKeyCombination> keys[]{
        {text_size::Key::plus, Qt::ControlModifier | Qt::Key_Equal},
        {text_size::Key::keypadPlus, (Qt::ControlModifier | Qt::KeypadModifier) | Qt::Key_Plus},
        {text_size::Key::minus, Qt::ControlModifier | Qt::Key_Minus},
        {text_size::Key::keypadMinus, (Qt::ControlModifier | Qt::KeypadModifier) | Qt::Key_Minus},
        {text_size::Key::zero, Qt::ControlModifier | Qt::Key_0},
        {text_size::Key::keypadZero, (Qt::ControlModifier | Qt::KeypadModifier) | Qt::Key_0},
    };
    // Tested before the table, which knows plus only as Ctrl with =: the binding with Shift would
    // otherwise get that key too.
    if (binding.key == text_size::Key::plus && binding.shift)
        return QKeySequence(Qt::CTRL | Qt::Key_Plus);
    for (const auto &[key, combination] : keys)
        if (key == binding.key)
            return QKeySequence(combination);
    return {};
}

QList<QKeySequence> keysOf(text_size::Command command)
{
    QList<QKeySequence> keys;
    for (const text_size::KeyBinding &binding : text_size::keyBindings)
        if (binding.command == command)
            keys.append(keyOf(binding));
    return keys;
}

} // namespace

void AddTextSizeCommands(QMenu &view, std::function<int()> step, std::function<void(int)> setStep)
{
    const auto add = [&](std::string_view caption, text_size::Command command, const char *name) {
        QAction *action = WithText(view.addAction(QString()), "text", caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keysOf(command));
        action->setShortcutContext(Qt::WindowShortcut);
        // Copies what it needs, as it runs after this function has returned; step() is read at
        // each press, so repeated presses build on each other.
        QObject::connect(action, &QAction::triggered, &view, [step, setStep, command] {
            setStep(text_size::StepAfter(command, step()));
        });
    };
    add(text_size::biggerCommand, text_size::Command::bigger, "actionBiggerText");
    add(text_size::smallerCommand, text_size::Command::smaller, "actionSmallerText");
    add(text_size::normalCommand, text_size::Command::normal, "actionNormalSize");
}

QFont ZoomedFont(const QFont &normal, int step)
{
    QFont font = normal;
    // A font sized in pixels reports -1 points, so one of 16 pixels takes the other branch and
    // stays in pixels.
    if (normal.pointSizeF() > 0)
        font.setPointSizeF(normal.pointSizeF() * text_size::Zoom(step));
    else
        font.setPixelSize(text_size::Scaled(normal.pixelSize(), step));
    return font;
}

// The normal font is taken at the first call only, so an application font set before then counts
// as normal.
void SetApplicationTextStep(int step)
{
    // The desktop's font as the program found it is the normal size.
    static const QFont normal = QApplication::font();
    QApplication::setFont(ZoomedFont(normal, step));
    // Qt tells the windows open only while its event loop runs.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Sent, not posted: it is handled before the loop goes on, so it can live on the stack.
        QEvent changed(QEvent::ApplicationFontChange);
        QCoreApplication::sendEvent(window, &changed);
    }
}

void FitRowsToFont(QTableView &table)
{
    // A font 16 high with a focus margin of 2 gives 16 + 2 * 2 + 1 = 21.
    const int rowHeight = table.fontMetrics().height()
        + 2 * table.style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, &table) + 1;
    QHeaderView *rows = table.verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(rowHeight);
    rows->setDefaultSectionSize(rowHeight);
}

// To be called at step 0: a font already enlarged would be remembered as normal and enlarged
// again.
void ZoomedFonts::add(QWidget *widget)
{
    normal_.append({widget, widget->font()});
}

void ZoomedFonts::apply(int step) const
{
    // A widget destroyed since it was added has become a null pointer and is passed over.
    for (const auto &[widget, font] : normal_)
        if (widget)
            widget->setFont(ZoomedFont(font, step));
}

} // namespace tarvelo::qt
