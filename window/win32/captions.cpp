#include "captions.h"

#include "controls.h"
#include "translation.h"
#include "wide_text.h"

#include <utility>

namespace tarvelo::win32 {

namespace {

// In the control's user data, which a plain control leaves to its program:
// the constant's own characters, which end in a NUL.
void keep(HWND control, std::string_view text)
{
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(text.data()));
}

} // namespace

std::wstring Translated(std::string_view text)
{
    return Widen(Translate(text));
}

void ShowCaption(HWND control, std::string_view text)
{
    if (text.empty())
        return;
    keep(control, text);
    SetWindowTextW(control, Translated(text).c_str());
}

HWND CreateCaptioned(HWND parent, int id, const wchar_t *type, std::string_view text, DWORD style,
                     DWORD extendedStyle)
{
    HWND control = CreateControl(parent, id, type, Translated(text), style, extendedStyle);
    if (control && !text.empty())
        keep(control, text);
    return control;
}

void Relabel(HWND window)
{
    EnumChildWindows(
        window,
        [](HWND child, LPARAM) -> BOOL {
            if (const auto *text
                = reinterpret_cast<const char *>(GetWindowLongPtrW(child, GWLP_USERDATA)))
                SetWindowTextW(child, Translated(text).c_str());
            return TRUE;
        },
        0);
}

std::wstring MenuCaption(std::string_view text, std::string_view key)
{
    // The names of the modifiers, as Windows writes them in its language.
    const std::pair<std::string_view, std::string_view> modifiers[] = {
        {"Ctrl", TranslateIn("key name", "Ctrl")},
        {"Shift", TranslateIn("key name", "Shift")},
        {"Alt", TranslateIn("key name", "Alt")},
    };
    std::string named;
    while (!key.empty()) {
        // A "+" that ends the key or follows another is the key itself (Ctrl++).
        const std::size_t plus = key.find('+', 1);
        const std::string_view part = key.substr(0, plus);
        bool modifier = false;
        for (const auto &[english, translated] : modifiers)
            if (part == english && plus != std::string_view::npos) {
                named += translated;
                modifier = true;
            }
        if (!modifier)
            named += part;
        if (plus == std::string_view::npos)
            break;
        named += '+';
        key.remove_prefix(plus + 1);
    }
    return Translated(text) + L"\t" + Widen(named);
}

void UseUserLanguage()
{
    SetLanguage(LanguageFromLangId(GetUserDefaultUILanguage()));
}

} // namespace tarvelo::win32
