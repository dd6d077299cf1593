// The core speaks UTF-8, Windows UTF-16: the conversions at the boundary.
#pragma once

#include <string>
#include <string_view>

namespace tarvelo::win32 {

std::wstring Widen(std::string_view utf8);
// Half a surrogate pair, which a text field can hold, becomes U+FFFD.
std::string Narrow(std::wstring_view utf16);
// Lines ending in LF, widened with the CR LF that EDITs and the clipboard
// break lines at.
std::wstring WidenLines(std::string_view utf8);

} // namespace tarvelo::win32
