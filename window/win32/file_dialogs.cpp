/*
 * Puts up the system's file dialogs and two task-dialog questions, and moves a saved file into the
 * old one's place. Text is widened from UTF-8 on the way to Windows, and paths are narrowed back
 * on the way out. Cancelling is an ordinary answer: no path, SaveChoice::cancel or, for kept code,
 * restoring it. A dialog that cannot be shown gives the same answer as a cancelled one, so callers
 * cannot tell the two apart and a failure never chooses to drop code.
 */
#include "file_dialogs.h"

#include "recovery.h"

#include "code_file.h"
#include "form_layout.h"
#include "trace_text.h"
#include "wide_text.h"

#include <commctrl.h>
#include <commdlg.h>

#include <array>
#include <vector>

namespace tarvelo::win32 {

namespace {

// The dialog's filter: pairs of a name and its patterns, each ended by a NUL.
std::wstring codeFilter()
{
    // The NULs are appended one at a time because appending a literal stops at its first NUL. The
    // result reads name, NUL, *.cpp, NUL, NUL, and the empty string at the end closes the list.
    std::wstring filter = Widen(Translate(trace_text::codeFiles));
    filter += L'\0';
    filter += L"*.cpp";
    filter += L'\0';
    filter += L'\0';
    return filter;
}

// Loaded when first needed, as comdlg32 is.
std::wstring documentsFolder()
{
    using GetFolder = HRESULT(WINAPI *)(HWND, int, HANDLE, DWORD, LPWSTR);
    // Loaded on the first call and kept while the program runs. A failed load is remembered too,
    // so later calls return an empty path without trying again.
    static const HMODULE shell32
        = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!shell32)
        return {};
    const auto get = reinterpret_cast<GetFolder>(
        reinterpret_cast<void *>(GetProcAddress(shell32, "SHGetFolderPathW")));
    constexpr int personal = 0x0005; // CSIDL_PERSONAL, the Documents folder
    wchar_t path[MAX_PATH]{};
    if (!get || FAILED(get(nullptr, personal, nullptr, 0, path)))
        return {};
    return path;
}

// Clear of IDCANCEL (2), which the Cancel button, Escape and the close box report.
constexpr int saveId = 100;
constexpr int dontSaveId = 101;

} // namespace

std::string DocumentsFolder()
{
    return Narrow(documentsFolder());
}

std::optional<std::string> ChooseWithSystemDialog(HWND owner, FileDialog dialog,
                                                  std::string_view suggested)
{
    using Choose = BOOL(WINAPI *)(OPENFILENAMEW *);
    static const HMODULE comdlg32
        = LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!comdlg32)
        return std::nullopt;
    const auto choose = reinterpret_cast<Choose>(reinterpret_cast<void *>(GetProcAddress(
        comdlg32, dialog == FileDialog::open ? "GetOpenFileNameW" : "GetSaveFileNameW")));
    if (!choose)
        return std::nullopt;

    // Long paths too: a Windows path may be up to 32,767 characters.
    std::vector<wchar_t> file(32768, L'\0');
    // Open is given a folder and starts without a name; Save As is given a whole path, split here
    // into folder and name.
    const std::wstring folder
        = Widen(dialog == FileDialog::open ? std::string(suggested) : CodeFolder(suggested));
    const std::wstring name
        = dialog == FileDialog::open ? std::wstring() : Widen(CodeFileName(suggested));
    // At most 32,767 characters are copied, so the last place stays NUL. A longer name is left
    // out, and the zeroed buffer then offers none.
    if (name.size() < file.size())
        std::copy(name.begin(), name.end(), file.begin());
    OPENFILENAMEW choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    const std::wstring filter = codeFilter();
    // The structure holds only pointers: filter, folder and file must all live until the dialog
    // returns.
    choice.lpstrFilter = filter.c_str();
    choice.nFilterIndex = 1;
    choice.lpstrFile = file.data();
    choice.nMaxFile = DWORD(file.size());
    if (!folder.empty())
        choice.lpstrInitialDir = folder.c_str();
    // Without a hook or a template, Windows shows its current Explorer-style dialog.
    choice.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (dialog == FileDialog::open)
        choice.Flags |= OFN_FILEMUSTEXIST;
    else
        choice.Flags |= OFN_OVERWRITEPROMPT;
    // Added when the user types no extension: "loop" comes back as "loop.cpp".
    choice.lpstrDefExt = L"cpp";
    if (!choose(&choice))
        return std::nullopt;
    return Narrow(file.data());
}

// Several Windows errors share one portable reason: a write-protected disk and a denied file both
// become permission_denied. An error not listed keeps its Windows number under system_category.
std::error_code PortableError(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return std::make_error_code(std::errc::device_or_resource_busy);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_FILENAME_EXCED_RANGE:
        return std::make_error_code(std::errc::filename_too_long);
    default:
        return {int(error), std::system_category()};
    }
}

std::error_code ReplaceWithMoveFile(const FilePath &temporary, const FilePath &file)
{
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails rather than becoming a copy, so
    // the temporary file has to be on the target's volume.
    if (MoveFileExW(temporary.c_str(), file.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    // Read straight after the failed move, before another call can overwrite the thread's last
    // error.
    return PortableError(GetLastError());
}

SaveChoice AskToSaveChanges(HWND owner, std::string_view question)
{
    const std::wstring title = Widen(layout::boxTitle);
    const std::wstring instruction = Widen(question);
    const std::wstring save = Widen(Translate(trace_text::saveAnswer));
    const std::wstring dontSave = Widen(Translate(trace_text::dontSaveAnswer));
    // These rows point into the strings above, which must outlive the dialog.
    const std::array<TASKDIALOG_BUTTON, 2> buttons{{
        {saveId, save.c_str()},
        {dontSaveId, dontSave.c_str()},
    }};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
    config.pszWindowTitle = title.c_str();
    config.pszMainInstruction = instruction.c_str();
    config.cButtons = UINT(buttons.size());
    config.pButtons = buttons.data();
    config.nDefaultButton = saveId;
    int pressed = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        return SaveChoice::cancel; // nothing lost: the user can try again
    // Matches the two custom ids; whatever else comes back, IDCANCEL included, counts as cancel.
    return pressed == saveId    ? SaveChoice::save
        : pressed == dontSaveId ? SaveChoice::dontSave
                                : SaveChoice::cancel;
}

// False only when Discard itself was pressed, because Form1::OfferKeptCode answers false with
// recovery::Forget.
bool AskToRestoreKept(HWND owner)
{
    constexpr int restoreId = 101;
    constexpr int discardId = 102;
    const std::wstring title = Widen(layout::boxTitle);
    const std::wstring instruction = Widen(Translate(recovery::keptCodeQuestion));
    const std::wstring restore = Widen(Translate(recovery::restoreAnswer));
    const std::wstring discard = Widen(Translate(recovery::discardAnswer));
    const std::array<TASKDIALOG_BUTTON, 2> buttons{{
        {restoreId, restore.c_str()},
        {discardId, discard.c_str()},
    }};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    // There is no Cancel button here, so this flag is what lets Escape and the close box end the
    // dialog, with IDCANCEL.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = title.c_str();
    config.pszMainInstruction = instruction.c_str();
    config.cButtons = UINT(buttons.size());
    config.pButtons = buttons.data();
    config.nDefaultButton = restoreId;
    int pressed = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        return true;
    return pressed != discardId;
}

} // namespace tarvelo::win32
