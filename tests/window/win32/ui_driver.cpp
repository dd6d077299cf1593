/*
 * Drives a form's window from a second thread with posted messages and injected keyboard input,
 * and learns the outcome by polling window state against a time limit. Drive prepares the action
 * window, starts the script thread and runs the message loop on the calling thread, which owns the
 * window. A script typically clicks a button, takes the box from nextBox, answers or closes it,
 * and finishes with waitUntilIdle. The waits belong on the script thread: on the window's thread
 * they would stall the message loop whose progress they wait for. A Timeout that leaves the script
 * becomes a test failure, and cleanup still follows.
 */
#include "ui_driver.h"

#include "form_layout.h"
#include "wide_text.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <thread>

namespace tarvelo::win32::testing {

namespace {

// In the WM_APP range, so it cannot clash with a system message; lParam points to the
// std::function to run.
constexpr UINT runAction = WM_APP + 1;

std::wstring classOf(HWND window)
{
    wchar_t name[64]{};
    GetClassNameW(window, name, int(std::size(name)));
    return name;
}

bool isClass(HWND window, const wchar_t *name)
{
    // Window class names ignore case, so the comparison does too.
    return lstrcmpiW(classOf(window).c_str(), name) == 0;
}

std::vector<HWND> childrenOf(HWND parent)
{
    std::vector<HWND> children;
    // Enumerates all descendants, not only direct children. The lambda captures nothing, as a
    // plain callback requires, so the vector travels through the LPARAM.
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND> *>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// A window of the test's own, on the window's thread, that runs what the
// driver hands it: sent messages reach it inside modal loops too.
LRESULT CALLBACK actionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == runAction) {
        (*reinterpret_cast<const std::function<void()> *>(lParam))();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND actionWindow()
{
    // Registered once per process, since registering the same class name again would fail; each
    // call still creates a new window.
    static const ATOM registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = actionProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TarveloTestActions";
        return RegisterClassW(&windowClass);
    }();
    (void)registered;
    return CreateWindowExW(0, L"TarveloTestActions", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// One action window per thread that calls Drive, kept for its later calls, because a window's
// messages are handled on the thread that created it.
thread_local HWND actions = nullptr;
// Not thread_local: the script thread must read the handle that Drive stored from the window's
// thread.
HWND actionsOfWindowThread = nullptr;

} // namespace

Driver::Driver(const Form1 &form)
    : form_(form), window_(form.hwnd()), thread_(GetWindowThreadProcessId(form.hwnd(), nullptr))
{
}

HWND Driver::control(std::string_view name) const
{
    return GetDlgItem(window_, Form1::ControlId(name));
}

std::string Driver::nameOf(HWND control) const
{
    // Must come before the loop: GetDlgItem returns null for a control that does not exist, which
    // would equal a null argument and give a wrong name.
    if (!control)
        return "(nothing)";
    if (control == window_)
        return "Form1";
    for (const layout::Control &candidate : layout::controls)
        if (GetDlgItem(window_, Form1::ControlId(candidate.name)) == control)
            return std::string(candidate.name);
    return "a " + Narrow(classOf(control)) + " outside the main window";
}

// Posted, not sent: the click may open a modal box and not return until it closes, and the script
// that has to answer the box would be blocked.
void Driver::click(HWND button) const
{
    // As the mouse does: the button takes focus, then reports the click.
    PostMessageW(button, BM_CLICK, 0, 0);
}

void Driver::key(WORD virtualKey, bool shift, bool extended) const
{
    if (shift)
        keyWith(VK_SHIFT, virtualKey, extended);
    else
        keyWith(0, virtualKey, extended);
}

void Driver::keyWith(WORD modifier, WORD virtualKey, bool extended) const
{
    keyWith(std::vector<WORD>{modifier}, virtualKey, extended);
}

// Modifiers go down in the given order and come up in reverse, with the key pressed and released
// between. For {VK_CONTROL, VK_SHIFT} and VK_TAB the six events are Ctrl down, Shift down, Tab
// down, Tab up, Shift up, Ctrl up. A modifier of 0 is skipped, which is how key() sends a key
// alone.
void Driver::keyWith(const std::vector<WORD> &modifiers, WORD virtualKey, bool extended) const
{
    std::vector<INPUT> inputs;
    const auto add = [&](WORD vk, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    const DWORD extendedFlag = extended ? KEYEVENTF_EXTENDEDKEY : 0;
    for (const WORD modifier : modifiers)
        if (modifier)
            add(modifier, 0);
    add(virtualKey, extendedFlag);
    add(virtualKey, extendedFlag | KEYEVENTF_KEYUP);
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier)
        if (*modifier)
            add(*modifier, KEYEVENTF_KEYUP);
    // One call for the whole sequence, so that no other input can fall between its events. The
    // input goes to whatever has the keyboard focus, not to a chosen window.
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

void Driver::type(std::wstring_view text) const
{
    std::vector<INPUT> inputs;
    for (wchar_t unit : text) {
        // Each UTF-16 unit is sent as a character rather than a key, so the keyboard layout does
        // not matter. "ab" makes four events; a character outside the BMP is two units and also
        // makes four.
        for (DWORD flags : {DWORD(KEYEVENTF_UNICODE), DWORD(KEYEVENTF_UNICODE | KEYEVENTF_KEYUP)}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = WORD(unit);
            input.ki.dwFlags = flags;
            inputs.push_back(input);
        }
    }
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::vector<HWND> Driver::openBoxes() const
{
    struct Search {
        std::vector<HWND> boxes;
    } search;
    EnumThreadWindows(
        thread_,
        [](HWND window, LPARAM found) {
            // #32770 is the system's dialog class, which message boxes use too. Hidden dialogs are
            // left out.
            if (isClass(window, L"#32770") && IsWindowVisible(window))
                reinterpret_cast<Search *>(found)->boxes.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.boxes;
}

Box Driver::nextBox() const
{
    Box box;
    waitFor("a prompt or message box to open and take focus", [&] {
        const std::vector<HWND> boxes = openBoxes();
        // With no box, or with two at once, it polls again rather than guess which one is meant.
        if (boxes.size() != 1)
            return false;
        // Starts afresh on each poll, so nothing found in a half-built box is carried over.
        box = Box{};
        box.hwnd = boxes.front();
        std::vector<HWND> buttons;
        for (HWND child : childrenOf(box.hwnd)) {
            if (isClass(child, L"Edit"))
                box.field = child;
            else if (isClass(child, L"Static") && IsWindowVisible(child))
                box.text = text(child);
            else if (isClass(child, L"Button"))
                buttons.push_back(child);
        }
        box.prompt = box.field != nullptr;
        if (box.prompt) {
            box.ok = GetDlgItem(box.hwnd, IDOK);
            box.cancel = GetDlgItem(box.hwnd, IDCANCEL);
        } else if (buttons.size() == 1) {
            // A single button counts as ok whatever its id; with several buttons in a message box,
            // ok stays null.
            box.ok = buttons.front();
        }
        // Ready once it has the keyboard: a prompt in its field.
        const HWND focused = focus();
        return focused
            && (box.prompt ? focused == box.field : GetAncestor(focused, GA_ROOT) == box.hwnd);
    });
    return box;
}

void Driver::answer(const Box &box, std::string_view text) const
{
    const std::wstring wide = Widen(text);
    // Sent, so the field holds the whole text before the click on OK is posted.
    SendMessageW(box.field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    click(box.ok);
    waitClosed(box);
}

void Driver::cancel(const Box &box) const
{
    click(box.cancel);
    waitClosed(box);
}

void Driver::close(const Box &box) const
{
    PostMessageW(box.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    waitClosed(box);
}

void Driver::dismiss(const Box &box) const
{
    click(box.ok);
    waitClosed(box);
}

void Driver::waitClosed(const Box &box) const
{
    waitFor("the box \"" + box.text + "\" to close", [&] { return !IsWindow(box.hwnd); });
}

HWND Driver::focus() const
{
    // GetFocus would report only the calling thread's focus, so the window thread's state is
    // queried instead. The zeroed struct gives null if the query fails.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(thread_, &info);
    return info.hwndFocus;
}

void Driver::waitForFocus(HWND control) const
{
    // The description is built before the wait begins, so "it is on" names the focus at the start,
    // not at the timeout.
    waitFor("focus on " + nameOf(control) + " (it is on " + nameOf(focus()) + ")",
            [&] { return focus() == control; });
}

void Driver::waitUntilIdle(std::string_view button) const
{
    HWND target = control(button);
    waitFor("the exercise of " + std::string(button) + " to end, focus back on it",
            [&] { return openBoxes().empty() && IsWindowEnabled(window_) && focus() == target; });
}

std::wstring Driver::wideText(HWND control) const
{
    const auto length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(std::size_t(length) + 1, L'\0');
    // The buffer has room for the terminator, and the count returned leaves it out: for "abc" the
    // length is 3, the buffer 4, and the text is cut back to 3. This also corrects a reported
    // length larger than the real one.
    text.resize(std::size_t(SendMessageW(control, WM_GETTEXT, WPARAM(text.size()),
                                         reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::string Driver::text(HWND control) const
{
    return Narrow(wideText(control));
}

// Needs COM initialized on the calling thread, as Drive does for the script's. A getter that
// succeeds without a text gives an empty string, distinct from "(failed)".
std::string Accessible(HWND control, Getter getter, long child)
{
    IAccessible *object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, DWORD(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void **>(&object))))
        return "(no accessible object)";
    VARIANT which{};
    which.vt = VT_I4;
    which.lVal = child;
    BSTR text = nullptr;
    const HRESULT result = (object->*getter)(which, &text);
    object->Release();
    if (FAILED(result))
        return "(failed)";
    // A BSTR carries its own length, and the caller must free it once it is copied.
    std::string value = text ? Narrow(std::wstring_view(text, SysStringLen(text))) : "";
    SysFreeString(text);
    return value;
}

long AccessibleItemCount(HWND control)
{
    IAccessible *object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, DWORD(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void **>(&object))))
        return 0;
    long count = 0;
    if (FAILED(object->get_accChildCount(&count)))
        count = 0;
    object->Release();
    return count;
}

// "a\r\nb" is cut at 1, start moves to 3, and the rest gives "b". A trailing CR LF yields a last
// empty line, empty text yields no lines, and a lone LF does not split.
std::vector<std::string> LinesOf(const std::string &text)
{
    std::vector<std::string> lines;
    if (text.empty())
        return lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> Driver::panelLines() const
{
    return LinesOf(text(control("pctRes")));
}

void Driver::waitFor(const std::string &what, const std::function<bool()> &done,
                     std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so it is tried at least once and costs no sleep if
    // it already holds.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw Timeout("waited " + std::to_string(limit.count()) + " ms for " + what);
        std::this_thread::sleep_for(1ms);
    }
}

void Driver::onWindowThread(const std::function<void()> &action) const
{
    // SendMessageW returns only after the action has run, so passing the address of the caller's
    // function is enough.
    SendMessageW(actionsOfWindowThread, runAction, 0, reinterpret_cast<LPARAM>(&action));
}

int Drive(Form1 &form, const std::function<void(Driver &)> &script)
{
    if (!actions)
        actions = actionWindow();
    // Set before the script thread starts, so onWindowThread finds it there.
    actionsOfWindowThread = actions;

    ShowWindow(form.hwnd(), SW_SHOW);
    SetForegroundWindow(form.hwnd());
    Driver driver(form);
    std::thread thread([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        try {
            // Keys sent before the window has focus would go elsewhere.
            driver.waitFor("the window to take focus", [&] {
                const HWND focused = driver.focus();
                return focused && GetAncestor(focused, GA_ROOT) == driver.window();
            });
            script(driver);
        } catch (const Timeout &timeout) {
            ADD_FAILURE() << timeout.what();
        }
        // Whatever the script left open: boxes first, then the window.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        // Looks again on each pass, since closing the window can open a box and closing a box can
        // lead to another.
        while (IsWindow(driver.window()) && std::chrono::steady_clock::now() < deadline) {
            const std::vector<HWND> boxes = driver.openBoxes();
            for (HWND box : boxes) {
                // Asked to save the student's code as the window closes: no.
                HWND dontSave = nullptr;
                for (HWND child : childrenOf(box)) {
                    std::string caption = driver.text(child);
                    // Drops the mnemonic marker, so "Do&n't Save" compares equal to "Don't Save".
                    std::erase(caption, '&');
                    if (isClass(child, L"Button") && caption == "Don't Save")
                        dontSave = child;
                }
                if (dontSave)
                    PostMessageW(dontSave, BM_CLICK, 0, 0);
                else
                    PostMessageW(box, WM_CLOSE, 0, 0);
            }
            // The window is asked to close only when no box is open and it is enabled, that is,
            // not held by a modal box.
            if (boxes.empty() && IsWindowEnabled(driver.window()))
                PostMessageW(driver.window(), WM_CLOSE, 0, 0);
            std::this_thread::sleep_for(5ms);
        }
        CoUninitialize();
    });
    const int exitCode = RunMessageLoop(form);
    // The thread uses driver and script by reference, so it must end before they go out of scope.
    thread.join();
    return exitCode;
}

} // namespace tarvelo::win32::testing
