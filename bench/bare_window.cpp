// The least that a Qt window with six push buttons costs to start and to
// keep: the limit that the program's own start-up and memory are held to.
// Same size and buttons as the main window, nothing else.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(460, 165);
    for (int i = 0; i < 6; ++i) {
        auto *button = new QPushButton(QStringLiteral("Button %1").arg(i + 1), &window);
        button->setGeometry(i < 3 ? 8 : 128, 24 + (i % 3) * 40, i < 3 ? 105 : 113, 25);
    }
    window.show();
    return QApplication::exec();
}
