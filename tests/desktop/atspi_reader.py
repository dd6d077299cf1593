"""What the AT-SPI tests share: waiting on the accessibility tree, finding a
program's nodes by role and name, pressing and reading them, as a screen
reader does. Needs gi's Atspi (python3-pyatspi)."""

import time
import warnings

from desktop_session import TIMEOUT, Failure


class AtspiReader:
    def __init__(self):
        from gi.repository import Atspi, GLib

        Atspi.init()
        self.Atspi = Atspi
        self.GLib = GLib
        self.context = GLib.MainContext.default()

    def wait_for(self, what, probe, seen=None, timeout=TIMEOUT):
        """Pumps AT-SPI events until probe() gives something, or fails.

        seen(), if given, says what there was instead when time runs out."""
        deadline = time.monotonic() + timeout
        while True:
            while self.context.iteration(False):
                pass
            try:
                found = probe()
            except self.GLib.Error:
                found = None  # the tree changes under us while the program starts
            if found:
                return found
            if time.monotonic() > deadline:
                instead = f"; found {seen()!r}" if seen else ""
                raise Failure(f"timed out after {TIMEOUT:.0f} s waiting for {what}{instead}")
            time.sleep(0.02)

    def application(self, process):
        """The program's node on the accessibility bus, once it is there."""
        if process.poll() is not None:
            raise Failure(f"the program exited early with {process.returncode}")
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app and app.get_process_id() == process.pid:
                return app
        return None

    def descendants(self, node):
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                yield child
                yield from self.descendants(child)

    def find(self, root, role, name=None):
        for node in self.descendants(root):
            if node.get_role_name() == role and (name is None or node.get_name() == name):
                return node
        return None

    def top_level(self, app, role, name=None):
        """A window of the program, such as a prompt or a message box, looked
        for among its windows alone: quick however many items a list holds."""
        for i in range(app.get_child_count()):
            child = app.get_child_at_index(i)
            if child is not None and child.get_role_name() == role and (
                    name is None or child.get_name() == name):
                return child
        return None

    def press(self, node):
        Action = self.Atspi.Action
        with warnings.catch_warnings():
            # Deprecated in newer libatspi for a name Debian 12's does not have.
            warnings.simplefilter("ignore", DeprecationWarning)
            names = [Action.get_action_name(node, i) for i in range(Action.get_n_actions(node))]
        if "Press" not in names:
            raise Failure(f"{node.get_name()!r} has no Press action, only {names}")
        Action.do_action(node, names.index("Press"))

    def text_of(self, node):
        return self.Atspi.Text.get_text(node, 0, -1)
