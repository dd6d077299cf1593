// What lets a row of controls flow onto more rows where large text leaves it
// too little room across (window/common/arrangement.h), rather than cut a
// control short: the layout that flows, a button whose caption takes more
// lines where it is narrower than its caption, a drop-down list whose name
// and a field whose hint end in "…" where they are narrower than those.
#pragma once

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

namespace tarvelo::qt {

// Its items from the left, each as wide as it asks but no wider than the
// row, onto as many rows as they need, each row as high as its highest.
class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int gap() const;
    // The height the items take across `rect`'s width; placed there if `place`.
    int flow(const QRect &rect, bool place) const;

    QList<QLayoutItem *> items_;
};

// Its caption on more lines, broken at blanks (within a word only where the
// word is wider than it), where its caption is wider than it is; as wide as
// its caption asks otherwise, as a push button is.
class WrappingButton final : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

    // Whether it may be narrower than its caption; off, it is a push button.
    void setWraps(bool wraps);
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wraps_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The button's size around text of `text`'s size.
    QSize around(QSize text) const;
    // What the style adds to the caption across.
    int padding() const;
    int widestWord() const;
    // How its caption breaks onto lines when the button is `width` wide.
    int wrapping(int width) const;

    bool wraps_ = false;
};

// The chosen name cut short with "…" where the list is narrower than the
// name; the list that drops down shows the names whole.
class ElidingComboBox final : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    // Whether it may be narrower than its names; off, it is a drop-down list.
    void setNarrows(bool narrows);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // In a column that scrolls, the wheel scrolls the column unless the list
    // has the focus, rather than choose another name as it passes.
    void wheelEvent(QWheelEvent *event) override;

private:
    bool narrows_ = false;
};

// A field whose hint ends in "…" where the field is narrower than its hint,
// and as wide as its hint where there is room.
class HintField final : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    // Whether it may be narrower than its hint; off, it is a line edit.
    void setNarrows(bool narrows);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The field's size around text `across` wide.
    QSize around(int across) const;
    // The hint in the current language, cut short to the field's width.
    void fitHint();

    bool narrows_ = false;
};

// `text` with a place to break a line after each '_', '.' and '/', and
// between the words of a name such as PrimeExercise, so that a name may take
// more lines in a label too narrow for it.
QString Breakable(const QString &text);

// The width `widget` takes on one row: a label's text on one line, else what
// it asks for.
int NaturalWidth(const QWidget &widget);

} // namespace tarvelo::qt
