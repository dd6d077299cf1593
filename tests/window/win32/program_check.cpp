// The real tarvelo.exe under Wine, from outside: it carries its icon and
// version, starts, shows its window with the manifest's DPI awareness, and
// ends with exit code 0 when its window is closed. (Wine does not pass
// WM_GETICON between processes; win32_window_tests checks the window's icons.)
//
// With TARVELO_EXPECT_LANGUAGE set ("es"), its title is in that language.
//
//   program_check PATH\TO\tarvelo.exe
#include "form_layout.h"
#include "main_window_of.h"
#include "translation.h"
#include "wide_text.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using tarvelo::win32::Narrow;
using tarvelo::win32::Widen;

namespace {

// Checks a built executable from another process, printing one line per check and counting the
// failures that decide the exit status: 0 when all pass, 1 otherwise, 2 for wrong usage. The
// file's version and icon are read from disk first; then the program is launched, its window found
// by process id, inspected and closed, and its exit code read. A failed check does not stop the
// run, except when the process cannot be created.
int failures = 0;

void check(bool ok, const std::string &what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    failures += ok ? 0 : 1;
}

// Problems come back as a text in parentheses, which matches no version and so shows up in the
// failed check's line.
std::string versionOf(const std::wstring &path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return "(no version resource)";
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
        return "(unreadable)";
    wchar_t *text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                        reinterpret_cast<void **>(&text), &length)
        || length == 0)
        return "(no product version)";
    // The length counts the terminating null, so "1.2" gives 4 and 3 characters are kept. The text
    // points into `data`, so it is converted before that buffer goes.
    return Narrow(std::wstring_view(text, length - 1));
}

std::string titleOf(HWND window)
{
    wchar_t title[128]{};
    GetWindowTextW(window, title, int(std::size(title)));
    return Narrow(title);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: program_check PATH\\TO\\tarvelo.exe\n");
        return 2;
    }
    const std::wstring program = argv[1];

    check(versionOf(program) == std::string(tarvelo::layout::version),
          "version resource: " + versionOf(program));
    // Mapped as data, the program's resources can be searched without running any of its code.
    HMODULE resources = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    check(resources && FindResourceW(resources, MAKEINTRESOURCEW(1), RT_GROUP_ICON),
          "an icon in the .exe");
    if (resources)
        FreeLibrary(resources);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The quotes keep a path with blanks in one argument; CreateProcessW may write to this buffer,
    // so it must not be const.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        check(false, "starts");
        return 1;
    }
    WaitForInputIdle(process.hProcess, 20'000);
    HWND window = nullptr;
    // Up to 2000 tries 10 ms apart, about 20 seconds.
    for (int i = 0; i < 2000 && !window; ++i) {
        window = tarvelo::win32::testing::MainWindowOf(process.dwProcessId);
        if (!window)
            Sleep(10); // the process is still starting: nothing else to wait on
    }
    check(window != nullptr, "shows a window");
    if (window) {
        // This sets the language of this process only, for the expected title; the program chooses
        // its own.
        if (const char *language = std::getenv("TARVELO_EXPECT_LANGUAGE"))
            tarvelo::SetLanguage(language);
        check(titleOf(window) == tarvelo::Translate(tarvelo::layout::windowTitle),
              "title: " + titleOf(window));
        RECT client{};
        GetClientRect(window, &client);
        const UINT dpi = GetDpiForWindow(window);
        check(client.right == tarvelo::layout::ToPixels(6900, int(dpi))
                  && client.bottom == tarvelo::layout::ToPixels(2475, int(dpi)),
              "client area " + std::to_string(client.right) + " x " + std::to_string(client.bottom)
                  + " at " + std::to_string(dpi) + " DPI");
        check(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window))
                  == DPI_AWARENESS_PER_MONITOR_AWARE,
              "per-monitor DPI aware");
        // Posted, not sent, so a hung window cannot block here and the timeout below still
        // applies.
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    const bool ended = WaitForSingleObject(process.hProcess, 20'000) == WAIT_OBJECT_0;
    // A process still running reports 259, so `ended` is checked as well.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    check(ended && exitCode == 0, "ends with exit code " + std::to_string(exitCode));
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return failures == 0 ? 0 : 1;
}
