#include "main_menu.h"

#include "captions.h"
#include "form_layout.h"
#include "text_zoom.h"
#include "translation.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QProxyStyle>
#include <QStyleFactory>

namespace tarvelo::qt {

namespace {

// For a menu of choices, one checked. A style may draw the check mark in a
// column that grows with the text, wider than it measures it, and so cut the
// names short with large text: each item has room for a mark as wide as the
// item is high.
class ChoiceStyle final : public QProxyStyle {
public:
    ChoiceStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize measured = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuItem)
            measured.rwidth() += measured.height();
        return measured;
    }
};

// View > Language: each language by its own name, the current one checked.
void addLanguageMenu(QMenu &view)
{
    QMenu *menu = WithText(view.addMenu(QString()), "title", layout::languageMenu);
    auto *style = new ChoiceStyle;
    style->setParent(menu);
    menu->setStyle(style);
    menu->setObjectName(QStringLiteral("menuLanguage"));
    auto *group = new QActionGroup(menu);
    for (const Language &language : Languages()) {
        QAction *choice = menu->addAction(
            QString::fromUtf8(language.name.data(), qsizetype(language.name.size())));
        choice->setObjectName(
            QStringLiteral("actionLanguage_")
            + QString::fromUtf8(language.code.data(), qsizetype(language.code.size())));
        choice->setCheckable(true);
        choice->setChecked(language.code == CurrentLanguage());
        group->addAction(choice);
        QObject::connect(choice, &QAction::triggered, menu,
                         [code = language.code] { SwitchLanguage(code); });
    }
}

} // namespace

QMenuBar *CreateMainMenu(QWidget &window, std::function<void()> showTrace,
                         std::function<int()> step, std::function<void(int)> setStep)
{
    auto *bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("menuBar"));

    QMenu *view = WithText(bar->addMenu(QString()), "title", layout::viewMenu);
    QAction *trace = WithText(view->addAction(QString()), "text", layout::traceCommand);
    trace->setObjectName(QStringLiteral("actionLoopTrace"));
    trace->setShortcut(QKeySequence(QString::fromUtf8(layout::traceKey)));
    QObject::connect(trace, &QAction::triggered, &window, std::move(showTrace));
    view->addSeparator();
    AddTextSizeCommands(*view, std::move(step), std::move(setStep));
    view->addSeparator();
    addLanguageMenu(*view);

    QMenu *help = WithText(bar->addMenu(QString()), "title", layout::helpMenu);
    QAction *about = WithText(help->addAction(QString()), "text", layout::aboutCommand);
    about->setObjectName(QStringLiteral("actionAbout"));
    QObject::connect(about, &QAction::triggered, &window, [&window] {
        QMessageBox box(QMessageBox::NoIcon, Translated(layout::aboutTitle),
                        QString::fromUtf8(layout::AboutText()), QMessageBox::Ok, &window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
    return bar;
}

} // namespace tarvelo::qt
