/*
 * Reads one procedure's source into what a trace needs: its lines, its variables and loops, and
 * the nodes whose values a statement shows. The constructor does the work in order: it cuts the
 * text into lines, takes the parser's tree, collects shown nodes and loop statements, sorts the
 * loops by line, then works out their columns and outer loops. The queries look up what it stored,
 * except Written(), which rebuilds code from the tree's tokens. Without a tree only the names and
 * lines are filled, and lookups by statement or node answer -1 or nothing.
 */
#include "exercise_code.h"

#include <algorithm>

namespace tarvelo {

namespace {

using interpreter::Kind;
using interpreter::Node;
using interpreter::Op;
using interpreter::Statement;
using interpreter::Tree;

// The head of a loop as its line writes it, without the brace.
std::string trimmedLine(std::string_view line)
{
    // The order of the cuts matters, as blanks at the end hide the brace and the brace hides the
    // blanks before it. "  while (n != 0) { " loses its indent, its last blank, the "{" and then
    // the blank before that, leaving "while (n != 0)". A line of blanks alone becomes empty.
    const auto first = line.find_first_not_of(" \t");
    line.remove_prefix(first == std::string_view::npos ? line.size() : first);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line.ends_with("{"))
        line.remove_suffix(1);
    while (!line.empty() && line.back() == ' ')
        line.remove_suffix(1);
    if (line.ends_with(";"))
        line.remove_suffix(1);
    return std::string(line);
}

// Whether a node's value is what its code says: a literal.
bool literal(const Node &n)
{
    return n.op == Op::make || (n.op == Op::constant && n.left < 0);
}

// The nodes of `node`'s subtree whose values a step shows, before the nodes
// they are made of.
void shownNodes(const Tree &tree, int node, std::vector<int> &shown)
{
    if (node < 0)
        return;
    const Node &n = tree.nodes[std::size_t(node)];
    // For n % d != 0 the order is the comparison, the remainder, n and d, and the literal 0 is
    // left out. A true or false literal stays in.
    if (literal(n) && n.type != interpreter::Type::truth)
        return;
    shown.push_back(node);
    shownNodes(tree, n.left, shown);
    shownNodes(tree, n.right, shown);
}

// What a statement and everything inside it reads or writes.
class Uses {
public:
    explicit Uses(const Tree &tree) : tree_(tree), used_(tree.variables.size()) {}

    // Inside this class Statement and Node name the two methods, so the tree's types need their
    // interpreter:: prefix. The walk goes through the else branch, init and step as well as the
    // body, and an index of -1 ends it.
    void Statement(int index)
    {
        if (index < 0)
            return;
        const interpreter::Statement &s = tree_.statements[std::size_t(index)];
        if (s.variable >= 0)
            used_[std::size_t(s.variable)] = true;
        Node(s.expression);
        for (const int inner : s.body)
            Statement(inner);
        Statement(s.elseBranch);
        Statement(s.init);
        Statement(s.step);
    }
    void Node(int index)
    {
        if (index < 0)
            return;
        const interpreter::Node &n = tree_.nodes[std::size_t(index)];
        if (n.op == Op::variable && n.variable >= 0)
            used_[std::size_t(n.variable)] = true;
        Node(n.left);
        Node(n.right);
    }
    const std::vector<bool> &Used() const { return used_; }

private:
    const Tree &tree_;
    std::vector<bool> used_;
};

// Every statement inside `index`, itself included.
void inside(const Tree &tree, int index, std::vector<bool> &marked)
{
    if (index < 0)
        return;
    marked[std::size_t(index)] = true;
    const Statement &s = tree.statements[std::size_t(index)];
    for (const int inner : s.body)
        inside(tree, inner, marked);
    inside(tree, s.elseBranch, marked);
    inside(tree, s.init, marked);
    inside(tree, s.step, marked);
}

} // namespace

std::string AsWritten(std::span<const CodeToken> tokens)
{
    // Tokens carry no blanks, so each one is decided from two neighbours. In !f(x, 2) the "!"
    // pulls f to itself, "(" follows a word without a blank and "," joins x, while 2 gets a blank
    // before it.
    std::string out;
    std::string previous;
    bool previousIsWord = false;
    for (const CodeToken &token : tokens) {
        const bool isWord = token.kind == CodeToken::Kind::word;
        const std::string &piece = token.spelling;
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
    : fileName_(fileName), function_(function), procedure_(fileName, text, function)
{
    // start may equal text.size(), so the piece after the last newline is added too: "a\n" gives
    // "a" and "", and the empty one is popped below. An empty text keeps its one empty line.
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
    lastLine_ = int(lines_.size());

    const interpreter::Tree *tree = Tree();
    if (tree == nullptr)
        return;
    lastLine_ = tree->statements[std::size_t(tree->body)].endLine;
    for (const interpreter::Variable &v : tree->variables)
        variables_.push_back(v.name);

    const std::size_t count = tree->statements.size();
    loopAt_.assign(count, -1);
    shown_.resize(count);
    std::vector<int> heads;
    for (std::size_t i = 0; i < count; ++i) {
        const Statement &s = tree->statements[i];
        shownNodes(*tree, s.expression, shown_[i]);
        if (s.kind == Kind::whileLoop || s.kind == Kind::doLoop || s.kind == Kind::forLoop)
            heads.push_back(int(i));
    }
    // The parser adds a statement after those inside it: ordered by their
    // lines, the loops are in the order a student reads them.
    std::stable_sort(heads.begin(), heads.end(), [&](int a, int b) {
        return tree->statements[std::size_t(a)].line < tree->statements[std::size_t(b)].line;
    });
    for (const int head : heads) {
        const Statement &s = tree->statements[std::size_t(head)];
        CodeLoop loop;
        loop.statement = head;
        loop.line = s.line;
        const auto lineText = [&](int line) {
            return line >= 1 && line <= int(lines_.size())
                ? trimmedLine(lines_[std::size_t(line - 1)])
                : std::string();
        };
        if (s.kind == Kind::doLoop) {
            // A do loop's condition stands on its last line: "} while (x != 0);" is trimmed to "}
            // while (x != 0)", and cutting the leading brace and blanks leaves "while (x != 0)"
            // for the head.
            std::string tail = lineText(s.endLine);
            if (tail.starts_with("}"))
                tail.erase(0, tail.find_first_not_of("} \t"));
            loop.head = "do ... " + tail;
        } else {
            loop.head = lineText(s.line);
        }
        loop.condition = s.expression >= 0 ? Written(s.expression) : std::string("true");

        // Its columns: what it uses, but what its body declares.
        Uses uses(*tree);
        uses.Statement(head);
        // Only the body is marked, so a variable declared in a for loop's init stays a column,
        // while one declared in the body does not.
        std::vector<bool> within(count);
        for (const int inner : s.body)
            inside(*tree, inner, within);
        for (std::size_t v = 0; v < tree->variables.size(); ++v) {
            const int declaration = tree->variables[v].declaration;
            const bool declaredInside = declaration >= 0 && within[std::size_t(declaration)];
            if (uses.Used()[v] && !declaredInside)
                loop.columns.push_back(int(v));
        }
        loopAt_[std::size_t(head)] = int(loops_.size());
        loops_.push_back(std::move(loop));
    }
    // Each loop's outer one: the nearest loop that holds its head.
    for (std::size_t i = 0; i < loops_.size(); ++i) {
        std::vector<bool> within(count);
        const Statement &s = tree->statements[std::size_t(loops_[i].statement)];
        for (const int inner : s.body)
            inside(*tree, inner, within);
        // A later i that also holds loop j overwrites the earlier one, so the nearest wins: with
        // three loops nested on three lines, loops_[2].outer is first 0, then 1.
        for (std::size_t j = i + 1; j < loops_.size(); ++j)
            if (within[std::size_t(loops_[j].statement)])
                loops_[j].outer = int(i);
    }
}

int ExerciseCode::LoopAt(int statement) const
{
    return statement >= 0 && std::size_t(statement) < loopAt_.size()
        ? loopAt_[std::size_t(statement)]
        : -1;
}

bool ExerciseCode::Encloses(int outer, int inner) const
{
    // An outer loop's index is smaller than that of the loop it holds, so the walk ends at -1.
    for (int loop = inner; loop >= 0; loop = loops_[std::size_t(loop)].outer)
        if (loop == outer)
            return true;
    return false;
}

std::string ExerciseCode::Written(int node) const
{
    const interpreter::Tree *tree = Tree();
    if (tree == nullptr || node < 0)
        return {};
    const Node &n = tree->nodes[std::size_t(node)];
    std::span<const CodeToken> tokens(tree->tokens);
    int from = n.from;
    int to = n.to;
    // A condition's outer parentheses are the code's, not the condition's.
    while (to - from >= 2 && tokens[std::size_t(from)].spelling == "("
           && tokens[std::size_t(to - 1)].spelling == ")") {
        // The first "(" and the last ")" may not be partners: in (a + b) * (c + d) the depth falls
        // to 0 at the first ")", so nothing is cut. In ((a + b)) both pairs go, one per turn.
        int depth = 0;
        bool outer = true;
        for (int i = from; i < to - 1 && outer; ++i) {
            depth += (tokens[std::size_t(i)].spelling == "(")
                - (tokens[std::size_t(i)].spelling == ")");
            outer = depth > 0;
        }
        if (!outer)
            break;
        ++from;
        --to;
    }
    return AsWritten(tokens.subspan(std::size_t(from), std::size_t(to - from)));
}

std::span<const int> ExerciseCode::Shown(int statement) const
{
    if (statement < 0 || std::size_t(statement) >= shown_.size())
        return {};
    return shown_[std::size_t(statement)];
}

} // namespace tarvelo
