// The least that a Qt window with the program's stock widgets costs to start
// and to keep: the limit that the program's own start-up and memory are held
// to. The same menu bar (View > Loop trace, Help > About Tarvelo), six push
// buttons and read-only QPlainTextEdit, in the same size and places as the
// main window; none of the program's own work behind them.
#include "form_layout.h"

#include <QApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8);
}

QRect pixels(tarvelo::layout::Twips twips)
{
    using tarvelo::layout::ToPixels;
    return {ToPixels(twips.left), ToPixels(twips.top), ToPixels(twips.width),
            ToPixels(twips.height)};
}

} // namespace

int main(int argc, char *argv[])
{
    namespace layout = tarvelo::layout;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));

    auto *clientArea = new QWidget(&window);
    clientArea->setFixedSize(pixels(layout::clientArea).size());
    auto *frame = new QVBoxLayout(&window);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->setSizeConstraint(QLayout::SetFixedSize);

    auto *bar = new QMenuBar(&window);
    QAction *trace = bar->addMenu(text(layout::viewMenu))->addAction(text(layout::traceCommand));
    trace->setShortcut(QKeySequence(text(layout::traceKey)));
    bar->addMenu(text(layout::helpMenu))->addAction(text(layout::aboutCommand));
    frame->setMenuBar(bar);
    frame->addWidget(clientArea);

    for (const layout::Control &control : layout::controls) {
        QWidget *widget = nullptr;
        if (control.caption.empty()) {
            auto *panel = new QPlainTextEdit(clientArea);
            panel->setReadOnly(true);
            widget = panel;
        } else {
            widget = new QPushButton(text(control.caption), clientArea);
        }
        widget->setGeometry(pixels(control.place));
    }
    window.show();
    return QApplication::exec();
}
