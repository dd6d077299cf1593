#!/usr/bin/env python3
"""What a blind student hears: the real program read by the real Orca.

Starts a private desktop (Xvfb, openbox, a D-Bus session bus with its AT-SPI
bus), a PulseAudio server whose only output is a silent null sink, and
speech-dispatcher with espeak-ng on it, so that speech takes as long as it
would aloud. Then Orca with its default settings and a debug log, and the
program. A student's keys come from xdotool, as from a keyboard, and what Orca
said is read from its log.

Orca stops speaking at each key press and whenever a window loses focus, and
logs it ("Interrupting presentation"). So what a student hears of a step is
what Orca sent to speech after the last such stop in it: a result said just
before the next prompt takes focus is cut off and does not count. The next key
is pressed as soon as Orca has sent what is expected; a student who listens
to the end hears the same words, only later.

Usage: orca_speech_test.py PATH/TO/tarvelo
Exits 77 (skipped) when Orca, speech-dispatcher, espeak-ng, PulseAudio,
openbox, xdotool, Xvfb, D-Bus or AT-SPI are not installed.
"""

import codecs
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from desktop_session import (HERE, TIMEOUT, Failure, Session, program_environment,
                             require_desktop, skip, wait_for_path)

PACKAGES = ("xvfb dbus-x11 at-spi2-core openbox xdotool pulseaudio speech-dispatcher "
            "speech-dispatcher-espeak-ng espeak-ng orca")
ORCA = "/usr/bin/orca"
ESPEAK_MODULE = "/usr/lib/speech-dispatcher-modules/sd_espeak-ng"

INTERRUPT = "DEFAULT: Interrupting presentation"


class Phrase(str):
    """A text to hear, shown as itself; its pattern may ask more than the text."""

    def __new__(cls, text, pattern=None):
        phrase = super().__new__(cls, text)
        phrase.pattern = re.compile(pattern or re.escape(text))
        return phrase

    def __repr__(self):
        return repr(str(self))


def exercise(caption):
    """The exercise named by something other than its button: the prompt."""
    return Phrase(caption, re.escape(caption) + r"(?! push button)")


def button(caption):
    return caption + " push button"


NOT_PRIME, DIVISOR = "Number 9 is not a prime", "First divisor: 3"
SQUARE_12, SQUARE_7 = "12 * 12 = 144", "7 * 7 = 49"
RESULTS = [NOT_PRIME, DIVISOR, SQUARE_12, SQUARE_7]
PRIME_FIELD = "Introduce a positive number text"
SQUARE_FIELD = "Introduce a number (0 to finish) text"
PRIME_PROMPT = ["Tarvelo dialog", exercise("1: Prime")]
SQUARE_PROMPT = ["Tarvelo dialog", exercise("2: Square")]

# What a student does; what Orca says that shows the student got there (the
# control with focus), what else must be heard with it, and what must not be
# heard before the next key. Keys are xdotool key names; "type:..." types.
STEPS = [
    ("starts the program", [], button("1: Prime"), [], []),
    ("presses 1: Prime", ["space"], PRIME_FIELD, PRIME_PROMPT, []),
    ("answers 9", ["type:9", "Return"], button("1: Prime"), [NOT_PRIME, DIVISOR], []),
    ("tabs to 2: Square", ["Tab"], button("2: Square"), [], [NOT_PRIME, DIVISOR]),
    ("tabs back to 1: Prime", ["shift+Tab"], button("1: Prime"), [], [NOT_PRIME, DIVISOR]),
    ("presses 1: Prime again", ["space"], PRIME_FIELD, PRIME_PROMPT, [NOT_PRIME, DIVISOR]),
    ("answers 0", ["type:0", "Return"], button("OK"), ["alert Tarvelo", "0 is not positive"], []),
    ("closes the message with Enter", ["Return"], button("1: Prime"), [], [NOT_PRIME, DIVISOR]),
    ("tabs to 2: Square", ["Tab"], button("2: Square"), [], []),
    ("presses 2: Square", ["space"], SQUARE_FIELD, SQUARE_PROMPT, []),
    ("answers 12", ["type:12", "Return"], SQUARE_FIELD, SQUARE_PROMPT + [SQUARE_12], []),
    ("answers 7", ["type:7", "Return"], SQUARE_FIELD, SQUARE_PROMPT + [SQUARE_7], [SQUARE_12]),
    ("answers 0", ["type:0", "Return"], button("2: Square"), [], [SQUARE_12, SQUARE_7]),
    ("tabs to 3: Add even", ["Tab"], button("3: Add even"), [], []),
    ("tabs to 4: Mutiplying table", ["Tab"], button("4: Mutiplying table"), [], []),
    ("tabs to 5: Number of digits", ["Tab"], button("5: Number of digits"), [], []),
]


def orca_python():
    """The Python that Orca runs with, from its first line."""
    with open(ORCA, encoding="utf-8") as script:
        first = script.readline()
    return first[2:].strip() if first.startswith("#!") else sys.executable


class OrcaLog:
    """Orca's debug log, read line by line as it grows. An entry starts with
    the time; a spoken text may run over several lines."""

    ENTRY = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ")
    SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)? ?\{.*\}\s*$", re.S)
    # Written once Orca has handled a key's press or release.
    KEY_DONE = re.compile(r"^\^+ PROCESS ATSPI_KEY_(PRESSED|RELEASED)_EVENT: '(.*)' \(\d+\) \^+$")

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
        self.partial_line = ""
        self.speech = None  # a spoken text not yet read to its end
        # What Orca said, one text per utterance with blanks made single, and
        # INTERRUPT where it stopped speaking.
        self.events = []
        self.keys_done = []
        self.warnings = []
        self.started = False

    def read(self):
        try:
            with open(self.path, "rb") as log:
                log.seek(self.offset)
                chunk = log.read()
        except FileNotFoundError:
            return
        self.offset += len(chunk)
        lines = (self.partial_line + self.decoder.decode(chunk)).split("\n")
        self.partial_line = lines.pop()
        for line in lines:
            self.read_line(line)

    def read_line(self, line):
        entry = self.ENTRY.match(line)
        if self.speech is not None:
            if entry is None:
                self.speech += "\n" + line
                self.end_speech()
                return
            self.end_speech(cut_short=True)
        body = line[entry.end():] if entry else line
        if body.startswith("SPEECH OUTPUT: '"):
            self.speech = body
            self.end_speech()
        elif body.startswith(INTERRUPT):
            self.events.append(INTERRUPT)
        elif (key := self.KEY_DONE.match(line)) is not None:
            self.keys_done.append(key.groups())
        elif "bad content sent to speak()" in body:
            self.warnings.append(body.strip())
        elif body.startswith("ORCA: Starting registry"):
            self.started = True

    def end_speech(self, cut_short=False):
        match = self.SPEECH.match(self.speech)
        if match is None and not cut_short:
            return
        text = match.group(1) if match else self.speech[len("SPEECH OUTPUT: '"):]
        self.events.append(" ".join(text.split()))
        self.speech = None


def heard(events):
    """What is left to hear of some speech: all after its last interruption."""
    if INTERRUPT in events:
        events = events[len(events) - events[::-1].index(INTERRUPT):]
    return events


def pattern(text):
    return text.pattern if isinstance(text, Phrase) else re.compile(re.escape(text))


def missing(expected, utterances):
    return [e for e in expected if not any(pattern(e).search(u) for u in utterances)]


class Student:
    """Presses keys and listens. A step waits for what shows that Orca got
    where the student went; what else should be said with it is then said
    at once (in the same presentation), so a step that lacks it is noted
    after a short wait and the student goes on, to report every fault of a
    run at once."""

    SETTLE = 3.0  # seconds for the rest of a presentation, once it has begun

    def __init__(self, log, processes):
        self.log = log
        self.processes = processes  # name -> process that must keep running
        self.steps = []  # (what, where its speech starts in log.events, must not hear)
        self.faults = []
        self.began = time.monotonic()

    def wait_for(self, what, probe, seen, timeout=TIMEOUT):
        """Reads the log until probe() holds; False if it does not in time."""
        deadline = time.monotonic() + timeout
        while True:
            self.log.read()
            if probe():
                return True
            for name, process in self.processes.items():
                if process.poll() is not None:
                    raise Failure(f"{name} ended with {process.returncode} while waiting for "
                                  f"{what}; Orca said {seen()}")
            if time.monotonic() > deadline:
                return False
            time.sleep(0.02)

    def press(self, keys, paced=True):
        """Presses keys one at a time, each once Orca has handled the last.

        Qt waits only briefly for a screen reader to see a key before it acts
        on it. Keys typed faster than Orca handles them pile up, and a prompt
        that opens while Orca is still busy with the keys that closed the last
        one can go unsaid. A student types slower than that: a typed character
        is done once Orca has handled its release (and so the text it put in
        the field); another key once Orca has handled its press, since a key
        that opens or closes a window may never show Orca its release."""
        for key in keys:
            if key.startswith("type:"):
                presses = [(["xdotool", "type", c], ("RELEASED", c)) for c in key[len("type:"):]]
            else:
                name = {"shift+Tab": "Backtab"}.get(key, key)  # as Orca names it
                presses = [(["xdotool", "key", key], ("PRESSED", name))]
            for command, done in presses:
                before = self.log.keys_done.count(done)
                subprocess.run(command, check=True)
                if paced and not self.wait_for(
                        f"Orca to handle {done[1]}",
                        lambda: self.log.keys_done.count(done) > before, lambda: self.log.events):
                    raise Failure(f"Orca did not handle the key {done[1]} within {TIMEOUT:.0f} s")

    def step(self, what, keys, sign, expected=(), unwanted=()):
        """Does what a student does; returns what is heard then."""
        start = len(self.log.events)
        self.steps.append((what, start, unwanted))
        self.press(keys)

        def now_heard():
            return heard(self.log.events[start:])

        signs = [sign] if sign else []
        if not self.wait_for(f"{signs}", lambda: not missing(signs, now_heard()), now_heard):
            problems = "".join(f"\n  Orca logged: {w}" for w in self.log.warnings[-5:])
            raise Failure(f"timed out after {TIMEOUT:.0f} s waiting for {signs} after the "
                          f"student {what}; Orca said {now_heard()}{problems}")
        everything = signs + list(expected)
        if not self.wait_for(f"{everything}", lambda: not missing(everything, now_heard()),
                             now_heard, self.SETTLE if sign else TIMEOUT):
            self.faults.append(f"after the student {what}, Orca did not say "
                               f"{missing(everything, now_heard())}; it said {now_heard()}")
        print(f"{time.monotonic() - self.began:5.1f} s: the student {what} and hears {now_heard()}",
              flush=True)
        return now_heard()

    def check_unwanted(self):
        """Once all is said: nothing a step must not say was heard in it. A
        step's speech ends with the next step's first key press."""
        events = self.log.events
        bounds = [start for _, start, _ in self.steps] + [len(events)]
        for i, (what, start, unwanted) in enumerate(self.steps):
            end = bounds[i + 1]
            if i + 1 < len(self.steps):
                # The next step's first key stops speech; what came before it is this step's.
                following = events[end:]
                if INTERRUPT in following:
                    end += following.index(INTERRUPT)
            said = heard(events[start:end])
            repeated = [text for text in unwanted if any(text in u for u in said)]
            if repeated:
                self.faults.append(f"after the student {what}, Orca said {repeated} again: {said}")

    def finish(self, program, hung):
        """Once the student has closed the program: it must end, with 0
        (else the fault hung); then every fault of the run is reported at
        once."""
        try:
            code = program.wait(timeout=TIMEOUT)
            if code != 0:
                self.faults.append(f"the program ended with {code}")
        except subprocess.TimeoutExpired:
            self.faults.append(hung)
        if self.faults:
            raise Failure("\n  ".join(["what the student heard or did was not right:"]
                                       + self.faults))


def start_speech(session):
    """PulseAudio with a null sink, and speech-dispatcher (espeak-ng) on it."""
    runtime = session.runtime_dir
    pulse_socket = os.path.join(runtime, "pulse", "native")
    os.makedirs(os.path.dirname(pulse_socket), mode=0o700)
    pulse = session.start(
        ["pulseaudio", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1", "-n",
         "--load=module-null-sink sink_name=silence",
         f"--load=module-native-protocol-unix auth-anonymous=1 socket={pulse_socket}"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for_path(pulse_socket, "PulseAudio", pulse)
    os.environ["PULSE_SERVER"] = "unix:" + pulse_socket

    speechd_socket = os.path.join(runtime, "speech-dispatcher", "speechd.sock")
    speechd = session.start(["speech-dispatcher", "--run-single", "--timeout", "0"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Orca would start one of its own if it found none.
    wait_for_path(speechd_socket, "speech-dispatcher", speechd)


def pid_namespace():
    """The command prefix that runs Orca where it sees no other Orca.

    Orca refuses to start while another Orca of the same user runs anywhere on
    the machine (and --replace would kill that one), so it runs in a PID
    namespace of its own. None if the system does not allow one."""
    for prefix in (["unshare", "--pid", "--fork", "--mount-proc"],
                   ["unshare", "--user", "--map-root-user", "--pid", "--fork", "--mount-proc"]):
        if shutil.which("unshare") and subprocess.run(
                prefix + ["true"], stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL).returncode == 0:
            return prefix
    return None


def start_orca(session, log_path, output):
    prefix = pid_namespace()
    if prefix is None:
        others = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                stdout=subprocess.PIPE, text=True).stdout.split()
        if others:
            skip(f"Orca is running already (pid {', '.join(others)}) and no PID namespace "
                 "can be made to run another", PACKAGES)
        prefix = []
    # Orca ignores SIGTERM.
    return session.start(prefix + [orca_python(), os.path.join(HERE, "orca_line_log.py"), log_path],
                         stop_signal=signal.SIGKILL, stdout=output, stderr=subprocess.STDOUT)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = sys.argv[1]
    require_desktop(PACKAGES)
    for tool in ("openbox", "xdotool", "pulseaudio", "speech-dispatcher"):
        if not shutil.which(tool):
            skip(f"{tool} is not installed", PACKAGES)
    if not os.path.exists(ORCA):
        skip("Orca is not installed", PACKAGES)
    if not os.path.exists(ESPEAK_MODULE):
        skip("speech-dispatcher's espeak-ng module is not installed", PACKAGES)

    session = Session()
    outputs = {}  # what Orca and the program print, shown when the test fails
    for name in ("Orca", "the program"):
        outputs[name] = tempfile.TemporaryFile("w+", dir=session.runtime_dir)
    log = OrcaLog(os.path.join(session.runtime_dir, "orca-debug.log"))
    try:
        session.enter()
        session.start_window_manager()
        start_speech(session)
        return run_checks(session, program, log, outputs)
    except Failure as failure:
        print(f"FAIL: {failure}")
        for name, output in outputs.items():
            output.seek(0)
            text = output.read()
            if text.strip():
                print(f"--- {name} printed (the end of it):\n{text[-3000:]}")
        if os.path.exists(log.path):
            kept = os.path.abspath("orca_speech_test.log")
            shutil.copyfile(log.path, kept)
            print(f"--- Orca's debug log is kept in {kept}")
        return 1
    finally:
        session.close()


def run_checks(session, program, log, outputs):
    orca = start_orca(session, log.path, outputs["Orca"])
    student = Student(log, {"Orca": orca})
    student.wait_for("Orca to start", lambda: log.started, lambda: log.events)
    student.wait_for("Orca to speak", lambda: "Screen reader on." in log.events,
                     lambda: log.events)
    print("Orca is running and speaking", flush=True)

    # No QT_LINUX_ACCESSIBILITY_ALWAYS_ON: the program must find the screen
    # reader on its own, as on a student's desktop.
    tarvelo = session.start([program], env=program_environment(),
                            stdout=outputs["the program"], stderr=subprocess.STDOUT)
    student.processes["the program"] = tarvelo
    for what, keys, sign, expected, unwanted in STEPS:
        student.step(what, keys, sign, expected, unwanted)

    # The panel reads like text: its name, its role and a line, then line by
    # line with the arrow keys.
    before_panel = len(log.events)
    lines = [SQUARE_12, SQUARE_7]
    said = student.step("tabs to the results panel", ["Tab"], "Results",
                        [Phrase("Results read only text", r"\bResults (read only )?text\b"),
                         Phrase(f"{lines[0]} or {lines[1]}", "|".join(map(re.escape, lines)))])
    first = any(lines[0] in u for u in said)
    student.step(f"reads the {'next' if first else 'previous'} line", ["Down" if first else "Up"],
                 None, [lines[1] if first else lines[0]])

    # Each result was said once, where it was printed, and not again as the
    # student went on.
    student.check_unwanted()
    for line in RESULTS:
        times = sum(line in u for u in log.events[:before_panel])
        if times > 1:
            student.faults.append(f"{line!r} was said {times} times before the student read "
                                  "the panel")

    student.step("tabs to Quit", ["Tab"], button("Quit"))
    student.press(["space"], paced=False)  # the program ends, perhaps before Orca sees the key
    student.finish(tarvelo, "Quit did not end the program")
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
