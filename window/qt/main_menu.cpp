#include "main_menu.h"

#include "form_layout.h"
#include "text_zoom.h"

#include <QMenuBar>
#include <QMessageBox>

namespace tarvelo {

QMenuBar *CreateMainMenu(QWidget &window, std::function<void()> showTrace,
                         std::function<int()> step, std::function<void(int)> setStep)
{
    auto *bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("menuBar"));

    QMenu *view = bar->addMenu(QString::fromUtf8(layout::viewMenu));
    QAction *trace = view->addAction(QString::fromUtf8(layout::traceCommand));
    trace->setObjectName(QStringLiteral("actionLoopTrace"));
    trace->setShortcut(QKeySequence(QString::fromUtf8(layout::traceKey)));
    QObject::connect(trace, &QAction::triggered, &window, std::move(showTrace));
    view->addSeparator();
    AddTextSizeCommands(*view, std::move(step), std::move(setStep));

    QMenu *help = bar->addMenu(QString::fromUtf8(layout::helpMenu));
    QAction *about = help->addAction(QString::fromUtf8(layout::aboutCommand));
    about->setObjectName(QStringLiteral("actionAbout"));
    QObject::connect(about, &QAction::triggered, &window, [&window] {
        QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(layout::aboutTitle),
                        QString::fromUtf8(layout::AboutText()), QMessageBox::Ok, &window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
    return bar;
}

} // namespace tarvelo
