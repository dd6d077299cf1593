// Drives the real window from a second thread as a user would: clicks and
// keys, answers the boxes, reads what the window shows. The window's own
// thread runs its message loop as in the program, so every box is the real
// one. Every wait is on the window's state, with a time limit.
#pragma once

#include "form1.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvelo::win32::testing {

using namespace std::chrono_literals;

// The window did not get where the script waited for it to go in time.
class Timeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An open prompt or message box, as the user sees it.
struct Box {
    HWND hwnd = nullptr;
    bool prompt = false; // otherwise a message box
    std::string text; // the prompt or the message
    HWND field = nullptr; // a prompt's field
    HWND ok = nullptr;
    HWND cancel = nullptr; // a prompt's Cancel

    // "prompt: <text>" or "message: <text>"
    std::string seen() const { return (prompt ? "prompt: " : "message: ") + text; }
};

class Driver {
public:
    explicit Driver(const Form1 &form);

    HWND window() const { return window_; }
    HWND control(std::string_view name) const;
    // The name in form_layout.h of a control of the main window, or what else has focus.
    std::string nameOf(HWND control) const;

    // A mouse click on a button of the main window or a box.
    void click(std::string_view name) const { click(control(name)); }
    void click(HWND button) const;
    // A key pressed and released, as the keyboard sends it to the focus.
    void key(WORD virtualKey, bool shift = false, bool extended = false) const;
    // A key pressed while `modifier` (VK_MENU for Alt, VK_CONTROL) is held.
    void keyWith(WORD modifier, WORD virtualKey, bool extended = false) const;
    void keyWith(const std::vector<WORD> &modifiers, WORD virtualKey, bool extended = false) const;
    // Text typed on the keyboard into the focus, one character after another.
    void type(std::wstring_view text) const;

    // The next box of the window's thread, once it is open and has focus.
    Box nextBox() const;
    // Puts the text into a prompt's field, as a paste does, and clicks OK.
    void answer(const Box &box, std::string_view text) const;
    void cancel(const Box &box) const; // clicks Cancel
    void close(const Box &box) const; // the close button on the title bar
    void dismiss(const Box &box) const; // clicks OK on a message
    void waitClosed(const Box &box) const;
    std::vector<HWND> openBoxes() const;

    HWND focus() const;
    void waitForFocus(HWND control) const;
    // The exercise started from `button` has ended: no box open and focus
    // back on the button.
    void waitUntilIdle(std::string_view button) const;

    // Text as the window shows it, read through the window's own thread.
    std::string text(HWND control) const;
    std::wstring wideText(HWND control) const;
    std::vector<std::string> panelLines() const;

    // Waits until `done` holds, or throws Timeout naming `what`.
    void waitFor(const std::string &what, const std::function<bool()> &done,
                 std::chrono::milliseconds limit = 10s) const;

    // Runs `action` on the window's thread, between its messages, and waits for it.
    void onWindowThread(const std::function<void()> &action) const;

private:
    const Form1 &form_;
    HWND window_;
    DWORD thread_;
};

// A property of a control (or of its item `child`, from 1) as MSAA gives it
// to a screen reader; read on the calling thread, as another program would.
using Getter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR *);
std::string Accessible(HWND control, Getter getter, long child = CHILDID_SELF);
// How many items MSAA gives the control; 0 where it has none.
long AccessibleItemCount(HWND control);

// A window's text split at its CR LFs.
std::vector<std::string> LinesOf(const std::string &text);

// Runs `script` on a second thread while this thread runs the message loop
// of `form`, shown and in front. When the script is done, or gives up on a
// Timeout, the driver closes what is still open so the loop ends. Returns
// the loop's exit code.
int Drive(Form1 &form, const std::function<void(Driver &)> &script);

// A test of a fresh main window, driven by `drive`.
class Win32Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<Form1>(GetModuleHandleW(nullptr));
        ASSERT_NE(form->hwnd(), nullptr);
    }
    void TearDown() override { form.reset(); }

    int drive(const std::function<void(Driver &)> &script) { return Drive(*form, script); }

    std::unique_ptr<Form1> form;
};

} // namespace tarvelo::win32::testing
