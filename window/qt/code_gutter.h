// The strip beside the code being edited: each line's number, and the
// step's line marked with a sign. It takes no focus and no text; the code
// view paints it.
#pragma once

#include <QWidget>

namespace tarvelo {

class CodeView;

class CodeGutter final : public QWidget {
public:
    explicit CodeGutter(CodeView &code);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CodeView &code_;
};

} // namespace tarvelo
