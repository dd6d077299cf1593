#include "results_panel.h"

#include "results_panel_accessible.h"

#include <QAccessible>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace tarvelo {

namespace {

constexpr int textMargin = 3;
// Small enough for nine lines of a multiplication table to fit in the panel.
constexpr int fontPixelSize = 12;

} // namespace

ResultsPanel::ResultsPanel(QWidget *parent) : QFrame(parent)
{
    installResultsPanelAccessibility();
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setAutoFillBackground(true);
    // Reachable with Tab so that keyboard and screen-reader users can read it.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(tr("Results"));

    QFont panelFont = font();
    panelFont.setPixelSize(fontPixelSize);
    setFont(panelFont);
}

void ResultsPanel::clear()
{
    if (lines_.isEmpty())
        return;
    const QString removed = text();
    lines_.clear();
    update();
    notifyTextRemoved(this, removed);
}

void ResultsPanel::printLine(const QString &text)
{
    const int before = int(this->text().size());
    const QStringList newLines = text.split(QStringLiteral("\r\n"));
    const int room = maxKeptLines - int(lines_.size());
    if (room <= 0)
        return;
    lines_ += newLines.mid(0, room);
    update();
    notifyTextInserted(this, before, this->text().mid(before));
}

QRect ResultsPanel::lineRect(int index) const
{
    const QRect area = contentsRect().adjusted(textMargin, 1, -textMargin, 0);
    const int spacing = fontMetrics().lineSpacing();
    return QRect(area.left(), area.top() + index * spacing, area.width(), spacing);
}

QSize ResultsPanel::sizeHint() const
{
    // Room for the nine rows of a table and a little to spare.
    const int spacing = fontMetrics().lineSpacing();
    return {fontMetrics().averageCharWidth() * 24, 10 * spacing + 2 * frameWidth() + 2};
}

void ResultsPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);

    QPainter painter(this);
    painter.setClipRect(contentsRect());
    const int ascent = fontMetrics().ascent();
    for (int i = 0; i < lines_.size(); ++i) {
        const QRect line = lineRect(i);
        if (line.top() > contentsRect().bottom())
            break;
        painter.drawText(line.left(), line.top() + ascent, lines_[i]);
    }

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = contentsRect().adjusted(1, 1, -1, -1);
        option.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace tarvelo
