#!/usr/bin/env python3
"""Predicting a trace table with the keyboard alone, from outside the program.

Starts the program on a private desktop with openbox, opens the loop trace
with F2, and with keys alone (xdotool, as from a keyboard): chooses the prime
test in the Exercise list, presses Predict, gives the answer 15, types the
table cell by cell with Tab and checks it, all right; then makes one cell
wrong and checks again; then predicts the Square exercise with 12 7 0. What
the window says is read through AT-SPI, as a screen reader reads it: the
state line, the cells' names, the focus.

Usage: predict_test.py PATH/TO/tarvelo
Exits 77 (skipped) when Xvfb, D-Bus, AT-SPI, pyatspi, openbox or xdotool are
not installed.
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as base  # noqa: E402  the private desktop the tests share
from atspi_reader import AtspiReader  # noqa: E402
from trace_screen_reader_test import TITLE, TRACE_TITLE  # noqa: E402

PACKAGES = "xvfb dbus-x11 at-spi2-core python3-pyatspi openbox xdotool"
TABLE = "Predicted trace table"


def main():
    for tool in ("openbox", "xdotool"):
        if not shutil.which(tool):
            base.skip(f"{tool} is not installed", PACKAGES)
    return base.run_atspi_test(run_checks, PACKAGES, __doc__)


def keys(*pressed):
    """Keys as a student presses them; "type:..." types text."""
    for key in pressed:
        if key.startswith("type:"):
            subprocess.run(["xdotool", "type", "--delay", "30", key[5:]], check=True)
        else:
            subprocess.run(["xdotool", "key", "--delay", "30", key], check=True)


def run_checks(session, program):
    from gi.repository import Atspi

    reader = AtspiReader()
    wait_for, find = reader.wait_for, reader.find
    session.start_window_manager()
    tarvelo = session.start([program], env=base.accessible_environment())

    def check(condition, message):
        if not condition:
            raise base.Failure(message)

    app = wait_for("the program on the accessibility bus", lambda: reader.application(tarvelo))
    window = wait_for(f"a window titled {TITLE!r}", lambda: find(app, "frame", TITLE))
    wait_for("the main window to be active",
             lambda: window.get_state_set().contains(Atspi.StateType.ACTIVE))
    keys("F2")
    trace = wait_for(f"a window titled {TRACE_TITLE!r}", lambda: find(app, "frame", TRACE_TITLE))
    wait_for("the trace to be active",
             lambda: trace.get_state_set().contains(Atspi.StateType.ACTIVE))

    def labels():
        return [n.get_name() for n in reader.descendants(trace) if n.get_role_name() == "label"]

    def says(text):
        wait_for(f"the trace to say {text!r}", lambda: text in labels(), seen=labels)

    def focused():
        app.clear_cache()
        return [(node.get_role_name(), node.get_name()) for node in reader.descendants(trace)
                if node.get_state_set().contains(Atspi.StateType.FOCUSED)]

    def focus_on(role, name):
        wait_for(f"the focus on the {role} {name!r}", lambda: (role, name) in focused(),
                 seen=focused)

    def cell(row, column):
        table = find(trace, "table", TABLE)
        node = Atspi.Table.get_accessible_at(table, row, column) if table else None
        return node.get_name() if node else None

    def cell_reads(row, column, text):
        wait_for(f"cell {row}, {column} to read {text!r}", lambda: cell(row, column) == text,
                 seen=lambda: cell(row, column))

    def type_rows(rows):
        for row in rows:
            for value in row:
                keys(f"type:{value}" if value else "Tab", *(["Tab"] if value else []))

    # The prime test, chosen in the Exercise list, its code shown before a run.
    keys("alt+x", "Down")
    says("No run of PrimeExercise (prime_exercise.cpp) traced yet")
    keys("alt+i")
    says("Predict the trace table of PrimeExercise (prime_exercise.cpp)")
    focus_on("text", "Answers")
    check(find(trace, "list", "Steps") is None or not find(trace, "list", "Steps")
          .get_state_set().contains(Atspi.StateType.SHOWING), "the steps show while predicting")
    print("Predict puts the steps away and starts in the Answers field")

    keys("type:15", "Return")
    says("Fill in the table, a row per pass; the last row is the test that ends the loop. "
         "Then press Check.")
    type_rows([["15", "2", "true", ""], ["15", "3", "false"]])
    keys("alt+k")
    says("8 of 8 cells right. The table matches the run.")
    focus_on("push button", "Check")
    cell_reads(1, 2, "Pass 2, d: 3, right")
    cell_reads(0, 3, "Pass 1, n % d != 0: true, right")
    print("the prime test of 15, typed with the keyboard, is all right")

    # One cell wrong: back to the table, left to d in pass 2.
    keys("shift+Tab", "shift+Tab")
    focus_on("table", TABLE)
    keys("Left", "Left", "type:4", "Return", "alt+k")
    says("7 of 8 cells right. Pass 2, d: you wrote 4, it was 3.")
    cell_reads(1, 2, "Pass 2, d: 4, wrong, it was 3")
    print("one wrong cell is named in the summary and read with its correction")

    # The Square exercise, predicted in its turn.
    keys("alt+x", "Down")
    says("Predict the trace table of SquareExercise (square_exercise.cpp)")
    keys("alt+a", "type:12 7 0", "Return")
    says("Fill in the table, a row per pass; the last row is the test that ends the loop. "
         "Then press Check.")
    type_rows([["12", "true", "12 * 12 = 144"], ["7", "true", "7 * 7 = 49"], ["0", "false"]])
    keys("alt+k")
    says("9 of 9 cells right. The table matches the run.")
    print("the Square exercise with 12 7 0 is all right")

    panel = find(window, "text", "Results")
    check(reader.text_of(panel) == "", "the panel shows the silent runs' lines")
    keys("Escape")
    wait_for("the trace to close", lambda: find(app, "frame", TRACE_TITLE) is None
             or not find(app, "frame", TRACE_TITLE).get_state_set()
             .contains(Atspi.StateType.SHOWING))
    reader.press(find(window, "push button", "Quit"))
    try:
        exit_code = tarvelo.wait(timeout=base.TIMEOUT)
    except subprocess.TimeoutExpired:
        raise base.Failure("Quit did not end the program")
    check(exit_code == 0, f"the program ended with {exit_code}")
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
