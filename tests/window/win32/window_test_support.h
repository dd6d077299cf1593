// What the tests of the Win32 main window share: the fixture (Win32Window,
// in ui_driver.h), a window at a given DPI, the exercises' prompts as a box
// shows them, and small checks on rectangles and texts.
#pragma once

#include "annotations.h"
#include "dpi.h"
#include "font.h"
#include "form1.h"
#include "form_layout.h"
#include "ui_driver.h"
#include "wide_text.h"
#include "window_frame.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using Lines = std::vector<std::string>;

// RECT is Windows' own, in the global namespace, where lookup finds these.
inline bool operator==(const RECT &a, const RECT &b)
{
    return EqualRect(&a, &b) != 0;
}

inline std::ostream &operator<<(std::ostream &out, const RECT &rect)
{
    return out << "(" << rect.left << ", " << rect.top << ") to (" << rect.right << ", "
               << rect.bottom << ")";
}

namespace tarvelo::win32::testing {

// The text on the clipboard, as a paste would give it.
inline std::string clipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return "(clipboard busy)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = Narrow(static_cast<const wchar_t *>(GlobalLock(data)));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

inline bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

inline bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

template<typename Case>
inline std::string nameOf(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

inline RECT clientRectOf(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

// What a user does with each box as it opens.
enum class Do { Answer, Cancel, Close, Dismiss };

struct Step {
    Do action;
    std::string text;
};

inline Step answer(std::string text)
{
    return {Do::Answer, std::move(text)};
}
inline const Step cancel{Do::Cancel, {}};
inline const Step closeBox{Do::Close, {}};
inline const Step dismiss{Do::Dismiss, {}};

// Runs the steps against the boxes as they open; what each box showed.
inline Lines play(Driver &driver, const std::string &button, const std::vector<Step> &steps)
{
    Lines seen;
    driver.click(button);
    for (const Step &step : steps) {
        const Box box = driver.nextBox();
        seen.push_back(box.seen());
        switch (step.action) {
        case Do::Answer:
            driver.answer(box, step.text);
            break;
        case Do::Cancel:
            driver.cancel(box);
            break;
        case Do::Close:
            driver.close(box);
            break;
        case Do::Dismiss:
            driver.dismiss(box);
            break;
        }
    }
    driver.waitUntilIdle(button);
    return seen;
}

// Each box as it opens, "prompt: ..." or "message: ...".
inline const std::string primePrompt = "prompt: Introduce a positive number";
inline const std::string squarePrompt = "prompt: Introduce a number (0 to finish)";
inline const std::string sumPrompt = "prompt: Introduce a natural number (0 to finish)";
inline const std::string tablePrompt = "prompt: The table for which natural number (0 to finish)?";
inline const std::string digitsPrompt = "prompt: Introduce a natural number ";

inline RECT scaled(RECT rect, int factor)
{
    return {rect.left * factor, rect.top * factor, rect.right * factor, rect.bottom * factor};
}

inline SIZE clientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// What the monitor's DPI change sends the window: its new DPI and where
// Windows suggests it goes.
inline void changeDpi(HWND window, UINT dpi)
{
    RECT suggested{};
    GetWindowRect(window, &suggested);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

inline LONG fontHeight(HWND control)
{
    return MetricsOf(control, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)))
        .tmHeight;
}

inline std::string dpiName(const ::testing::TestParamInfo<int> &info)
{
    return std::to_string(96 * info.param);
}

class WindowAtDpi : public Win32Window, public ::testing::WithParamInterface<int> {};

} // namespace tarvelo::win32::testing
