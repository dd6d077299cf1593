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

std::array<ACCEL, 7> TextSizeKeys()
{
    constexpr BYTE control = FVIRTKEY | FCONTROL;
    return {{
        {control, VK_OEM_PLUS, WORD(biggerText)},
        {control | FSHIFT, VK_OEM_PLUS, WORD(biggerText)},
        {control, VK_ADD, WORD(biggerText)},
        {control, VK_OEM_MINUS, WORD(smallerText)},
        {control, VK_SUBTRACT, WORD(smallerText)},
        {control, '0', WORD(normalSize)},
        {control, VK_NUMPAD0, WORD(normalSize)},
    }};
}

int StepAfter(int command, int step)
{
    switch (command) {
    case biggerText:
        return text_size::Bigger(step);
    case smallerText:
        return text_size::Smaller(step);
    case normalSize:
        return text_size::normalStep;
    default:
        return step;
    }
}

} // namespace tarvelo::win32
