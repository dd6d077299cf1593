// The trace window's code. Read-only, it shows the run's code as the trace
// gives it, line numbers and mark in its text. While the student edits, it
// holds the exercise's source alone, so that what is typed, selected and
// copied is code; the numbers and the step's mark then stand beside it, in
// a gutter of their own, the code is coloured, and Enter and a closing brace
// keep the indentation as a code editor does.
#pragma once

#include <QPlainTextEdit>

namespace tarvelo::qt {

class CodeGutter;
class CodeHighlighter;

class CodeView final : public QPlainTextEdit {
public:
    explicit CodeView(QWidget *parent = nullptr);

    void setGutterShown(bool shown);
    bool gutterShown() const { return gutterShown_; }
    // The line (from 1) whose number the gutter marks; 0 for none.
    void setMarkedLine(int line);
    int markedLine() const { return markedLine_; }

    // What the gutter says beside a line: its number, marked or not.
    QString gutterText(int line) const;
    int gutterWidth() const;

    // Colours the code while on: while the student edits.
    CodeHighlighter &highlighter() const { return *highlighter_; }

    // Spaces a block is indented by, as the exercises are written.
    static constexpr int indentWidth = 4;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Enter keeps the line's indentation, one step more after a '{'; a '}'
    // typed where the line holds only blanks goes one step back. Each is one
    // step for Ctrl+Z.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void paintGutter(QPaintEvent *event);
    void fitGutter();

    CodeGutter *gutter_;
    CodeHighlighter *highlighter_;
    bool gutterShown_ = false;
    int markedLine_ = 0;
};

} // namespace tarvelo::qt
