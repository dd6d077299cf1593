// Tarvelo: a small program that teaches loops.
//
// How it fits together: main() shows Form1 (window/qt/). A click on one of its
// buttons runs that exercise (exercises/) to the end. The exercise asks for
// numbers and prints its results only through the Dialogue interface
// (services/dialogue.h); in this program that is QtDialogue, which opens the
// modal prompts and message boxes and prints on the ResultsPanel. Answers
// become numbers, and numbers text, through services/number_text.h.
#include "captions.h"
#include "form1.h"
#include "translation.h"
#include "version.h"

#include <QApplication>
#include <QProxyStyle>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler defaultHandler = nullptr;
QString heldBack;

// Without a display Qt's platform plugin ends the program with a fatal error
// and advice to reinstall it. Until the window system is up, its messages are
// held back and a failure is said in one plain sentence instead, followed by
// what the window system said, which tells why.
void startupMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs("tarvelo: cannot open a window: no display could be reached (is DISPLAY or "
                   "WAYLAND_DISPLAY set?).\n",
                   stderr);
        std::fputs(qUtf8Printable(heldBack), stderr);
        std::_Exit(EXIT_FAILURE);
    }
    if (type == QtCriticalMsg)
        defaultHandler(type, context, text);
    else if (type == QtWarningMsg)
        heldBack += QStringLiteral("  (%1)\n").arg(text);
}

// The desktop's own style, less one icon: the menu bar's overflow arrow, which
// two menus never need. Loading it is the only reason the window would load
// Qt's image format plugins, and with them a megabyte more at start-up.
class DesktopStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        if (icon == SP_ToolBarHorizontalExtensionButton)
            return {};
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    defaultHandler = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(defaultHandler);
    heldBack.clear();
    QApplication::setStyle(new DesktopStyle);

    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    QApplication::setApplicationVersion(QString::fromUtf8(tarvelo::layout::version));
    // Ties the window to its desktop file, for its icon and name in the
    // desktop's task list.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarvelo.Tarvelo"));

    // The desktop's language, as gettext would pick it; English where the
    // program has no catalog for it.
    tarvelo::qt::SwitchLanguage(tarvelo::LanguageFromEnvironment());

    tarvelo::qt::Form1 window;
    window.show();
    // Once the window is up: code a crash left unsaved, offered back.
    QTimer::singleShot(0, &window, &tarvelo::qt::Form1::offerKeptCode);
    return QApplication::exec();
}
