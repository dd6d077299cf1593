// The controls of the "Loop trace" window, once for every front end, as a
// portable dialog description has them: what each is, its texts, the key
// that presses it, and the order they are made in. A front end makes its
// controls from this table and places them; it adds none of its own.
#pragma once

#include "prediction.h"
#include "trace_text.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tarvelo::trace_controls {

// In the order made, which is the order Tab visits those that take the
// keyboard: each label just before what it names, as screen readers name a
// control after the label before it, and the label's access key moves
// there. Numbered from 201, clear of the numbers toolkits keep for their own
// (OK, Cancel) and of the menus' commands.
enum Id : int {
    heading = 201,
    state,
    stepsLabel,
    steps,
    currentStep,
    variablesLabel,
    variables,
    back,
    forward,
    startOfPass,
    endOfPass,
    endOfLoop,
    passLabel,
    passNumber,
    goToPass,
    copy,
    loopLabel,
    loops,
    tableLabel,
    table,
    editCode,
    restore,
    run, // what the code view holds, through the main window (F5)
    codeLabel,
    code,
    codeLines,
    // The exercise chosen and Predict, on both pages.
    exerciseLabel,
    exercise,
    predict,
    // The prediction page's own.
    answersLabel,
    answers,
    newAnswers,
    predicted,
    check,
    showTrace,
    removeRow,
};
inline constexpr int count = removeRow - heading + 1;

enum class Kind {
    heading, // the code shown and its file, in large type
    note, // a line that says what to do next: the state
    label, // names the control after it
    // Names the control after it where a screen reader cannot be told its
    // name otherwise (Wine has no annotations); never seen.
    unseenLabel,
    steps, // the list of steps
    reading, // text to read, which may run long: the step in full, its variables
    button,
    toggle, // a button that stays down
    field, // a line to type in; its hint shows in it while it is empty
    dropDown,
    table, // the trace table, or the table to fill in
    code, // the code view
    lineNumbers, // drawn beside the code while it is edited
};

// Which page shows a control: the watched trace, the prediction, or both.
enum class Page { trace, prediction, both };

enum class Modifier { alt, control };
enum class Key { left, right, c };
struct Shortcut {
    Modifier modifier;
    Key key;
    // Pressed only from the steps: elsewhere Ctrl+C copies the text selected.
    bool inStepsOnly = false;
};

struct Description {
    Id id;
    Kind kind;
    Page page;
    // The name tools and tests find it by.
    std::string_view name;
    // Marked for the catalog, with "&" before the access key; "" for none.
    std::string_view caption;
    // What a screen reader calls it, where its caption or label does not.
    std::string_view accessibleName;
    // A button's tool tip; what a field shows while it is empty.
    std::string_view hint;
    std::optional<Shortcut> shortcut;
    bool takesKeyboard = false;
};

namespace text = trace_text;
namespace predicting = prediction_text;
inline constexpr bool keyboard = true;

inline constexpr std::array<Description, count> descriptions{{
    {heading, Kind::heading, Page::both, "heading", "", "", "", {}},
    {state, Kind::note, Page::both, "state", "", "", "", {}},
    {stepsLabel, Kind::label, Page::trace, "stepsLabel", text::stepsLabel, "", "", {}},
    {steps, Kind::steps, Page::trace, "steps", "", text::stepsName, "", {}, keyboard},
    {currentStep, Kind::reading, Page::trace, "currentStep", "", text::currentStepName, "", {}},
    {variablesLabel,
     Kind::unseenLabel,
     Page::trace,
     "variablesLabel",
     text::variablesName,
     "",
     "",
     {}},
    {variables, Kind::reading, Page::trace, "variables", "", text::variablesName, "", {}, keyboard},
    {back, Kind::button, Page::trace, "back", text::back, "", text::backHint,
     Shortcut{Modifier::alt, Key::left}, keyboard},
    {forward, Kind::button, Page::trace, "forward", text::forward, "", text::forwardHint,
     Shortcut{Modifier::alt, Key::right}, keyboard},
    {startOfPass,
     Kind::button,
     Page::trace,
     "startOfPass",
     text::startOfPass,
     "",
     "",
     {},
     keyboard},
    {endOfPass, Kind::button, Page::trace, "endOfPass", text::endOfPass, "", "", {}, keyboard},
    {endOfLoop, Kind::button, Page::trace, "endOfLoop", text::endOfLoop, "", "", {}, keyboard},
    {passLabel, Kind::label, Page::trace, "passLabel", text::passLabel, "", "", {}},
    {passNumber,
     Kind::field,
     Page::trace,
     "passNumber",
     "",
     text::passName,
     text::passHint,
     {},
     keyboard},
    {goToPass, Kind::button, Page::trace, "goToPass", text::goToPass, "", "", {}, keyboard},
    {copy, Kind::button, Page::trace, "copy", text::copy, "", text::copyHint,
     Shortcut{Modifier::control, Key::c, true}, keyboard},
    {loopLabel, Kind::label, Page::both, "loopLabel", text::loopLabel, "", "", {}},
    {loops, Kind::dropDown, Page::both, "loops", "", text::loopName, "", {}, keyboard},
    {tableLabel, Kind::unseenLabel, Page::trace, "tableLabel", text::tableName, "", "", {}},
    {table, Kind::table, Page::trace, "traceTable", "", text::tableName, "", {}, keyboard},
    {editCode,
     Kind::toggle,
     Page::trace,
     "editCode",
     text::editCode,
     "",
     text::editCodeHint,
     {},
     keyboard},
    {restore,
     Kind::button,
     Page::trace,
     "restore",
     text::restore,
     "",
     text::restoreHint,
     {},
     keyboard},
    {run, Kind::button, Page::trace, "run", text::run, "", text::runHint, {}, keyboard},
    {codeLabel, Kind::label, Page::both, "codeLabel", text::codeLabel, "", "", {}},
    {code, Kind::code, Page::both, "code", "", text::codeName, "", {}, keyboard},
    {codeLines, Kind::lineNumbers, Page::trace, "codeLines", "", "", "", {}},
    {exerciseLabel, Kind::label, Page::both, "exerciseLabel", text::exerciseLabel, "", "", {}},
    {exercise, Kind::dropDown, Page::both, "exercises", "", text::exerciseName, "", {}, keyboard},
    {predict, Kind::toggle, Page::both, "predict", predicting::predict, "", "", {}, keyboard},
    {answersLabel,
     Kind::label,
     Page::prediction,
     "answersLabel",
     predicting::answersLabel,
     "",
     "",
     {}},
    {answers,
     Kind::field,
     Page::prediction,
     "answers",
     "",
     predicting::answersName,
     predicting::answersHint,
     {},
     keyboard},
    {newAnswers,
     Kind::button,
     Page::prediction,
     "newAnswers",
     predicting::newAnswers,
     "",
     "",
     {},
     keyboard},
    {predicted,
     Kind::table,
     Page::prediction,
     "predictedTable",
     "",
     predicting::tableName,
     "",
     {},
     keyboard},
    {check, Kind::button, Page::prediction, "check", predicting::check, "", "", {}, keyboard},
    {showTrace,
     Kind::button,
     Page::prediction,
     "showTrace",
     predicting::showTrace,
     "",
     "",
     {},
     keyboard},
    {removeRow,
     Kind::button,
     Page::prediction,
     "removeRow",
     predicting::removeRow,
     "",
     "",
     {},
     keyboard},
}};

constexpr const Description &Describe(Id id)
{
    return descriptions[std::size_t(id - heading)];
}

// The table is in the order of the ids, so that Describe finds each at once.
constexpr bool inOrder()
{
    for (int i = 0; i < count; ++i)
        if (descriptions[std::size_t(i)].id != heading + i)
            return false;
    return true;
}
static_assert(inOrder());

// Whether `page` shows a control of `on`.
constexpr bool Shows(Page page, Page on)
{
    return on == Page::both || on == page;
}

// How many of the controls `page` shows take the keyboard, and those, in the
// order Tab visits them.
constexpr std::size_t keyboardCount(Page page)
{
    std::size_t n = 0;
    for (const Description &control : descriptions)
        n += control.takesKeyboard && Shows(page, control.page);
    return n;
}
template<Page page>
constexpr auto TabOrder()
{
    std::array<Id, keyboardCount(page)> order{};
    std::size_t next = 0;
    for (const Description &control : descriptions)
        if (control.takesKeyboard && Shows(page, control.page))
            order[next++] = control.id;
    return order;
}

// The keys that press a button wherever the keyboard is in the window.
struct Press {
    Modifier modifier;
    Key key;
    bool inStepsOnly;
    Id button;
};
constexpr std::size_t shortcutCount()
{
    std::size_t n = 0;
    for (const Description &control : descriptions)
        n += control.shortcut.has_value();
    return n;
}
constexpr auto Shortcuts()
{
    std::array<Press, shortcutCount()> keys{};
    std::size_t next = 0;
    for (const Description &control : descriptions)
        if (control.shortcut)
            keys[next++] = {control.shortcut->modifier, control.shortcut->key,
                            control.shortcut->inStepsOnly, control.id};
    return keys;
}

} // namespace tarvelo::trace_controls
