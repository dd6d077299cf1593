/*
 * Rewrites exercise source by splicing: the lexer finds the texts in quotes and the comments, a
 * lookup gives each its translation, and only pieces that differ are replaced, while everything
 * between them is copied from the source by offset. Tokens must therefore be handled in source
 * order. The language entry point supplies the catalog as the lookup and skips all of this for
 * English.
 */
#include "exercise_language.h"

#include "lexer.h"
#include "translation.h"

#include <vector>

namespace tarvelo {

namespace {

using interpreter::Token;

// The lines of `text`, split at each "\n".
std::vector<std::string_view> linesOf(std::string_view text)
{
    // An empty text gives one empty line, and "a\n\nb" gives "a", "" and "b", so the result never
    // has zero lines. The views point into `text`, which must outlive them.
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

std::string commentLine(std::string_view words)
{
    // An empty line becomes a bare "//", without a trailing blank.
    return words.empty() ? std::string("//") : "// " + std::string(words);
}

} // namespace

// Bytes without a case below, UTF-8 sequences included, pass through unchanged.
std::string CodeLiteral(std::string_view text)
{
    std::string literal = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\':
            literal += "\\\\";
            break;
        case '"':
            literal += "\\\"";
            break;
        case '\r':
            literal += "\\r";
            break;
        case '\n':
            literal += "\\n";
            break;
        case '\t':
            literal += "\\t";
            break;
        default:
            literal += c;
        }
    }
    return literal + '"';
}

std::string TranslatedSource(std::string_view source, const CodeLookup &lookup)
{
    const std::vector<Token> tokens = interpreter::Tokenize(source, interpreter::Comments::keep);
    std::string out;
    std::size_t copied = 0; // how much of `source` is in `out`, changed or not
    // Copies the untouched source up to `from`, appends `with`, then moves `copied` past what was
    // replaced. With copied = 10, replacing 14 to 20 first copies bytes 10 to 13 and leaves copied
    // = 20. Calls must come in ascending order without overlap.
    const auto replace = [&](std::size_t from, std::size_t to, std::string_view with) {
        out.append(source.substr(copied, from - copied));
        out.append(with);
        copied = to;
    };
    // What stands before a comment on its line; a comment is alone on its
    // line with only blanks there.
    const auto indentOf = [&](const Token &comment) {
        const std::size_t lineStart = source.rfind('\n', comment.offset) + 1; // npos + 1 is 0
        return source.substr(lineStart, comment.offset - lineStart);
    };
    const auto alone = [&](const Token &comment) {
        return indentOf(comment).find_first_not_of(" \t") == std::string_view::npos;
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token &token = tokens[i];
        if (token.kind == Token::Kind::text) {
            const std::string_view translation = lookup(exerciseCodeContext, token.text);
            if (translation != token.text)
                replace(token.offset, token.offset + token.spelling.size(),
                        CodeLiteral(translation));
            continue;
        }
        if (token.kind != Token::Kind::comment)
            continue;
        // A comment alone on its line takes in those on the lines right below
        // it that are alone on theirs too.
        std::size_t last = i;
        std::string words = token.text;
        while (alone(token) && last + 1 < tokens.size()
               && tokens[last + 1].kind == Token::Kind::comment
               && tokens[last + 1].line == tokens[last].line + 1 && alone(tokens[last + 1])) {
            ++last;
            words += '\n' + tokens[last].text;
        }
        const std::string_view translation = lookup(exerciseCommentContext, words);
        if (translation != words) {
            const std::string_view indent = alone(token) ? indentOf(token) : "";
            // Added line breaks follow the one after the first comment, so a CRLF file doesn't end
            // up with mixed endings.
            const bool crLf
                = source.substr(token.offset + token.spelling.size()).starts_with("\r\n");
            std::string written;
            for (const std::string_view line : linesOf(translation)) {
                if (!written.empty())
                    written += (crLf ? "\r\n" : "\n") + std::string(indent);
                written += commentLine(line);
            }
            replace(token.offset, tokens[last].offset + tokens[last].spelling.size(), written);
        }
        // Skips the comments already taken into this run, so they aren't looked up again singly.
        i = last;
    }
    // With no replacement made, `copied` is still 0 and this appends the whole source.
    out.append(source.substr(copied));
    return out;
}

std::string SourceInLanguage(std::string_view source)
{
    if (CurrentLanguage() == "en")
        return std::string(source);
    return TranslatedSource(source, [](std::string_view context, std::string_view text) {
        return TranslateIn(context, text);
    });
}

} // namespace tarvelo
