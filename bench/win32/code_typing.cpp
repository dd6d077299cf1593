// What a key typed into the trace window's code view costs under Wine,
// beside the same key typed into a bare multi-line EDIT holding the same text,
// in a window of the same size and font: the difference is the program's own
// work per key. As the Qt benchmark does (bench/code_typing_bench.cpp): the
// student's own code (File > New), a 9-line and a 3,000-line program, typed
// into at the end of a line in the middle, as fast as the keys are taken. Each
// key is posted as the keyboard sends it (key down, key up, the character
// made by the message loop) and timed until the thread has nothing left to do,
// its windows drawn again. Bursts alternate between the two. After each burst
// the typing pauses, and the time the thread then spends at work (not waiting)
// is counted: the check of the code. Run under Wine by script/bench.
//
// Prints, for script/bench, one line per figure:
//   result<TAB>what<TAB>against<TAB>ours<TAB>baseline<TAB>unit<TAB>ratio<TAB>goal
#include "file_menu.h"
#include "form1.h"
#include "trace_window.h"
#include "typing_programs.h"
#include "wide_text.h"

#include "exercise_code.h"
#include "own_code.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tarvelo;
using namespace tarvelo::win32;
using tarvelo::bench::TypedProgram;

namespace {

constexpr double budgetMs = 5;
constexpr int bursts = 6;
constexpr int keysPerBurst = 40;
// Longer than any pause the program waits for before it checks the code.
constexpr DWORD pauseLength = 700;

double nowMs()
{
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(frequency);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The thread's messages as the program's loop takes them (RunMessageLoop),
// the bare window's with the same dialog keys, until none is left: the
// paints too, which come last.
struct Loop {
    Form1 *form = nullptr;
    HWND bare = nullptr;

    void runPending() const
    {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (form != nullptr && form->HandleMessage(message))
                continue;
            if (bare != nullptr && IsDialogMessageW(bare, &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    // Runs the messages for `ms`; the time spent at work rather than waiting.
    double runFor(DWORD ms) const
    {
        const double end = nowMs() + ms;
        double busy = 0;
        for (double now = nowMs(); now < end; now = nowMs()) {
            MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(end - now) + 1, QS_ALLINPUT,
                                        MWMO_INPUTAVAILABLE);
            const double start = nowMs();
            runPending();
            busy += nowMs() - start;
        }
        return busy;
    }
};

// One EDIT being typed into, and what its keys and pauses took.
struct Typist {
    HWND edit = nullptr;
    std::size_t typed = 0;
    std::vector<double> keyMs;
    std::vector<double> pauseMs;

    void startAt(const Loop &loop, int line) const
    {
        const auto start = SendMessageW(edit, EM_LINEINDEX, WPARAM(line - 1), 0);
        const auto end = start + SendMessageW(edit, EM_LINELENGTH, WPARAM(start), 0);
        SendMessageW(edit, EM_SETSEL, WPARAM(end), LPARAM(end));
        SendMessageW(edit, EM_SCROLLCARET, 0, 0);
        loop.runFor(pauseLength);
    }

    void burst(const Loop &loop)
    {
        SetForegroundWindow(GetAncestor(edit, GA_ROOT));
        SetFocus(edit);
        loop.runFor(pauseLength);
        for (int k = 0; k < keysPerBurst; ++k, ++typed) {
            const wchar_t typedChar
                = wchar_t(bench::typedText[typed % (sizeof bench::typedText - 1)]);
            const WORD key = WORD(VkKeyScanW(typedChar) & 0xFF);
            const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
            const double start = nowMs();
            PostMessageW(edit, WM_KEYDOWN, key, LPARAM(1 | (scan << 16)));
            PostMessageW(edit, WM_KEYUP, key, LPARAM(1 | (scan << 16) | (3u << 30)));
            loop.runPending();
            keyMs.push_back(nowMs() - start);
        }
        pauseMs.push_back(loop.runFor(pauseLength));
    }
};

std::wstring textOf(HWND window)
{
    std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

LRESULT CALLBACK bareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

void print(const std::string &what, const std::string &against, double ours, double baseline,
           const char *goal)
{
    std::printf("result\t%s\t%s\t%.3f\t%.3f\tms\t%.3f\t%s\n", what.c_str(), against.c_str(), ours,
                baseline, baseline > 0 ? ours / baseline : 0.0, goal);
}

bool measure(const TypedProgram &program)
{
    const std::wstring text = WidenLines(program.text);
    HINSTANCE instance = GetModuleHandleW(nullptr);

    Form1 form(instance);
    ShowWindow(form.hwnd(), SW_SHOWNORMAL);
    UpdateWindow(form.hwnd());
    form.FinishStart();
    Loop loop{&form, nullptr};
    SendMessageW(form.hwnd(), WM_COMMAND, Form1::showTraceId, 0);
    TraceWindow &trace = *form.traceWindow();
    SendMessageW(trace.hwnd(), WM_COMMAND, FileCommand::newCode, 0);
    HWND code = trace.control(TraceWindow::code);
    // As a paste of the whole program.
    SendMessageW(code, EM_SETSEL, 0, -1);
    SendMessageW(code, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    loop.runFor(pauseLength);
    if ((GetWindowLongPtrW(code, GWL_STYLE) & ES_READONLY) || textOf(code) != text) {
        std::fprintf(stderr, "win32_code_typing: the code view did not take the program\n");
        return false;
    }

    RECT place{};
    GetWindowRect(code, &place);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = bareProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"BareEditor";
    RegisterClassW(&windowClass);
    RECT frame{0, 0, place.right - place.left, place.bottom - place.top};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND bareWindow = CreateWindowExW(
        0, L"BareEditor", L"Bare editor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    HWND bare = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL
                                    | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL
                                    | ES_WANTRETURN,
                                0, 0, place.right - place.left, place.bottom - place.top,
                                bareWindow, nullptr, instance, nullptr);
    SendMessageW(bare, WM_SETFONT, WPARAM(SendMessageW(code, WM_GETFONT, 0, 0)), FALSE);
    SendMessageW(bare, EM_SETLIMITTEXT, WPARAM(SendMessageW(code, EM_GETLIMITTEXT, 0, 0)), 0);
    SetWindowTextW(bare, text.c_str());
    ShowWindow(bareWindow, SW_SHOWNORMAL);
    UpdateWindow(bareWindow);
    loop.bare = bareWindow;

    Typist ours;
    ours.edit = code;
    Typist plain;
    plain.edit = bare;
    ours.startAt(loop, program.line);
    plain.startAt(loop, program.line);
    for (int b = 0; b < bursts; ++b) {
        ours.burst(loop);
        plain.burst(loop);
    }
    const std::wstring expected = WidenLines(bench::AfterTyping(program, ours.typed));
    if (textOf(code) != expected || textOf(bare) != expected) {
        std::fprintf(stderr, "win32_code_typing: the keys did not type what they should\n");
        return false;
    }

    // The same text checked by the core alone, as the window checks it.
    std::vector<double> parseMs;
    const std::string typed = WithLf(Narrow(textOf(code)));
    for (int i = 0; i < 5; ++i) {
        const double start = nowMs();
        const ExerciseCode checked(OwnCode::place, typed, FindProcedure(typed).name);
        parseMs.push_back(nowMs() - start);
    }

    const double key = median(ours.keyMs);
    const double bareKey = median(plain.keyMs);
    std::printf("%s: a key %.3f ms in the trace window's code view, %.3f ms in a bare EDIT; at "
                "work in the pause after %d keys %.3f ms, %.3f ms in the bare one; the text "
                "checked alone %.3f ms\n",
                program.name.c_str(), key, bareKey, keysPerBurst, median(ours.pauseMs),
                median(plain.pauseMs), median(parseMs));
    const std::string in = ", " + program.name + " (Win32)";
    print("key typed into the code view" + in, "bare multi-line EDIT, same text", key, bareKey,
          "-");
    print("the program's own work per key" + in, "a key's budget", std::max(key - bareKey, 0.0),
          budgetMs, "1");
    print("the check as typing pauses" + in, "the text checked alone", median(ours.pauseMs),
          median(parseMs), "-");
    std::fflush(stdout);
    DestroyWindow(bareWindow);
    return true;
}

} // namespace

int wmain()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    return measure(bench::SmallProgram()) && measure(bench::LongProgram()) ? 0 : 1;
}
