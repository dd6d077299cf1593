/*
 * Lets rows of controls fit a narrow window by flowing onto more rows and by shrinking the
 * controls themselves. FlowLayout measures and places with the same routine, so the height it
 * promises is the height it uses. The button, the list and the field behave as plain Qt controls
 * until setWraps or setNarrows is called; then their minimum size shrinks while their preferred
 * size still holds the whole text. Each compares its real width with what its text needs and wraps
 * or cuts the text only when it is narrower.
 */
#include "flowing.h"

#include "arrangement.h"
#include "captions.h"

#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <vector>

namespace tarvelo::qt {

FlowLayout::FlowLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // A QLayout subclass has to delete its own items. The widgets they stand for belong to their
    // parent widget and are not deleted here.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    // Null past the end is what stops the destructor's loop, and Qt's own walks over a layout. An
    // item taken out belongs to the caller.
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    return flow(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as its widest item can be, and one row high: the layout
    // around it asks heightForWidth for the rows at the width it gives.
    QSize least;
    // Items of hidden widgets are empty; they take neither room nor a gap, here and in the other
    // measures.
    for (const QLayoutItem *item : items_)
        if (!item->isEmpty())
            least = least.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return least.grownBy(margins);
}

QSize FlowLayout::sizeHint() const
{
    // All on one row.
    int across = 0;
    int down = 0;
    int shown = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        across += item->sizeHint().width();
        down = std::max(down, item->sizeHint().height());
        ++shown;
    }
    const QMargins margins = contentsMargins();
    // Gaps stand only between items: widths 50, 60 and 70 with a gap of 6 give 180 + 12 = 192.
    // With none shown, the count of gaps is held at 0 rather than -1.
    return {across + std::max(shown - 1, 0) * gap() + margins.left() + margins.right(),
            down + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    flow(rect, true);
}

// The spacing set on the layout comes first, then the style's. A style may answer -1 where its
// spacing depends on the kinds of control, and then 6 pixels are used.
int FlowLayout::gap() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget *parent = parentWidget();
    const int metric = parent != nullptr
        ? parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent)
        : -1;
    return metric >= 0 ? metric : 6;
}

// Works in three steps: a width for each shown item, the split into rows, then row by row the
// height and, if asked, the places. Both uses take the same path, so heightForWidth and
// setGeometry cannot disagree.
int FlowLayout::flow(const QRect &rect, bool place) const
{
    const QRect inside = rect.marginsRemoved(contentsMargins());
    std::vector<QLayoutItem *> shown;
    std::vector<int> widths;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        shown.push_back(item);
        // A label that may wrap asks for its text on one line, where there is room.
        const int asked = std::min(item->widget() != nullptr ? NaturalWidth(*item->widget())
                                                             : item->sizeHint().width(),
                                   item->maximumSize().width());
        // An item asking 300 in a row of 200 gets 200, but one that needs at least 250 gets 250
        // and reaches past the row. The upper bound is never below the lower one, which std::clamp
        // requires.
        widths.push_back(std::clamp(asked, item->minimumSize().width(),
                                    std::max(inside.width(), item->minimumSize().width())));
    }
    // Each entry is the index of a row's first item. With 5 items, {0, 3} means items 0 to 2 and
    // then 3 to 4; the last row ends at the count of items.
    const std::vector<std::size_t> rows = arrangement::FlowRows(widths, gap(), inside.width());
    int top = inside.top();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::size_t end = row + 1 < rows.size() ? rows[row + 1] : shown.size();
        int high = 0;
        // The row's height must be known before any item is placed, as each is centred in it;
        // hence two passes over the row. In a row 40 high, an item 24 high starts 8 down.
        for (std::size_t i = rows[row]; i < end; ++i)
            high = std::max(high,
                            shown[i]->hasHeightForWidth() ? shown[i]->heightForWidth(widths[i])
                                                          : shown[i]->sizeHint().height());
        int left = inside.left();
        for (std::size_t i = rows[row]; i < end; ++i) {
            if (place) {
                const int tall = shown[i]->hasHeightForWidth()
                    ? shown[i]->heightForWidth(widths[i])
                    : std::min(high, shown[i]->sizeHint().height());
                // Each in the middle of its row's height.
                shown[i]->setGeometry(QRect(left, top + (high - tall) / 2, widths[i], tall));
            }
            left += widths[i] + gap();
        }
        // No gap follows the last row, so it adds nothing to the height returned.
        top += high + (row + 1 < rows.size() ? gap() : 0);
    }
    // `top` began below the upper margin, so that margin is already counted and only the lower one
    // is added.
    return top - rect.top() + contentsMargins().bottom();
}

void WrappingButton::setWraps(bool wraps)
{
    if (wraps == wraps_)
        return;
    wraps_ = wraps;
    // A push button keeps the width and the height of its caption on one
    // line; wrapping, it may be narrower, and as high as its lines.
    QSizePolicy policy(wraps ? QSizePolicy::Preferred : QSizePolicy::Minimum,
                       wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed,
                       QSizePolicy::PushButton);
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    // The size hints depend on the flag too, so the layout around the button must ask for them
    // again.
    updateGeometry();
}

QSize WrappingButton::around(QSize text) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, text, this);
}

// Found by asking the style for the size around the whole caption: a caption of 80 in a button of
// 104 gives 24.
int WrappingButton::padding() const
{
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    return around(caption).width() - caption.width();
}

int WrappingButton::widestWord() const
{
    int widest = 0;
    // Measured with the mnemonic flag, so that the '&' of an access key adds no width.
    for (const QString &word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fontMetrics().size(Qt::TextShowMnemonic, word).width());
    return widest;
}

int WrappingButton::wrapping(int width) const
{
    // At blanks; inside a word only where one word is wider than the button.
    return width - padding() >= widestWord() ? Qt::TextWordWrap : Qt::TextWrapAnywhere;
}

QSize WrappingButton::minimumSizeHint() const
{
    if (!wraps_)
        return QPushButton::minimumSizeHint();
    // Its longest word on a line of its own, but for a word longer than a few
    // characters.
    const int few = fontMetrics().horizontalAdvance(QStringLiteral("MMMMM"));
    // A longer word counts as five wide letters at most; narrower than the word, the button then
    // breaks inside it, as wrapping() decides.
    return {std::min(widestWord(), few) + padding(), QPushButton::minimumSizeHint().height()};
}

int WrappingButton::heightForWidth(int width) const
{
    if (!wraps_ || width >= sizeHint().width())
        return sizeHint().height();
    // The caption is laid out in the width left inside the padding, at least 1 pixel, and in a
    // height with no practical limit, so that all its lines are measured.
    const QRect lines
        = fontMetrics().boundingRect(QRect(0, 0, std::max(width - padding(), 1), INT_MAX / 2),
                                     wrapping(width) | Qt::TextShowMnemonic, text());
    return std::max(around(lines.size()).height(), sizeHint().height());
}

void WrappingButton::paintEvent(QPaintEvent *event)
{
    // The same test as in heightForWidth, so that the caption is drawn on several lines just where
    // height was asked for them.
    if (!wraps_ || width() >= sizeHint().width()) {
        QPushButton::paintEvent(event);
        return;
    }
    // The button without its caption, then the caption on as many lines as
    // it needs.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // Cleared after the copy is taken, or the style would draw the caption on one line beneath the
    // wrapped one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    int flags = Qt::AlignCenter | wrapping(width()) | Qt::TextShowMnemonic;
    // Some styles show the underline of the access key only after Alt is pressed; the caption
    // drawn here follows them.
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        flags |= Qt::TextHideMnemonic;
    const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawItemText(room, flags, palette(), isEnabled(), caption, QPalette::ButtonText);
}

void ElidingComboBox::setNarrows(bool narrows)
{
    if (narrows == narrows_)
        return;
    narrows_ = narrows;
    // Not the focus by the wheel either, which would then choose.
    setFocusPolicy(narrows ? Qt::StrongFocus : Qt::WheelFocus);
    updateGeometry();
}

QSize ElidingComboBox::minimumSizeHint() const
{
    if (!narrows_)
        return QComboBox::minimumSizeHint();
    // Room for a few characters and the "…".
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(QStringLiteral("MMMM\u2026")),
                     fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
}

void ElidingComboBox::paintEvent(QPaintEvent *event)
{
    if (!narrows_ || width() >= sizeHint().width()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Only the option's copy is cut, so the item keeps its whole name. The width is that of the
    // text field, without the arrow.
    option.currentText
        = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - 2);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void HintField::setNarrows(bool narrows)
{
    if (narrows == narrows_)
        return;
    narrows_ = narrows;
    updateGeometry();
    fitHint();
}

QSize HintField::around(int across) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The line edit keeps 2 pixels clear on each side of its text.
    const QMargins margins = textMargins();
    return style()->sizeFromContents(
        QStyle::CT_LineEdit, &option,
        QSize(across + 4 + margins.left() + margins.right(), fontMetrics().height()), this);
}

QSize HintField::sizeHint() const
{
    const QSize hint = QLineEdit::sizeHint();
    if (!narrows_)
        return hint;
    // Measured on the full hint, not the one shown, which may be cut: otherwise a field once
    // narrowed would ask for too little and stay narrow.
    const int across = fontMetrics().horizontalAdvance(FullText(*this, "placeholderText"));
    return {std::max(hint.width(), around(across).width()), hint.height()};
}

QSize HintField::minimumSizeHint() const
{
    if (!narrows_)
        return QLineEdit::minimumSizeHint();
    return {around(fontMetrics().horizontalAdvance(QStringLiteral("0000…"))).width(),
            QLineEdit::minimumSizeHint().height()};
}

void HintField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // After the window put the hint in the new language, or the text grew.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange)
        fitHint();
}

void HintField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    fitHint();
}

// Starts from the full hint each time, so that a field made wider gets back what was cut. If the
// frame takes 20 of a width of 120, a hint of 90 stays whole and one of 130 is cut to 100.
void HintField::fitHint()
{
    const QString full = FullText(*this, "placeholderText");
    if (full.isEmpty())
        return;
    const int room = width() - (around(0).width() - 0);
    const QString shown = narrows_ && fontMetrics().horizontalAdvance(full) > room
        ? fontMetrics().elidedText(full, Qt::ElideRight, room)
        : full;
    // Set only when it differs, which spares a needless update at each resize.
    if (shown != placeholderText())
        setPlaceholderText(shown);
}

// "PrimeExercise" may break before the 'E', "my_file.cpp" after the '_' and the '.'. In
// "HTTPServer" no lower-case letter comes before a capital, so it stays in one piece. After '_'
// the last character is the zero-width space, so a capital there adds no second one.
QString Breakable(const QString &text)
{
    QString breakable;
    for (const QChar c : text) {
        // Before the second word of a name such as PrimeExercise too.
        if (c.isUpper() && !breakable.isEmpty() && breakable.back().isLower())
            breakable += QChar(0x200B); // a zero-width space
        breakable += c;
        if (c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('/'))
            breakable += QChar(0x200B);
    }
    return breakable;
}

void ElidingComboBox::wheelEvent(QWheelEvent *event)
{
    if (narrows_ && !hasFocus()) {
        // Ignored, the event goes on to the parent, which can scroll. It works with the focus
        // policy from setNarrows: otherwise the wheel itself would give the list the focus.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

int NaturalWidth(const QWidget &widget)
{
    // A label that wraps may give a narrower, taller size as its hint, so its text is measured on
    // one line instead. An unset indent is negative and counts as 0: a text of 70 with a margin of
    // 2 takes 74.
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        const QMargins margins = label->contentsMargins();
        return label->fontMetrics().size(Qt::TextShowMnemonic, label->text()).width()
            + 2 * std::max(label->margin(), 0) + margins.left() + margins.right()
            + std::max(label->indent(), 0);
    }
    return widget.sizeHint().width();
}

} // namespace tarvelo::qt
