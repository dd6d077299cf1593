// The main window's menu bar, above its client area: View > Loop trace (F2)
// and Help > About Tarvelo. It takes no place in the Tab order.
#pragma once

#include <functional>

class QMenuBar;
class QWidget;

namespace tarvelo {

QMenuBar *CreateMainMenu(QWidget &window, std::function<void()> showTrace);

} // namespace tarvelo
