// The prompt and the message box: where they open, their frames, and what
// they do with a long pasted answer.
#include "text_size.h"
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <oleauto.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace tarvelo::win32;
using namespace tarvelo::win32::testing;

namespace {

// ---- The prompt and the message box ---------------------------------------------

// The places of a box, the main window and its panel on the screen.
struct Scene {
    // `box` and `window` hold what VisibleFrame gives, while `panel` comes straight from
    // GetWindowRect. All four rectangles are in screen coordinates, so they can be compared
    // directly.
    RECT box;
    RECT window;
    RECT panel;
    RECT screen;
};

// A snapshot, not a live view: take a new one for each box, as the tests do when the prompt gives
// way to the message.
Scene sceneOf(const Driver &driver, HWND box)
{
    // The panel starts as an empty rectangle because GetWindowRect fills it through a pointer on
    // the next line.
    Scene scene{VisibleFrame(box), VisibleFrame(driver.window()), {}, WorkArea(driver.window())};
    GetWindowRect(driver.control("pctRes"), &scene.panel);
    return scene;
}

// Edges may touch: a box whose right edge is 800 is inside a screen whose right edge is 800, but
// one at 801 is not.
bool inside(const RECT &inner, const RECT &outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

// IntersectRect returns zero when the common area is empty, so rectangles that only share an edge
// do not overlap: one ending at 100 and one starting at 100 are clear of each other.
bool overlaps(const RECT &a, const RECT &b)
{
    RECT common{};
    return IntersectRect(&common, &a, &b) != 0;
}

// Titled "Tarvelo", closable, and nothing else on the title bar.
void expectABoxFrame(const Driver &driver, const Box &box)
{
    EXPECT_EQ(driver.text(box.hwnd), "Tarvelo");
    const auto style = GetWindowLongPtrW(box.hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    // One set bit out of the three is enough to fail. Without WS_THICKFRAME the user cannot drag
    // the box to another size.
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    // An owned window stays above its owner. This and the next check hold only while the box is
    // open, so call this before answering or dismissing it.
    EXPECT_EQ(GetWindow(box.hwnd, GW_OWNER), driver.window());
    EXPECT_FALSE(IsWindowEnabled(driver.window())) << "the box is not modal";
}

TEST_F(Win32Window, PromptAndMessageOpenBelowTheWindowClearOfThePanel)
{
    drive([&](Driver &driver) {
        driver.click("cmdEj1");
        const Box prompt = driver.nextBox();
        expectABoxFrame(driver, prompt);
        EXPECT_EQ(driver.text(prompt.field), "");
        // The limit that the pasted-page test relies on when it expects exactly this many
        // characters to remain.
        EXPECT_EQ(SendMessageW(prompt.field, EM_GETLIMITTEXT, 0, 0), 32767);
        EXPECT_EQ(driver.text(prompt.ok), "OK");
        EXPECT_EQ(driver.text(prompt.cancel), "Cancel");
        Scene scene = sceneOf(driver, prompt.hwnd);
        // Touching the window's bottom edge counts as below it; no particular gap is required.
        EXPECT_GE(scene.box.top, scene.window.bottom) << scene.box << " " << scene.window;
        EXPECT_EQ(scene.box.left, scene.window.left);
        EXPECT_FALSE(overlaps(scene.box, scene.panel));
        EXPECT_TRUE(inside(scene.box, scene.screen));
        // A number, but not a positive one, so the answer leads to a message box instead of a
        // result in the panel.
        driver.answer(prompt, "-2");

        const Box message = driver.nextBox();
        expectABoxFrame(driver, message);
        EXPECT_EQ(message.text, "-2 is not positive");
        EXPECT_NE(message.ok, nullptr) << "not exactly one button";
        EXPECT_EQ(driver.text(message.ok), "OK");
        // Wine keeps a hidden icon control in every message box.
        for (HWND child = GetWindow(message.hwnd, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            // The static control's type is a value within the masked bits, not a flag. SS_ICON is
            // 3, so a plain bit test would also match SS_CENTER (1) and SS_RIGHT (2).
            if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON
                && IsWindowVisible(child)) {
                // A visible icon control is accepted as long as it holds no icon, for which
                // STM_GETICON returns 0.
                EXPECT_EQ(SendMessageW(child, STM_GETICON, 0, 0), 0) << "an icon";
            }
        }
        scene = sceneOf(driver, message.hwnd);
        EXPECT_GE(scene.box.top, scene.window.bottom) << scene.box << " " << scene.window;
        EXPECT_EQ(scene.box.left, scene.window.left);
        EXPECT_FALSE(overlaps(scene.box, scene.panel));
        driver.dismiss(message);
        driver.waitUntilIdle("cmdEj1");
    });
}

TEST_F(Win32Window, BoxesOpenAboveTheWindowWhenThereIsNoRoomBelow)
{
    const RECT screen = WorkArea(form->hwnd());
    RECT frame{};
    // The whole outer rectangle is wanted here, not the visible frame, because SetWindowPos places
    // the window by its outer corner.
    GetWindowRect(form->hwnd(), &frame);
    // Leaves 20 pixels under the window, too few for a box. With a work area ending at 1040 and a
    // window 400 high, the top goes to 600 and the bottom to 1020. SWP_NOSIZE makes the two zero
    // sizes ignored.
    SetWindowPos(form->hwnd(), nullptr, screen.left + 200,
                 screen.bottom - (frame.bottom - frame.top) - 20, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    drive([&](Driver &driver) {
        driver.click("cmdEj2");
        const Box prompt = driver.nextBox();
        Scene scene = sceneOf(driver, prompt.hwnd);
        EXPECT_LE(scene.box.bottom, scene.window.top) << scene.box << " " << scene.window;
        EXPECT_EQ(scene.box.left, scene.window.left);
        EXPECT_TRUE(inside(scene.box, scene.screen));
        driver.answer(prompt, "x");

        const Box message = driver.nextBox();
        // The message is placed separately from the prompt, so it has to choose the side above the
        // window as well.
        scene = sceneOf(driver, message.hwnd);
        EXPECT_LE(scene.box.bottom, scene.window.top) << scene.box << " " << scene.window;
        EXPECT_EQ(scene.box.left, scene.window.left);
        EXPECT_TRUE(inside(scene.box, scene.screen));
        driver.dismiss(message);
        driver.waitUntilIdle("cmdEj2");
    });
}

// Puts text on the clipboard and pastes it into `field`, as Ctrl+V does.
void paste(const Driver &driver, HWND field, const std::wstring &text)
{
    // CF_UNICODETEXT ends at a null character, so one more is counted: "ab" needs 3 characters, 6
    // bytes.
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    // The clipboard takes only moveable memory, which is why it has to be locked to be written and
    // unlocked before it is handed over.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // Only one window can have the clipboard open at a time, so opening fails while another
    // program uses it and is tried again.
    driver.waitFor("the clipboard", [] { return OpenClipboard(nullptr) != 0; });
    EmptyClipboard();
    // Once this succeeds the memory belongs to the system, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    // Sent after the clipboard is closed, since the field opens it for itself. SendMessageW
    // returns when the paste has been handled, so the caller can read the field at once.
    SendMessageW(field, WM_PASTE, 0, 0);
}

TEST_F(Win32Window, APastedPageIsCutToTheFieldAndItsMessageToTheScreen)
{
    std::wstring page;
    // 4000 times 10 characters makes 40,000, which is 7,233 more than the field takes.
    for (int i = 0; i < 4000; ++i)
        page += L"0123456789";
    // Position 20,000 lies before the cut at 32,767, so the letter is still in the answer that
    // gets submitted.
    page[20'000] = L'x'; // not a number, so the prime test quotes all of it
    drive([&](Driver &driver) {
        driver.click("cmdEj1");
        const Box prompt = driver.nextBox();
        paste(driver, prompt.field, page);
        const std::wstring field = driver.wideText(prompt.field);
        // The paste must be shortened, not refused: the start is kept and the tail dropped.
        EXPECT_EQ(field, page.substr(0, 32767));
        // The button is clicked directly, so that what is submitted is the pasted text already in
        // the field.
        driver.click(prompt.ok);
        driver.waitClosed(prompt);

        const Box message = driver.nextBox();
        EXPECT_TRUE(startsWith(message.text, "0123456789"));
        EXPECT_TRUE(endsWith(message.text, " does not have a numeric value")) << message.text;
        // The quoted answer is shortened with an ellipsis, while its beginning and the reason
        // after it survive. That keeps over 32,000 characters to a message below 2,000.
        EXPECT_NE(message.text.find("..."), std::string::npos) << message.text;
        EXPECT_LT(message.text.size(), 2000u);
        const Scene scene = sceneOf(driver, message.hwnd);
        EXPECT_TRUE(inside(scene.box, scene.screen)) << scene.box << " on " << scene.screen;
        RECT ok{};
        // A box that fits the screen is not enough: the button that closes it has to lie within it
        // too.
        GetWindowRect(message.ok, &ok);
        EXPECT_TRUE(inside(ok, scene.box));
        driver.dismiss(message);
        driver.waitUntilIdle("cmdEj1");
    });
}

// The first text size at which the text is three times as large.
int threeTimesStep()
{
    // Worked out from Zoom rather than written as a number, so the test follows a change of the
    // steps. The loop ends only if some step reaches a zoom of 3.
    int step = tarvelo::text_size::normalStep;
    while (tarvelo::text_size::Zoom(step) < 3.0)
        ++step;
    return step;
}

// The text shown in a box: its one visible label.
HWND boxText(HWND box)
{
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t type[16]{};
        GetClassNameW(child, type, int(std::size(type)));
        // Being visible and having text rules out the hidden icon control, which is a Static as
        // well. The first match among the direct children is returned.
        if (lstrcmpiW(type, L"Static") == 0 && IsWindowVisible(child)
            && GetWindowTextLengthW(child) > 0)
            return child;
    }
    return nullptr;
}

RECT placeInBox(HWND box, HWND control)
{
    RECT place{};
    GetWindowRect(control, &place);
    // A RECT is laid out as two POINTs, so a count of 2 converts both corners from screen to
    // client coordinates. The result can then be compared with GetClientRect, whose corner is at
    // 0, 0.
    MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT *>(&place), 2);
    return place;
}

// Bigger text grows a prompt and a message as it grows the windows: their
// text, field and buttons in fonts of the text's size, whole in a box that
// stays on the screen, each part inside it and clear of the others.
TEST_F(Win32Window, PromptsAndMessagesGrowWithTheText)
{
    // Measurements at one text step. Only the ratios between two of these are judged, apart from
    // the prompt's size, which merely has to grow.
    struct Seen {
        LONG promptText = 0, field = 0, promptButton = 0, messageText = 0, messageButton = 0;
        SIZE prompt{};
    };
    // Goes through a whole prompt and message at the current text size and returns once the button
    // is idle, so it can be called again right after a change of size.
    const auto look = [&](Driver &driver) {
        Seen seen;
        driver.click("cmdEj1");
        const Box prompt = driver.nextBox();
        driver.onWindowThread([&] {
            seen.promptText = fontHeight(boxText(prompt.hwnd));
            seen.field = fontHeight(prompt.field);
            seen.promptButton = fontHeight(prompt.ok);
            const RECT frame = VisibleFrame(prompt.hwnd);
            seen.prompt = {frame.right - frame.left, frame.bottom - frame.top};
            const RECT screen = WorkArea(driver.window());
            EXPECT_TRUE(inside(frame, screen)) << frame << " on " << screen;
            RECT client{};
            GetClientRect(prompt.hwnd, &client);
            const std::vector<HWND> parts{boxText(prompt.hwnd), prompt.field, prompt.ok,
                                          prompt.cancel};
            // Compares each part only with those before it, so every pair is checked once: 6 pairs
            // for 4 parts.
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const RECT place = placeInBox(prompt.hwnd, parts[i]);
                EXPECT_TRUE(inside(place, client)) << "part " << i << " " << place;
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(overlaps(place, placeInBox(prompt.hwnd, parts[j])))
                        << "parts " << j << " and " << i;
            }
            // The prompt's text whole in its label.
            HWND label = boxText(prompt.hwnd);
            const RECT place = placeInBox(prompt.hwnd, label);
            // The label must be at least one line of its own font high, or the text would be cut
            // off.
            EXPECT_GE(place.bottom - place.top, seen.promptText);
        });
        // Not a number, so a message box follows, to be measured at the same text size.
        driver.answer(prompt, "x");
        const Box message = driver.nextBox();
        driver.onWindowThread([&] {
            seen.messageText = fontHeight(boxText(message.hwnd));
            seen.messageButton = fontHeight(message.ok);
            const RECT frame = VisibleFrame(message.hwnd);
            const RECT screen = WorkArea(driver.window());
            EXPECT_TRUE(inside(frame, screen)) << frame << " on " << screen;
            RECT client{};
            GetClientRect(message.hwnd, &client);
            const RECT text = placeInBox(message.hwnd, boxText(message.hwnd));
            const RECT ok = placeInBox(message.hwnd, message.ok);
            EXPECT_TRUE(inside(text, client)) << text << " in " << client;
            EXPECT_TRUE(inside(ok, client)) << ok << " in " << client;
            EXPECT_FALSE(overlaps(text, ok)) << text << " and " << ok << " in " << client;
            // As high as the button's caption, the button's own margins too.
            EXPECT_GE(ok.bottom - ok.top, seen.messageButton);
        });
        driver.dismiss(message);
        driver.waitUntilIdle("cmdEj1");
        return seen;
    };
    // `steps` is how many times the key is pressed, `to` the step the window must then report.
    // They differ when the text has already been enlarged.
    const auto grow = [&](Driver &driver, int steps, int to) {
        for (int i = 0; i < steps; ++i)
            driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
        driver.waitFor("text step " + std::to_string(to), [&] {
            // The step is read on the window's thread; -1 matches no step that is waited for.
            int now = -1;
            driver.onWindowThread([&] { now = form->TextStep(); });
            return now == to;
        });
    };
    drive([&](Driver &driver) {
        const Seen normal = look(driver);
        grow(driver, 3, 3);
        const Seen bigger = look(driver);
        const int large = threeTimesStep();
        // The text is already at step 3, so only the remaining presses are sent: 7 if the large
        // step were 10.
        grow(driver, large - 3, large);
        const Seen largest = look(driver);
        for (const auto &[zoom, seen] : {std::pair{tarvelo::text_size::Zoom(3), bigger},
                                         std::pair{tarvelo::text_size::Zoom(large), largest}}) {
            SCOPED_TRACE(zoom);
            // The tolerance is 15 percent of the zoom, as font heights are whole numbers: at a
            // zoom of 3 a ratio from 2.55 to 3.45 passes. The casts keep the division from
            // dropping its fraction.
            for (const auto &[name, before, after] :
                 {std::tuple{"prompt", normal.promptText, seen.promptText},
                  std::tuple{"field", normal.field, seen.field},
                  std::tuple{"prompt's button", normal.promptButton, seen.promptButton},
                  std::tuple{"message", normal.messageText, seen.messageText},
                  std::tuple{"message's button", normal.messageButton, seen.messageButton}})
                EXPECT_NEAR(double(after) / double(before), zoom, 0.15 * zoom)
                    << name << ": " << before << " to " << after;
            // The prompt must become both wider and higher, but not by the zoom exactly.
            EXPECT_GT(seen.prompt.cx, normal.prompt.cx);
            EXPECT_GT(seen.prompt.cy, normal.prompt.cy);
        }
        driver.keyWith(VK_CONTROL, '0');
    });
}

// Help > About Tarvelo grows with the text as the dialogue's messages do,
// and stays on the screen.
TEST_F(Win32Window, TheAboutBoxGrowsWithTheText)
{
    drive([&](Driver &driver) {
        const auto about = [&] {
            // Posted, not sent: a sent message would not return until the modal box closed, and
            // the lines that find and dismiss it would never run.
            PostMessageW(driver.window(), WM_COMMAND, WPARAM(Form1::aboutId), 0);
            const Box box = driver.nextBox();
            LONG height = 0;
            driver.onWindowThread([&] {
                height = fontHeight(boxText(box.hwnd));
                const RECT frame = VisibleFrame(box.hwnd);
                EXPECT_TRUE(inside(frame, WorkArea(driver.window()))) << frame;
                EXPECT_EQ(driver.text(box.hwnd), "About Tarvelo");
            });
            EXPECT_TRUE(startsWith(box.text, "Tarvelo ")) << box.text;
            driver.dismiss(box);
            // The old box must be gone before the next call looks for one, or it could be measured
            // twice.
            driver.waitClosed(box);
            return height;
        };
        const LONG normal = about();
        for (int i = 0; i < 3; ++i)
            driver.keyWith(VK_CONTROL, VK_OEM_PLUS);
        // The key presses are handled on the window's thread, so the box is opened again only
        // after the new step is in effect.
        driver.waitFor("text step 3", [&] {
            int now = -1;
            driver.onWindowThread([&] { now = form->TextStep(); });
            return now == 3;
        });
        const LONG grown = about();
        // The tolerance is a fixed 0.2 on the ratio here, not a share of the zoom. Heights of 20
        // and then 30 would give 1.5, accepted for zooms from 1.3 to 1.7.
        EXPECT_NEAR(double(grown) / double(normal), tarvelo::text_size::Zoom(3), 0.2)
            << normal << " to " << grown;
        driver.keyWith(VK_CONTROL, '0');
    });
}

} // namespace
