/*
 * Puts the text size commands in a menu and in an accelerator table, and turns a command's id back
 * into a text size step. Menu items and keys carry the same ids, so StepAfter need not know which
 * of them was used. Captions, key bindings and the steps themselves come from text_size.
 */
#include "text_size_menu.h"

#include "captions.h"
#include "text_size.h"

#include <string>
#include <string_view>
#include <tuple>

namespace tarvelo::win32 {

void AppendTextSizeCommands(HMENU menu)
{
    if (GetMenuItemCount(menu) > 0)
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    for (auto [command, caption, key] :
         {std::tuple{biggerText, text_size::biggerCommand, text_size::biggerKey},
          std::tuple{smallerText, text_size::smallerCommand, text_size::smallerKey},
          std::tuple{normalSize, text_size::normalCommand, text_size::normalKey}}) {
        AppendMenuW(menu, MF_STRING, UINT_PTR(command), MenuCaption(caption, key).c_str());
    }
}

namespace {

// Has no default label, so a compiler can warn when a Command is added without a case here.
constexpr TextSizeCommand commandId(text_size::Command command)
{
    switch (command) {
    case text_size::Command::bigger:
        return biggerText;
    case text_size::Command::smaller:
        return smallerText;
    case text_size::Command::normal:
        break;
    }
    return normalSize;
}

constexpr WORD virtualKey(text_size::Key key)
{
    switch (key) {
    case text_size::Key::plus:
        return VK_OEM_PLUS;
    case text_size::Key::keypadPlus:
        return VK_ADD;
    case text_size::Key::minus:
        return VK_OEM_MINUS;
    case text_size::Key::keypadMinus:
        return VK_SUBTRACT;
    case text_size::Key::zero:
        // The virtual-key code of a digit in the main row is its character.
        return '0';
    case text_size::Key::keypadZero:
        break;
    }
    return VK_NUMPAD0;
}

} // namespace

std::array<ACCEL, text_size::keyBindings.size()> TextSizeKeys()
{
    std::array<ACCEL, text_size::keyBindings.size()> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const text_size::KeyBinding &binding = text_size::keyBindings[i];
        // Shift must match exactly for an accelerator to fire, so a key that should work with and
        // without it needs a binding for each.
        keys[i] = {BYTE(FVIRTKEY | FCONTROL | (binding.shift ? FSHIFT : 0)),
                   virtualKey(binding.key), WORD(commandId(binding.command))};
    }
    return keys;
}

int StepAfter(int command, int step)
{
    // Searches through commandId, so the pairing of ids and commands is written down once: 312 is
    // found as smaller.
    for (const text_size::Command each :
         {text_size::Command::bigger, text_size::Command::smaller, text_size::Command::normal})
        if (command == commandId(each))
            return text_size::StepAfter(each, step);
    return step;
}

} // namespace tarvelo::win32
