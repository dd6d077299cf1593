#!/usr/bin/env python3
"""The main window, a prompt and the loop trace side by side on real screens.

For each screen below: a private X server of that size, openbox where a
desktop has a window manager (which centres the main window) or none (the
main window at 0,0), and the program. F2 opens the loop trace, "2: Square"
its prompt. Then the three windows' frames, read from the X server with the
window manager's decoration, must not overlap and must each be wholly on the
screen; and the trace's code, steps and table must be shown with some room
(read through AT-SPI). An answer out of range then opens a message box wider
than the main window, which must not overlap the main window or the trace
either.

Usage: side_by_side_test.py PATH/TO/tarvelo [SCREENSHOT_FOLDER]
With a folder, a picture of each screen is saved there (needs ImageMagick's
import) and the frames are printed. Exits 77 (skipped) when Xvfb, openbox,
xdotool, D-Bus or AT-SPI are not installed.
"""

import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as base  # noqa: E402  the private desktop the tests share
from atspi_reader import AtspiReader  # noqa: E402

PACKAGES = "xvfb dbus-x11 at-spi2-core python3-pyatspi openbox xdotool x11-utils"
TITLE = "Tarvelo: While and Do-Loop"
TRACE_TITLE = "Tarvelo: Loop trace"
BOX_TITLE = "Tarvelo"

# (name, screen, window manager, QT_SCALE_FACTOR)
SCREENS = [
    ("laptop", "1366x768", True, None),
    ("desktop", "1920x1080", True, None),
    ("high_dpi", "2560x1440", True, "2"),
    ("no_window_manager", "1280x1024", False, None),
]

# The least room, in the screen's pixels at scale 1, that shows a few lines
# of code, of steps and of the table.
LEAST_PANE = (160, 60)


class Frame:
    def __init__(self, left, top, width, height):
        self.left, self.top, self.width, self.height = left, top, width, height

    @property
    def right(self):
        return self.left + self.width

    @property
    def bottom(self):
        return self.top + self.height

    def intersects(self, other):
        return (self.left < other.right and other.left < self.right and self.top < other.bottom
                and other.top < self.bottom)

    def inside(self, other):
        return (self.left >= other.left and self.top >= other.top and self.right <= other.right
                and self.bottom <= other.bottom)

    def __repr__(self):
        return f"{self.width}x{self.height} at {self.left},{self.top}"


def output(args):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, text=True).stdout


def window_ids(title):
    """The shown top-level windows titled exactly `title`."""
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                             "^" + re.escape(title) + "$"], stdout=subprocess.PIPE, text=True)
    return result.stdout.split()


def frame_of(window_id):
    """The window with the frame the window manager drew around it."""
    info = output(["xwininfo", "-id", window_id])
    field = {key: int(re.search(rf"{key}:\s+(-?\d+)", info).group(1))
             for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
    left, right, top, bottom = 0, 0, 0, 0
    extents = output(["xprop", "-id", window_id, "_NET_FRAME_EXTENTS"])
    found = re.search(r"=\s*(\d+), (\d+), (\d+), (\d+)", extents)
    if found:
        left, right, top, bottom = map(int, found.groups())
    return Frame(field["Absolute upper-left X"] - left, field["Absolute upper-left Y"] - top,
                 field["Width"] + left + right, field["Height"] + top + bottom)


def require_window_manager_and_atspi():
    """Skips (77) unless a desktop under openbox can be made and read through AT-SPI."""
    base.require_desktop(PACKAGES)
    for tool in ("openbox", "xdotool", "xwininfo", "xprop"):
        if not shutil.which(tool):
            base.skip(f"{tool} is not installed", PACKAGES)
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib  # noqa: F401
    except (ImportError, ValueError):
        base.skip("the AT-SPI Python bindings are not installed", PACKAGES)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "--screen":
        # One screen in a process of its own: AT-SPI stays on the first bus it finds.
        return one_screen(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    require_window_manager_and_atspi()
    pictures = sys.argv[2] if len(sys.argv) == 3 else None
    if pictures:
        os.makedirs(pictures, exist_ok=True)
    failed = [name for name, *_ in SCREENS
              if subprocess.run([sys.executable, os.path.abspath(__file__), "--screen", name,
                                 sys.argv[1]] + ([pictures] if pictures else [])).returncode != 0]
    if failed:
        print(f"FAIL on {', '.join(failed)}")
        return 1
    print("PASS")
    return 0


def one_screen(name, program, pictures):
    screen, window_manager, scale = next(s[1:] for s in SCREENS if s[0] == name)
    session = base.Session(screen)
    try:
        session.enter()
        if window_manager:
            session.start_window_manager()
        check_screen(session, program, name, screen, window_manager, scale, pictures)
        return 0
    except base.Failure as failure:
        print(f"FAIL on the {name} screen ({screen}): {failure}", flush=True)
        return 1
    finally:
        session.close()


def check_screen(session, program, name, screen, window_manager, scale, pictures):
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    reader = AtspiReader()
    wait_for, find = reader.wait_for, reader.find
    env = base.accessible_environment()
    if scale:
        env["QT_SCALE_FACTOR"] = scale
    tarvelo = session.start([program], env=env)
    app = wait_for("the program on the accessibility bus", lambda: reader.application(tarvelo))
    window = wait_for(f"a window titled {TITLE!r}", lambda: find(app, "frame", TITLE))
    wait_for("the main window on the screen", lambda: window_ids(TITLE))

    # Without a window manager nothing hands the main window the keyboard; a
    # click on the results panel, which does nothing with clicks, does.
    if not window_manager:
        panel = Atspi.Component.get_extents(find(window, "text", "Results"),
                                            Atspi.CoordType.SCREEN)
        Atspi.generate_mouse_event(panel.x + panel.width // 2, panel.y + panel.height // 2, "b1c")
    wait_for("the main window to be active",
             lambda: window.get_state_set().contains(Atspi.StateType.ACTIVE))
    subprocess.run(["xdotool", "key", "F2"], check=True)
    trace = wait_for(f"a window titled {TRACE_TITLE!r}", lambda: find(app, "frame", TRACE_TITLE))
    wait_for("the trace on the screen", lambda: window_ids(TRACE_TITLE))

    reader.press(find(window, "push button", "2: Square"))
    dialog = wait_for("the prompt", lambda: find(app, "dialog", BOX_TITLE))
    wait_for("the prompt on the screen", lambda: window_ids(BOX_TITLE))
    steps = find(trace, "list", "Steps")
    wait_for("the prompt's step in the trace", lambda: steps.get_child_count() > 0)
    # The window manager frames and places a window shortly after it is shown.
    frames = {}

    def settled():
        time.sleep(0.2)
        now = {what: frame_of(window_ids(title)[0])
               for what, title in (("main window", TITLE), ("trace", TRACE_TITLE),
                                   ("prompt", BOX_TITLE))}
        same = {k: repr(v) for k, v in now.items()} == {k: repr(v) for k, v in frames.items()}
        frames.clear()
        frames.update(now)
        return same

    time.sleep(0.3)
    wait_for("the windows to stay where they are", settled)

    width, height = map(int, screen.split("x"))
    whole = Frame(0, 0, width, height)
    problems = []
    names = list(frames)
    for i, first in enumerate(names):
        if not frames[first].inside(whole):
            problems.append(f"the {first} ({frames[first]}) is not wholly on the screen")
        for second in names[i + 1:]:
            if frames[first].intersects(frames[second]):
                problems.append(f"the {first} ({frames[first]}) overlaps the {second} "
                                f"({frames[second]})")

    # The trace's panes, in AT-SPI's coordinates, inside its window and large
    # enough to read.
    factor = int(scale or 1)
    inner = Atspi.Component.get_extents(trace, Atspi.CoordType.SCREEN)
    panes = []
    for role, pane in (("text", "Code"), ("list", "Steps"), ("table", "Trace table")):
        node = find(trace, role, pane)
        if node is None:
            problems.append(f"the trace has no {role} named {pane!r}")
            continue
        box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
        shown = Frame(box.x, box.y, box.width, box.height)
        panes.append(f"{pane} {shown}")
        if not shown.inside(Frame(inner.x, inner.y, inner.width, inner.height)) \
                or box.width * factor < LEAST_PANE[0] or box.height * factor < LEAST_PANE[1]:
            problems.append(f"the trace's {pane} is {shown}, in a trace of {inner.width}x"
                            f"{inner.height} at {inner.x},{inner.y}")

    report = ", ".join(f"{what} {frame}" for what, frame in frames.items())
    print(f"{name} ({screen}{', scale ' + scale if scale else ''}): {report}; through AT-SPI "
          f"the trace {inner.width}x{inner.height} at {inner.x},{inner.y}: {', '.join(panes)}",
          flush=True)
    if pictures:
        subprocess.run(["import", "-window", "root", os.path.join(pictures, f"{name}.png")],
                       check=True)

    # An answer out of range: its message, wider than the main window, keeps
    # clear of the trace as the prompt does.
    Atspi.EditableText.set_text_contents(find(dialog, "text"), "9" * 30)
    reader.press(find(dialog, "push button", "OK"))
    alert = wait_for("the message box", lambda: reader.top_level(app, "alert"))
    wait_for("the message box on the screen", lambda: window_ids(BOX_TITLE))
    boxes = {}

    def box_settled():
        time.sleep(0.2)
        now = repr(frame_of(window_ids(BOX_TITLE)[0]))
        same = boxes.get("message") == now
        boxes["message"] = now
        return same

    wait_for("the message box to stay where it is", box_settled)
    message = frame_of(window_ids(BOX_TITLE)[0])
    for what in ("main window", "trace"):
        if message.intersects(frames[what]):
            problems.append(f"the message box ({message}) overlaps the {what} ({frames[what]})")
    if not message.inside(whole):
        problems.append(f"the message box ({message}) is not wholly on the screen")
    print(f"{name}: message box {message}", flush=True)
    if pictures:
        subprocess.run(["import", "-window", "root",
                        os.path.join(pictures, f"{name}-message.png")], check=True)
    reader.press(find(alert, "push button", "OK"))
    wait_for("the message box to close", lambda: not reader.top_level(app, "alert"))
    reader.press(find(window, "push button", "Quit"))
    try:
        tarvelo.wait(timeout=base.TIMEOUT)
    except subprocess.TimeoutExpired:
        problems.append("Quit did not end the program")
    if problems:
        raise base.Failure("; ".join(problems))


if __name__ == "__main__":
    sys.exit(main())
