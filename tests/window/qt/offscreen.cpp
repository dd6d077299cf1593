/*
 * Filters one warning out of Qt's messages and forwards the rest to the earlier handler; the null
 * check keeps repeated calls from chaining the filter to itself.
 */
#include "offscreen.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler previousHandler = nullptr;

void dropSizeHintWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!text.contains(QLatin1String("does not support propagateSizeHints")))
        previousHandler(type, context, text);
}

} // namespace

void quietOffscreenWarnings()
{
    if (previousHandler == nullptr)
        previousHandler = qInstallMessageHandler(dropSizeHintWarnings);
}
