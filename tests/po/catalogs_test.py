#!/usr/bin/env python3
"""Checks the catalogs in po/ against the texts the program can show.

The texts come from the code as script/update-po gathers them (xgettext). The
template po/tarvelo.pot must hold the same texts; each language's catalog must
hold every one of them, none fuzzy, none untranslated and no other; and each
translation must keep the text's places ({0}, {1}, ...) and its access key
(one "&"), and a comment of the exercises' code its number of lines, so that
the translated code's lines are the code's. msgfmt must accept every catalog.
Prints each fault and exits 1 on any.
"""
import collections
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "cmake"))
import po_table  # noqa: E402  the parser the build uses

PLACE = re.compile(r"\{\d\}")
CODE_COMMENT = "exercise comment"  # session/exercise_language.h


def texts(path):
    """The live entries of a .po or .pot file by (context, id), header left out."""
    found = {}
    for entry in po_table.entries(path):
        if entry["obsolete"] or (entry["id"] == "" and "context" not in entry):
            continue
        found[(entry.get("context", ""), entry["id"])] = entry
    return found


def places(text):
    return collections.Counter(PLACE.findall(text))


def access_keys(text):
    return text.replace("&&", "").count("&")


def name(key):
    context, text = key
    return repr(text) if not context else f"{text!r} (context {context!r})"


def check_catalog(path, program):
    faults = []
    label = os.path.relpath(path, ROOT)
    result = subprocess.run(["msgfmt", "--check", "--output-file=/dev/null", path],
                            capture_output=True, text=True)
    if result.returncode != 0:
        faults.append(f"{label}: msgfmt --check fails:\n{result.stderr}")
    try:
        po_table.catalog(path)
    except po_table.CatalogError as error:
        faults.append(f"{label}: the build cannot take it: {error}")

    catalog = texts(path)
    for key in sorted(program.keys() - catalog.keys()):
        faults.append(f"{label}: missing {name(key)} (run script/update-po, then translate it)")
    for key in sorted(catalog.keys() - program.keys()):
        faults.append(f"{label}: {name(key)} is no text of the program (run script/update-po)")

    for key in sorted(catalog.keys() & program.keys()):
        entry = catalog[key]
        if entry["fuzzy"]:
            faults.append(f"{label}: {name(key)} is fuzzy: check its translation, drop the flag")
        if entry.get("plural") != program[key].get("plural"):
            faults.append(f"{label}: {name(key)} has another plural than the program's")
        translations = [entry["texts"][form] for form in sorted(entry["texts"])]
        if not translations or any(t == "" for t in translations):
            faults.append(f"{label}: {name(key)} is not translated")
            continue
        # A plural's forms may each follow the singular or the plural: a form
        # for one can leave the count out.
        originals = [key[1]] + ([entry["plural"]] if "plural" in entry else [])
        for translation in translations:
            if not any(places(translation) == places(o) for o in originals):
                faults.append(f"{label}: {name(key)} -> {translation!r} does not keep its places "
                              f"{sorted(places(originals[-1]).elements())}")
            if access_keys(translation) != access_keys(key[1]):
                faults.append(f"{label}: {name(key)} -> {translation!r} does not keep one "
                              "access key (&)")
            if key[0] == CODE_COMMENT and translation.count("\n") != key[1].count("\n"):
                faults.append(f"{label}: {name(key)} -> {translation!r} does not keep its "
                              f"{key[1].count(chr(10)) + 1} lines")
    return faults


def main():
    with tempfile.TemporaryDirectory() as folder:
        fresh = os.path.join(folder, "tarvelo.pot")
        try:
            subprocess.run([os.path.join(ROOT, "script", "update-po"), "--pot", fresh], check=True)
        except (OSError, subprocess.CalledProcessError) as error:
            print(f"cannot gather the program's texts (is gettext installed?): {error}")
            return 1
        program = texts(fresh)

    faults = []
    if not program:
        faults.append("xgettext found no text marked in the code")
    template = texts(os.path.join(ROOT, "po", "tarvelo.pot"))
    for key in sorted(program.keys() ^ template.keys()):
        where = "missing from" if key in program else "no longer in the code, but in"
        faults.append(f"po/tarvelo.pot: {name(key)} {where} it (run script/update-po)")

    catalogs = sorted(os.path.join(ROOT, "po", f) for f in os.listdir(os.path.join(ROOT, "po"))
                      if f.endswith(".po"))
    if not catalogs:
        faults.append("po/ has no catalog")
    for path in catalogs:
        faults += check_catalog(path, program)

    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(program)} texts, each in {', '.join(os.path.basename(p) for p in catalogs)}, "
          "translated, not fuzzy, with its places and access key")
    return 0


if __name__ == "__main__":
    sys.exit(main())
