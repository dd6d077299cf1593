#include "results_panel.h"

#include "captions.h"
#include "form_layout.h"
#include "plain_text.h"

#include <QAccessible>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTextBlock>

namespace tarvelo::qt {

namespace {

// Small enough for the nine rows of a multiplication table to fit.
constexpr int fontPixelSize = 12;
constexpr int documentMargin = 2;

void panelTextEvents(QAccessibleEvent *event);

// Qt's text control reports a line break in an insertion as the paragraph
// separator U+2029 and a removal as blanks. A screen reader should get what
// the panel's text says: the lines joined by line feeds, and what was removed.
QAccessible::UpdateHandler toolkitHandler = nullptr;
thread_local QString removedText;

void forward(QAccessibleEvent *event)
{
    if (toolkitHandler != nullptr) {
        toolkitHandler(event);
        return;
    }
    // Without a handler of its own, Qt passes events to the platform.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(panelTextEvents);
}

void panelTextEvents(QAccessibleEvent *event)
{
    auto *panel = qobject_cast<ResultsPanel *>(event->object());
    if (panel == nullptr) {
        forward(event);
        return;
    }
    const auto lineFeeds = [](QString text) {
        return text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    };
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *inserted = static_cast<QAccessibleTextInsertEvent *>(event);
        QAccessibleTextInsertEvent plain(panel, inserted->changePosition(),
                                         lineFeeds(inserted->textInserted()));
        forward(&plain);
        return;
    }
    case QAccessible::TextRemoved: {
        const auto *removed = static_cast<QAccessibleTextRemoveEvent *>(event);
        // Qt counts the end of the document too; only clear() removes all.
        const QString text = removedText.isEmpty() ? removed->textRemoved() : removedText;
        QAccessibleTextRemoveEvent plain(panel, removed->changePosition(), text);
        forward(&plain);
        return;
    }
    default:
        forward(event);
    }
}

void installPanelTextEvents()
{
    static const bool installed = [] {
        toolkitHandler = QAccessible::installUpdateHandler(panelTextEvents);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

ResultsPanel::ResultsPanel(QWidget *parent) : QPlainTextEdit(parent)
{
    installPanelTextEvents();
    setReadOnly(true);
    // A caret that the arrow keys move, so a screen reader reads line by line.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
    ShowText(*this, "accessibleName", layout::panelAccessibleName);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // At a blank where it can, inside a long number where it must.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Past it the oldest lines go, so that memory stays flat over a long
    // session and the newest lines are always kept.
    setMaximumBlockCount(layout::panelKeptLines);
    document()->setDocumentMargin(documentMargin);

    QFont panelFont = font();
    panelFont.setPixelSize(fontPixelSize);
    setFont(panelFont);
}

void ResultsPanel::clear()
{
    if (empty_)
        return;
    removedText = toPlainText();
    QPlainTextEdit::clear();
    removedText.clear();
    empty_ = true;
}

void ResultsPanel::printLine(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    for (const std::string_view line : PanelLines({utf8.constData(), std::size_t(utf8.size())})) {
        if (!empty_)
            end.insertBlock();
        end.insertText(QString::fromUtf8(line));
        empty_ = false;
    }
    end.endEditBlock();
    // The newest line is always in view.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QStringList ResultsPanel::lines() const
{
    QStringList result;
    if (empty_)
        return result;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        result << block.text();
    return result;
}

QRect ResultsPanel::lineRect(int index) const
{
    const QTextBlock block = document()->findBlockByNumber(index);
    if (!block.isValid())
        return {};
    const QRect inViewport
        = blockBoundingGeometry(block).translated(contentOffset()).toAlignedRect();
    return inViewport.translated(viewport()->pos());
}

QSize ResultsPanel::sizeHint() const
{
    // Room for the nine rows of a table and a little to spare.
    const int spacing = fontMetrics().lineSpacing();
    return {fontMetrics().averageCharWidth() * 24, 10 * spacing + 2 * frameWidth() + 2};
}

void ResultsPanel::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    // The caret alone is easy to miss; a frame shows where focus is.
    if (hasFocus()) {
        QPainter painter(viewport());
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = viewport()->rect().adjusted(1, 1, -1, -1);
        option.backgroundColor = palette().color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace tarvelo::qt
