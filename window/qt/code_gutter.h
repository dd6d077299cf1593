// The strip beside the code being edited, where each line's number and the
// step's mark stand. It takes no focus and holds no text: the code view,
// which knows where its lines are drawn, paints it.
#pragma once

#include <QWidget>

#include <functional>

namespace tarvelo::qt {

class CodeGutter final : public QWidget {
public:
    using Painter = std::function<void(QPaintEvent *event)>;

    CodeGutter(QWidget &code, Painter paint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Painter paint_;
};

} // namespace tarvelo::qt
