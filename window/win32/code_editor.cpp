#include "code_editor.h"

#include "controls.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace tarvelo::win32 {

namespace {

struct Caret {
    DWORD at = 0; // the caret, with nothing selected
    std::wstring before; // the caret's line up to the caret
};

// The caret and its line's text before it; nothing while text is selected.
bool caretOf(HWND edit, Caret &caret)
{
    DWORD from = 0;
    DWORD to = 0;
    Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    if (from != to)
        return false;
    const LRESULT lineStart = Send(edit, EM_LINEINDEX, WPARAM(Send(edit, EM_LINEFROMCHAR, from)));
    if (lineStart < 0 || DWORD(lineStart) > from)
        return false;
    const auto length = std::size_t(from - DWORD(lineStart));
    // EM_GETLINE reads the size of its buffer from the buffer's first word.
    std::wstring line(std::max<std::size_t>(length, 1) + 1, L'\0');
    line[0] = wchar_t(std::min<std::size_t>(line.size(), 0xFFFF));
    const LRESULT copied = Send(edit, EM_GETLINE, WPARAM(Send(edit, EM_LINEFROMCHAR, from)),
                                reinterpret_cast<LPARAM>(line.data()));
    line.resize(std::min(std::size_t(std::max<LRESULT>(copied, 0)), length));
    caret.at = from;
    caret.before = std::move(line);
    return true;
}

// The blanks a new line after `before` starts with.
std::wstring indentationAfter(std::wstring_view before)
{
    const std::size_t blanks = std::min(before.find_first_not_of(L" \t"), before.size());
    std::wstring indentation(before.substr(0, blanks));
    const std::size_t last = before.find_last_not_of(L" \t");
    if (last != std::wstring_view::npos && before[last] == L'{')
        indentation.append(std::size_t(indentWidth), L' ');
    return indentation;
}

void replaceSelection(HWND edit, const std::wstring &text)
{
    Send(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

LRESULT CALLBACK indent(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(edit, indent, 0);
    const bool editable = !(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
    Caret caret;
    if (message == WM_CHAR && editable && (wParam == L'\r' || wParam == L'}')
        && caretOf(edit, caret)) {
        if (wParam == L'\r') {
            // The new line and its indentation are one step for Ctrl+Z to take back.
            Send(edit, EM_EMPTYUNDOBUFFER);
            replaceSelection(edit, L"\r\n" + indentationAfter(caret.before));
            return 0;
        }
        const bool onlyBlanks
            = !caret.before.empty() && caret.before.find_first_not_of(L' ') == std::wstring::npos;
        if (onlyBlanks) {
            const DWORD back = DWORD(std::min<std::size_t>(caret.before.size(), indentWidth));
            Send(edit, EM_SETSEL, caret.at - back, LPARAM(caret.at));
            replaceSelection(edit, L"}");
            return 0;
        }
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace

void IndentAsCodeEditorsDo(HWND edit)
{
    SetWindowSubclass(edit, indent, 0, 0);
}

} // namespace tarvelo::win32
