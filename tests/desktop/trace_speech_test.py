#!/usr/bin/env python3
"""What a blind student hears with the loop trace open, read by the real Orca.

The same private desktop as orca_speech_test.py (Xvfb, openbox, PulseAudio,
speech-dispatcher, Orca). The student opens the trace with F2, goes back to
the main window with Alt+Tab, presses "1: Prime" and answers 9: the result
must be heard with the button focus comes back to, although a second window
of the program is open. Then Alt+Tab to the trace, where the step shown is
said with its place in the list, and Alt+Left, which steps back. Last, the
student predicts the prime test's table for 15 with one cell wrong: the
summary must be heard when Check is pressed, and the wrong cell's correction
when it gets focus. Before that, Run in the trace: the prompt, then the lines
printed, heard with the Run button the keyboard comes back to.

Usage: trace_speech_test.py PATH/TO/tarvelo [RUNS]
RUNS (1 unless given) repeats the prime, its answer and the return to the
trace in the same program, to count how often each is heard in full.
Exits 77 (skipped) as orca_speech_test.py does.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import TIMEOUT, Failure, Session, program_environment  # noqa: E402
import orca_speech_test as speech  # noqa: E402  how Orca is run and its speech read
from orca_speech_test import (DIVISOR, NOT_PRIME, PRIME_FIELD, PRIME_PROMPT, OrcaLog,  # noqa: E402
                              Student, button)

# Predicting the prime test of 15 with d written 4 in pass 2.
SUMMARY = "7 of 8 cells right. Pass 2, d: you wrote 4, it was 3."
WRONG_CELL = "Pass 2, d: 4, wrong, it was 3"

# The step shown, then its place in the list.
LAST_STEP = ["Line 40: The exercise ends", "15 of 15"]
STEP_BACK = ['Line 38: Prints "First divisor: 3"', "14 of 15"]


class TraceStudent(Student):
    def press(self, keys, paced=True):
        """As a Student presses keys. Orca may not be shown the press of F2,
        whose window takes focus, nor of a key held with Alt: those are done
        once Orca has handled the key's release. Alt+Tab is the window
        manager's, which Orca is not shown: what is said next shows it done."""
        for key in keys:
            if key == "alt+Tab":
                subprocess.run(["xdotool", "key", key], check=True)
                continue
            if not paced or (key != "F2" and not key.startswith("alt+")):
                super().press([key], paced)
                continue
            done = ("RELEASED", key.split("+")[-1])
            before = self.log.keys_done.count(done)
            subprocess.run(["xdotool", "key", key], check=True)
            if not self.wait_for(f"Orca to handle {key}",
                                 lambda: self.log.keys_done.count(done) > before,
                                 lambda: self.log.events):
                raise Failure(f"Orca did not handle the key {key} within {TIMEOUT:.0f} s")


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    program = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 1
    speech.require_desktop(speech.PACKAGES)
    for tool in ("openbox", "xdotool", "pulseaudio", "speech-dispatcher"):
        if not shutil.which(tool):
            speech.skip(f"{tool} is not installed", speech.PACKAGES)
    if not os.path.exists(speech.ORCA):
        speech.skip("Orca is not installed", speech.PACKAGES)
    if not os.path.exists(speech.ESPEAK_MODULE):
        speech.skip("speech-dispatcher's espeak-ng module is not installed", speech.PACKAGES)

    session = Session()
    outputs = {name: tempfile.TemporaryFile("w+", dir=session.runtime_dir)
               for name in ("Orca", "the program")}
    log = OrcaLog(os.path.join(session.runtime_dir, "orca-debug.log"))
    try:
        session.enter()
        session.start_window_manager()
        speech.start_speech(session)
        return run_checks(session, program, log, outputs, runs)
    except Failure as failure:
        print(f"FAIL: {failure}")
        for name, output in outputs.items():
            output.seek(0)
            text = output.read()
            if text.strip():
                print(f"--- {name} printed (the end of it):\n{text[-3000:]}")
        if os.path.exists(log.path):
            kept = os.path.abspath("trace_speech_test.log")
            shutil.copyfile(log.path, kept)
            print(f"--- Orca's debug log is kept in {kept}")
        return 1
    finally:
        session.close()


def run_checks(session, program, log, outputs, runs):
    orca = speech.start_orca(session, log.path, outputs["Orca"])
    student = TraceStudent(log, {"Orca": orca})
    student.wait_for("Orca to start", lambda: log.started, lambda: log.events)
    student.wait_for("Orca to speak", lambda: "Screen reader on." in log.events,
                     lambda: log.events)
    print("Orca is running and speaking", flush=True)

    tarvelo = session.start([program], env=program_environment(),
                            stdout=outputs["the program"], stderr=subprocess.STDOUT)
    student.processes["the program"] = tarvelo
    student.step("starts the program", [], button("1: Prime"))
    student.step("opens the loop trace", ["F2"], "Tarvelo: Loop trace")
    student.step("goes back to the main window", ["alt+Tab"], button("1: Prime"))

    heard_result = heard_step = 0
    for run in range(runs):
        faults = len(student.faults)
        student.step("presses 1: Prime", ["space"], PRIME_FIELD, PRIME_PROMPT)
        student.step("answers 9", ["type:9", "Return"], button("1: Prime"), [NOT_PRIME, DIVISOR])
        heard_result += len(student.faults) == faults
        faults = len(student.faults)
        student.step("goes to the trace", ["alt+Tab"], "Tarvelo: Loop trace", LAST_STEP)
        heard_step += len(student.faults) == faults
        if run == 0:
            student.step("steps back", ["alt+Left"], *STEP_BACK[:1], STEP_BACK[1:])
            student.step("steps forward", ["alt+Right"], *LAST_STEP[:1], LAST_STEP[1:])
        student.step("goes back to the main window", ["alt+Tab"], button("1: Prime"))
    if runs > 1:
        print(f"the result was heard in {heard_result} runs of {runs}, the trace's step in "
              f"{heard_step} runs of {runs}", flush=True)

    # Run in the trace: the prompt, and the printed lines with the button
    # that ran them, as with the main window's.
    student.step("goes to the trace to run it there", ["alt+Tab"], "Tarvelo: Loop trace")
    student.step("presses Run", ["alt+u"], PRIME_FIELD, PRIME_PROMPT)
    student.step("answers 9 again", ["type:9", "Return"], "Run push button", [NOT_PRIME, DIVISOR])
    student.step("presses Predict", ["alt+i"], "Answers")
    student.step("gives the answer 15", ["type:15", "Return"], "Pass 1, n")
    student.press(["type:15", "Tab", "type:2", "Tab", "type:true", "Tab", "Tab",
                   "type:15", "Tab", "type:4", "Tab", "type:false", "Tab"])
    student.step("presses Check", ["alt+k"], SUMMARY)
    student.step("goes back to the table", ["shift+Tab", "shift+Tab"], "Pass 2, Printed")
    student.step("moves to d in pass 2", ["Left", "Left"], WRONG_CELL)
    student.step("goes back to the main window", ["alt+Tab"], button("1: Prime"))

    subprocess.run(["xdotool", "key", "alt+F4"], check=True)
    student.finish(tarvelo, "closing the main window did not end the program")
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
