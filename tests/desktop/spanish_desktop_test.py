#!/usr/bin/env python3
"""The program on a Spanish desktop, from outside, as a student there sees it.

Starts the program with a Spanish locale (LANG=es_ES.UTF-8) on a private
desktop, and through AT-SPI alone: reads the main window's title and
captions in Spanish; opens the trace with F2; runs "1: Primo" with 7, reads
its prompt, the same text as a literal in the trace's code, the Spanish line
with 7 on the panel and the steps of the trace in Spanish; then switches to
English with View > Language and back, without closing a window.

Usage: spanish_desktop_test.py PATH/TO/tarvelo
Exits 77 (skipped) when Xvfb, D-Bus, AT-SPI or pyatspi are not installed.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as base  # noqa: E402  the private desktop the tests share
from atspi_reader import AtspiReader  # noqa: E402
from trace_screen_reader_test import F2_KEYSYM, PACKAGES, TITLE, items  # noqa: E402

TITULO = "Tarvelo: While y Do-Loop"
TITULO_TRAZA = "Tarvelo: Traza del bucle"
BOTONES = ["1: Primo", "2: Cuadrado", "3: Sumar pares", "4: Tabla de multiplicar",
           "5: Número de cifras", "Salir"]
PREGUNTA = "Escribe un número positivo"


def main():
    return base.run_atspi_test(run_checks, PACKAGES, __doc__)


def spanish_environment():
    env = base.accessible_environment()
    for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        env.pop(name, None)
    env["LANG"] = "es_ES.UTF-8"
    return env


def run_checks(session, program):
    from gi.repository import Atspi

    reader = AtspiReader()
    wait_for, find, press, text_of = reader.wait_for, reader.find, reader.press, reader.text_of
    tarvelo = session.start([program], env=spanish_environment())

    def check(condition, message):
        if not condition:
            raise base.Failure(message)

    app = wait_for("the program on the accessibility bus", lambda: reader.application(tarvelo))
    window = wait_for(f"a window titled {TITULO!r}", lambda: find(app, "frame", TITULO))
    buttons = [n.get_name() for n in reader.descendants(window)
               if n.get_role_name() == "push button"]
    check(buttons == BOTONES, f"the buttons read {buttons}")
    panel = find(window, "text", "Resultados")
    check(panel is not None, "no text named 'Resultados'")
    print(f"the main window: {TITULO!r}, {', '.join(BOTONES)}")

    box = Atspi.Component.get_extents(panel, Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(box.x + box.width // 2, box.y + box.height // 2, "b1c")
    wait_for("the main window to be active",
             lambda: window.get_state_set().contains(Atspi.StateType.ACTIVE))
    Atspi.generate_keyboard_event(F2_KEYSYM, None, Atspi.KeySynthType.SYM)
    trace = wait_for(f"a window titled {TITULO_TRAZA!r}",
                     lambda: find(app, "frame", TITULO_TRAZA))
    steps = wait_for("the trace's list named 'Pasos'", lambda: find(trace, "list", "Pasos"))
    code = wait_for("the trace's text named 'Código'", lambda: find(trace, "text", "Código"))

    def prompt():
        dialog = reader.top_level(app, "dialog", "Tarvelo")
        return dialog if dialog and find(dialog, "text") else None

    def step_names():
        return [item.get_name() for item in items(steps) if item is not None]

    press(find(window, "push button", "1: Primo"))
    dialog = wait_for("the prompt", prompt)
    labels = [n.get_name() for n in reader.descendants(dialog) if n.get_role_name() == "label"]
    check(PREGUNTA in labels, f"the prompt reads {labels}")
    literal = f'dialogue.AskText("{PREGUNTA}");'
    check(literal in text_of(code), f"the trace's code has no {literal!r}")
    print(f"the prompt reads {PREGUNTA!r}, as the code the trace shows says")

    Atspi.EditableText.set_text_contents(find(dialog, "text"), "7")
    press(find(dialog, "push button", "Aceptar"))
    wait_for("the prompt to close", lambda: not find(app, "dialog"))
    wait_for("the panel to read 'El número 7 es primo'",
             lambda: text_of(panel) == "El número 7 es primo", seen=lambda: text_of(panel))
    wait_for("the last step", lambda: step_names()[-1:] == ["Línea 40: El ejercicio termina"],
             seen=step_names)
    read = step_names()
    for step in [f'Línea 12: Pregunta "{PREGUNTA}" y espera la respuesta',
                 'Línea 35: Escribe "El número 7 es primo"']:
        check(step in read, f"no step {step!r} in {read}")
    print(f"1: Primo with 7 prints 'El número 7 es primo'; the trace reads {len(read)} steps "
          "in Spanish")

    # View > Language > English relabels both windows at once; Español again.
    def choose(language, title):
        item = wait_for(f"the menu item {language!r}", lambda: find(window, "menu item", language))
        Atspi.Action.do_action(item, 0)
        wait_for(f"a window titled {title!r}", lambda: find(app, "frame", title))

    choose("English", TITLE)
    wait_for("the trace titled in English", lambda: find(app, "frame", "Tarvelo: Loop trace"))
    check(find(window, "push button", "1: Prime") is not None, "no push button '1: Prime'")
    check(text_of(panel) == "El número 7 es primo", "the panel changed with the language")
    choose("Español", TITULO)
    check(find(trace, "list", "Pasos") is not None, "the trace's steps are not named 'Pasos'")
    print("View > Language switches both windows to English and back, the panel kept")

    press(find(window, "push button", "Salir"))
    try:
        exit_code = tarvelo.wait(timeout=base.TIMEOUT)
    except subprocess.TimeoutExpired:
        raise base.Failure("Salir did not end the program")
    check(exit_code == 0, f"the program ended with {exit_code}")
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
