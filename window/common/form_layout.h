// What every front end shows the same way: the main window's title, size and
// controls in twips, and the names of the boxes and the panel. A twip is
// 1/1440 inch, so 15 twips make a pixel at 96 dots per inch. The texts are
// English and marked for the catalog: Translate them where they are shown.
#pragma once

#include "exercise_registry.h"
#include "translation.h"
#include "version.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvelo::layout {

struct Twips {
    int left;
    int top;
    int width;
    int height;
};

struct Control {
    std::string_view name;
    std::string_view caption; // empty for the panel
    Twips place;
};

inline constexpr std::string_view windowTitle = N_("Tarvelo: While and Do-Loop");
inline constexpr std::string_view boxTitle = "Tarvelo";
// A prompt's buttons, where the front end draws them itself.
inline constexpr std::string_view okButton = N_("OK");
inline constexpr std::string_view cancelButton = N_("Cancel");
// What a screen reader calls the results panel.
inline constexpr std::string_view panelAccessibleName = N_("Results");

// The menu bar above the client area, with "&" before each access key.
inline constexpr std::string_view viewMenu = N_("&View");
inline constexpr std::string_view traceCommand = N_("&Loop trace");
inline constexpr std::string_view traceKey = "F2";
// View > Language: English and each catalog's language, by Languages().
inline constexpr std::string_view languageMenu = N_("L&anguage");
inline constexpr std::string_view helpMenu = N_("&Help");
inline constexpr std::string_view aboutCommand = N_("&About Tarvelo");
inline constexpr std::string_view aboutTitle = N_("About Tarvelo");
// What Help > About Tarvelo says: the program, its version, what it is for,
// in the current language.
inline std::string AboutText()
{
    return "Tarvelo " + std::string(version) + "\n\n"
        + std::string(Translate("Practise loops with five small exercises. View > Loop trace (F2) "
                                "shows each step of a run."));
}

inline constexpr Twips clientArea{0, 0, 6900, 2475};

// The results panel keeps the newest this many lines, far more than anyone
// types; the older ones go.
inline constexpr int panelKeptLines = 10000;

// The names of the controls that are not exercises.
inline constexpr std::string_view panelControl = "pctRes";
inline constexpr std::string_view quitControl = "cmdSalir";

// In the order of keyboard focus: the panel between "5: Number of digits" and
// "Quit". The exercises' names and captions come from their registry.
inline constexpr std::array<Control, 7> controls{{
    {exerciseRegistry[0].button, exerciseRegistry[0].caption, {120, 360, 1575, 375}},
    {exerciseRegistry[1].button, exerciseRegistry[1].caption, {120, 960, 1575, 375}},
    {exerciseRegistry[2].button, exerciseRegistry[2].caption, {120, 1560, 1575, 375}},
    {exerciseRegistry[3].button, exerciseRegistry[3].caption, {1920, 360, 1695, 375}},
    {exerciseRegistry[4].button, exerciseRegistry[4].caption, {1920, 960, 1695, 375}},
    {panelControl, "", {3960, 120, 2775, 2175}},
    {quitControl, N_("Quit"), {1920, 1560, 1695, 375}},
}};

// The control named `name`; every name used in the code is one of them.
constexpr const Control &ControlNamed(std::string_view name)
{
    for (const Control &control : controls)
        if (control.name == name)
            return control;
    throw std::out_of_range("no such control");
}

// Pixels at `dotsPerInch`; 96 is the usual screen, 192 a high-DPI one.
constexpr int ToPixels(int twips, int dotsPerInch = 96)
{
    return twips * dotsPerInch / 1440;
}

} // namespace tarvelo::layout
