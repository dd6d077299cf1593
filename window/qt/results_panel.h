// The panel the exercises print on: it keeps its lines and paints them, so
// it redraws itself whenever it is uncovered. It neither scrolls nor grows.
#pragma once

#include <QFrame>
#include <QStringList>

namespace tarvelo {

class ResultsPanel : public QFrame {
    Q_OBJECT

public:
    // Lines past this many could never be seen in a panel that does not
    // scroll; keeping them would only let memory grow with every answer.
    static constexpr int maxKeptLines = 1000;

    explicit ResultsPanel(QWidget *parent = nullptr);

    void clear();
    // Adds the text below the last line; a CR LF inside it starts a new line.
    void printLine(const QString &text);

    const QStringList &lines() const { return lines_; }
    // All lines joined by a line feed, as assistive technology reads them.
    QString text() const { return lines_.join(QLatin1Char('\n')); }

    // The area of line `index` (0 is the top), in widget coordinates.
    QRect lineRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList lines_;
};

} // namespace tarvelo
