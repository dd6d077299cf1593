#!/usr/bin/env python3
"""Drives the real program the way a screen reader does, from outside it.

Starts the program on a private X server (Xvfb) with its own D-Bus session and
AT-SPI registry, finds the controls by their accessible names, presses
"1: Prime" through its accessible action, types 9 into the prompt and confirms,
then reads the answer from the "Results" panel and checks that the panel told
assistive technology about each new line.

Usage: screen_reader_test.py PATH/TO/tarvelo
Exits 77 (skipped) when Xvfb, D-Bus, AT-SPI or pyatspi are not installed.
"""

import subprocess
import sys

from atspi_reader import AtspiReader
from desktop_session import TIMEOUT, Failure, Session, accessible_environment, require_desktop, skip

PACKAGES = "xvfb dbus-x11 at-spi2-core python3-pyatspi"

TITLE = "Tarvelo: While and Do-Loop"
BUTTONS = ["1: Prime", "2: Square", "3: Add even", "4: Mutiplying table",
           "5: Number of digits", "Quit"]
RETURN_KEYSYM = 0xFF0D
ANSWER = ["Number 9 is not a prime", "First divisor: 3"]


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = sys.argv[1]
    require_desktop(PACKAGES)
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib  # noqa: F401
    except (ImportError, ValueError):
        skip("the AT-SPI Python bindings are not installed", PACKAGES)

    session = Session()
    try:
        session.enter()
        return run_checks(session, program)
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        session.close()


def run_checks(session, program):
    from gi.repository import Atspi

    reader = AtspiReader()
    wait_for, find, press, text_of = reader.wait_for, reader.find, reader.press, reader.text_of

    # Listen before the program starts, as a screen reader would already be.
    inserted, removed = [], []

    def on_text_changed(event):
        if event.source.get_name() != "Results":
            return
        change = (event.detail1, event.any_data)
        (inserted if event.type.endswith(":insert") else removed).append(change)

    listener = Atspi.EventListener.new(on_text_changed)
    listener.register("object:text-changed:insert")
    listener.register("object:text-changed:delete")

    tarvelo = session.start([program], env=accessible_environment())

    def application():
        return reader.application(tarvelo)

    def check(condition, message):
        if not condition:
            raise Failure(message)

    app = wait_for("the program on the accessibility bus", application)
    check(app.get_name() == "Tarvelo", f"the application is called {app.get_name()!r}")

    window = wait_for(f"a window titled {TITLE!r}", lambda: find(app, "frame", TITLE))
    for caption in BUTTONS:
        check(find(window, "push button", caption), f"no push button named {caption!r}")
    panel = find(window, "text", "Results")
    check(panel, "no text panel named 'Results'")
    states = panel.get_state_set()
    check(states.contains(Atspi.StateType.READ_ONLY) or not states.contains(Atspi.StateType.EDITABLE),
          "the Results panel can be edited")
    check("Text" in panel.get_interfaces(), "the panel has no text interface")
    check(Atspi.Text.get_character_count(panel) == 0, "the panel is not empty at start")
    print("found the window, its six buttons and the Results panel")

    press(find(window, "push button", "1: Prime"))

    def prompt():
        dialog = find(app, "dialog", "Tarvelo")
        return dialog if dialog and find(dialog, "text") else None

    dialog = wait_for("the prompt", prompt)
    check(find(dialog, "label", "Introduce a positive number"),
          "the prompt does not show 'Introduce a positive number'")
    field = find(dialog, "text")
    # The toolkit names the field after its label, so the prompt is read out.
    check(field.get_name() == "Introduce a positive number",
          f"the prompt's field is named {field.get_name()!r}")
    wait_for("focus in the prompt's field",
             lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED))
    Atspi.generate_keyboard_event(0, "9", Atspi.KeySynthType.STRING)
    wait_for("9 in the prompt's field", lambda: text_of(field) == "9")
    press(find(dialog, "push button", "OK"))
    print("answered the prompt with 9")

    expected = "\n".join(ANSWER)
    wait_for("the answer on the panel", lambda: text_of(panel) == expected,
             seen=lambda: text_of(panel))
    # Each line as it comes, at the end of what was there.
    announced = [(0, ANSWER[0]), (len(ANSWER[0]), "\n" + ANSWER[1])]
    wait_for(f"text-inserted events {announced}", lambda: inserted == announced,
             seen=lambda: inserted)
    wait_for("the prompt to close", lambda: not find(app, "dialog"))
    print(f"the panel reads {ANSWER} and announced {inserted}")

    # The next exercise clears the panel, and says so.
    press(find(window, "push button", "5: Number of digits"))
    dialog = wait_for("the digits prompt", prompt)
    Atspi.EditableText.set_text_contents(find(dialog, "text"), "123")
    press(find(dialog, "push button", "OK"))
    wait_for("the digit count on the panel",
             lambda: text_of(panel) == "Number 123 has 3 digits")
    wait_for("the digits prompt to close", lambda: not find(app, "dialog"))
    wait_for("a text-removed event for the old lines", lambda: removed == [(0, expected)],
             seen=lambda: (removed, inserted))
    print(f"the next exercise replaced the lines and announced removing {removed}")

    # A line wider than the panel wraps on screen but is read as one line.
    press(find(window, "push button", "5: Number of digits"))
    dialog = wait_for("the digits prompt", prompt)
    Atspi.EditableText.set_text_contents(find(dialog, "text"), "123456789.123")
    press(find(dialog, "push button", "OK"))
    long_line = "Number 123456789.123 has 9 digits"
    wait_for("the long line on the panel", lambda: text_of(panel) == long_line,
             seen=lambda: text_of(panel))
    wait_for("the digits prompt to close", lambda: not find(app, "dialog"))

    # More lines than the panel shows: every one of them can still be read.
    press(find(window, "push button", "2: Square"))
    squares = []
    for x in list(range(1, 15)) + [0]:
        dialog = wait_for(f"the prompt for answer {x}", prompt)
        Atspi.EditableText.set_text_contents(find(dialog, "text"), str(x))
        press(find(dialog, "push button", "OK"))
        if x:
            squares.append(f"{x} * {x} = {x * x}")
        # Each box is gone before the next line is printed.
        wait_for(f"{len(squares)} squares on the panel",
                 lambda: text_of(panel) == "\n".join(squares), seen=lambda: text_of(panel))
    wait_for("the last prompt to close", lambda: not find(app, "dialog"))
    print(f"the panel reads all {len(squares)} squares, more than it shows at once")

    # A message box's text is read out too; Enter on the keyboard confirms.
    press(find(window, "push button", "1: Prime"))
    field = find(wait_for("the prompt again", prompt), "text")
    wait_for("focus in the prompt's field",
             lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED))
    Atspi.generate_keyboard_event(0, "abc", Atspi.KeySynthType.STRING)
    wait_for("abc in the prompt's field", lambda: text_of(field) == "abc")
    Atspi.generate_keyboard_event(RETURN_KEYSYM, None, Atspi.KeySynthType.SYM)
    message = wait_for("the message box",
                       lambda: find(app, "label", "abc does not have a numeric value"))
    check(find(app, "alert", "Tarvelo"), "the message box is not an alert titled 'Tarvelo'")
    check(text_of(panel) == "", "the panel was not cleared before the message")
    print(f"the message box reads {message.get_name()!r}")
    press(find(app, "push button", "OK"))
    wait_for("the message box to close", lambda: not find(app, "alert"))

    press(find(window, "push button", "Quit"))
    try:
        code = tarvelo.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("Quit did not end the program")
    check(code == 0, f"the program ended with {code}")
    listener.deregister("object:text-changed:insert")
    listener.deregister("object:text-changed:delete")
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
