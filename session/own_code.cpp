/*
 * Turns what the code view holds into something that can run, or into the reason it cannot. Change
 * is the one path for a text, the constructor's too: it evens out the line ends, looks for a
 * procedure head, then maps and checks the code, leaving either an error or a procedure. Running
 * relies on that outcome and does not look at the text again. Whether the code is unsaved comes
 * from comparing it with a copy taken at opening and at each save.
 */
#include "own_code.h"

#include "translation.h"

#include "code_edits.h"
#include "code_file.h"
#include "lexer.h"
#include "traced_run.h"

#include <algorithm>
#include <stdexcept>

namespace tarvelo {

std::string BlankOwnCode()
{
    // TRANSLATORS: the comment in a student's new code, one line of the
    // comment per line here; the calls keep their names as C++ has them.
    const std::string_view help
        = TranslateIn("new code comment",
                      "You can call dialogue.AskText(\"question\"), dialogue.PrintLine(text),\n"
                      "dialogue.ShowMessage(text), TextToInteger(text), TextToLong(text),\n"
                      "TextToDouble(text) and NumberText(number).");
    std::string code = "void MyLoop(Dialogue &dialogue)\n{\n";
    // After the last line end, find gives npos, which is cut to the text's size: the last line is
    // copied too, and start then passes the size and ends the loop.
    for (std::size_t start = 0; start <= help.size();) {
        const std::size_t end = std::min(help.find('\n', start), help.size());
        code += "    // ";
        code += help.substr(start, end - start);
        code += '\n';
        start = end + 1;
    }
    return code + "    dialogue.ClearResults();\n}\n";
}

std::size_t BlankOwnCodeCaret(std::string_view blank)
{
    const std::size_t end = blank.rfind("\n}");
    return end == std::string_view::npos ? 0 : end;
}

namespace {

using interpreter::Token;

bool is(const Token &token, Token::Kind kind, std::string_view spelling = {})
{
    return token.kind == kind && (spelling.empty() || token.spelling == spelling);
}

// As the code view gives a text back: LF line ends, one after the last line.
std::string normalized(std::string_view text)
{
    return WithLastLineEnded(WithLfLineEnds(text));
}

} // namespace

FoundProcedure FindProcedure(std::string_view text)
{
    const std::vector<Token> tokens = interpreter::Tokenize(text);
    const auto at = [&](std::size_t i) -> const Token & {
        // Looking ahead past the end gives the last token again, so a head cut short simply does
        // not match. The list must hold at least one token.
        return tokens[std::min(i, tokens.size() - 1)];
    };
    // The first void head with other parameters, kept for the message alone. The search goes on,
    // so void Help(int n) above void MyLoop(Dialogue &dialogue) still gives MyLoop.
    const Token *head = nullptr;
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (!is(tokens[i], Token::Kind::word, "void") || !is(at(i + 1), Token::Kind::word)
            || !is(at(i + 2), Token::Kind::symbol, "("))
            continue;
        if (is(at(i + 3), Token::Kind::word, "Dialogue") && is(at(i + 4), Token::Kind::symbol, "&"))
            return {at(i + 1).spelling, std::nullopt};
        if (head == nullptr)
            head = &at(i + 1);
    }
    if (head != nullptr)
        return {{},
                CodeError{head->line,
                          // TRANSLATORS: {0} is the procedure's name, such as MyLoop;
                          // the head is C++ and stays as it is.
                          FormatText(Translate("the procedure takes the dialogue: write its "
                                               "head as void {0}(Dialogue &dialogue)."),
                                     {head->spelling})}};
    return {
        {},
        CodeError{tokens.front().kind == Token::Kind::end ? 1 : tokens.front().line,
                  std::string(Translate("there is no procedure here; Tarvelo's code begins "
                                        "with a head such as void MyLoop(Dialogue &dialogue)."))}};
}

OwnCode::OwnCode(std::string_view text, std::string path, std::int64_t passBudget,
                 CodeFileForm form)
    : passBudget_(passBudget), path_(std::move(path)), form_(form), name_(FindProcedure(text).name)
{
    Change(text);
    // Taken after Change, so that evening out the line ends does not itself count as an unsaved
    // change.
    savedText_ = text_;
}

void OwnCode::Change(std::string_view text)
{
    text_ = normalized(text);
    const FoundProcedure found = FindProcedure(text_);
    // Dropped before anything is checked, so that a text with an error does not leave the earlier
    // procedure in place.
    procedure_.reset();
    if (found.none) {
        error_ = found.none;
        return;
    }
    name_ = found.name;
    code_ = std::make_shared<const ExerciseCode>(place, text_, name_);
    error_ = code_->Error();
    // Points at the procedure inside the code but shares ownership of the whole code, so a
    // procedure already handed out outlives the next Change.
    if (!error_)
        procedure_ = std::shared_ptr<const InterpretedProcedure>(code_, &code_->Procedure());
}

void OwnCode::Saved(std::string path)
{
    path_ = std::move(path);
    savedText_ = text_;
}

std::string OwnCode::FileLabel() const
{
    if (path_.empty())
        return std::string(Translate("not saved"));
    const std::string name = CodeFileName(path_);
    // TRANSLATORS: {0} is a file's name, such as loop.cpp.
    return Unsaved() ? FormatText(Translate("{0}, not saved"), {name}) : name;
}

// What is returned holds its own message, or its own share of the procedure and the budget, so
// later changes to this object do not reach it.
Procedure OwnCode::ProcedureFor() const
{
    if (error_) {
        return [message = error_->Text()](Dialogue &dialogue) {
            dialogue.ShowMessage(message);
        };
    }
    return [procedure = procedure_, budget = passBudget_](Dialogue &dialogue) {
        procedure->Run(dialogue, budget);
    };
}

void OwnCode::Run(Dialogue &dialogue, LoopTrace *trace) const
{
    // The trace gets the line and the bare message apart, the dialogue the full text. Without a
    // trace, ProcedureFor shows that same text.
    if (error_ && trace != nullptr) {
        trace->Refused(error_->line, error_->message);
        dialogue.ShowMessage(error_->Text());
        return;
    }
    if (trace != nullptr)
        RunTraced(*code_, dialogue, *trace, passBudget_);
    else
        RunExercise(ProcedureFor(), dialogue);
}

} // namespace tarvelo
