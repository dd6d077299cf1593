#include "trace_controls.h"

#include "translation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace tarvelo {
namespace {

using namespace trace_controls;

std::vector<std::string> namesOf(auto ids)
{
    std::vector<std::string> names;
    for (const Id id : ids)
        names.emplace_back(Describe(id).name);
    return names;
}

// Tab goes through each page's controls in the order they are laid out,
// each once, and the controls both pages share come in the same place.
TEST(TraceControls, TabVisitsEachPageInItsOrder)
{
    EXPECT_EQ(namesOf(TabOrder<Page::trace>()),
              (std::vector<std::string>{"steps", "variables", "back", "forward", "startOfPass",
                                        "endOfPass", "endOfLoop", "passNumber", "goToPass", "copy",
                                        "loops", "traceTable", "editCode", "restore", "run", "code",
                                        "exercises", "predict"}));
    EXPECT_EQ(
        namesOf(TabOrder<Page::prediction>()),
        (std::vector<std::string>{"loops", "code", "exercises", "predict", "answers", "newAnswers",
                                  "predictedTable", "check", "showTrace", "removeRow"}));
}

// A label names the control after it that takes the keyboard: the label's
// access key goes there, and a screen reader names the control after it.
TEST(TraceControls, EachLabelNamesTheControlAfterIt)
{
    std::map<std::string, std::string> named;
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        if (descriptions[i].kind != Kind::label && descriptions[i].kind != Kind::unseenLabel)
            continue;
        EXPECT_FALSE(descriptions[i].caption.empty()) << descriptions[i].name;
        ASSERT_LT(i + 1, descriptions.size());
        std::size_t next = i + 1;
        while (next < descriptions.size() && !descriptions[next].takesKeyboard
               && descriptions[next].kind != Kind::reading)
            ++next;
        ASSERT_LT(next, descriptions.size()) << descriptions[i].name;
        named[std::string(descriptions[i].name)] = descriptions[next].name;
    }
    EXPECT_EQ(named,
              (std::map<std::string, std::string>{{"stepsLabel", "steps"},
                                                  {"variablesLabel", "variables"},
                                                  {"passLabel", "passNumber"},
                                                  {"loopLabel", "loops"},
                                                  {"tableLabel", "traceTable"},
                                                  {"codeLabel", "code"},
                                                  {"exerciseLabel", "exercises"},
                                                  {"answersLabel", "answers"}}));
}

// No two controls a page shows share an access key, in either language:
// Alt and the letter would reach only one of them.
TEST(TraceControls, AccessKeysDifferOnEachPage)
{
    for (const char *language : {"en", "es"}) {
        ASSERT_TRUE(SetLanguage(language));
        for (const Page page : {Page::trace, Page::prediction}) {
            std::map<char, std::string> keys;
            for (const Description &control : descriptions) {
                if (!Shows(page, control.page) || control.kind == Kind::unseenLabel
                    || control.caption.empty())
                    continue;
                const std::string caption(Translate(control.caption));
                const std::size_t amp = caption.find('&');
                ASSERT_NE(amp, std::string::npos) << language << ": " << caption;
                ASSERT_LT(amp + 1, caption.size());
                const char key = char(std::tolower(static_cast<unsigned char>(caption[amp + 1])));
                const auto [at, added] = keys.emplace(key, caption);
                EXPECT_TRUE(added) << language << ": '" << caption << "' and '" << at->second
                                   << "' share Alt+" << key;
            }
        }
    }
    SetLanguage("en");
}

// Every control a screen reader reaches has a name, from its caption, the
// label before it, or its own.
TEST(TraceControls, EveryControlTheKeyboardReachesIsNamed)
{
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
        const Description &control = descriptions[i];
        if (!control.takesKeyboard)
            continue;
        const bool labelled = i > 0
            && (descriptions[i - 1].kind == Kind::label
                || descriptions[i - 1].kind == Kind::unseenLabel);
        EXPECT_TRUE(!control.caption.empty() || !control.accessibleName.empty() || labelled)
            << control.name;
    }
}

// The keys that press a button anywhere in the window, as its hint says.
TEST(TraceControls, ShortcutsPressTheButtonsTheirHintsName)
{
    const auto keys = Shortcuts();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].button, back);
    EXPECT_TRUE(Describe(back).hint.ends_with("(Alt+Left)"));
    EXPECT_EQ(keys[0].modifier, Modifier::alt);
    EXPECT_EQ(keys[0].key, Key::left);
    EXPECT_EQ(keys[1].button, forward);
    EXPECT_TRUE(Describe(forward).hint.ends_with("(Alt+Right)"));
    EXPECT_EQ(keys[1].key, Key::right);
    EXPECT_EQ(keys[2].button, copy);
    EXPECT_EQ(keys[2].modifier, Modifier::control);
    EXPECT_TRUE(keys[2].inStepsOnly);
}

} // namespace
} // namespace tarvelo
