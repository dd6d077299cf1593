#include "code_view.h"

#include "code_gutter.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

namespace tarvelo {

namespace {

constexpr QChar markSign(0x25BA);

} // namespace

CodeView::CodeView(QWidget *parent)
    : QPlainTextEdit(parent),
      gutter_(new CodeGutter(*this, [this](QPaintEvent *event) { paintGutter(event); }))
{
    gutter_->hide();
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { fitGutter(); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (!gutterShown_)
            return;
        if (dy != 0)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, rect.y(), gutter_->width(), rect.height());
    });
}

void CodeView::setGutterShown(bool shown)
{
    gutterShown_ = shown;
    gutter_->setVisible(shown);
    fitGutter();
}

void CodeView::setMarkedLine(int line)
{
    if (line == markedLine_)
        return;
    markedLine_ = line;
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
    const QFontMetrics metrics(font());
    return metrics.horizontalAdvance(markSign + QLatin1Char(' ')
                                     + QString(digits, QLatin1Char('9')))
        + 2 * metrics.horizontalAdvance(QLatin1Char(' '));
}

void CodeView::fitGutter()
{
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
}

void CodeView::paintGutter(QPaintEvent *event)
{
    QPainter painter(gutter_);
    const QPalette colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Window));
    painter.setFont(font());
    const int space = fontMetrics().horizontalAdvance(QLatin1Char(' '));

    QTextBlock block = firstVisibleBlock();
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
        top += height;
        block = block.next();
    }
}

} // namespace tarvelo
