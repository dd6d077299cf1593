#include "boxes.h"

#include "annotations.h"
#include "box_layout.h"
#include "box_placement.h"
#include "captions.h"
#include "controls.h"
#include "dpi.h"
#include "font.h"
#include "form_layout.h"
#include "wide_text.h"
#include "window_frame.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace tarvelo::win32 {

namespace {

const std::wstring &boxTitle()
{
    static const std::wstring title = Widen(layout::boxTitle);
    return title;
}

// ---- The prompt -------------------------------------------------------------

constexpr int promptTextId = 100;
constexpr int fieldId = 101;
// As many characters as a Qt line edit holds, so that both front ends take
// the same pasted answers.
constexpr WPARAM longestAnswer = 32767;

constexpr DWORD promptStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// Asks a prompt to lay itself out again.
constexpr UINT layOutAgain = WM_APP + 1;

struct PromptBox {
    const BoxPlace &place;
    const Prompt &prompt;
    Annotations &annotations;
    Font font;
    std::string answer;
    // The widest its frame may be, to end before the panel; 0 for as wide
    // as the work area lets it be.
    int widest = 0;
    // The least its frame may be: OK and Cancel side by side.
    int least = 0;
};

// A dialog with no controls of its own: they are made in WM_INITDIALOG and
// laid out in pixels for the box's DPI, in the message font.
std::vector<WORD> promptTemplate()
{
    std::vector<WORD> words{
        LOWORD(promptStyle),
        HIWORD(promptStyle),
        0,
        0, // style, extended style
        0, // no controls
        0,
        0,
        0,
        0, // x, y, cx, cy: set later
        0,
        0, // no menu, the standard dialog class
    };
    words.insert(words.end(), boxTitle().begin(), boxTitle().end());
    words.push_back(0);
    return words;
}

void move(HWND control, int x, int y, int width, int height)
{
    MoveWindow(control, x, y, width, height, TRUE);
}

// The widest client area a box of `style` may have on `work`, at `dpi`.
int widestClient(const ScreenRect &work, DWORD style, DWORD extendedStyle, UINT dpi)
{
    RECT frame{};
    AdjustWindowRectExForDpi(&frame, style, FALSE, extendedStyle, dpi);
    return work.width - int(frame.right - frame.left);
}

// The sizes a prompt's parts take at `dpi` in `font`, Windows' usual spacing
// grown by `zoom`, in a client area no wider than `widest`.
struct PromptMetrics {
    int line;
    int margin;
    int gap;
    int buttonHeight;
    int buttonWidth;
    int fieldHeight;
    int width; // of the prompt's text and its field

    PromptMetrics(HWND box, HFONT font, UINT dpi, double zoom, int widest)
    {
        line = int(MetricsOf(box, font).tmHeight);
        margin = Scale(11, dpi, zoom);
        gap = Scale(7, dpi, zoom);
        buttonHeight = std::max(Scale(23, dpi, zoom), line + Scale(7, dpi, zoom));
        const int padding = Scale(16, dpi, zoom);
        buttonWidth = std::max(
            {Scale(75, dpi, zoom),
             int(TextSize(box, font, Translated(layout::cancelButton).c_str()).cx) + padding,
             int(TextSize(box, font, Translated(layout::okButton).c_str()).cx) + padding});
        fieldHeight = line + Scale(7, dpi, zoom);
        // On a small screen the prompt wraps in fewer pixels instead.
        width = std::min(std::max(Scale(300, dpi, zoom), 2 * buttonWidth + gap),
                         std::max(widest - 2 * margin, 2 * buttonWidth + gap));
    }

    // The client area's height for a prompt text of `labelHeight` pixels.
    int height(int labelHeight) const
    {
        return margin + labelHeight + gap + fieldHeight + margin + buttonHeight + margin;
    }
};

// The box's size and its controls' places at `dpi`: the prompt above the
// field, OK and Cancel below it on the right.
void layOutPrompt(HWND box, PromptBox &self, UINT dpi)
{
    self.font = Font(Zoomed(MessageFont(dpi), self.place.zoom));
    HFONT font = self.font.get();
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        Send(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    const DWORD style = DWORD(GetWindowLongPtrW(box, GWL_STYLE));
    const DWORD extendedStyle = DWORD(GetWindowLongPtrW(box, GWL_EXSTYLE));
    const int workWidest = widestClient(self.place.WorkArea(), style, extendedStyle, dpi);
    const int frameWidth = self.place.WorkArea().width - workWidest;
    const PromptMetrics m(box, font, dpi, self.place.zoom,
                          self.widest > 0 ? std::min(workWidest, self.widest - frameWidth)
                                          : workWidest);
    self.least = 2 * m.buttonWidth + m.gap + 2 * m.margin + frameWidth;
    HWND label = GetDlgItem(box, promptTextId);
    const std::wstring text = Widen(self.prompt.text);
    RECT labelRect{0, 0, m.width, 0};
    DrawTextW(WindowDC(box, font).get(), text.c_str(), int(text.size()), &labelRect,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    const int labelHeight = std::max(int(labelRect.bottom), m.line);

    int y = m.margin;
    move(label, m.margin, y, m.width, labelHeight);
    y += labelHeight + m.gap;
    move(GetDlgItem(box, fieldId), m.margin, y, m.width, m.fieldHeight);
    y += m.fieldHeight + m.margin;
    move(GetDlgItem(box, IDCANCEL), m.margin + m.width - m.buttonWidth, y, m.buttonWidth,
         m.buttonHeight);
    move(GetDlgItem(box, IDOK), m.margin + m.width - 2 * m.buttonWidth - m.gap, y, m.buttonWidth,
         m.buttonHeight);

    RECT frame{0, 0, m.width + 2 * m.margin, m.height(labelHeight)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, extendedStyle, dpi);
    SetWindowPos(box, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// How much narrower `box`, where it is, must be to end before the panel,
// which it covers where the screen has no room clear of it, as beside the
// grown main window; 0 where it does not cover the panel, or would be
// narrower than `least` to keep clear of it.
int overPanel(HWND box, const BoxPlace &place, int least)
{
    const RECT frame = VisibleFrame(box);
    RECT panel{};
    GetWindowRect(place.panel, &panel);
    RECT common{};
    if (!IsWindowVisible(place.panel) || !IntersectRect(&common, &frame, &panel))
        return 0;
    const int room = int(panel.left - frame.left) - boxGap;
    const int width = int(frame.right - frame.left);
    return room >= least && room < width ? width - room : 0;
}

// Lays the prompt out and puts it in its place, narrower where it would
// cover the panel and the panel's lines can stay in sight beside it.
void placePrompt(HWND box, PromptBox &self)
{
    self.widest = 0;
    layOutPrompt(box, self, GetDpiForWindow(box));
    PlaceBoxClearOfPanel(box, self.place);
    if (const int narrower = overPanel(box, self.place, self.least); narrower > 0) {
        const RECT frame = VisibleFrame(box);
        self.widest = int(frame.right - frame.left) - narrower;
        layOutPrompt(box, self, GetDpiForWindow(box));
        PlaceBoxClearOfPanel(box, self.place);
    }
}

// The box lays itself out again when its DPI changes (WM_DPICHANGED); since
// Windows 10 1703 the dialog manager would scale it on top of that unless
// told not to. Looked up at run time: Wine 8 and older Windows 10 lack it.
void keepOwnDpiLayout(HWND box)
{
    using SetBehavior
        = BOOL(WINAPI *)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
    static const auto set = reinterpret_cast<SetBehavior>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetDialogDpiChangeBehavior")));
    if (set)
        set(box, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
}

INT_PTR CALLBACK promptProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *self = reinterpret_cast<PromptBox *>(GetWindowLongPtrW(box, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        self = reinterpret_cast<PromptBox *>(lParam);
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        keepOwnDpiLayout(box);
        // The label comes just before the field, so that the field takes the
        // prompt as its accessible name.
        CreateControl(box, promptTextId, L"STATIC", Widen(self->prompt.text),
                      SS_LEFT | SS_NOPREFIX);
        HWND field = CreateControl(box, fieldId, L"EDIT", L"",
                                   WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
        CreateControl(box, IDOK, L"BUTTON", Translated(layout::okButton),
                      WS_TABSTOP | BS_DEFPUSHBUTTON);
        CreateControl(box, IDCANCEL, L"BUTTON", Translated(layout::cancelButton),
                      WS_TABSTOP | BS_PUSHBUTTON);
        Send(field, EM_LIMITTEXT, longestAnswer);

        if (!self->prompt.fieldDescription.empty())
            self->annotations.SetDescription(field, self->prompt.fieldDescription);
        if (!self->prompt.boxDescription.empty())
            self->annotations.SetDescription(box, self->prompt.boxDescription);
        placePrompt(box, *self);
        SetFocus(field);
        return FALSE; // focus set here
    }
    case WM_DPICHANGED: {
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        layOutPrompt(box, *self, HIWORD(wParam));
        SetWindowPos(box, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowLongPtrW(box, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    case layOutAgain:
        placePrompt(box, *self);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            self->answer = Narrow(TextOf(GetDlgItem(box, fieldId)));
            EndDialog(box, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(box, IDCANCEL);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        if (self) {
            self->annotations.ClearAll(GetDlgItem(box, fieldId));
            self->annotations.ClearAll(box);
        }
        break;
    }
    return FALSE;
}

// ---- The message box ----------------------------------------------------------

// Where the next message box of this thread goes; read by the hook, which
// gets no argument of its own.
struct MessagePlacement {
    const BoxPlace &place;
    int widest; // of the box's frame
    Font font; // the box's at the place's zoom, made as it opens
    bool placed = false;
};
thread_local MessagePlacement *placing = nullptr;

// The text control of a message box, as Windows and Wine number it.
constexpr int messageTextId = 0xFFFF;

int clientWidth(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return int(client.right);
}

// The place of `child` in the client area of `box`.
RECT placeIn(HWND box, HWND child)
{
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT *>(&place), 2);
    return place;
}

// Gives a message box, as Windows laid it out in the message font, `font`,
// which is that font grown by `zoom`: each part's place and size grow by the
// zoom, as the box's own, and the text as high as it wraps in the new font,
// what is below it moved down by what it needs more.
void zoomMessageBox(HWND box, HFONT font, double zoom)
{
    const auto grown = [zoom](LONG length) {
        return LONG(length * zoom + 0.5);
    };
    HWND text = GetDlgItem(box, messageTextId);
    const RECT textWas = text ? placeIn(box, text) : RECT{};
    RECT textNow{grown(textWas.left), grown(textWas.top), grown(textWas.right),
                 grown(textWas.bottom)};
    if (text) {
        const std::wstring shown = TextOf(text);
        RECT needed{0, 0, textNow.right - textNow.left, 0};
        DrawTextW(WindowDC(text, font).get(), shown.c_str(), int(shown.size()), &needed,
                  DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        textNow.bottom = std::max(textNow.bottom, textNow.top + needed.bottom);
    }
    const LONG taller = (textNow.bottom - textNow.top) - grown(textWas.bottom - textWas.top);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        Send(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (child == text)
            continue;
        const RECT was = placeIn(box, child);
        const LONG down = was.top >= textWas.bottom ? taller : 0;
        SetWindowPos(child, nullptr, grown(was.left), grown(was.top) + down,
                     grown(was.right - was.left), grown(was.bottom - was.top),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (text)
        SetWindowPos(text, nullptr, textNow.left, textNow.top, textNow.right - textNow.left,
                     textNow.bottom - textNow.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(box, &client);
    RECT frame{};
    GetWindowRect(box, &frame);
    SetWindowPos(box, nullptr, 0, 0,
                 (frame.right - frame.left) + grown(client.right) - client.right,
                 (frame.bottom - frame.top) + grown(client.bottom) - client.bottom + taller,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Makes a message box `narrower` pixels narrower: its text wraps in fewer
// pixels and more lines, and what is below it moves down. Its text stays as
// it is, wrapped by the control.
void narrowMessageBox(HWND box, int narrower)
{
    HWND text = GetDlgItem(box, messageTextId);
    RECT textRect{};
    if (!text || !GetWindowRect(text, &textRect))
        return;
    MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT *>(&textRect), 2);
    const int width = std::max(int(textRect.right - textRect.left) - narrower, 1);
    const std::wstring shown = TextOf(text);
    RECT needed{0, 0, width, 0};
    DrawTextW(WindowDC(text, reinterpret_cast<HFONT>(Send(text, WM_GETFONT))).get(), shown.c_str(),
              int(shown.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    const int taller = std::max(0, int(needed.bottom) - int(textRect.bottom - textRect.top));
    RECT client{};
    GetClientRect(box, &client);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == text)
            continue;
        RECT place{};
        GetWindowRect(child, &place);
        MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT *>(&place), 2);
        // A button at the right keeps to the right, one in the middle to the middle.
        const int centre = (place.left + place.right) / 2;
        const int left = place.left - narrower * centre / std::max(int(client.right), 1);
        const int top = place.top >= textRect.bottom ? place.top + taller : place.top;
        SetWindowPos(child, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(text, nullptr, 0, 0, width, int(textRect.bottom - textRect.top) + taller,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT frame{};
    GetWindowRect(box, &frame);
    SetWindowPos(box, nullptr, 0, 0, frame.right - frame.left - narrower,
                 frame.bottom - frame.top + taller, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lays the message box out in its grown font, narrower where it must be
// beside the trace, and moves it to its place, once Windows has laid it out:
// as it is about to show. Beside the trace, one wider than the main window's
// column is made narrower first.
LRESULT CALLBACK showMessageBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR data)
{
    if (message == WM_SHOWWINDOW && wParam) {
        auto &placement = *reinterpret_cast<MessagePlacement *>(data);
        RemoveWindowSubclass(box, showMessageBox, 0);
        const double zoom = placement.place.zoom;
        if (zoom != 1.0) {
            placement.font = Font(Zoomed(MessageFont(GetDpiForWindow(box)), zoom));
            zoomMessageBox(box, placement.font.get(), zoom);
        }
        if (!placement.place.panel) {
            const ScreenRect work = placement.place.WorkArea();
            ScreenRect frame = ToScreenRect(VisibleFrame(box));
            frame.left = std::clamp(frame.left, work.left,
                                    std::max(work.left, work.right() - frame.width));
            frame.top
                = std::clamp(frame.top, work.top, std::max(work.top, work.bottom() - frame.height));
            SetVisibleFrame(box, frame, SWP_NOSIZE);
            return DefSubclassProc(box, message, wParam, lParam);
        }
        const RECT frame = VisibleFrame(box);
        if (frame.right - frame.left > placement.widest)
            narrowMessageBox(box, frame.right - frame.left - placement.widest);
        PlaceBoxClearOfPanel(box, placement.place);
        // Narrower where it would cover the panel, which then stays in sight
        // beside it; no narrower than its button with the margins around it.
        HWND ok = GetDlgItem(box, IDOK);
        if (ok) {
            const RECT button = placeIn(box, ok);
            const RECT text = placeIn(box, GetDlgItem(box, messageTextId));
            const RECT now = VisibleFrame(box);
            const int least = int(button.right - button.left) + 2 * int(text.left)
                + int(now.right - now.left) - clientWidth(box);
            if (const int narrower = overPanel(box, placement.place, least); narrower > 0) {
                narrowMessageBox(box, narrower);
                PlaceBoxClearOfPanel(box, placement.place);
            }
        }
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

// Follows the message box from when it is made, the first dialog of this
// thread while the hook is set.
LRESULT CALLBACK placeMessageBox(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && placing && !placing->placed) {
        HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16]{};
        GetClassNameW(box, className, int(std::size(className)));
        if (lstrcmpW(className, L"#32770") == 0) {
            placing->placed = true;
            SetWindowSubclass(box, showMessageBox, 0, reinterpret_cast<DWORD_PTR>(placing));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The widest frame a message box may have to keep clear of the window to
// keep clear of.
int widestMessage(const BoxPlace &place)
{
    HWND keepClear = place.keepClear;
    const ScreenRect clearOf = keepClear && IsWindowVisible(keepClear) && !IsIconic(keepClear)
        ? ToScreenRect(VisibleFrame(keepClear))
        : ScreenRect{};
    return WidestBox(ToScreenRect(VisibleFrame(place.window)), place.WorkArea(), clearOf);
}

// How long a message may be, so that its box fits in half the work area.
BoxTextLimits messageLimits(const BoxPlace &place)
{
    const Font font(Zoomed(MessageFont(GetDpiForWindow(place.window)), place.zoom));
    return MessageLimits(place.WorkArea(), int(MetricsOf(place.window, font.get()).tmHeight));
}

} // namespace

void LayOutBoxAgain(HWND box)
{
    if (GetWindowLongPtrW(box, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(promptProc))
        Send(box, layOutAgain);
}

SIZE PromptFrameSize(HWND window, double zoom, const std::optional<ScreenRect> &work)
{
    const UINT dpi = GetDpiForWindow(window);
    const Font font(Zoomed(MessageFont(dpi), zoom));
    BoxPlace place;
    place.window = window;
    place.work = work;
    const PromptMetrics m(window, font.get(), dpi, zoom,
                          widestClient(place.WorkArea(), promptStyle, WS_EX_DLGMODALFRAME, dpi));
    // A dialog's modal frame, as the dialog manager gives DS_MODALFRAME.
    RECT frame{0, 0, m.width + 2 * m.margin, m.height(m.line)};
    AdjustWindowRectExForDpi(&frame, promptStyle, FALSE, WS_EX_DLGMODALFRAME, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

std::string AskInPromptBox(const BoxPlace &place, const Prompt &prompt, Annotations &annotations)
{
    // A pasted page as a prompt is cut as a message is, so that the box and
    // its buttons stay on the screen.
    const BoxTextLimits limits = messageLimits(place);
    const std::string fitted = FitBoxText(prompt.text, limits.longestRun, limits.longest);
    Prompt shown = prompt;
    shown.text = fitted;
    PromptBox box{place, shown, annotations, {}, {}};
    const std::vector<WORD> dialog = promptTemplate();
    const INT_PTR result = DialogBoxIndirectParamW(
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(place.window, GWLP_HINSTANCE)),
        reinterpret_cast<LPCDLGTEMPLATEW>(dialog.data()), place.window, promptProc,
        reinterpret_cast<LPARAM>(&box));
    return result == IDOK ? box.answer : std::string();
}

void ShowMessageBox(const BoxPlace &place, std::string_view text, std::string_view title)
{
    const BoxTextLimits limits = messageLimits(place);
    const std::wstring shown = Widen(FitBoxText(text, limits.longestRun, limits.longest));

    MessagePlacement placement{place, widestMessage(place), {}};
    MessagePlacement *outer = std::exchange(placing, &placement);
    HHOOK hook = SetWindowsHookExW(WH_CBT, placeMessageBox, nullptr, GetCurrentThreadId());
    MessageBoxW(place.window, shown.c_str(),
                title.empty() ? boxTitle().c_str() : Translated(title).c_str(), MB_OK);
    if (hook)
        UnhookWindowsHookEx(hook);
    placing = outer;
}

} // namespace tarvelo::win32
