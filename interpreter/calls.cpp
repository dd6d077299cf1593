// The parser's calls: the dialogue's (AskText, PrintLine, ...) and the
// functions on numbers and texts, each checked for what it takes and typed by
// what it gives.
#include "parser.h"

#include "number_text.h"
#include "translation.h"

namespace tarvelo::interpreter {

// The call's arguments, each of them a value: the first one's node, or -1.
int Parser::arguments(const Token &function, std::size_t count)
{
    // TRANSLATORS: {0} is the name of what is called, such as PrintLine.
    const std::string what
        = FormatText(count == 0 ? Translate("{0} takes nothing in its brackets.")
                                : Translate("{0} takes one value in its brackets."),
                     {function.spelling});
    expect("(");
    int argument = -1;
    if (!is(")")) {
        argument = expression();
        if (is(","))
            fail(peek().line, what);
    }
    expect(")");
    if ((argument < 0) != (count == 0))
        fail(function.line, what);
    if (argument >= 0 && typeOf(argument) == Type::none)
        fail(function.line,
             FormatText(Translate("the call in {0}'s brackets gives no value."),
                        {function.spelling}));
    return argument;
}

int Parser::dialogueCall(const Token &operation)
{
    static constexpr struct {
        std::string_view name;
        Op op;
        std::size_t count;
        Type type;
    } operations[] = {{"ClearResults", Op::clearResults, 0, Type::none},
                      {"PrintLine", Op::printLine, 1, Type::none},
                      {"AskText", Op::askText, 1, Type::text},
                      {"ShowMessage", Op::showMessage, 1, Type::none},
                      {"EndProgram", Op::endProgram, 0, Type::none}};
    for (const auto &o : operations) {
        if (o.name != operation.spelling)
            continue;
        if (!is("("))
            missing(FormatText(Translate("a '{0}'"), {"("}));
        Node n{o.op, o.type, Type::none, operation.line};
        const int argument = arguments(operation, o.count);
        if (argument >= 0) {
            if (!isTextual(typeOf(argument)))
                // TRANSLATORS: {0} is the operation, such as PrintLine; {1} a type,
                // such as "an Integer".
                fail(operation.line,
                     FormatText(isNumber(typeOf(argument))
                                    ? Translate("{0} takes a text, not {1}: make the number a text "
                                                "with NumberText.")
                                    : Translate("{0} takes a text, not {1}."),
                                {operation.spelling, typeName(typeOf(argument))}));
            n.left = argument;
        }
        return add(std::move(n));
    }
    fail(operation.line,
         FormatText(Translate("the dialogue has no operation called {0}; it has ClearResults, "
                              "PrintLine, AskText, ShowMessage and EndProgram."),
                    {shown(operation)}));
}

int Parser::call(const Token &function)
{
    const std::string &f = function.spelling;
    const int line = function.line;
    Node n{Op::constant, Type::none, Type::none, line};
    if (f == "IsNumericText" || f == "TextToInteger" || f == "TextToLong" || f == "TextToDouble") {
        n.op = f == "IsNumericText" ? Op::isNumeric
            : f == "TextToInteger"  ? Op::textToInteger
            : f == "TextToLong"     ? Op::textToLong
                                    : Op::textToDouble;
        n.type = f == "IsNumericText" ? Type::truth
            : f == "TextToInteger"    ? Type::integer
            : f == "TextToLong"       ? Type::long_
                                      : Type::real;
        n.left = arguments(function, 1);
        if (!isTextual(typeOf(n.left)))
            fail(
                line,
                FormatText(Translate("{0} takes a text, not {1}."), {f, typeName(typeOf(n.left))}));
        return add(std::move(n));
    }
    if (f == "NumberText") {
        n.op = Op::numberText;
        n.type = Type::text;
        n.left = arguments(function, 1);
        n.operandType = typeOf(n.left);
        if (isPlain(n.operandType))
            // TRANSLATORS: {0} is the number as written, such as 7.
            fail(line,
                 FormatText(Translate("NumberText cannot tell which type the plain number {0} "
                                      "is; give it an Integer, a Long or a Double."),
                            {ShownText(tokens_[at_ - 2].spelling, 40)}));
        if (n.operandType != Type::integer && n.operandType != Type::long_
            && n.operandType != Type::real)
            fail(line,
                 FormatText(Translate("NumberText takes a number, not {0}."),
                            {typeName(n.operandType)}));
        return add(std::move(n));
    }
    if (f == "TenToThe") {
        n.op = Op::tenToThe;
        n.type = Type::real;
        const int argument = arguments(function, 1);
        if (typeOf(argument) != Type::integer && typeOf(argument) != Type::plainWhole)
            fail(line,
                 FormatText(Translate("TenToThe takes an Integer, not {0}."),
                            {typeName(typeOf(argument))}));
        n.left
            = converted(argument, Type::integer, line, std::string(Translate("TenToThe's power")));
        return add(std::move(n));
    }
    // The procedure calling itself: there is one procedure, and a loop
    // repeats its work.
    if (f == procedure_)
        // TRANSLATORS: {0} is the procedure's name in quotes, such as 'MyLoop'.
        fail(line,
             FormatText(Translate("{0} calls itself, and Tarvelo's C++ has no recursion: "
                                  "repeat the work with a loop instead."),
                        {shown(function)}));
    // A function of the student's own, defined beside the procedure.
    for (std::size_t i = 1; i + 1 < tokens_.size(); ++i)
        if (tokens_[i].spelling == f && tokens_[i].kind == Token::Kind::word
            && tokens_[i - 1].kind == Token::Kind::word && tokens_[i + 1].spelling == "(")
            // TRANSLATORS: {0} is the function's name in quotes; {1} the
            // procedure's name, such as MyLoop.
            fail(line,
                 FormatText(Translate("{0} is a function of your own; Tarvelo runs one "
                                      "procedure, {1}, so write the work of {0} inside it."),
                            {shown(function), procedure_}));
    fail(line,
         FormatText(Translate("there is no function called {0} in this language; it has "
                              "IsNumericText, TextToInteger, TextToLong, TextToDouble, "
                              "NumberText and TenToThe."),
                    {shown(function)}));
}

} // namespace tarvelo::interpreter
