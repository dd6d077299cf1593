// The least that a Win32 window with the program's controls costs to start:
// the limit that tarvelo.exe's start-up is held to. The same menu bar (View >
// Loop trace, Help > About Tarvelo), six push buttons and read-only
// multi-line EDIT, in the same size, places, font and manifest (Common
// Controls 6, per-monitor DPI) as the main window; none of the program's own
// work behind them.
#include "form_layout.h"

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <string_view>

namespace {

namespace layout = tarvelo::layout;

// Has no sizing border or maximise box, so the user cannot resize the window. AdjustWindowRectEx
// and CreateWindowExW must both get this same value, or the client area comes out the wrong size.
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The captions are ASCII.
std::wstring wide(std::string_view text)
{
    return {text.begin(), text.end()};
}

RECT pixels(layout::Twips twips)
{
    const int x = layout::ToPixels(twips.left);
    const int y = layout::ToPixels(twips.top);
    // A RECT holds edges, not a size: a left of 10 and a width of 50 pixels give a right of 60.
    // Callers subtract to get the size back.
    return {x, y, x + layout::ToPixels(twips.width), y + layout::ToPixels(twips.height)};
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        // Puts WM_QUIT in the queue, which ends the message loop in wWinMain; without it the
        // process would outlive its window.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HMENU menuBar()
{
    HMENU bar = CreateMenu();
    HMENU view = CreatePopupMenu();
    // The tab character sets the shortcut text apart in its own column of the menu.
    AppendMenuW(view, MF_STRING, 1,
                (wide(layout::traceCommand) + L"\t" + wide(layout::traceKey)).c_str());
    // With MF_POPUP the id argument carries the submenu's handle, and destroying the bar destroys
    // the submenu too.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), wide(layout::viewMenu).c_str());
    HMENU help = CreatePopupMenu();
    AppendMenuW(help, MF_STRING, 2, wide(layout::aboutCommand).c_str());
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), wide(layout::helpMenu).c_str());
    return bar;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    // A system colour stands in for a brush as its index plus one, so that index 0 is not taken
    // for no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassW(&windowClass);

    RECT frame = pixels(layout::clientArea);
    // Grows the client rectangle outwards by the borders, caption and menu bar (TRUE), so left and
    // top can turn negative and only the differences serve as the size.
    AdjustWindowRectEx(&frame, windowStyle, TRUE, 0);
    HWND window = CreateWindowExW(0, L"BareWindow", L"Bare window", windowStyle, CW_USEDEFAULT,
                                  CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, menuBar(), instance, nullptr);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    for (const layout::Control &control : layout::controls) {
        const RECT place = pixels(control.place);
        const bool panel = control.caption.empty();
        HWND child = CreateWindowExW(
            panel ? WS_EX_CLIENTEDGE : 0, panel ? L"EDIT" : L"BUTTON",
            wide(control.caption).c_str(),
            WS_CHILD | WS_VISIBLE | WS_TABSTOP
                | (panel ? ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL : BS_PUSHBUTTON),
            place.left, place.top, place.right - place.left, place.bottom - place.top, window,
            nullptr, instance, nullptr);
        // The controls share this one font without owning it, so it is deleted only after the
        // message loop.
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 on an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Handles keys such as Tab between the controls; a message it has taken is already
        // processed and must not be dispatched again.
        if (IsDialogMessageW(window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(font);
    return int(message.wParam);
}
