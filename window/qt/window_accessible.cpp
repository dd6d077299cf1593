/*
 * Installs a factory through which Qt's accessibility gets the Window role for two window classes;
 * for other objects it answers null.
 */
#include "window_accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace tarvelo::qt {

namespace {

QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if ((className == QLatin1String("tarvelo::qt::Form1")
         || className == QLatin1String("tarvelo::qt::TraceWindow"))
        && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

bool AnnounceAsWindows()
{
    // The static's initialiser runs once, so a second window's call installs nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(windowAccessible);
        return true;
    }();
    return installed;
}

} // namespace tarvelo::qt
