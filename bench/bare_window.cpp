// The least that a Qt window with six push buttons costs to start and to
// keep: the limit that the program's own start-up and memory are held to.
// Same size, buttons and captions as the main window, nothing else.
#include "form_layout.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(460, 165);
    for (const auto &control : tarvelo::layout::controls) {
        if (control.caption.empty())
            continue;
        const auto pixels = [](int twips) {
            return tarvelo::layout::ToPixels(twips);
        };
        auto *button = new QPushButton(
            QString::fromUtf8(control.caption.data(), qsizetype(control.caption.size())), &window);
        button->setGeometry(pixels(control.place.left), pixels(control.place.top),
                            pixels(control.place.width), pixels(control.place.height));
    }
    window.show();
    return QApplication::exec();
}
