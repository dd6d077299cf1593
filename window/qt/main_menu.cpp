#include "main_menu.h"

#include "form_layout.h"

#include <QMenuBar>
#include <QMessageBox>

namespace tarvelo {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QMenuBar *CreateMainMenu(QWidget &window, std::function<void()> showTrace)
{
    auto *bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("menuBar"));

    QMenu *view = bar->addMenu(fromUtf8(layout::viewMenu));
    QAction *trace = view->addAction(fromUtf8(layout::traceCommand));
    trace->setObjectName(QStringLiteral("actionLoopTrace"));
    trace->setShortcut(QKeySequence(fromUtf8(layout::traceKey)));
    QObject::connect(trace, &QAction::triggered, &window, std::move(showTrace));

    QMenu *help = bar->addMenu(fromUtf8(layout::helpMenu));
    QAction *about = help->addAction(fromUtf8(layout::aboutCommand));
    about->setObjectName(QStringLiteral("actionAbout"));
    QObject::connect(about, &QAction::triggered, &window, [&window] {
        QMessageBox box(QMessageBox::NoIcon, fromUtf8(layout::aboutTitle),
                        fromUtf8(layout::AboutText()), QMessageBox::Ok, &window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
    return bar;
}

} // namespace tarvelo
