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

namespace tarvelo {

namespace {

QKeySequence keyOf(std::string_view key)
{
    return QKeySequence(QString::fromUtf8(key.data(), qsizetype(key.size())));
}

} // namespace

void AddTextSizeCommands(QMenu &view, std::function<int()> step, std::function<void(int)> setStep)
{
    const auto add = [&](std::string_view caption, QList<QKeySequence> keys, const char *name,
                         int (*next)(int)) {
        QAction *action = WithText(view.addAction(QString()), "text", caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(action, &QAction::triggered, &view,
                         [step, setStep, next] { setStep(next(step())); });
    };
    // Ctrl+= as well, the same key without Shift on most keyboards.
    add(text_size::biggerCommand,
        {keyOf(text_size::biggerKey), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, "actionBiggerText",
        text_size::Bigger);
    add(text_size::smallerCommand, {keyOf(text_size::smallerKey)}, "actionSmallerText",
        text_size::Smaller);
    add(text_size::normalCommand, {keyOf(text_size::normalKey)}, "actionNormalSize",
        [](int) { return text_size::normalStep; });
}

QFont ZoomedFont(const QFont &normal, int step)
{
    QFont font = normal;
    if (normal.pointSizeF() > 0)
        font.setPointSizeF(normal.pointSizeF() * text_size::Zoom(step));
    else
        font.setPixelSize(text_size::Scaled(normal.pixelSize(), step));
    return font;
}

void SetApplicationTextStep(int step)
{
    // The desktop's font as the program found it is the normal size.
    static const QFont normal = QApplication::font();
    QApplication::setFont(ZoomedFont(normal, step));
    // Qt tells the windows open only while its event loop runs.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        QEvent changed(QEvent::ApplicationFontChange);
        QCoreApplication::sendEvent(window, &changed);
    }
}

void FitRowsToFont(QTableView &table)
{
    const int rowHeight = table.fontMetrics().height()
        + 2 * table.style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, &table) + 1;
    QHeaderView *rows = table.verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(rowHeight);
    rows->setDefaultSectionSize(rowHeight);
}

void ZoomedFonts::add(QWidget *widget)
{
    normal_.append({widget, widget->font()});
}

void ZoomedFonts::apply(int step) const
{
    for (const auto &[widget, font] : normal_)
        if (widget)
            widget->setFont(ZoomedFont(font, step));
}

} // namespace tarvelo
