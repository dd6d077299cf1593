#!/usr/bin/env python3
"""Changing an exercise's code in the loop trace, from outside the program.

Starts the program on a private desktop as trace_screen_reader_test.py does,
opens the trace with F2, and through AT-SPI alone: turns on Edit code,
changes the code view's text, runs the changed exercises from the main
window and reads the panel; makes a loop endless and a line unable to run
and reads the one message each gives; and restores an exercise as written.

Usage: code_edit_test.py PATH/TO/tarvelo
Exits 77 (skipped) when Xvfb, D-Bus, AT-SPI or pyatspi are not installed.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as base  # noqa: E402  the private desktop the tests share
from atspi_reader import AtspiReader  # noqa: E402
from trace_screen_reader_test import F2_KEYSYM, MARK, PACKAGES, TITLE, TRACE_TITLE  # noqa: E402
ENDLESS = "Line 30: the loop ran 1,000,000 passes without ending, so the run was stopped."
# How long a loop that never ends may take to be stopped, traced: a student
# waits no more than this.
ENDLESS_LIMIT = 30
MISSING = "Line 30: a ')' is missing before '{'."


def main():
    return base.run_atspi_test(run_checks, PACKAGES, __doc__)


def run_checks(session, program):
    from gi.repository import Atspi

    reader = AtspiReader()
    wait_for, find, press, text_of = reader.wait_for, reader.find, reader.press, reader.text_of
    tarvelo = session.start([program], env=base.accessible_environment())

    def check(condition, message):
        if not condition:
            raise base.Failure(message)

    app = wait_for("the program on the accessibility bus", lambda: reader.application(tarvelo))
    window = wait_for(f"a window titled {TITLE!r}", lambda: find(app, "frame", TITLE))
    panel = find(window, "text", "Results")
    box = Atspi.Component.get_extents(panel, Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(box.x + box.width // 2, box.y + box.height // 2, "b1c")
    wait_for("the main window to be active",
             lambda: window.get_state_set().contains(Atspi.StateType.ACTIVE))
    Atspi.generate_keyboard_event(F2_KEYSYM, None, Atspi.KeySynthType.SYM)
    trace = wait_for(f"a window titled {TRACE_TITLE!r}", lambda: find(app, "frame", TRACE_TITLE))
    code = wait_for("the trace's text named 'Code'", lambda: find(trace, "text", "Code"))

    def prompt():
        dialog = reader.top_level(app, "dialog", "Tarvelo")
        return dialog if dialog and find(dialog, "text") else None

    def run(button, answers, message=None, limit=base.TIMEOUT):
        """Presses the button, answers its prompts, and reads its message, if
        one; gives the seconds from the last answer to the message."""
        press(find(window, "push button", button))
        answered = time.monotonic()
        for answer in answers:
            dialog = wait_for(f"a prompt of {button!r} for {answer!r}", prompt)
            Atspi.EditableText.set_text_contents(find(dialog, "text"), answer)
            press(find(dialog, "push button", "OK"))
            answered = time.monotonic()
            wait_for("the prompt to close", lambda: reader.top_level(app, "dialog") is not dialog)
        if message is not None:
            alert = wait_for(f"a message box reading {message!r}", lambda: reader.top_level(app, "alert"),
                             timeout=limit)
            shown = time.monotonic() - answered
            label = find(alert, "label", message)
            texts = [n.get_name() for n in reader.descendants(alert)
                     if n.get_role_name() == "label"]
            check(label is not None, f"the message box reads {texts}")
            press(find(alert, "push button", "OK"))
            wait_for("the message box to close", lambda: not reader.top_level(app, "alert"))
        wait_for("no box open", lambda: not reader.top_level(app, "dialog")
                 and not reader.top_level(app, "alert"))
        return shown if message is not None else None

    def edit(old, new):
        """Replaces the code view's text with a change of one part of it."""
        text = text_of(code)
        check(old in text, f"the code has no {old!r}")
        Atspi.EditableText.set_text_contents(code, text.replace(old, new, 1))
        wait_for(f"{new!r} in the code", lambda: new in text_of(code))

    def panel_reads(lines):
        wait_for(f"the panel to read {lines}", lambda: text_of(panel) == "\n".join(lines),
                 seen=lambda: text_of(panel))

    def heading():
        return [n.get_name() for n in reader.descendants(trace)
                if n.get_role_name() == "label" and n.get_name().startswith("Loop trace of")]

    # The trace shows an exercise: Edit code is then on offer.
    run("1: Prime", ["7"])
    panel_reads(["Number 7 is a prime"])
    # Qt announces a button that stays down as a check box.
    edit_code = wait_for("a check box 'Edit code'", lambda: find(trace, "check box", "Edit code"))
    check(find(trace, "push button", "Restore") is not None, "no push button 'Restore'")
    # A button that stays down is toggled, not pressed.
    Action = Atspi.Action
    actions = [Action.get_action_name(edit_code, i) for i in range(Action.get_n_actions(edit_code))]
    check("Toggle" in actions, f"Edit code's actions are {actions}")
    Action.do_action(edit_code, actions.index("Toggle"))
    wait_for("Edit code to be down",
             lambda: edit_code.get_state_set().contains(Atspi.StateType.CHECKED))
    wait_for("the code to be the source alone",
             lambda: MARK not in text_of(code) and text_of(code).startswith("//"))
    wait_for("the code to be editable",
             lambda: code.get_state_set().contains(Atspi.StateType.EDITABLE))
    print("Edit code turns the code view into the exercise's source, editable")

    def edit_on():
        """Edit code down again: a run of another exercise shows it to read."""
        if not edit_code.get_state_set().contains(Atspi.StateType.CHECKED):
            Action.do_action(edit_code, actions.index("Toggle"))
        wait_for("Edit code to be down",
                 lambda: edit_code.get_state_set().contains(Atspi.StateType.CHECKED))
        wait_for("the code to be editable",
                 lambda: code.get_state_set().contains(Atspi.StateType.EDITABLE))

    edit('" is a prime"', '" is prime, changed"')
    run("1: Prime", ["7"])
    panel_reads(["Number 7 is prime, changed"])
    check(heading() == ["Loop trace of PrimeExercise (changed) (prime_exercise.cpp)"],
          f"the heading reads {heading()}")
    print("a changed text: Prime 7 prints the changed line under a heading that says so")

    # Whichever exercise the trace shows is the one edited, once Edit code is
    # down for it: a run of another exercise shows that one to read.
    run("2: Square", ["2", "0"])
    wait_for("the Square source in the code", lambda: "NumberText(x * x)" in text_of(code))
    check(not edit_code.get_state_set().contains(Atspi.StateType.CHECKED),
          "Edit code stayed down for another exercise")
    edit_on()
    edit("NumberText(x * x)", "NumberText(x * x * x)")
    run("2: Square", ["3", "0"])
    panel_reads(["3 * 3 = 27"])
    print("a changed expression: Square 3 prints 3 * 3 = 27")

    run("4: Mutiplying table", ["2", "0"])
    wait_for("the Table source in the code", lambda: "i <= 9" in text_of(code))
    edit_on()
    edit("i <= 9", "i <= 3")
    run("4: Mutiplying table", ["7", "0"])
    panel_reads(["7 x 1 = 7", "7 x 2 = 14", "7 x 3 = 21"])
    print("a changed loop condition: the table of 7 has three rows")

    # Back to Prime, still changed; then a ')' taken out of its line 30.
    run("1: Prime", ["9"])
    panel_reads(["Number 9 is not a prime", "First divisor: 3"])
    wait_for("the changed Prime source in the code", lambda: "is prime, changed" in text_of(code))
    edit_on()
    edit("while (n % d != 0) {", "while (n % d != 0 {")
    press(find(window, "push button", "1: Prime"))
    alert = wait_for("the message box", lambda: reader.top_level(app, "alert") or prompt())
    check(alert.get_role_name() == "alert", "a prompt opened for code that cannot run")
    check(find(alert, "label", MISSING) is not None, f"the message box does not read {MISSING!r}")
    press(find(alert, "push button", "OK"))
    wait_for("the message box to close", lambda: not reader.top_level(app, "alert"))
    check(not prompt(), "a prompt opened after the message")
    panel_reads(["Number 9 is not a prime", "First divisor: 3"])
    print("code that cannot run: one message naming line 30, no prompt, the panel kept")

    # Mended, and the loop made endless.
    edit("while (n % d != 0 {", "while (n % d != 0) {")
    edit("d = d + 1;", "d = d;")
    took = run("1: Prime", ["9"], message=ENDLESS, limit=ENDLESS_LIMIT)
    check(took < ENDLESS_LIMIT, f"the endless loop took {took:.1f} s to stop")
    print(f"a loop that never ends: stopped with a message naming line 30 {took:.1f} s after "
          "the answer")
    run("2: Square", ["4", "0"])
    panel_reads(["4 * 4 = 64"])
    print("the next exercise runs as usual")

    # Restore: the trace shows Square, which comes back as written.
    press(wait_for("Restore to be enabled", lambda: (
        lambda b: b if b and b.get_state_set().contains(Atspi.StateType.ENABLED) else None)(
            find(trace, "push button", "Restore"))))
    wait_for("the Square as written", lambda: "NumberText(x * x))" in text_of(code))
    run("2: Square", ["3", "0"])
    panel_reads(["3 * 3 = 9"])
    print("Restore brings Square back as written")

    press(find(window, "push button", "Quit"))
    try:
        exit_code = tarvelo.wait(timeout=base.TIMEOUT)
    except subprocess.TimeoutExpired:
        raise base.Failure("Quit did not end the program")
    check(exit_code == 0, f"the program ended with {exit_code}")
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
