// What screen readers get from the main window, through MSAA and UI
// Automation, and when each result is heard.
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <oleauto.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tarvelo::win32;
using namespace tarvelo::win32::testing;

namespace {

// ---- Screen readers ------------------------------------------------------------

// The same through UI Automation, as Narrator reads it: the flat API of
// uiautomationcore.dll, which MinGW's headers do not declare.
std::string automation(HWND control, int property)
{
    using Node = void *;
    HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    const auto fromHandle = reinterpret_cast<HRESULT(WINAPI *)(HWND, Node *)>(
        reinterpret_cast<void *>(GetProcAddress(core, "UiaNodeFromHandle")));
    const auto value = reinterpret_cast<HRESULT(WINAPI *)(Node, int, VARIANT *)>(
        reinterpret_cast<void *>(GetProcAddress(core, "UiaGetPropertyValue")));
    const auto release = reinterpret_cast<BOOL(WINAPI *)(Node)>(
        reinterpret_cast<void *>(GetProcAddress(core, "UiaNodeRelease")));
    if (!fromHandle || !value || !release)
        return "(no UI Automation)";
    Node node = nullptr;
    if (FAILED(fromHandle(control, &node)) || !node)
        return "(no UI Automation node)";
    VARIANT result{};
    std::string text = "(failed)";
    if (SUCCEEDED(value(node, property, &result)) && result.vt == VT_BSTR)
        text = Narrow(std::wstring_view(result.bstrVal, SysStringLen(result.bstrVal)));
    VariantClear(&result);
    release(node);
    return text;
}

constexpr int uiaName = 30005; // UIA_NamePropertyId
constexpr int uiaValue = 30045; // UIA_ValueValuePropertyId

TEST_F(Win32Window, PanelIsNamedResultsAndReadAsItsLines)
{
    form->dialogue().PrintLine("Number 9 is not a prime");
    form->dialogue().PrintLine("First divisor: 3");
    const std::string lines = "Number 9 is not a prime\r\nFirst divisor: 3";
    EXPECT_EQ(form->annotations().Name(form->control("pctRes")), "Results");
    drive([&](Driver &driver) {
        HWND panel = driver.control("pctRes");
        // Once the window is up, what it annotated goes to Windows' service
        // (which Wine has, but without annotations).
        driver.waitFor("the annotations to go to Windows", [&] {
            bool connected = false;
            driver.onWindowThread([&] { connected = form->annotations().Connected(); });
            return connected;
        });
        EXPECT_EQ(Accessible(panel, &IAccessible::get_accName), "Results");
        EXPECT_EQ(Accessible(panel, &IAccessible::get_accValue), lines);
        EXPECT_EQ(Accessible(driver.control("cmdEj4"), &IAccessible::get_accName),
                  "4: Mutiplying table");

        // A prompt's field is named after its question.
        driver.click("cmdEj5");
        const Box box = driver.nextBox();
        EXPECT_EQ(Accessible(box.field, &IAccessible::get_accName), "Introduce a natural number ");
        driver.cancel(box);
        driver.dismiss(driver.nextBox());
    });
}

// Wine 8 has no UI Automation node for a window's controls yet; Windows
// makes one from MSAA for every standard control.
TEST_F(Win32Window, PanelIsReadByUiAutomation)
{
    form->dialogue().PrintLine("Number 12 has 2 digits");
    std::string name;
    std::string value;
    drive([&](Driver &driver) {
        name = automation(driver.control("pctRes"), uiaName);
        value = automation(driver.control("pctRes"), uiaValue);
    });
    if (name == "(no UI Automation node)")
        GTEST_SKIP() << "no UI Automation for the controls of a window here (Wine 8)";
    EXPECT_EQ(name, "Results");
    EXPECT_EQ(value, "Number 12 has 2 digits");
}

// What a screen reader is told as each control gets focus: the control and
// its description at that moment. Recorded on the window's thread, as the
// control receives focus.
class FocusLog {
public:
    explicit FocusLog(const Form1 &form)
        : form_(form),
          hook_(SetWindowsHookExW(WH_CALLWNDPROC, record, nullptr, GetCurrentThreadId()))
    {
        current = this;
    }
    ~FocusLog()
    {
        UnhookWindowsHookEx(hook_);
        current = nullptr;
    }

    // "<control>: <description>" for each control that got focus, in order.
    Lines heard;

private:
    static LRESULT CALLBACK record(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto *message = reinterpret_cast<const CWPSTRUCT *>(lParam);
        if (code == HC_ACTION && message->message == WM_SETFOCUS && current)
            current->focused(message->hwnd);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    // Only the controls a screen reader reads the results with: the main
    // window's and a prompt's field. Buttons of the boxes take focus when
    // clicked, and the boxes themselves as they close.
    void focused(HWND control)
    {
        HWND root = GetAncestor(control, GA_ROOT);
        if (root == form_.hwnd() && control != root) {
            heard.push_back(Driver(form_).nameOf(control) + ": "
                            + form_.annotations().Description(control));
            return;
        }
        wchar_t className[16]{};
        GetClassNameW(control, className, int(std::size(className)));
        if (lstrcmpiW(className, L"Edit") == 0)
            heard.push_back("prompt field: " + form_.annotations().Description(control)
                            + " (box: " + form_.annotations().Description(root) + ")");
    }

    static inline FocusLog *current = nullptr;
    const Form1 &form_;
    HHOOK hook_;
};

TEST_F(Win32Window, EachResultIsHeardOnceWithThePromptOrButtonThatComesNext)
{
    FocusLog log(*form);
    std::string afterTab;
    drive([&](Driver &driver) {
        driver.waitForFocus(driver.control("cmdEj1"));
        play(driver, "cmdEj2", {answer("12"), answer("5"), answer("abc"), dismiss});
        play(driver, "cmdEj3", {answer("2"), answer("4"), answer("0")});
        driver.key(VK_TAB);
        driver.waitForFocus(driver.control("cmdEj4"));
        driver.onWindowThread(
            [&] { afterTab = form->annotations().Description(driver.control("cmdEj3")); });
        // The panel itself keeps showing everything.
        EXPECT_EQ(driver.panelLines(), (Lines{"+ 2", "+ 4", "=", "6"}));
    });
    EXPECT_EQ(log.heard,
              (Lines{
                  "cmdEj1: ",
                  "cmdEj2: ",
                  "prompt field:  (box: 2: Square)",
                  "prompt field: 12 * 12 = 144 (box: 2: Square)",
                  "prompt field: 5 * 5 = 25 (box: 2: Square)",
                  // Nothing printed since the last prompt: nothing new to hear.
                  "cmdEj2: ",
                  "cmdEj3: ",
                  "prompt field:  (box: 3: Add even)",
                  "prompt field: + 2 (box: 3: Add even)",
                  "prompt field: + 4 (box: 3: Add even)",
                  "cmdEj3: =\n6",
                  "cmdEj4: ",
              }));
    // Heard once: gone once focus has moved on.
    EXPECT_EQ(afterTab, "");
}

} // namespace
