/*
 * Converts the text to wide characters and hands it to the clipboard in a movable global block,
 * once the clipboard opens.
 */
#include "clipboard.h"

#include "wide_text.h"

#include <cstring>
#include <string>

namespace tarvelo::win32 {

bool CopyToClipboard(HWND owner, std::string_view text)
{
    // Another program may hold the clipboard for a moment.
    bool opened = false;
    // Twenty tries, 10 ms apart, give up after about 200 ms.
    for (int attempt = 0; attempt < 20 && !(opened = OpenClipboard(owner)); ++attempt)
        Sleep(10);
    if (!opened)
        return false;
    const std::wstring lines = WidenLines(text);
    EmptyClipboard();
    // Counts the terminating null that CF_UNICODETEXT needs: two characters take 6 bytes.
    const std::size_t bytes = (lines.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (void *locked = memory ? GlobalLock(memory) : nullptr) {
        std::memcpy(locked, lines.c_str(), bytes);
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory))
            memory = nullptr; // the clipboard's now
    }
    if (memory)
        GlobalFree(memory);
    CloseClipboard();
    return true;
}

} // namespace tarvelo::win32
