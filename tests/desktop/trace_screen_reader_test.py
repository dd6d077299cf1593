#!/usr/bin/env python3
"""The loop trace as a screen reader meets it, from outside the program.

Starts the program as screen_reader_test.py does (a private Xvfb, D-Bus
session and AT-SPI registry), opens View > Loop trace with F2, presses
"1: Prime" and answers 9, then reads the trace's steps and the marked line of
its code through AT-SPI, and steps back and forward with its buttons.

Usage: trace_screen_reader_test.py PATH/TO/tarvelo
Exits 77 (skipped) when Xvfb, D-Bus, AT-SPI or pyatspi are not installed.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as base  # noqa: E402  the private desktop the tests share
from atspi_reader import AtspiReader  # noqa: E402

PACKAGES = "xvfb dbus-x11 at-spi2-core python3-pyatspi"
TITLE = "Tarvelo: While and Do-Loop"
TRACE_TITLE = "Tarvelo: Loop trace"
F2_KEYSYM = 0xFFBF
MARK = "\u25BA"


def main():
    return base.run_atspi_test(run_checks, PACKAGES, __doc__)


def run_checks(session, program):
    from gi.repository import Atspi

    reader = AtspiReader()
    wait_for, find, press, text_of = reader.wait_for, reader.find, reader.press, reader.text_of

    tarvelo = session.start([program], env=base.accessible_environment())

    def application():
        return reader.application(tarvelo)

    def check(condition, message):
        if not condition:
            raise base.Failure(message)

    app = wait_for("the program on the accessibility bus", application)
    window = wait_for(f"a window titled {TITLE!r}", lambda: find(app, "frame", TITLE))

    def prompt():
        dialog = find(app, "dialog", "Tarvelo")
        return dialog if dialog and find(dialog, "text") else None

    # Without a window manager nothing hands the main window the keyboard;
    # a click on it does (Qt asks for the focus on a click), here on the
    # results panel, which does nothing with clicks.
    panel = Atspi.Component.get_extents(find(window, "text", "Results"),
                                        Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(panel.x + panel.width // 2, panel.y + panel.height // 2, "b1c")
    wait_for("the main window to be active",
             lambda: window.get_state_set().contains(Atspi.StateType.ACTIVE))

    # F2 opens the trace, as View > Loop trace says.
    check(find(window, "menu item", "Loop trace"), "no menu item 'Loop trace'")
    Atspi.generate_keyboard_event(F2_KEYSYM, None, Atspi.KeySynthType.SYM)
    trace = wait_for(f"a window titled {TRACE_TITLE!r}", lambda: find(app, "frame", TRACE_TITLE))
    steps = wait_for("the trace's list named 'Steps'", lambda: find(trace, "list", "Steps"))
    code = wait_for("the trace's text named 'Code'", lambda: find(trace, "text", "Code"))
    print("F2 opened the loop trace with its Steps and its Code")

    press(find(window, "push button", "1: Prime"))
    dialog = wait_for("the prompt", prompt)
    # While the prompt is open, the trace already shows the steps up to it.
    wait_for("the prompt's step in the trace",
             lambda: step_names(steps)[-1:] == [
                 'Line 12: Asks "Introduce a positive number" and waits for the answer'],
             seen=lambda: step_names(steps))
    Atspi.EditableText.set_text_contents(find(dialog, "text"), "9")
    press(find(dialog, "push button", "OK"))
    wait_for("the prompt to close", lambda: not find(app, "dialog"))

    def selected():
        for item in items(steps):
            if item.get_state_set().contains(Atspi.StateType.SELECTED):
                return item.get_name()
        return None

    def marked():
        lines = [line for line in text_of(code).split("\n") if line.startswith(MARK)]
        return lines[0] if len(lines) == 1 else None

    wait_for("the last step selected", lambda: selected() == "Line 40: The exercise ends",
             seen=selected)
    read = step_names(steps)
    check(len(read) == 15, f"the trace has {len(read)} steps: {read}")
    check(read[8] == "Line 30, pass 1: 9 % 2 = 1, so n % d != 0 is true: pass 1 begins",
          f"the ninth step reads {read[8]!r}")
    check(read[10] == "Line 30, pass 1: 9 % 3 = 0, so n % d != 0 is false: the loop ends",
          f"the eleventh step reads {read[10]!r}")
    check(marked() == f"{MARK} 40  }}", f"the marked line reads {marked()!r}")
    print(f"the trace reads {len(read)} steps, the last selected, and marks line 40")

    press(find(trace, "push button", "Back"))
    wait_for("one step back", lambda: selected() == 'Line 38: Prints "First divisor: 3"',
             seen=selected)
    wait_for("the mark on line 38", lambda: (marked() or "").startswith(f"{MARK} 38 "),
             seen=marked)
    press(find(trace, "push button", "Forward"))
    wait_for("one step on", lambda: selected() == "Line 40: The exercise ends", seen=selected)
    wait_for("the mark on line 40", lambda: marked() == f"{MARK} 40  }}", seen=marked)
    print("Back and Forward move the selected step and the mark")

    # Given the focus (with a click on the step shown, as nothing else hands
    # a window the keyboard here), the list's focused item is the step shown,
    # selected, with its place in the list: what a screen reader says then.
    last = items(steps)[-1]
    box = Atspi.Component.get_extents(last, Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(box.x + box.width // 2, box.y + box.height // 2, "b1c")

    def focused():
        return [(item.get_name(), item.get_description()) for item in items(steps)
                if item.get_state_set().contains(Atspi.StateType.FOCUSED)
                and item.get_state_set().contains(Atspi.StateType.SELECTED)]

    wait_for("the step shown focused and selected",
             lambda: focused() == [("Line 40: The exercise ends", "15 of 15")], seen=focused)
    print("the focused step is the one shown, selected, 15 of 15")

    press(find(window, "push button", "Quit"))
    try:
        exit_code = tarvelo.wait(timeout=base.TIMEOUT)
    except subprocess.TimeoutExpired:
        raise base.Failure("Quit did not end the program")
    check(exit_code == 0, f"the program ended with {exit_code}")
    print("PASS")
    return 0


def items(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def step_names(steps):
    return [item.get_name() for item in items(steps) if item is not None]


if __name__ == "__main__":
    sys.exit(main())
