// Tarvelo: a small program that teaches loops.
//
// How it fits together: main() shows Form1 (window/). A click on one of its
// buttons runs that exercise (exercises/) to the end. The exercise asks for
// numbers and prints its results only through the Dialogue interface
// (services/dialogue.h); in the program that is QtDialogue, which opens the
// modal prompts and message boxes and prints on the ResultsPanel. Answers
// become numbers, and numbers text, through services/number_text.h.
#include "form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    QApplication::setApplicationVersion(QStringLiteral(TARVELO_VERSION));
    // Ties the window to its desktop file, for its icon and name in the
    // desktop's task list.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarvelo.Tarvelo"));

    tarvelo::Form1 window;
    window.show();
    return QApplication::exec();
}
