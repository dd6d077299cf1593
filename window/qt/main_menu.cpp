#include "main_menu.h"

#include "form_layout.h"

#include <QMenuBar>
#include <QMessageBox>

namespace tarvelo {

QMenuBar *CreateMainMenu(QWidget &window, std::function<void()> showTrace)
{
    auto *bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("menuBar"));

    QMenu *view = bar->addMenu(QMenuBar::tr("&View"));
    QAction *trace = view->addAction(QMenuBar::tr("&Loop trace"));
    trace->setObjectName(QStringLiteral("actionLoopTrace"));
    trace->setShortcut(Qt::Key_F2);
    QObject::connect(trace, &QAction::triggered, &window, std::move(showTrace));

    QMenu *help = bar->addMenu(QMenuBar::tr("&Help"));
    QAction *about = help->addAction(QMenuBar::tr("&About Tarvelo"));
    about->setObjectName(QStringLiteral("actionAbout"));
    QObject::connect(about, &QAction::triggered, &window, [&window] {
        QMessageBox box(
            QMessageBox::NoIcon, QMenuBar::tr("About Tarvelo"),
            QMenuBar::tr("Tarvelo %1\n\nPractise loops with five small exercises. "
                         "View > Loop trace (F2) shows each step of a run.")
                .arg(QString::fromUtf8(layout::version.data(), qsizetype(layout::version.size()))),
            QMessageBox::Ok, &window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
    return bar;
}

} // namespace tarvelo
