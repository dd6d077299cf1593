/*
 * Colours C++ text in an editor one line at a time. A single scanner, spansOf, cuts a line into
 * coloured spans; highlightBlock turns them into formats, and KindAt answers from the same spans,
 * so the two agree for the same line and starting state. What passes from one line to the next is
 * whether a block comment is still open, kept as Qt's block state. Colours come from the editor's
 * palette, so paletteChanged has to be called when that changes.
 */
#include "code_highlighter.h"

#include <QPlainTextEdit>
#include <QSet>

#include <vector>

namespace tarvelo::qt {

namespace {

// Covers start up to but not including start + length, in QString units. Text that no span covers
// is plain.
struct Span {
    int start;
    int length;
    CodeHighlighter::Kind kind;
};

// The C++ a student writes in Tarvelo, and the words C++ keeps besides that
// a student may type: coloured as keywords, so that the code reads as C++.
const QSet<QString> &keywords()
{
    static const QSet<QString> words{
        QStringLiteral("if"),       QStringLiteral("else"),     QStringLiteral("while"),
        QStringLiteral("do"),       QStringLiteral("for"),      QStringLiteral("return"),
        QStringLiteral("const"),    QStringLiteral("true"),     QStringLiteral("false"),
        QStringLiteral("void"),     QStringLiteral("bool"),     QStringLiteral("std"),
        QStringLiteral("string"),   QStringLiteral("Integer"),  QStringLiteral("Long"),
        QStringLiteral("Double"),   QStringLiteral("Dialogue"), QStringLiteral("namespace"),
        QStringLiteral("break"),    QStringLiteral("continue"), QStringLiteral("int"),
        QStringLiteral("double"),   QStringLiteral("char"),     QStringLiteral("auto"),
        QStringLiteral("switch"),   QStringLiteral("case"),     QStringLiteral("default"),
        QStringLiteral("#include"),
    };
    return words;
}

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The coloured parts of one line; `inComment` whether it begins inside a
// /* comment, and on return whether it ends inside one.
std::vector<Span> spansOf(const QString &line, bool &inComment)
{
    std::vector<Span> spans;
    const int size = int(line.size());
    int at = 0;
    const auto closeComment = [&](int from) {
        const int end = int(line.indexOf(QStringLiteral("*/"), from));
        inComment = end < 0;
        return end < 0 ? size : end + 2;
    };
    // An empty line inside a comment leaves inComment true, so the comment carries on through it.
    if (inComment) {
        at = closeComment(0);
        spans.push_back({0, at, CodeHighlighter::Kind::comment});
    }
    while (at < size) {
        const QChar c = line[at];
        const QChar next = at + 1 < size ? line[at + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            spans.push_back({at, size - at, CodeHighlighter::Kind::comment});
            break;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = closeComment(at + 2);
            spans.push_back({at, end - at, CodeHighlighter::Kind::comment});
            at = end;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int end = at + 1;
            // A backslash takes the next character with it, so \" does not end the text. One at
            // the end of the line moves `end` past size, which the min below brings back; an
            // unclosed quote stops at the line's end.
            while (end < size && line[end] != c)
                end += line[end] == QLatin1Char('\\') ? 2 : 1;
            end = std::min(end + 1, size);
            spans.push_back({at, end - at, CodeHighlighter::Kind::text});
            at = end;
            continue;
        }
        if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            int end = at + 1;
            // 12, 2.5, 1e-3, 10L: a number's letters and signs go with it.
            while (end < size
                   && (isWordPart(line[end]) || line[end] == QLatin1Char('.')
                       || ((line[end] == QLatin1Char('-') || line[end] == QLatin1Char('+'))
                           && (line[end - 1] == QLatin1Char('e')
                               || line[end - 1] == QLatin1Char('E')))))
                ++end;
            spans.push_back({at, end - at, CodeHighlighter::Kind::number});
            at = end;
            continue;
        }
        // The word is taken whole before the lookup, so "format" is not coloured for its "for".
        if (isWordStart(c) || c == QLatin1Char('#')) {
            int end = at + 1;
            while (end < size && isWordPart(line[end]))
                ++end;
            if (keywords().contains(line.mid(at, end - at)))
                spans.push_back({at, end - at, CodeHighlighter::Kind::keyword});
            at = end;
            continue;
        }
        ++at;
    }
    return spans;
}

} // namespace

// The null QObject picks the constructor without a document: nothing is coloured until setOn
// attaches one, and no parent deletes this object.
CodeHighlighter::CodeHighlighter(QPlainTextEdit &editor)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr)), editor_(editor)
{
    paletteChanged();
}

void CodeHighlighter::setOn(bool on)
{
    if (on == on_)
        return;
    on_ = on;
    // Detaching from the document also removes the colours already put on it.
    setDocument(on ? editor_.document() : nullptr);
}

void CodeHighlighter::paletteChanged()
{
    // The roles that a theme gives a colour readable on its Base: links,
    // visited links, the selection's colour, and the placeholders' grey.
    const QPalette &colours = editor_.palette();
    keyword_.setForeground(colours.color(QPalette::Link));
    keyword_.setFontWeight(QFont::Bold);
    number_.setForeground(colours.color(QPalette::LinkVisited));
    text_.setForeground(colours.color(QPalette::Highlight));
    comment_.setForeground(colours.color(QPalette::PlaceholderText));
    comment_.setFontItalic(true);
    if (on_)
        rehighlight();
}

CodeHighlighter::Kind CodeHighlighter::KindAt(const QString &line, int position, bool inComment)
{
    for (const Span &span : spansOf(line, inComment))
        if (position >= span.start && position < span.start + span.length)
            return span.kind;
    return Kind::plain;
}

void CodeHighlighter::highlightBlock(const QString &text)
{
    // The state is -1 before the first line, which counts as outside a comment.
    bool inComment = previousBlockState() == 1;
    for (const Span &span : spansOf(text, inComment)) {
        switch (span.kind) {
        case Kind::keyword:
            setFormat(span.start, span.length, keyword_);
            break;
        case Kind::number:
            setFormat(span.start, span.length, number_);
            break;
        case Kind::text:
            setFormat(span.start, span.length, text_);
            break;
        case Kind::comment:
            setFormat(span.start, span.length, comment_);
            break;
        case Kind::plain:
            break;
        }
    }
    setCurrentBlockState(inComment ? 1 : 0);
}

} // namespace tarvelo::qt
