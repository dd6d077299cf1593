// Exposes the results panel's lines to assistive technology as read-only
// text, and tells it when they change so that a screen reader can announce
// each new result without the user moving focus.
#pragma once

#include <QString>

class QWidget;

namespace tarvelo {

class ResultsPanel;

// Registers the panel's accessible interface with Qt; safe to call often.
void installResultsPanelAccessibility();

void notifyTextInserted(ResultsPanel *panel, int position, const QString &text);
void notifyTextRemoved(ResultsPanel *panel, const QString &text);

} // namespace tarvelo
