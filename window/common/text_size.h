// How big both front ends draw the text a student reads (the results panel,
// the code, the steps and the table), for a projector: the normal size times
// the zoom of a step. View > Bigger text and Smaller text move a step of about
// a fifth, from the normal size up to four times it; Normal size goes back to
// step 0. The step is kept for the run only, as the program keeps no state.
#pragma once

#include "box_layout.h"
#include "translation.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace tarvelo::text_size {

inline constexpr int normalStep = 0;
inline constexpr int largestStep = 8;

// 1.2 to the power of `step`, but never past 4: 1, 1.2, 1.44, ... 3.58, 4.
constexpr double Zoom(int step)
{
    double zoom = 1.0;
    for (int i = 0; i < std::clamp(step, normalStep, largestStep); ++i)
        zoom *= 1.2;
    return std::min(zoom, 4.0);
}

constexpr int Bigger(int step)
{
    return std::min(step + 1, largestStep);
}

constexpr int Smaller(int step)
{
    return std::max(step - 1, normalStep);
}

// A size in points or pixels at `step`, rounded to the nearest.
constexpr int Scaled(int size, int step)
{
    return static_cast<int>(size * Zoom(step) + 0.5);
}

// A window's size with its text at `step`: its normal size grown by the
// zoom, but no larger than `room` (the screen's work area, less what must stay
// beside it) where that is still at least the normal size. The side-by-side
// placement then fits it beside the other window as at the normal size.
constexpr ScreenSize Grown(ScreenSize normal, int step, ScreenSize room)
{
    return {std::max(normal.width, std::min(Scaled(normal.width, step), room.width)),
            std::max(normal.height, std::min(Scaled(normal.height, step), room.height))};
}

// The room the main window's client area of `normal` size has to grow into,
// so that PlaceSideBySide still finds it, its boxes (of `box`'s size) and the
// window that accompanies it (`beside`, at the least its frame is made) each
// a place on the work area. `around` is what the main window's frame and menu
// bar add to its client area. Where the work area is wide enough for the two
// side by side at the normal size, the main window leaves a column for the
// other and a row for a box below it; else the other goes below it, and the
// boxes to its right. The width (side by side) or the height (one above the
// other) beyond what both need at the least is shared in proportion to
// those, so that the trace, where the student reads the code, gets the
// larger part of a large screen; but the main window takes up to a quarter
// more than its normal size first, so that its panel's words still fit a line.
constexpr ScreenSize RoomBeside(ScreenSize work, ScreenSize around, ScreenSize normal,
                                ScreenSize beside, ScreenSize box)
{
    const auto share = [](int across, int own, int other) {
        const int spare = across - other - own;
        if (spare <= 0)
            return across - other;
        return std::max(own + spare * own / (own + other), own + std::min(spare, own / 4));
    };
    const ScreenSize room{work.width - around.width, work.height - around.height};
    if (room.width - beside.width >= normal.width)
        return {share(room.width, normal.width, beside.width), room.height - boxGap - box.height};
    return {room.width - boxGap - box.width, share(room.height, normal.height, beside.height)};
}

// Where Normal size puts the main window and the window beside it (the loop
// trace): back where the student had them as the text left its normal size,
// the main window at its place (its size is the normal one again) and the
// other at its frame. The other goes back only where it was shown then and is
// shown still; else the front end places it beside the main window as when it
// first opens. Kept as the text leaves the normal size, given back once as it
// returns to it.
class NormalPlaces {
public:
    struct Frames {
        std::optional<ScreenRect> window;
        std::optional<ScreenRect> beside;
    };

    // Before the text goes from step `from` to `to`, with the windows'
    // frames as they are (`beside`: none while it is hidden). Where they go
    // back to as `to` is the normal step; nothing otherwise.
    Frames Change(int from, int to, ScreenRect window, std::optional<ScreenRect> beside)
    {
        if (from == to)
            return {};
        if (from == normalStep) {
            kept_ = {window, beside};
            return {};
        }
        if (to != normalStep)
            return {};
        Frames back = std::exchange(kept_, {});
        if (!beside)
            back.beside.reset();
        return back;
    }

private:
    Frames kept_;
};

// The View menu's commands, with "&" before each access key, and their keys.
inline constexpr std::string_view biggerCommand = N_("&Bigger text");
inline constexpr std::string_view biggerKey = "Ctrl++";
inline constexpr std::string_view smallerCommand = N_("&Smaller text");
inline constexpr std::string_view smallerKey = "Ctrl+-";
inline constexpr std::string_view normalCommand = N_("&Normal size");
inline constexpr std::string_view normalKey = "Ctrl+0";

// Every key each command takes, with Ctrl, in both windows: the menu names
// the first. The main row's + is the = key, with or without Shift, as on
// most keyboards; the keypad's keys count as the main row's.
enum class Command { bigger, smaller, normal };
enum class Key { plus, keypadPlus, minus, keypadMinus, zero, keypadZero };
struct KeyBinding {
    Command command;
    Key key;
    bool shift = false;
};
inline constexpr std::array<KeyBinding, 7> keyBindings{{
    {Command::bigger, Key::plus, true},
    {Command::bigger, Key::plus, false},
    {Command::bigger, Key::keypadPlus},
    {Command::smaller, Key::minus},
    {Command::smaller, Key::keypadMinus},
    {Command::normal, Key::zero},
    {Command::normal, Key::keypadZero},
}};

// The step a command leads to from `step`.
constexpr int StepAfter(Command command, int step)
{
    switch (command) {
    case Command::bigger:
        return Bigger(step);
    case Command::smaller:
        return Smaller(step);
    case Command::normal:
        break;
    }
    return normalStep;
}

} // namespace tarvelo::text_size
