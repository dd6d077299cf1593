/*
 * Parses the text once, in the constructor, into a tree that later runs read but never change; a
 * text that fails leaves only its error, and no run starts from it.
 */
#include "interpreter.h"

#include "parser.h"
#include "runner.h"
#include "tree.h"

#include <stdexcept>
#include <utility>

namespace tarvelo {

InterpretedProcedure::InterpretedProcedure(std::string_view fileName, std::string_view text,
                                           std::string_view function)
{
    auto tree = std::make_shared<interpreter::Tree>();
    tree->file = fileName;
    error_ = interpreter::Parse(text, function, *tree);
    // Exactly one of tree_ and error_ is set after this, so Run can read error_ whenever tree_ is
    // null.
    if (!error_)
        tree_ = std::move(tree);
}

void InterpretedProcedure::Run(Dialogue &dialogue, std::int64_t passBudget,
                               interpreter::RunObserver *observer, std::int64_t statementBudget,
                               std::chrono::milliseconds timeBudget) const
{
    if (!tree_)
        throw std::logic_error("the procedure cannot run: " + error_->Text());
    interpreter::Run(*tree_, dialogue, passBudget, observer, statementBudget, timeBudget);
}

} // namespace tarvelo
