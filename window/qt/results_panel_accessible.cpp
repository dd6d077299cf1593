/*
 * Gives Qt an accessible interface for the panel, built by a factory that knows the widget by its
 * class name. Offsets count characters in the lines joined by single line feeds, so a line takes
 * its length plus one; characterRect and offsetAtPoint both walk the lines by that rule. The text
 * is read from the panel at each call, with no copy kept here. The notify functions send changes
 * separately, as events.
 */
#include "results_panel_accessible.h"

#include "results_panel.h"

#include <QAccessibleWidget>

namespace tarvelo {

namespace {

class ResultsPanelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ResultsPanelAccessible(ResultsPanel *panel)
        : QAccessibleWidget(panel, QAccessible::StaticText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // With two bases, the cast must pick the text interface's part of the object; a bare this
        // would give a different address.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return panel()->text();
        return QAccessibleWidget::text(t);
    }

    // QAccessibleTextInterface: the lines, read-only, with no selection.
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return panel()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(panel()->text().size()); }

    QRect characterRect(int offset) const override
    {
        int line = 0;
        int column = offset;
        for (const QString &text : panel()->lines()) {
            if (column <= text.size())
                break;
            column -= int(text.size()) + 1;
            ++line;
        }
        if (line >= panel()->lines().size())
            return {};
        const QString &text = panel()->lines().at(line);
        const QFontMetrics metrics = panel()->fontMetrics();
        QRect rect = panel()->lineRect(line);
        rect.setLeft(rect.left() + metrics.horizontalAdvance(text.left(column)));
        rect.setWidth(column < text.size() ? metrics.horizontalAdvance(text.at(column)) : 1);
        return QRect(panel()->mapToGlobal(rect.topLeft()), rect.size());
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = panel()->mapFromGlobal(point);
        int offset = 0;
        for (int line = 0; line < panel()->lines().size(); ++line) {
            const QString &text = panel()->lines().at(line);
            if (panel()->lineRect(line).contains(local)) {
                const QFontMetrics metrics = panel()->fontMetrics();
                int x = panel()->lineRect(line).left();
                for (int column = 0; column < text.size(); ++column) {
                    // The first character whose right edge lies beyond the point is hit: from a
                    // left edge of 2 with advances of 7, x = 10 passes the first, ending at 9, and
                    // stops at the second, ending at 16.
                    x += metrics.horizontalAdvance(text.at(column));
                    if (local.x() < x)
                        return offset + column;
                }
                return offset + int(text.size());
            }
            offset += int(text.size()) + 1;
        }
        return -1;
    }

    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    ResultsPanel *panel() const { return static_cast<ResultsPanel *>(widget()); }
};

QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    // Qt passes the name with its namespace, so renaming either must change this string too; the
    // compiler would not notice. Null leaves other objects to other factories.
    if (className == QLatin1String("tarvelo::ResultsPanel"))
        return new ResultsPanelAccessible(static_cast<ResultsPanel *>(object));
    return nullptr;
}

} // namespace

void installResultsPanelAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(createInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

void notifyTextInserted(ResultsPanel *panel, int position, const QString &text)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextInsertEvent event(panel, position, text);
    QAccessible::updateAccessibility(&event);
}

void notifyTextRemoved(ResultsPanel *panel, const QString &text)
{
    if (!QAccessible::isActive())
        return;
    // Position 0 reports the removed text as having stood at the very top.
    QAccessibleTextRemoveEvent event(panel, 0, text);
    QAccessible::updateAccessibility(&event);
}

} // namespace tarvelo
