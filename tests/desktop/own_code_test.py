#!/usr/bin/env python3
"""The student's own code, from outside the program, with the keyboard alone.

Starts the program on a private desktop with a window manager, opens the
trace with F2, and with keys alone (read back through AT-SPI): New, a small
counting loop typed, Run: the panel and the trace's passes; Save as into a
temporary folder through the file dialog; New, Open that file: the code is
back and runs the same; a file with a NUL byte and one of 1 MB: one message
each, the code kept; a save into a folder that takes no file: one message,
the code kept; closing with unsaved changes: asked, Cancel keeps the program.

Usage: own_code_test.py PATH/TO/tarvelo
Exits 77 (skipped) when Xvfb, D-Bus, AT-SPI, pyatspi, openbox or xdotool are
not installed.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as base  # noqa: E402  the private desktop the tests share
from atspi_reader import AtspiReader  # noqa: E402
from trace_screen_reader_test import PACKAGES, TITLE, TRACE_TITLE  # noqa: E402

LOOP = [
    "void Counting(Dialogue &dialogue)",
    "{",
    "dialogue.ClearResults();",
    "Integer i = 1;",
    "while (i <= 3) {",
    "dialogue.PrintLine(NumberText(i));",
    "i = i + 1;",
    "}",
    "}",
]
# As the editor indents it.
LOOP_TEXT = ("void Counting(Dialogue &dialogue)\n{\n    dialogue.ClearResults();\n"
             "    Integer i = 1;\n    while (i <= 3) {\n        dialogue.PrintLine(NumberText(i));\n"
             "        i = i + 1;\n    }\n}\n")


def main():
    for tool in ("openbox", "xdotool"):
        if shutil.which(tool) is None:
            base.skip(f"{tool} is not installed", PACKAGES + [tool])
    return base.run_atspi_test(run_checks, PACKAGES, __doc__)


def run_checks(session, program):
    from gi.repository import Atspi

    reader = AtspiReader()
    wait_for, find, text_of = reader.wait_for, reader.find, reader.text_of
    session.start_window_manager()
    tarvelo = session.start([program], env=base.accessible_environment())
    folder = tempfile.mkdtemp(prefix="tarvelo-own-code-")

    def check(condition, message):
        if not condition:
            raise base.Failure(message)

    def keys(*names):
        subprocess.run(["xdotool", "key", "--delay", "20", *names], check=True)

    def type_text(text):
        subprocess.run(["xdotool", "type", "--delay", "5", text], check=True)

    app = wait_for("the program on the accessibility bus", lambda: reader.application(tarvelo))
    window = wait_for(f"a window titled {TITLE!r}", lambda: find(app, "frame", TITLE))
    panel = find(window, "text", "Results")
    wait_for("the main window to be active",
             lambda: window.get_state_set().contains(Atspi.StateType.ACTIVE))
    keys("F2")
    trace = wait_for(f"a window titled {TRACE_TITLE!r}", lambda: find(app, "frame", TRACE_TITLE))
    wait_for("the trace to be active",
             lambda: trace.get_state_set().contains(Atspi.StateType.ACTIVE))
    code = wait_for("the trace's text named 'Code'", lambda: find(trace, "text", "Code"))

    def heading():
        names = [n.get_name() for n in reader.descendants(trace) if n.get_role_name() == "label"
                 and (n.get_name().startswith("No run of") or n.get_name().startswith("Loop trace"))]
        return names[0] if names else None

    def panel_reads(lines):
        wait_for(f"the panel to read {lines}", lambda: text_of(panel) == "\n".join(lines),
                 seen=lambda: text_of(panel))

    def code_reads(text, what):
        wait_for(what, lambda: text_of(code) == text, seen=lambda: text_of(code))

    def alert():
        return reader.top_level(app, "alert")

    def one_message(action, what):
        """Does what opens one message box; reads it and closes it with Enter."""
        action()
        box = wait_for(f"a message box after {what}", alert)
        texts = [n.get_name() for n in reader.descendants(box) if n.get_role_name() == "label"
                 and n.get_name()]
        keys("Return")
        wait_for("the message box to close", lambda: not alert())
        wait_for("the trace to be active again",
                 lambda: trace.get_state_set().contains(Atspi.StateType.ACTIVE))
        check(not alert(), f"a second message box after {what}")
        return texts

    def in_file_dialog(title, path):
        """Types the path into the file dialog titled `title` and presses Enter."""
        dialog = wait_for(f"a dialog titled {title!r}", lambda: reader.top_level(app, "dialog", title))
        wait_for("the dialog to be active",
                 lambda: dialog.get_state_set().contains(Atspi.StateType.ACTIVE))
        keys("ctrl+a")
        type_text(path)
        keys("Return")
        wait_for("the file dialog to close", lambda: reader.top_level(app, "dialog", title) is None)

    # New: the blank procedure, to edit.
    keys("ctrl+n")
    wait_for("the blank procedure", lambda: text_of(code).startswith("void MyLoop(Dialogue &dialogue)"))
    wait_for("the code to be editable", lambda: code.get_state_set().contains(Atspi.StateType.EDITABLE))
    wait_for("the code view to have the keyboard",
             lambda: code.get_state_set().contains(Atspi.StateType.FOCUSED))
    check(heading() == "No run of MyLoop (not saved) traced yet", f"the heading reads {heading()!r}")
    print("New: a blank MyLoop to edit, not saved")

    keys("ctrl+a", "Delete")
    for number, line in enumerate(LOOP):
        type_text(line)
        if number + 1 < len(LOOP):
            keys("Return")
    code_reads(LOOP_TEXT.rstrip("\n"), "the counting loop, indented by the editor")
    keys("F5")
    panel_reads(["1", "2", "3"])
    steps = find(trace, "list", "Steps")
    passes = [steps.get_child_at_index(i).get_name() for i in range(steps.get_child_count())]
    check(any(", pass 3:" in step for step in passes), f"the steps read {passes}")
    check(heading() == "Loop trace of Counting (not saved)", f"the heading reads {heading()!r}")
    print(f"Run (F5): the panel reads 1, 2, 3 and the trace has {len(passes)} steps up to pass 3")

    saved = os.path.join(folder, "loop.cpp")
    keys("ctrl+shift+s")
    in_file_dialog("Save as\u2026", saved)
    wait_for("the heading to name the file", lambda: heading() == "Loop trace of Counting (loop.cpp)",
             seen=heading)
    with open(saved, encoding="utf-8") as file:
        check(file.read() == LOOP_TEXT, "the file does not hold the code")
    print("Save as: loop.cpp holds the code")

    keys("ctrl+n")
    wait_for("the blank procedure", lambda: text_of(code).startswith("void MyLoop("))
    keys("ctrl+o")
    in_file_dialog("Open\u2026", saved)
    code_reads(LOOP_TEXT, "the code opened")
    keys("F5")
    panel_reads(["1", "2", "3"])
    print("New, Open: the code is back and runs the same")

    nul = os.path.join(folder, "nul.cpp")
    with open(nul, "wb") as file:
        file.write(b"void A(Dialogue &d)\n{\0}\n")
    large = os.path.join(folder, "large.cpp")
    with open(large, "wb") as file:
        file.write(b"/" * (1024 * 1024))
    for path, message in (
            (nul, "nul.cpp cannot be opened: line 2 holds a NUL byte, so it is not a text file."),
            (large, "large.cpp cannot be opened: it is larger than 256 KiB, too large for a "
                    "Tarvelo program.")):
        texts = one_message(lambda: (keys("ctrl+o"), in_file_dialog("Open\u2026", path)),
                            os.path.basename(path))
        check(message in texts, f"the message box reads {texts}")
        check(text_of(code) == LOOP_TEXT, "the code changed")
    print("a file with a NUL byte and one of 1 MB: one message each, the code kept")

    # A folder that takes no file, also from root: sysfs; else one made read-only.
    read_only = "/sys" if os.geteuid() == 0 else os.path.join(folder, "read-only")
    if read_only != "/sys":
        os.mkdir(read_only)
        os.chmod(read_only, 0o500)
    texts = one_message(lambda: (keys("ctrl+shift+s"),
                                 in_file_dialog("Save as\u2026", os.path.join(read_only, "loop.cpp"))),
                        "a save into a read-only folder")
    check("loop.cpp was not saved: its folder is read-only; save in another folder." in texts,
          f"the message box reads {texts}")
    check(text_of(code) == LOOP_TEXT, "the code changed")
    check(heading() == "Loop trace of Counting (loop.cpp)", f"the heading reads {heading()!r}")
    print("a save into a read-only folder: one message, the code kept")

    # Unsaved changes, then the main window closed: asked; Cancel keeps it.
    keys("ctrl+End")
    type_text("// more")
    wait_for("the heading to say not saved",
             lambda: heading() == "Loop trace of Counting (loop.cpp, not saved)", seen=heading)
    keys("alt+F4")  # the trace window: closed, the code kept
    wait_for("the trace to close", lambda: not trace.get_state_set().contains(Atspi.StateType.SHOWING))
    wait_for("the main window to be active",
             lambda: window.get_state_set().contains(Atspi.StateType.ACTIVE))
    keys("alt+F4")
    box = wait_for("the question", alert)
    labels = [n.get_name() for n in reader.descendants(box) if n.get_role_name() == "label"]
    check("Save the changes to loop.cpp?" in labels, f"the question reads {labels}")
    buttons = [n.get_name() for n in reader.descendants(box) if n.get_role_name() == "push button"]
    check(buttons == ["Save", "Don't Save", "Cancel"], f"the question's buttons are {buttons}")
    keys("Escape")
    wait_for("the question to close", lambda: not alert())
    check(tarvelo.poll() is None, "the program ended after Cancel")
    check(window.get_state_set().contains(Atspi.StateType.SHOWING), "the main window went")
    print("closing with unsaved changes: asked, and Cancel keeps the program open")

    keys("alt+F4")
    wait_for("the question", alert)
    keys("alt+n")  # Don't Save
    try:
        exit_code = tarvelo.wait(timeout=base.TIMEOUT)
    except subprocess.TimeoutExpired:
        raise base.Failure("Don't Save did not end the program")
    check(exit_code == 0, f"the program ended with {exit_code}")
    with open(saved, encoding="utf-8") as file:
        check(file.read() == LOOP_TEXT, "Don't Save changed the file")
    shutil.rmtree(folder, ignore_errors=True)
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
