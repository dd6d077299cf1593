#!/usr/bin/env python3
"""Nothing typed is lost to a crash, from outside the program.

Starts the program on a private desktop, opens the trace with F2, makes a new
program (Ctrl+N) and writes a loop into the code view through AT-SPI; waits
for the code to be kept, then kills the program (SIGKILL: no question, no
save). Started again, it asks whether to restore the code; Restore shows the
code whole in the trace, not saved. Quit with Don't Save then leaves nothing
kept, and the next start asks nothing.

Usage: recovery_test.py PATH/TO/tarvelo
Exits 77 (skipped) when Xvfb, D-Bus, AT-SPI or pyatspi are not installed.
"""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as base  # noqa: E402  the private desktop the tests share
from atspi_reader import AtspiReader  # noqa: E402
from trace_screen_reader_test import F2_KEYSYM, PACKAGES, TITLE, TRACE_TITLE  # noqa: E402

QUESTION = "Tarvelo closed before your code was saved: restore it, or discard it?"
TYPED = """void Countdown(Dialogue &dialogue)
{
    Integer n = 3;
    while (n > 0) {
        dialogue.PrintLine(NumberText(n));
        n = n - 1;
    }
}
"""


def main():
    return base.run_atspi_test(run_checks, PACKAGES, __doc__)


def kept_file():
    state = os.environ.get("XDG_STATE_HOME") or os.path.join(os.environ["HOME"], ".local", "state")
    return os.path.join(state, "tarvelo", "unsaved-code.cpp")


def run_checks(session, program):
    from gi.repository import Atspi

    reader = AtspiReader()
    wait_for, find, press, text_of = reader.wait_for, reader.find, reader.press, reader.text_of

    def check(condition, message):
        if not condition:
            raise base.Failure(message)

    def started():
        tarvelo = session.start([program], stop_signal=signal.SIGKILL,
                                env=base.accessible_environment())
        app = wait_for("the program on the accessibility bus", lambda: reader.application(tarvelo))
        window = wait_for(f"a window titled {TITLE!r}", lambda: find(app, "frame", TITLE))
        return tarvelo, app, window

    def activate(window):
        # No window manager: a click on the panel makes the window active.
        panel = find(window, "text", "Results")
        box = Atspi.Component.get_extents(panel, Atspi.CoordType.SCREEN)
        Atspi.generate_mouse_event(box.x + box.width // 2, box.y + box.height // 2, "b1c")
        wait_for("the main window to be active",
                 lambda: window.get_state_set().contains(Atspi.StateType.ACTIVE))

    check(not os.path.exists(kept_file()), f"{kept_file()} is there before the first start")
    tarvelo, app, window = started()
    activate(window)
    Atspi.generate_keyboard_event(F2_KEYSYM, None, Atspi.KeySynthType.SYM)
    trace = wait_for(f"a window titled {TRACE_TITLE!r}", lambda: find(app, "frame", TRACE_TITLE))
    code = wait_for("the trace's text named 'Code'", lambda: find(trace, "text", "Code"))
    wait_for("the trace to be active",
             lambda: trace.get_state_set().contains(Atspi.StateType.ACTIVE))
    subprocess.run(["xdotool", "key", "ctrl+n"], check=True)
    wait_for("a new program to edit",
             lambda: code.get_state_set().contains(Atspi.StateType.EDITABLE)
             and "MyLoop" in text_of(code))
    Atspi.EditableText.set_text_contents(code, TYPED)
    wait_for("the code typed", lambda: text_of(code).strip() == TYPED.strip())
    wait_for("the code kept", lambda: os.path.exists(kept_file())
             and TYPED.strip() in open(kept_file(), encoding="utf-8").read())
    mode = os.stat(kept_file()).st_mode & 0o777
    check(mode == 0o600, f"the code kept is mode {mode:o}, not 600")
    print("the unsaved code is kept, readable by its owner alone", flush=True)

    # The crash.
    os.killpg(tarvelo.pid, signal.SIGKILL)
    tarvelo.wait(timeout=base.TIMEOUT)

    tarvelo, app, window = started()
    question = wait_for("the question about the code kept",
                        lambda: reader.top_level(app, "alert") or reader.top_level(app, "dialog"))
    labels = [n.get_name() for n in reader.descendants(question) if n.get_role_name() == "label"]
    check(QUESTION in labels, f"the question reads {labels}")
    press(find(question, "push button", "Restore"))
    trace = wait_for(f"a window titled {TRACE_TITLE!r}", lambda: find(app, "frame", TRACE_TITLE))
    code = wait_for("the trace's text named 'Code'", lambda: find(trace, "text", "Code"))
    wait_for("the code restored whole", lambda: text_of(code).strip() == TYPED.strip(),
             seen=lambda: text_of(code))
    headings = [n.get_name() for n in reader.descendants(trace) if n.get_role_name() == "label"]
    check(any("not saved" in h for h in headings), f"the trace's labels are {headings}")
    print("started again, Restore brings the code back whole, not saved", flush=True)

    # Quit, Don't Save: nothing kept, nothing asked at the next start.
    press(find(window, "push button", "Quit"))
    ask = wait_for("the question before unsaved code goes",
                   lambda: reader.top_level(app, "alert") or reader.top_level(app, "dialog"))
    press(find(ask, "push button", "Don't Save"))
    tarvelo.wait(timeout=base.TIMEOUT)
    check(not os.path.exists(kept_file()), "the code is still kept after Don't Save")
    tarvelo, app, window = started()
    activate(window)
    time.sleep(1)
    check(reader.top_level(app, "alert") is None and reader.top_level(app, "dialog") is None,
          "a box opened at a start with nothing kept")
    print("Don't Save leaves nothing kept, and the next start asks nothing", flush=True)


if __name__ == "__main__":
    sys.exit(main())
