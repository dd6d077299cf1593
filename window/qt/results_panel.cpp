#include "results_panel.h"

#include "captions.h"
#include "form_layout.h"
#include "panel_text.h"
#include "plain_text.h"

#include <QAccessible>
#include <QMimeData>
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

// A line's text as printed, where the panel draws it cut short.
struct WholeLine final : QTextBlockUserData {
    explicit WholeLine(QString whole) : text(std::move(whole)) {}
    QString text;
};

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
    leftOut_ = 0;
}

void ResultsPanel::dropOldestLines()
{
    // Past the lines kept the oldest go, so that memory stays flat over a
    // long run and the newest lines are always kept; the first line says how
    // many went.
    const int header = leftOut_ > 0 ? 1 : 0;
    const int extra = document()->blockCount() - header - layout::panelKeptLines;
    if (extra <= 0)
        return;
    QTextCursor oldest(document()->findBlockByNumber(header));
    oldest.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, extra);
    oldest.removeSelectedText();
    leftOut_ += std::size_t(extra);
    QTextCursor first(document()->firstBlock());
    if (header == 0) {
        first.insertBlock();
        first.movePosition(QTextCursor::PreviousBlock);
    } else {
        first.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    first.insertText(QString::fromStdString(LeftOutLine(leftOut_)));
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
        const std::string drawn = DrawnPanelLine(line);
        end.insertText(QString::fromStdString(drawn));
        if (drawn.size() != line.size())
            end.block().setUserData(new WholeLine(QString::fromUtf8(line)));
        empty_ = false;
    }
    dropOldestLines();
    end.endEditBlock();
    // The newest line is always in view.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QMimeData *ResultsPanel::createMimeDataFromSelection() const
{
    // A line drawn cut short is copied whole, however much of it is selected.
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection())
        return QPlainTextEdit::createMimeDataFromSelection();
    const QTextBlock first = document()->findBlock(selection.selectionStart());
    const QTextBlock last = document()->findBlock(selection.selectionEnd());
    QStringList copied;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (const auto *whole = dynamic_cast<const WholeLine *>(block.userData())) {
            copied << whole->text;
        } else {
            const int from
                = std::max(selection.selectionStart(), block.position()) - block.position();
            const int to = std::min(selection.selectionEnd(), block.position() + block.length() - 1)
                - block.position();
            copied << block.text().mid(from, to - from);
        }
        if (block == last)
            break;
    }
    auto *data = new QMimeData;
    data->setText(copied.join(QLatin1Char('\n')));
    return data;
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
