#!/usr/bin/env python3
"""Bigger text for a projector, on a laptop's screen with a window manager.

Starts the program on a private 1366x768 desktop with openbox, opens the loop
trace with F2 and runs "2: Square" to its prompt; closes the prompt, then
presses Ctrl++ three times, twice in the main window and once in the trace.
The code's characters, measured through AT-SPI, must then be about 1.73 times as large,
both windows larger than before, and the main window, the trace and a prompt
opened again must each be wholly on the screen without overlapping. Ctrl+0
brings back the first sizes. Then, started again, six steps (3x) before F2:
the trace opened then, framed by the window manager, is wholly on the screen,
its title bar too.

Usage: text_size_test.py PATH/TO/tarvelo [SCREENSHOT_FOLDER]
Exits 77 (skipped) when Xvfb, openbox, xdotool, D-Bus or AT-SPI are not installed.
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as base  # noqa: E402  the private desktop the tests share
from atspi_reader import AtspiReader  # noqa: E402
from side_by_side_test import (BOX_TITLE, TITLE, TRACE_TITLE, Frame,  # noqa: E402
                               frame_of, require_window_manager_and_atspi, window_ids)

SCREEN = (1366, 768)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    require_window_manager_and_atspi()
    session = base.Session(f"{SCREEN[0]}x{SCREEN[1]}")
    try:
        session.enter()
        session.start_window_manager()
        check(session, sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else None)
        check_opened_large(session, sys.argv[1])
    except base.Failure as failure:
        print(f"FAIL: {failure}", flush=True)
        return 1
    finally:
        session.close()
    print("PASS")
    return 0


def check(session, program, pictures):
    from gi.repository import Atspi

    reader = AtspiReader()
    wait_for, find = reader.wait_for, reader.find
    tarvelo = session.start([program], env=base.accessible_environment())
    app = wait_for("the program on the accessibility bus", lambda: reader.application(tarvelo))
    window = wait_for(f"a window titled {TITLE!r}", lambda: find(app, "frame", TITLE))
    wait_for("the main window on the screen", lambda: window_ids(TITLE))
    wait_for("the main window to be active",
             lambda: window.get_state_set().contains(Atspi.StateType.ACTIVE))
    subprocess.run(["xdotool", "key", "F2"], check=True)
    trace = wait_for(f"a window titled {TRACE_TITLE!r}", lambda: find(app, "frame", TRACE_TITLE))
    wait_for("the trace on the screen", lambda: window_ids(TRACE_TITLE))
    code = find(trace, "text", "Code")

    def prompt_of_square():
        reader.press(find(window, "push button", "2: Square"))
        return wait_for("the prompt", lambda: find(app, "dialog", BOX_TITLE))

    def close(dialog):
        # 0 ends Square's loop at once.
        Atspi.EditableText.set_text_contents(find(dialog, "text"), "0")
        reader.press(find(dialog, "push button", "OK"))
        wait_for("the prompt to close", lambda: not window_ids(BOX_TITLE))

    # The trace shows Square's code, in the font of the normal size.
    close(prompt_of_square())

    def code_points():
        """The height of the code's character at its caret, on the line of the
        step shown, which stays in view, as drawn."""
        at = Atspi.Text.get_caret_offset(code)
        return Atspi.Text.get_character_extents(code, max(at, 0),
                                                Atspi.CoordType.SCREEN).height or None

    normal = wait_for("the code's font size", code_points)
    frames = {}

    def settled(titles):
        def probe():
            time.sleep(0.3)
            now = {title: repr(frame_of(window_ids(title)[0])) for title in titles}
            same = now == frames
            frames.clear()
            frames.update(now)
            return same
        return probe

    wait_for("the windows to stay where they are", settled((TITLE, TRACE_TITLE)))
    before = {title: frame_of(window_ids(title)[0]) for title in (TITLE, TRACE_TITLE)}

    def key_in(title, keys):
        subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$",
                        "windowactivate", "--sync"], check=True)
        subprocess.run(["xdotool", "key"] + keys, check=True)

    key_in(TITLE, ["ctrl+plus", "ctrl+plus"])
    key_in(TRACE_TITLE, ["ctrl+plus"])
    bigger = wait_for("the code's font to grow three steps",
                      lambda: (lambda p: p if p and p >= normal * 1.6 else None)(code_points()),
                      seen=code_points)
    problems = []
    if not 1.6 * normal <= bigger <= 1.85 * normal:
        problems.append(f"the code's characters went from {normal} to {bigger} pixels high")
    wait_for("the windows to stay where they are", settled((TITLE, TRACE_TITLE)))
    dialog = prompt_of_square()
    wait_for("the prompt on the screen", lambda: window_ids(BOX_TITLE))
    wait_for("the three windows to stay where they are",
             settled((TITLE, TRACE_TITLE, BOX_TITLE)))
    after = {title: frame_of(window_ids(title)[0]) for title in (TITLE, TRACE_TITLE, BOX_TITLE)}
    print(f"code characters {normal} -> {bigger} pixels high; main window {before[TITLE]} -> {after[TITLE]}, "
          f"trace {before[TRACE_TITLE]} -> {after[TRACE_TITLE]}, prompt {after[BOX_TITLE]}",
          flush=True)
    if pictures:
        os.makedirs(pictures, exist_ok=True)
        subprocess.run(["import", "-window", "root", os.path.join(pictures, "bigger.png")],
                       check=True)
    main = after[TITLE]
    if main.width * main.height <= before[TITLE].width * before[TITLE].height:
        problems.append(f"the main window did not grow: {before[TITLE]} -> {main}")
    whole = Frame(0, 0, *SCREEN)
    names = list(after)
    for i, first in enumerate(names):
        if not after[first].inside(whole):
            problems.append(f"{first!r} ({after[first]}) is not wholly on the screen")
        for second in names[i + 1:]:
            if after[first].intersects(after[second]):
                problems.append(f"{first!r} ({after[first]}) overlaps {second!r} "
                                f"({after[second]})")
    close(dialog)

    key_in(TITLE, ["ctrl+0"])
    wait_for("the code's font back to its size", lambda: code_points() == normal,
             seen=code_points)
    wait_for("the windows to stay where they are", settled((TITLE, TRACE_TITLE)))
    back = {title: frame_of(window_ids(title)[0]) for title in (TITLE, TRACE_TITLE)}
    if repr(back) != repr(before):
        problems.append(f"Ctrl+0 left the windows at {back}, not {before}")
    reader.press(find(window, "push button", "Quit"))
    try:
        tarvelo.wait(timeout=base.TIMEOUT)
    except subprocess.TimeoutExpired:
        problems.append("Quit did not end the program")
    if problems:
        raise base.Failure("; ".join(problems))


def check_opened_large(session, program):
    """The trace window opened once the text is three times as large."""
    from gi.repository import Atspi

    reader = AtspiReader()
    wait_for, find = reader.wait_for, reader.find
    tarvelo = session.start([program], env=base.accessible_environment())
    app = wait_for("the program on the accessibility bus", lambda: reader.application(tarvelo))
    window = wait_for(f"a window titled {TITLE!r}", lambda: find(app, "frame", TITLE))
    wait_for("the main window to be active",
             lambda: window.get_state_set().contains(Atspi.StateType.ACTIVE))
    subprocess.run(["xdotool", "key"] + ["ctrl+plus"] * 6, check=True)
    time.sleep(1)
    subprocess.run(["xdotool", "key", "F2"], check=True)
    wait_for(f"a window titled {TRACE_TITLE!r}", lambda: find(app, "frame", TRACE_TITLE))
    wait_for("the trace on the screen", lambda: window_ids(TRACE_TITLE))
    frames = {}

    def settled():
        time.sleep(0.3)
        now = repr(frame_of(window_ids(TRACE_TITLE)[0]))
        same = frames.get("last") == now
        frames["last"] = now
        return same

    wait_for("the trace to stay where it is", settled)
    trace = frame_of(window_ids(TRACE_TITLE)[0])
    print(f"trace opened at 3x: {trace}", flush=True)
    problems = []
    if not trace.inside(Frame(0, 0, *SCREEN)):
        problems.append(f"the trace opened at 3x ({trace}) is not wholly on the screen")
    reader.press(find(window, "push button", "Quit"))
    try:
        tarvelo.wait(timeout=base.TIMEOUT)
    except subprocess.TimeoutExpired:
        problems.append("Quit did not end the program")
    if problems:
        raise base.Failure("; ".join(problems))


if __name__ == "__main__":
    sys.exit(main())
