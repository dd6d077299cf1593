// Colours the code the student edits: keywords, numbers, texts in quotes and
// comments, each from a role of the editor's palette, so that a dark or a
// high-contrast theme reads as well as the default one. Keywords are also
// bold and comments italic, for whoever tells the colours apart poorly.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QPlainTextEdit;

namespace tarvelo::qt {

class CodeHighlighter final : public QSyntaxHighlighter {
public:
    // Colours `editor`'s text while on, with its palette.
    explicit CodeHighlighter(QPlainTextEdit &editor);

    // On while the student edits; off, the text keeps the editor's colour.
    void setOn(bool on);
    bool isOn() const { return on_; }
    // Takes the palette's colours anew, after a change of theme.
    void paletteChanged();

    enum class Kind { plain, keyword, number, text, comment };
    // What the character at `position` of `line` is, with `inComment` whether
    // the line begins inside a /* comment: as the colours show it.
    static Kind KindAt(const QString &line, int position, bool inComment = false);

protected:
    void highlightBlock(const QString &text) override;

private:
    QPlainTextEdit &editor_;
    bool on_ = false;
    QTextCharFormat keyword_;
    QTextCharFormat number_;
    QTextCharFormat text_;
    QTextCharFormat comment_;
};

} // namespace tarvelo::qt
