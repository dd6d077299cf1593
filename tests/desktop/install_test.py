#!/usr/bin/env python3
"""Checks what a user installs: the files `cmake --install` puts in place, and
the Debian package that `cpack -G DEB` makes from them.

Usage:
  install_test.py install CMAKE BUILD_DIR   install into a temporary prefix and check it
  install_test.py deb CPACK BUILD_DIR       build the .deb, check it, unpack it and start it
Exits 77 (skipped) when a checking tool is not installed.
"""

import configparser
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Failure as SessionFailure, read_line  # noqa: E402

SKIP = 77
APP_ID = "org.tarvelo.Tarvelo"
# Where GNUInstallDirs puts each file, below the prefix.
FILES = {
    "program": "bin/tarvelo",
    "desktop": f"share/applications/{APP_ID}.desktop",
    "metainfo": f"share/metainfo/{APP_ID}.metainfo.xml",
    "icon": f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    "licence": "share/doc/tarvelo/copyright",
    # Where README.md says a teacher finds the examples.
    "examples": "share/tarvelo/examples/countdown.cpp",
}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def need(tool, package):
    if not shutil.which(tool):
        print(f"SKIP: {tool} is not installed (apt-get install {package})")
        sys.exit(SKIP)


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, timeout=300, **kwargs)
    if result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed with {result.returncode}:\n"
                      f"{result.stdout}{result.stderr}")
    return result.stdout


def check_desktop_files(prefix):
    """The installed files are where a desktop looks, valid, and agree."""
    for what, path in FILES.items():
        check(os.path.isfile(os.path.join(prefix, path)), f"no {what} at {path}")
    check(os.access(os.path.join(prefix, FILES["program"]), os.X_OK), "the program is not executable")

    desktop = os.path.join(prefix, FILES["desktop"])
    metainfo = os.path.join(prefix, FILES["metainfo"])
    run(["desktop-file-validate", desktop])
    run(["appstreamcli", "validate", "--no-net", metainfo])

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop)
    fields = entry["Desktop Entry"]
    check(fields.get("Name") == "Tarvelo", f"desktop Name is {fields.get('Name')!r}")
    check(fields.get("Exec") == os.path.basename(FILES["program"]),
          f"desktop Exec is {fields.get('Exec')!r}, not the installed program")
    check(fields.get("Icon") == APP_ID, f"desktop Icon is {fields.get('Icon')!r}")
    # A Spanish desktop lists it in Spanish.
    for key, spanish in [("GenericName[es]", "Ejercicios de bucles"),
                         ("Comment[es]", "Practica los bucles con cinco ejercicios cortos")]:
        check(fields.get(key) == spanish, f"desktop {key} is {fields.get(key)!r}")

    component = ElementTree.parse(metainfo).getroot()
    check(component.findtext("id") == APP_ID, "metainfo id differs from the desktop file's")
    check(component.findtext("launchable") == os.path.basename(desktop),
          "metainfo does not launch the installed desktop file")
    check(component.findtext("provides/binary") == "tarvelo", "metainfo names another binary")
    check(component.findtext("project_license") == "MIT", "metainfo names another licence")
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    summaries = {element.get(lang): element.text for element in component.findall("summary")}
    check(summaries == {None: "Practise loops with five small exercises",
                        "es": "Practica los bucles con cinco ejercicios cortos"},
          f"metainfo summaries are {summaries}")
    spanish = [element.text for element in component.findall("description/p")
               if element.get(lang) == "es"]
    check(len(spanish) == 2 and spanish[0].startswith("Tarvelo enseña bucles."),
          f"metainfo's Spanish description is {spanish}")
    with open(os.path.join(prefix, FILES["licence"]), encoding="utf-8") as licence:
        check(licence.readline().strip() == "MIT License", "the installed licence is not MIT")
    release = component.find("releases/release")
    check(release is not None and release.get("version") == "1.00",
          "metainfo does not name release 1.00")

    examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
    installed = os.path.dirname(os.path.join(prefix, FILES["examples"]))
    wanted = sorted(name for name in os.listdir(examples) if name.endswith(".cpp"))
    check(sorted(os.listdir(installed)) == wanted,
          f"the examples installed are {sorted(os.listdir(installed))}, not {wanted}")

    icon = ElementTree.parse(os.path.join(prefix, FILES["icon"])).getroot()
    check(icon.tag == "{http://www.w3.org/2000/svg}svg", "the icon is not an SVG image")
    check(icon.get("viewBox") == "0 0 128 128", "the icon is not square")
    print("installed:", ", ".join(FILES.values()))


def test_install(cmake, build_dir):
    need("desktop-file-validate", "desktop-file-utils")
    need("appstreamcli", "appstream")
    with tempfile.TemporaryDirectory(prefix="tarvelo-install-") as prefix:
        run([cmake, "--install", build_dir, "--prefix", prefix])
        check_desktop_files(prefix)


def test_deb(cpack, build_dir):
    need("dpkg-deb", "dpkg")
    need("dpkg-shlibdeps", "dpkg-dev")
    need("desktop-file-validate", "desktop-file-utils")
    need("appstreamcli", "appstream")
    with tempfile.TemporaryDirectory(prefix="tarvelo-deb-") as work:
        run([cpack, "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
             "-B", work])
        debs = [name for name in os.listdir(work) if name.endswith(".deb")]
        check(len(debs) == 1, f"cpack made {debs}")
        deb = os.path.join(work, debs[0])
        check(debs[0].startswith("tarvelo_1.00_"), f"the package is called {debs[0]}")

        control = {}
        for line in run(["dpkg-deb", "-f", deb]).splitlines():
            if ":" in line and not line.startswith(" "):
                key, value = line.split(":", 1)
                control[key] = value.strip()
        print("control:", control)
        check(control.get("Package") == "tarvelo", "wrong package name")
        check(control.get("Version") == "1.00", "wrong version")
        check(control.get("Section") == "education", "wrong section")
        check(control.get("Maintainer") == "Tarvelo", f"maintainer {control.get('Maintainer')!r}")
        depends = control.get("Depends", "")
        # Found by dpkg-shlibdeps in the program, and the ones it cannot find.
        for package in ("libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6",
                        "qt6-qpa-plugins", "fonts-dejavu-core"):
            check(package in depends, f"Depends lacks {package}: {depends}")

        contents = run(["dpkg-deb", "--contents", deb])
        for path in FILES.values():
            check(f"./usr/{path}\n" in contents, f"the package lacks /usr/{path}")

        root = os.path.join(work, "root")
        run(["dpkg", "-x", deb, root])
        prefix = os.path.join(root, "usr")
        check_desktop_files(prefix)
        program = os.path.join(prefix, FILES["program"])
        check("not found" not in run(["ldd", program]), "the program misses a library")

        # Start the unpacked program on a display of its own and wait until
        # its window is on the screen.
        need("Xvfb", "xvfb")
        need("xwininfo", "x11-utils")
        show_window(program, work)


def show_window(program, work):
    """Starts the program on a private Xvfb; passes once its main window is mapped."""
    import signal
    import time

    # -noreset: xwininfo below connects and leaves again and again; a server
    # that resets each time its last client leaves would drop the program.
    read_fd, write_fd = os.pipe()
    display = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_fd,), stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write_fd)
    tarvelo = None
    try:
        try:
            number = read_line(read_fd, "Xvfb")
        except SessionFailure as failure:
            raise Failure(str(failure))
        env = dict(os.environ, DISPLAY=":" + number, XDG_RUNTIME_DIR=work)
        env.pop("QT_QPA_PLATFORM", None)
        tarvelo = subprocess.Popen([program], env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
        deadline = time.monotonic() + 20
        while True:
            if tarvelo.poll() is not None:
                raise Failure(f"the packaged program exited with {tarvelo.returncode}:\n"
                              f"{tarvelo.stdout.read()}")
            window = subprocess.run(["xwininfo", "-name", "Tarvelo: While and Do-Loop"], env=env,
                                    capture_output=True, text=True).stdout
            if "Map State: IsViewable" in window and "Width: 460" in window:
                print("the packaged program shows its 460 x 165 window")
                return
            check(time.monotonic() < deadline, "no window appeared within 20 s")
            time.sleep(0.05)
    finally:
        os.close(read_fd)
        if tarvelo is not None:
            tarvelo.kill()
            tarvelo.wait()
        os.killpg(display.pid, signal.SIGKILL)
        display.wait()


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("install", "deb"):
        print(__doc__)
        return 2
    mode, tool, build_dir = sys.argv[1:]
    try:
        (test_install if mode == "install" else test_deb)(tool, build_dir)
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
