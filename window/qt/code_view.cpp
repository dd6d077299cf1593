/*
 * A text editor that keeps line numbers and the step's mark in a separate strip and indents as
 * braces are typed. The gutter only passes its paint events back: paintGutter draws them from the
 * text blocks in sight, so numbers follow the text's scrolling. fitGutter alone sets the strip's
 * place and the text's margin; it runs after a change in the count of lines, the size, the font or
 * the gutter's visibility. Keys go through keyPressEvent, which leaves all but Enter and some
 * closing braces to QPlainTextEdit.
 */
#include "code_view.h"

#include "code_gutter.h"
#include "code_highlighter.h"

#include <QKeyEvent>

#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

namespace tarvelo::qt {

namespace {

constexpr QChar markSign(0x25BA);

} // namespace

CodeView::CodeView(QWidget *parent)
    : QPlainTextEdit(parent),
      gutter_(new CodeGutter(*this, [this](QPaintEvent *event) { paintGutter(event); })),
      highlighter_(new CodeHighlighter(*this))
{
    // The view owns the highlighter from here on and deletes it with its other children.
    highlighter_->setParent(this);
    gutter_->hide();
    // One more line can need one more digit, as from 99 to 100, and so a wider strip.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { fitGutter(); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (!gutterShown_)
            return;
        // With `dy` the text scrolled: what is painted moves along and only the strip uncovered is
        // painted anew. Without it, only the rows beside the changed text are.
        if (dy != 0)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, rect.y(), gutter_->width(), rect.height());
    });
}

void CodeView::setGutterShown(bool shown)
{
    // Set before fitGutter, which reads it to choose the margin.
    gutterShown_ = shown;
    gutter_->setVisible(shown);
    fitGutter();
}

void CodeView::setMarkedLine(int line)
{
    if (line == markedLine_)
        return;
    markedLine_ = line;
    // The whole strip, as both the row that loses the mark and the one that gains it change.
    gutter_->update();
}

QString CodeView::gutterText(int line) const
{
    const QString number = QString::number(line);
    return line == markedLine_ ? markSign + QLatin1Char(' ') + number : number;
}

int CodeView::gutterWidth() const
{
    // Room for the widest number with the sign before it, as the trace's own
    // text gives it, and a little space either side.
    const int digits = int(QString::number(std::max(1, blockCount())).size());
    // 120 lines have 3 digits, so the sign, a blank and "999" are measured. The sign counts even
    // with no line marked, so the text does not shift when a mark comes or goes.
    const QFontMetrics metrics(font());
    return metrics.horizontalAdvance(markSign + QLatin1Char(' ')
                                     + QString(digits, QLatin1Char('9')))
        + 2 * metrics.horizontalAdvance(QLatin1Char(' '));
}

void CodeView::fitGutter()
{
    // The margin moves the text aside and the gutter lies on the space this frees; hidden, a
    // margin of 0 gives the text the full width.
    setViewportMargins(gutterShown_ ? gutterWidth() : 0, 0, 0, 0);
    const QRect area = contentsRect();
    gutter_->setGeometry(area.left(), area.top(), gutterWidth(), area.height());
    gutter_->update();
}

void CodeView::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fitGutter();
}

void CodeView::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitGutter();
    if (event->type() == QEvent::PaletteChange)
        highlighter_->paletteChanged();
}

void CodeView::keyPressEvent(QKeyEvent *event)
{
    // Shift and the keypad do not count as modifiers here: '}' needs Shift on many keyboards, and
    // the keypad's Enter carries its own flag. Ctrl and Alt combinations go to the base class.
    const Qt::KeyboardModifiers modifiers
        = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (isReadOnly() || modifiers != Qt::NoModifier) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    const QString line = cursor.block().text();
    const int column = cursor.positionInBlock();
    qsizetype blanks = 0;
    while (blanks < line.size() && line[blanks] == QLatin1Char(' '))
        ++blanks;

    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QString before = line.left(column).trimmed();
        // After "    if (x) {" this gives 4 + 4 = 8 blanks. With the cursor at column 3 of 8
        // blanks only 3 are added, as the 5 after it move down too and the code stays at column 8.
        const qsizetype indent = std::min<qsizetype>(blanks, column)
            + (before.endsWith(QLatin1Char('{')) ? indentWidth : 0);
        cursor.beginEditBlock();
        cursor.insertText(QLatin1Char('\n') + QString(indent, QLatin1Char(' ')));
        cursor.endEditBlock();
        // textCursor() gave a copy, so the view's own cursor moves only when this one is set.
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    // The cursor must stand right at the end of the indentation; code after it does not matter. Of
    // 8 blanks the last 4 are selected and replaced by the brace; of 2, both.
    if (event->text() == QStringLiteral("}") && !cursor.hasSelection() && column == blanks
        && blanks > 0 && line.left(column).trimmed().isEmpty()) {
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor,
                            int(std::min<qsizetype>(blanks, indentWidth)));
        cursor.insertText(QStringLiteral("}"));
        cursor.endEditBlock();
        setTextCursor(cursor);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CodeView::paintGutter(QPaintEvent *event)
{
    QPainter painter(gutter_);
    const QPalette colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Window));
    painter.setFont(font());
    const int space = fontMetrics().horizontalAdvance(QLatin1Char(' '));

    QTextBlock block = firstVisibleBlock();
    // The block's top in the viewport's coordinates, which serve for the gutter as well because
    // both begin at the same height.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= event->rect().top()) {
            const int line = block.blockNumber() + 1;
            const QRect row(0, top, gutter_->width(), height);
            if (line == markedLine_) {
                painter.fillRect(row, colours.color(QPalette::Highlight));
                painter.setPen(colours.color(QPalette::HighlightedText));
            } else {
                painter.setPen(colours.color(QPalette::WindowText));
            }
            painter.drawText(row.adjusted(space, 0, -space, 0), Qt::AlignRight | Qt::AlignTop,
                             gutterText(line));
        }
        // Outside the condition above, so that rows skipped above the painted area still move
        // `top` down to the next block.
        top += height;
        block = block.next();
    }
}

} // namespace tarvelo::qt
