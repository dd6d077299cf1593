#include "code_gutter.h"

#include "code_view.h"

namespace tarvelo {

CodeGutter::CodeGutter(CodeView &code) : QWidget(&code), code_(code)
{
    setObjectName(QStringLiteral("codeGutter"));
    setFocusPolicy(Qt::NoFocus);
}

QSize CodeGutter::sizeHint() const
{
    return {code_.gutterWidth(), 0};
}

void CodeGutter::paintEvent(QPaintEvent *event)
{
    code_.paintGutter(event);
}

} // namespace tarvelo
