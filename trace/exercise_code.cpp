/*
 * Maps one procedure of a source text into a list of statements that can be looked up by line. The
 * constructor does the work in a fixed order: it splits the text into lines, sorts the tokens onto
 * them, finds the procedure, gathers and classifies statements, pairs block heads with what closes
 * them, and works out the readings last, since these look up partners and variables by index. The
 * other members only read the finished lists. Two forms of the code are kept: the lines as
 * written, and tokens in which updates such as `k++` have become assignments.
 */
#include "exercise_code.h"

#include <algorithm>
#include <stdexcept>

namespace tarvelo {

namespace {

// A word or a symbol, as the parser asks for one.
bool is(const CodeToken &token, std::string_view spelling)
{
    // The kind decides first: a text or number token does not match whatever its spelling, so a
    // bracket or keyword inside a quoted text cannot upset the depth counts and classification
    // built on this.
    return (token.kind == CodeToken::Kind::word || token.kind == CodeToken::Kind::symbol)
        && token.spelling == spelling;
}

bool isSymbol(const CodeToken &token, std::string_view spelling)
{
    return token.kind == CodeToken::Kind::symbol && token.spelling == spelling;
}

bool isArithmetic(const CodeToken &token)
{
    // Comparisons and `&&` do not count: a variable beside `<` is still tested by its own value,
    // which is what readingOf needs to tell apart.
    return token.kind == CodeToken::Kind::symbol
        && (token.spelling == "%" || token.spelling == "+" || token.spelling == "-"
            || token.spelling == "*" || token.spelling == "/");
}

// Sets `after` to the index past the type, and only on success. `std::string` takes three tokens,
// the other types one. `at` is a copy, so a caller may pass the same variable for both, as
// readDeclaration does.
bool isType(const std::vector<CodeToken> &tokens, std::size_t at, std::size_t &after)
{
    if (at < tokens.size() && tokens[at].kind == CodeToken::Kind::word
        && (tokens[at].spelling == "Integer" || tokens[at].spelling == "Long"
            || tokens[at].spelling == "Double")) {
        after = at + 1;
        return true;
    }
    if (at + 2 < tokens.size() && is(tokens[at], "std") && is(tokens[at + 1], "::")
        && is(tokens[at + 2], "string")) {
        after = at + 3;
        return true;
    }
    return false;
}

// What lies between the parenthesis at `open` and the one that matches it.
std::vector<CodeToken> inParentheses(const std::vector<CodeToken> &tokens, std::size_t open,
                                     std::size_t *close = nullptr)
{
    // An empty result can mean an empty pair, no parenthesis at `open`, or one that is not closed;
    // `close` is written only when the match is found.
    if (open >= tokens.size() || !is(tokens[open], "("))
        return {}; // changed code may lack it
    int depth = 0;
    for (std::size_t i = open; i < tokens.size(); ++i) {
        // Each comparison counts as 0 or 1, so the depth rises on `(` and falls on `)`. The token
        // at `open` makes it 1 at once, so 0 is first reached at the matching parenthesis: in `(a
        // * (b + c))` the inner `)` only brings it from 2 to 1.
        depth += is(tokens[i], "(") - is(tokens[i], ")");
        if (depth == 0) {
            if (close != nullptr)
                *close = i;
            return {tokens.begin() + std::ptrdiff_t(open) + 1, tokens.begin() + std::ptrdiff_t(i)};
        }
    }
    return {};
}

// [const] Type name [= value]: the name and the value, if `tokens` is one.
bool readDeclaration(const std::vector<CodeToken> &tokens, std::string &name,
                     std::vector<CodeToken> &value)
{
    // For `const Integer k = 5;` the type is at 1, isType moves `at` to 2 where the name is, and
    // the value is read from 4 up to the semicolon.
    std::size_t at = !tokens.empty() && is(tokens[0], "const") ? 1 : 0;
    if (!isType(tokens, at, at) || at >= tokens.size() || tokens[at].kind != CodeToken::Kind::word)
        return false;
    // The outputs are touched only from here on, so a failed read leaves the caller's name and
    // value alone. A declaration without `=` still succeeds, with an empty value.
    name = tokens[at].spelling;
    value.clear();
    if (at + 1 < tokens.size() && is(tokens[at + 1], "=")) {
        for (std::size_t i = at + 2; i < tokens.size() && !is(tokens[i], ";"); ++i)
            value.push_back(tokens[i]);
    }
    return true;
}

// `k++`, `--k` and `k += v` (also in a for loop's step) written out as the
// assignments they are, `k = k + 1` and `k = k + v`, so that the trace reads
// them as it reads those: by the operator that changes the variable.
void writeUpdatesOut(std::vector<CodeToken> &tokens)
{
    const auto symbol = [](std::string spelling, int line) {
        return CodeToken{CodeToken::Kind::symbol, std::move(spelling), {}, line};
    };
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        // An update is rewritten only where a statement can begin: at the first token, after a
        // semicolon (which covers a for loop's step), or right after `for (`. A `++` in the middle
        // of an expression stays as it is.
        const bool starts = i == 0 || is(tokens[i - 1], ";")
            || (i >= 2 && is(tokens[i - 1], "(") && is(tokens[i - 2], "for"));
        if (!starts)
            continue;
        const bool before = is(tokens[i], "++") || is(tokens[i], "--");
        const std::size_t name = before ? i + 1 : i;
        if (name >= tokens.size() || tokens[name].kind != CodeToken::Kind::word)
            continue;
        // `op` refers into `tokens`, so it must not be used once the erase below has run; the
        // spelling and the target are copied for that reason.
        const CodeToken &op = tokens[before ? i : i + 1];
        const std::string spelling = op.spelling;
        const bool step = spelling == "++" || spelling == "--";
        // The first character must be an arithmetic operator, which keeps `<=`, `>=`, `==` and
        // `!=` from being taken for compound assignments.
        const bool compound = spelling.size() == 2 && spelling[1] == '='
            && std::string_view("+-*/%").find(spelling[0]) != std::string_view::npos;
        if (op.kind != CodeToken::Kind::symbol || (!step && !compound))
            continue;
        const CodeToken target = tokens[name];
        std::vector<CodeToken> written{target, symbol("=", target.line), target,
                                       symbol(spelling.substr(0, 1), op.line)};
        // Both `k++` and `++k` are two tokens long, and the value of `k += v` starts two tokens
        // on, so `i + 2` is the right end or start in each case.
        std::size_t end = i + 2;
        if (step) {
            written.push_back(CodeToken{CodeToken::Kind::whole, "1", {}, op.line, 1});
        } else {
            // The value runs to the statement's end: k *= a + b is k = k * (a + b).
            int depth = 0;
            // The depth lets the value hold calls and brackets of its own, while a `)` at depth 0
            // is the one that closes the for loop's head and must stay outside the value.
            while (end < tokens.size()
                   && !(depth == 0 && (is(tokens[end], ";") || is(tokens[end], ")")))) {
                depth += is(tokens[end], "(") - is(tokens[end], ")");
                ++end;
            }
            // A value of one token needs no brackets. For more, they keep the meaning: `k -= a -
            // b` has to become `k = k - (a - b)`, not `k = k - a - b`.
            const bool several = end - (i + 2) > 1;
            if (several)
                written.push_back(symbol("(", op.line));
            written.insert(written.end(), tokens.begin() + std::ptrdiff_t(i + 2),
                           tokens.begin() + std::ptrdiff_t(end));
            if (several)
                written.push_back(symbol(")", op.line));
        }
        tokens.erase(tokens.begin() + std::ptrdiff_t(i), tokens.begin() + std::ptrdiff_t(end));
        tokens.insert(tokens.begin() + std::ptrdiff_t(i), written.begin(), written.end());
        // Steps onto the last token written, so that the loop's own increment goes on behind it.
        // `k *= a + b;` grows from five tokens to nine before the semicolon; `i` moves from 0 to
        // 8, and the next one looked at is the semicolon at 9.
        i += written.size() - 1;
    }
}

void classify(CodeStatement &s)
{
    using Kind = CodeStatement::Kind;
    // Has to run before anything is read from the tokens: it is what turns `k++;` into an
    // assignment and gives a for loop's step the form `name = value` that readingOf counts on.
    writeUpdatesOut(s.tokens);
    const auto &t = s.tokens;
    if (t.empty())
        return;
    // A statement that starts with `}` is settled in this block alone, so none of the tests below
    // sees it. The condition of a do tail starts at index 2, after `}` and `while`.
    if (is(t[0], "}")) {
        if (t.size() == 1)
            s.kind = Kind::blockEnd;
        else if (is(t[1], "else"))
            s.kind = Kind::elseHead;
        else if (is(t[1], "while") && t.size() > 2) {
            s.kind = Kind::doTail;
            s.condition = inParentheses(t, 2);
        }
        return;
    }
    if ((is(t[0], "if") || is(t[0], "while")) && t.size() > 1 && is(t[1], "(")) {
        s.kind = is(t[0], "if") ? Kind::ifHead : Kind::whileHead;
        s.condition = inParentheses(t, 1);
        return;
    }
    if (is(t[0], "for") && t.size() > 1 && is(t[1], "(")) {
        s.kind = Kind::forHead;
        std::vector<std::vector<CodeToken>> parts(1);
        for (const CodeToken &token : inParentheses(t, 1)) {
            if (is(token, ";"))
                parts.emplace_back();
            else
                parts.back().push_back(token);
        }
        // Makes the three parts certain to exist: `for (;;)` gives three empty ones, and changed
        // code with too few semicolons gets empty parts in place of an access out of range.
        parts.resize(3);
        s.forInit = parts[0];
        s.condition = parts[1];
        s.forStep = parts[2];
        // Only a loop that declares its variable gets a target. With `for (k = 0; ...)` it stays
        // empty, and the constructor then adds no variable for the loop.
        std::vector<CodeToken> initValue;
        if (readDeclaration(s.forInit, s.target, initValue))
            s.value = initValue;
        return;
    }
    if (is(t[0], "do")) {
        s.kind = Kind::doHead;
        return;
    }
    if (readDeclaration(t, s.target, s.value)) {
        s.kind = Kind::declaration;
        return;
    }
    // `target = value` needs at least a third token. What matches none of the forms above keeps
    // the kind `other`, with no target and no value.
    if (t.size() > 2 && t[0].kind == CodeToken::Kind::word && is(t[1], "=")) {
        s.kind = Kind::assignment;
        s.target = t[0].spelling;
        for (std::size_t i = 2; i < t.size() && !is(t[i], ";"); ++i)
            s.value.push_back(t[i]);
    }
}

} // namespace

bool CodeStatement::Has(std::string_view spelling) const
{
    return std::any_of(tokens.begin(), tokens.end(),
                       [&](const CodeToken &token) { return is(token, spelling); });
}

bool CodeStatement::HasText(std::string_view text) const
{
    // Compares the whole content of a text token, not a part of it, and leaves out words and
    // symbols that happen to read the same.
    return std::any_of(tokens.begin(), tokens.end(), [&](const CodeToken &token) {
        return token.kind == CodeToken::Kind::text && token.text == text;
    });
}

std::string AsWritten(const std::vector<CodeToken> &tokens)
{
    std::string out;
    std::string previous;
    bool previousIsWord = false;
    for (const CodeToken &token : tokens) {
        const bool isWord = token.kind == CodeToken::Kind::word;
        const std::string &piece = token.spelling;
        // An opening parenthesis is tight only after a word, as in a call: `TenToThe(n)` but `k *
        // (a + b)`. The empty `out` keeps a blank from leading the result.
        const bool tight = out.empty() || previous == "(" || previous == "." || previous == "::"
            || previous == "!" || piece == ")" || piece == "," || piece == "." || piece == "::"
            || piece == ";" || (piece == "(" && previousIsWord);
        if (!tight)
            out += ' ';
        out += piece;
        previous = token.kind == CodeToken::Kind::symbol ? token.spelling : piece;
        previousIsWord = isWord;
    }
    return out;
}

ExerciseCode::ExerciseCode(std::string_view fileName, std::string_view text,
                           std::string_view function)
    : fileName_(fileName), function_(function)
{
    // The `<=` lets an empty text give one empty line, and a text that ends in a newline give an
    // empty last one, which is dropped below: "a\nb\n" is first read as three lines and ends as
    // two.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines_.emplace_back(line);
        start = end + 1;
    }
    if (!lines_.empty() && lines_.back().empty() && text.ends_with('\n'))
        lines_.pop_back();

    // The tokens of each line: none spans lines.
    std::vector<std::vector<CodeToken>> lineTokens(lines_.size());
    // Tokens land at their 1-based line less one. The end token is left out, and so is one whose
    // line lies outside the list, which would otherwise index past it.
    for (CodeToken &token : interpreter::Tokenize(text))
        if (token.kind != CodeToken::Kind::end && token.line >= 1
            && std::size_t(token.line) <= lineTokens.size())
            lineTokens[std::size_t(token.line - 1)].push_back(std::move(token));

    // The procedure's head, then its body up to the brace that closes it.
    const auto isHead = [&](const std::vector<CodeToken> &tokens) {
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
            if (is(tokens[i], function) && is(tokens[i + 1], "("))
                return true;
        return false;
    };
    std::size_t line = std::size_t(std::find_if(lineTokens.begin(), lineTokens.end(), isHead)
                                   - lineTokens.begin());
    // `lineTokens` has one entry for each line, so the not-found position equals the number of
    // lines.
    if (line == lines_.size())
        throw std::invalid_argument("no procedure " + std::string(function) + " in "
                                    + std::string(fileName));
    int braces = 0;
    bool opened = false;
    int parentheses = 0;
    CodeStatement current;
    for (++line; line < lines_.size(); ++line) {
        const int number = int(line) + 1;
        std::vector<CodeToken> &tokens = lineTokens[line];
        if (!opened) {
            // The body begins at the first later line whose first token is `{`; the rest of that
            // line is not mapped, and neither is anything between the head and it.
            if (!tokens.empty() && is(tokens[0], "{")) {
                opened = true;
                braces = 1;
            }
            continue;
        }
        // The braces of the whole line are added up before the test, so `} else {` leaves the
        // count unchanged. The line that brings it to 0 ends the procedure and becomes no
        // statement; without one, lastLine_ stays 0.
        for (const CodeToken &token : tokens)
            braces += is(token, "{") - is(token, "}");
        if (braces == 0) {
            lastLine_ = number;
            break;
        }
        if (tokens.empty())
            continue;
        if (current.tokens.empty())
            current.firstLine = number;
        current.lastLine = number;
        for (CodeToken &token : tokens) {
            parentheses += is(token, "(") - is(token, ")");
            current.tokens.push_back(std::move(token));
        }
        const CodeToken &last = current.tokens.back();
        // A statement ends only at a line's end and with its parentheses closed, so a for head
        // broken after one of its semicolons goes on into the next line. Several statements on one
        // line are kept as a single one.
        if (parentheses == 0 && (is(last, ";") || is(last, "{") || is(last, "}"))) {
            classify(current);
            statements_.push_back(std::move(current));
            current = CodeStatement{};
        }
    }

    std::vector<int> open;
    for (int i = 0; i < int(statements_.size()); ++i) {
        CodeStatement &s = statements_[std::size_t(i)];
        using Kind = CodeStatement::Kind;
        // Closing comes before opening, as `} else {` does both. With `if` at 0, `} else {` at 2
        // and `}` at 4, statement 0 gets partner 2, then 2 is pushed and gets partner 4; pushed
        // first, the else would be paired with itself.
        if ((s.kind == Kind::elseHead || s.kind == Kind::blockEnd || s.kind == Kind::doTail)
            && !open.empty()) {
            statements_[std::size_t(open.back())].partner = i;
            if (s.kind == Kind::doTail)
                s.partner = open.back();
            open.pop_back();
        }
        if (is(s.tokens.back(), "{"))
            open.push_back(i);
        // A name is listed once, at its first declaration, so two for loops that both declare `i`
        // share one index. `shown` holds these indexes, so the order must not change later.
        if ((s.kind == Kind::declaration || s.kind == Kind::forHead) && !s.target.empty()
            && std::find(variables_.begin(), variables_.end(), s.target) == variables_.end())
            variables_.push_back(s.target);
    }
    // Needs a pass of its own: the reading of a do head looks up its tail, a later statement,
    // through the partner set above.
    for (int i = 0; i < int(statements_.size()); ++i)
        statements_[std::size_t(i)].reading = readingOf(i);
}

StatementReading ExerciseCode::readingOf(int statement) const
{
    const CodeStatement &s = statements_[std::size_t(statement)];
    StatementReading reading;
    const auto &condition = s.condition;
    reading.condition = AsWritten(condition);
    reading.value = AsWritten(s.value);
    // Skips the name and the `=`. A step written `i++` is `i = i + 1` by now, so this gives "i +
    // 1".
    if (s.forStep.size() > 2)
        reading.step = AsWritten({s.forStep.begin() + 2, s.forStep.end()});
    if (s.IsLoopHead())
        reading.loop = loopHead(statement);

    // A test shows a variable's value unless every use of it is inside a
    // calculation or a call whose result is among the facts already.
    std::vector<std::size_t> named; // in the order the condition names them
    std::vector<std::size_t> inCalculation;
    int calls = 0;
    for (std::size_t i = 0; i < condition.size(); ++i) {
        const CodeToken &t = condition[i];
        // A parenthesis straight after a word opens a call; one that only groups does not. The
        // test for `calls > 0` keeps the end of a group from taking the count below zero.
        if (isSymbol(t, "(") && i > 0 && condition[i - 1].kind == CodeToken::Kind::word)
            ++calls;
        else if (isSymbol(t, ")") && calls > 0)
            --calls;
        const auto at = std::find(variables_.begin(), variables_.end(), t.spelling);
        if (t.kind != CodeToken::Kind::word || at == variables_.end())
            continue;
        const std::size_t variable = std::size_t(at - variables_.begin());
        if (std::find(named.begin(), named.end(), variable) == named.end())
            named.push_back(variable);
        // Looks at the direct neighbours only. In `n % d != r` both `n` and `d` stand beside `%`,
        // so just `r` is shown.
        if (calls > 0 || (i > 0 && isArithmetic(condition[i - 1]))
            || (i + 1 < condition.size() && isArithmetic(condition[i + 1])))
            inCalculation.push_back(variable);
    }
    for (const std::size_t variable : named)
        if (std::find(inCalculation.begin(), inCalculation.end(), variable) == inCalculation.end())
            reading.shown.push_back(variable);

    // The condition is one test or several joined by &&, each maybe negated
    // with !; a test that && skipped was not made.
    reading.negated.push_back(false);
    for (std::size_t i = 0; i < condition.size(); ++i) {
        if (isSymbol(condition[i], "&&"))
            reading.negated.push_back(false);
        else if (isSymbol(condition[i], "!") && (i == 0 || isSymbol(condition[i - 1], "&&")))
            reading.negated.back() = true;
    }
    return reading;
}

// The head of a loop as written, without its brace: "while (n % d != 0)", or
// "do ... while (x != 0)" with the test from its tail.
std::string ExerciseCode::loopHead(int head) const
{
    // Reads the line as text and not the tokens, because those have had their updates rewritten: a
    // head with `i++` must still show `i++`.
    const auto trimmed = [](std::string_view line) {
        const auto first = line.find_first_not_of(" \t");
        line.remove_prefix(first == std::string_view::npos ? line.size() : first);
        if (line.ends_with(" {"))
            line.remove_suffix(2);
        if (line.ends_with(";"))
            line.remove_suffix(1);
        return std::string(line);
    };
    const CodeStatement &s = statements_[std::size_t(head)];
    const std::string first = trimmed(lines_[std::size_t(s.firstLine - 1)]);
    if (s.kind != CodeStatement::Kind::doHead)
        return first;
    const CodeStatement &tail = statements_[std::size_t(LoopEnd(head))];
    // From `} while (x != 0);` the semicolon has gone in `trimmed` and the "} " goes here, which
    // leaves "while (x != 0)" to be joined to the "do ... ".
    std::string last = trimmed(lines_[std::size_t(tail.firstLine - 1)]);
    if (last.starts_with("} "))
        last.erase(0, 2);
    return "do ... " + last;
}

int ExerciseCode::StatementAt(int line) const
{
    for (int i = 0; i < int(statements_.size()); ++i) {
        const CodeStatement &s = statements_[std::size_t(i)];
        // Both ends are included, so each line of a statement spread over several finds it. Lines
        // between statements, such as blank ones, belong to none.
        if (line >= s.firstLine && line <= s.lastLine)
            return i;
    }
    return -1;
}

int ExerciseCode::LoopEnd(int head) const
{
    const int end = statements_[std::size_t(head)].partner;
    // A loop that changed code leaves unclosed runs to the last statement, so callers get a valid
    // index in either case.
    return end < 0 ? int(statements_.size()) - 1 : end;
}

std::vector<std::string> ExerciseCode::LoopVariables(int head) const
{
    // Not the variable of a for loop inside it, which lives only in there.
    std::vector<bool> used(variables_.size());
    std::vector<std::string> inner;
    // Starts after the head, so the variable of the loop itself is kept when that is a for loop.
    // The names are skipped throughout the loop, not only inside the inner one.
    for (int i = head + 1; i <= LoopEnd(head); ++i)
        if (statements_[std::size_t(i)].kind == CodeStatement::Kind::forHead)
            inner.push_back(statements_[std::size_t(i)].target);
    // The end is included so that the variables in a do loop's test count as well.
    for (int i = head; i <= LoopEnd(head); ++i) {
        for (const CodeToken &token : statements_[std::size_t(i)].tokens) {
            if (std::find(inner.begin(), inner.end(), token.spelling) != inner.end())
                continue;
            const auto at = std::find(variables_.begin(), variables_.end(), token.spelling);
            if (token.kind == CodeToken::Kind::word && at != variables_.end())
                used[std::size_t(at - variables_.begin())] = true;
        }
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < variables_.size(); ++i)
        if (used[i])
            names.push_back(variables_[i]);
    return names;
}

} // namespace tarvelo
