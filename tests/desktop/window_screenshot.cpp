// Draws the real window with a multiplication table on its panel and saves
// it as a PNG image, for the README: window_screenshot OUTPUT.png
// Set QT_SCALE_FACTOR=2 for an image as sharp as a high-DPI screen shows it.
#include "form1.h"
#include "modal_script.h"
#include "offscreen.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    quietOffscreenWarnings();
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_screenshot OUTPUT.png\n");
        return 2;
    }

    tarvelo::qt::Form1 window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    ModalScript script;
    script.answer(QStringLiteral("7")).answer(QStringLiteral("0"));
    script.during(
        [&] { QTest::mouseClick(window.findChild<QPushButton *>("cmdEj4"), Qt::LeftButton); });
    if (!script.finished()) {
        std::fprintf(stderr, "the table exercise did not ask what was expected\n");
        return 1;
    }

    if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
