// The panel the exercises print on: read-only text that wraps long lines,
// shows a scroll bar only when the lines no longer fit and then follows the
// newest one. Its text can be selected, copied and read line by line by a
// screen reader.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include <cstddef>

namespace tarvelo::qt {

class ResultsPanel : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ResultsPanel(QWidget *parent = nullptr);

    // Empties the panel; the next line goes at its top.
    void clear();
    // Adds the text below the last line; a CR LF inside it starts a new line.
    void printLine(const QString &text);

    // The printed lines as drawn, however they are wrapped on screen; a line
    // longer than a panel can usefully show is drawn cut short, with the
    // characters left out counted.
    QStringList lines() const;
    // All lines joined by a line feed, as assistive technology reads them.
    QString text() const { return toPlainText(); }

    // Where line `index` (0 is the top) is drawn, all its wrapped rows, in
    // the panel's coordinates; it may lie outside the part in view.
    QRect lineRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Copy: a line drawn cut short (DrawnPanelLine) goes whole.
    QMimeData *createMimeDataFromSelection() const override;

private:
    void dropOldestLines();

    bool empty_ = true;
    // The oldest lines printed since the panel was last cleared that it no
    // longer keeps.
    std::size_t leftOut_ = 0;
};

} // namespace tarvelo::qt
