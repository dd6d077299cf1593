// The catalog's texts on controls, shown in the current language and kept in
// English, so that a window shows them again in another language when the
// student switches (View > Language).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tarvelo::win32 {

// `text` in the current language, in UTF-16.
std::wstring Translated(std::string_view text);

// Shows `text` on `control` in the current language and keeps it for
// Relabel, in its user data. A plain control (a button, a label) only.
// `text` is one of the catalog's constant texts (N_ or a literal),
// which live as long as the program; an empty one is neither shown nor kept.
void ShowCaption(HWND control, std::string_view text);

// A child control as CreateControl makes it, with its caption kept.
HWND CreateCaptioned(HWND parent, int id, const wchar_t *type, std::string_view text, DWORD style,
                     DWORD extendedStyle = 0);

// Shows again, in the current language, every caption kept on the children
// of `window`.
void Relabel(HWND window);

// A menu command's caption with its key after a tab ("&Save\tCtrl+S"), both
// in the current language: Spanish Windows writes Shift as "Mayús".
std::wstring MenuCaption(std::string_view text, std::string_view key);

// The language the user's Windows speaks, as the program knows it.
void UseUserLanguage();

} // namespace tarvelo::win32
