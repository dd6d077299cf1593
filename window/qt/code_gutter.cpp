/*
 * Lays a child widget over the code view and hands each paint event to the supplied painter.
 */
#include "code_gutter.h"

namespace tarvelo::qt {

CodeGutter::CodeGutter(QWidget &code, Painter paint) : QWidget(&code), paint_(std::move(paint))
{
    setObjectName(QStringLiteral("codeGutter"));
    setFocusPolicy(Qt::NoFocus);
}

void CodeGutter::paintEvent(QPaintEvent *event)
{
    paint_(event);
}

} // namespace tarvelo::qt
