// View > Bigger text, Smaller text and Normal size, for a projector: the
// commands both windows put in their View menu, and the fonts of the text a
// student reads, drawn at the program's one step (text_size.h).
#pragma once

#include "text_size.h"

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class QMenu;
class QTableView;

namespace tarvelo::qt {

// Adds the three commands to `view`. Each gives `setStep`
// the step that follows `step()`; their keys work anywhere in the menu's
// window, and leave the focus where it is.
void AddTextSizeCommands(QMenu &view, std::function<int()> step, std::function<void(int)> setStep);

// `normal` at `step`, in points or in pixels as it was given.
QFont ZoomedFont(const QFont &normal, int step);

// Every text of the program that has no font of its own, as a browser's
// zoom grows a page: the controls, the menus, the prompts and the message
// boxes, at `step` of the desktop's font.
void SetApplicationTextStep(int step);

// Each row one line of text of the table's font high, and room for the grid
// and the focus frame, so that a laptop screen shows many passes at once.
void FitRowsToFont(QTableView &table);

// The widgets with a font of their own whose text follows the step, with
// the font each had at step 0.
class ZoomedFonts {
public:
    // Remembers the font `widget` has now as its normal one.
    void add(QWidget *widget);
    void apply(int step) const;

private:
    QList<std::pair<QPointer<QWidget>, QFont>> normal_;
};

} // namespace tarvelo::qt
