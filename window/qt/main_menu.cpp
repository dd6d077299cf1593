/*
 * Builds the window's menu bar with its two menus and wires each command to what it runs. The
 * trace command calls the function the caller passes in, while the About box is made and shown
 * here.
 */
#include "main_menu.h"

#include "form_layout.h"

#include <QMenuBar>
#include <QMessageBox>

namespace tarvelo {

QMenuBar *CreateMainMenu(QWidget &window, std::function<void()> showTrace)
{
    auto *bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("menuBar"));

    QMenu *view = bar->addMenu(QString::fromUtf8(layout::viewMenu));
    QAction *trace = view->addAction(QString::fromUtf8(layout::traceCommand));
    trace->setObjectName(QStringLiteral("actionLoopTrace"));
    trace->setShortcut(QKeySequence(QString::fromUtf8(layout::traceKey)));
    // The window is the connection's context, so the callback is dropped when the window is
    // destroyed.
    QObject::connect(trace, &QAction::triggered, &window, std::move(showTrace));

    QMenu *help = bar->addMenu(QString::fromUtf8(layout::helpMenu));
    QAction *about = help->addAction(QString::fromUtf8(layout::aboutCommand));
    about->setObjectName(QStringLiteral("actionAbout"));
    QObject::connect(about, &QAction::triggered, &window, [&window] {
        // The box lives on the stack: exec() returns only once it is closed.
        QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(layout::aboutTitle),
                        QString::fromUtf8(layout::AboutText()), QMessageBox::Ok, &window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
    return bar;
}

} // namespace tarvelo
