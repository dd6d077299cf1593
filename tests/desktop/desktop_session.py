"""A private desktop for the tests that drive the real program from outside.

An X server (Xvfb), a D-Bus session bus (on which the AT-SPI bus starts when
first asked for), a window manager if a test wants one, and a home and runtime
folder of their own, so that nothing is read from or left in the user's. Every
process runs in a process group of its own and is ended with everything it
started.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
TIMEOUT = 20.0  # seconds for any one thing to appear; a healthy run needs ~1 s
HERE = os.path.dirname(os.path.abspath(__file__))


class Failure(Exception):
    pass


def skip(reason, packages):
    print(f"SKIP: {reason} (apt-get install {packages})")
    sys.exit(SKIP)


def require_desktop(packages):
    """Skips unless Xvfb, D-Bus and the AT-SPI bus are installed."""
    for tool in ("Xvfb", "dbus-daemon"):
        if not shutil.which(tool):
            skip(f"{tool} is not installed", packages)
    data_dirs = os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(":")
    if not any(os.path.exists(os.path.join(d, "dbus-1/services/org.a11y.Bus.service"))
               for d in data_dirs):
        skip("the AT-SPI bus (at-spi2-core) is not installed", packages)


def run_atspi_test(run_checks, packages, usage):
    """The main of a test that reads the program through AT-SPI: one argument,
    the program; skips without the desktop or the bindings; runs
    run_checks(session, program) on a private desktop and returns its exit
    status."""
    if len(sys.argv) != 2:
        print(usage)
        return 2
    require_desktop(packages)
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib  # noqa: F401
    except (ImportError, ValueError):
        skip("the AT-SPI Python bindings are not installed", packages)

    session = Session()
    try:
        session.enter()
        return run_checks(session, sys.argv[1])
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        session.close()


def read_line(stream_fd, what):
    """Reads the one line a daemon prints when it is ready, or fails in time."""
    data = b""
    deadline = time.monotonic() + TIMEOUT
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream_fd], [], [], left)[0]:
            raise Failure(f"{what} did not start within {TIMEOUT:.0f} s")
        chunk = os.read(stream_fd, 4096)
        if not chunk:
            raise Failure(f"{what} exited before it was ready")
        data += chunk
    return data.decode().strip()


def wait_for_path(path, what, process):
    """Waits until a daemon has made its socket or file."""
    deadline = time.monotonic() + TIMEOUT
    while not os.path.exists(path):
        if process.poll() is not None:
            raise Failure(f"{what} exited with {process.returncode} before it was ready")
        if time.monotonic() > deadline:
            raise Failure(f"{what} did not make {path} within {TIMEOUT:.0f} s")
        time.sleep(0.02)


def program_environment():
    """The environment for the program, also when it is built with AddressSanitizer.

    xkbcommon-x11 passes strndup() text that is not NUL-terminated, which the
    interceptor takes for an overflow; and a leak inside Qt's AT-SPI bridge is
    suppressed (see lsan_atspi.supp), for which the suppression needs full
    stacks through Qt's libraries."""
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(
        filter(None, [env.get("ASAN_OPTIONS"), "intercept_strndup=0", "fast_unwind_on_malloc=0"]))
    suppressions = os.path.join(HERE, "lsan_atspi.supp")
    env["LSAN_OPTIONS"] = ":".join(
        filter(None, [env.get("LSAN_OPTIONS"), f"suppressions={suppressions}"]))
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("QT_SCALE_FACTOR", None)
    # English, whatever the language of the desktop the tests run on: the
    # program follows it (spanish_desktop_test.py sets Spanish).
    env["LANGUAGE"] = "en"
    return env


def accessible_environment():
    """program_environment() with Qt's AT-SPI bridge on, without a screen
    reader running to ask for it."""
    return dict(program_environment(), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")


class Session:
    """Xvfb, a D-Bus session bus and whatever a test starts on them."""

    def __init__(self, screen="1024x768"):
        self.screen = screen  # width x height of the display, in pixels
        self.processes = []  # (process, the signal that ends it)
        self.runtime_dir = tempfile.mkdtemp(prefix="tarvelo-desktop-")
        os.chmod(self.runtime_dir, 0o700)

    def enter(self):
        """Starts the display and the bus and makes them, and a home of the
        session's own, the environment of everything started from here on."""
        home = os.path.join(self.runtime_dir, "home")
        os.environ["HOME"] = home
        for variable, folder in (("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                                 ("XDG_CACHE_HOME", ".cache")):
            os.environ[variable] = os.path.join(home, folder)
            os.makedirs(os.environ[variable], mode=0o700)
        os.environ["XDG_RUNTIME_DIR"] = self.runtime_dir
        os.environ["DISPLAY"] = self.start_display()
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.start_bus()
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)

    def start(self, args, stop_signal=signal.SIGTERM, **kwargs):
        """Starts a process in a group of its own; stop_signal ends it (SIGKILL
        for one that ignores SIGTERM, so that no time is lost on it)."""
        process = subprocess.Popen(args, start_new_session=True, stdin=subprocess.DEVNULL,
                                   **kwargs)
        self.processes.append((process, stop_signal))
        return process

    def start_display(self):
        # -noreset: an X server resets when its last client leaves, and drops
        # whoever connects meanwhile. Short-lived clients (libatspi reading
        # the bus address, a probe) would otherwise turn the program away.
        read_fd, write_fd = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp", "-noreset",
                    "-screen", "0", self.screen + "x24"], pass_fds=(write_fd,),
                   stderr=subprocess.DEVNULL)
        os.close(write_fd)
        display = ":" + read_line(read_fd, "Xvfb")
        os.close(read_fd)
        return display

    def start_bus(self):
        read_fd, write_fd = os.pipe()
        self.start(["dbus-daemon", "--session", "--nofork",
                    f"--print-address={write_fd}"], pass_fds=(write_fd,),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        address = read_line(read_fd, "dbus-daemon")
        os.close(read_fd)
        return address

    def start_window_manager(self):
        """Openbox, which activates and focuses new windows as a desktop does.
        It runs its start-up command once it manages the screen; the command
        keeps only the standard streams that Openbox has."""
        read_fd, write_fd = os.pipe()
        self.start(["openbox", "--startup", "echo ready"], stdout=write_fd,
                   stderr=subprocess.DEVNULL)
        os.close(write_fd)
        read_line(read_fd, "openbox")
        os.close(read_fd)

    def close(self):
        # The last started first: the program, then what it talked to, then
        # the bus (which ends the AT-SPI bus and registry it started), then
        # the display.
        for process, stop_signal in reversed(self.processes):
            for sig in (stop_signal, signal.SIGKILL):
                try:
                    os.killpg(process.pid, sig)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(timeout=5)
                    break
                except subprocess.TimeoutExpired:
                    continue
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.runtime_dir, ignore_errors=True)
