// Plain text onto Windows' clipboard.
#pragma once

#include <windows.h>

#include <string_view>

namespace tarvelo::win32 {

// Puts `text` (UTF-8, lines ending in LF) on the clipboard as Windows'
// text, with CR LF between lines, for `owner`. False when another program
// kept the clipboard open for longer than a moment.
bool CopyToClipboard(HWND owner, std::string_view text);

} // namespace tarvelo::win32
