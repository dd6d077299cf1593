// The main window's menu bar, above its client area: View > Loop trace (F2),
// the text size commands, and Help > About Tarvelo. It takes no place in the
// Tab order.
#pragma once

#include <functional>

class QMenuBar;
class QWidget;

namespace tarvelo::qt {

// `step` and `setStep` are the program's text size step, as for
// AddTextSizeCommands.
QMenuBar *CreateMainMenu(QWidget &window, std::function<void()> showTrace,
                         std::function<int()> step, std::function<void(int)> setStep);

} // namespace tarvelo::qt
