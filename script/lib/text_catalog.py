#!/usr/bin/env python3
"""A plain text file, such as the Windows package's README.txt, through the
program's gettext catalogs: one text per paragraph, in the context of the
file's name, so that translators see it beside the program's own texts.

  text_catalog.py pot FILE              the template's entries for FILE
  text_catalog.py translate FILE PO VERSION
                                        FILE in the language of the catalog PO,
                                        with @VERSION@ replaced by VERSION

A heading's underline (a line of = or -) is not a text: it is drawn again as
long as the translated heading. A paragraph without a translation, or with a
fuzzy one, stays in English.
"""
import gettext
import json
import os
import re
import subprocess
import sys
import tempfile

UNDERLINE = re.compile(r"^(=+|-+)$")


def blocks(text):
    """Each block between blank lines, as its pieces: a heading (text and
    underline character) or a paragraph (text and None)."""
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        lines = block.split("\n")
        pieces, start, i = [], 0, 0
        while i < len(lines):
            if i + 1 < len(lines) and UNDERLINE.match(lines[i + 1]):
                if start < i:
                    pieces.append(("\n".join(lines[start:i]), None))
                pieces.append((lines[i], lines[i + 1][0]))
                i += 2
                start = i
            else:
                i += 1
        if start < len(lines):
            pieces.append(("\n".join(lines[start:]), None))
        yield pieces


def quoted(text):
    # One line per line of the text, as msgmerge writes them.
    parts = text.split("\n")
    lines = [json.dumps(p + ("\\n" if i < len(parts) - 1 else ""), ensure_ascii=False)
             .replace("\\\\n", "\\n") for i, p in enumerate(parts)]
    return lines[0] if len(lines) == 1 else '""\n' + "\n".join(lines)


def pot(path):
    context = os.path.basename(path)
    with open(path, encoding="utf-8") as file:
        for text, _ in (piece for block in blocks(file.read()) for piece in block):
            print(f"#: {path}\nmsgctxt {json.dumps(context)}\nmsgid {quoted(text)}\n"
                  f'msgstr ""\n')


def translate(path, catalog, version):
    context = os.path.basename(path)
    with tempfile.TemporaryDirectory() as folder:
        mo = os.path.join(folder, "texts.mo")
        subprocess.run(["msgfmt", "-o", mo, catalog], check=True)
        with open(mo, "rb") as file:
            texts = gettext.GNUTranslations(file)
    with open(path, encoding="utf-8") as file:
        out = []
        for block in blocks(file.read()):
            pieces = []
            for text, underline in block:
                translated = texts.pgettext(context, text).replace("@VERSION@", version)
                if underline:
                    translated += "\n" + underline * len(translated)
                pieces.append(translated)
            out.append("\n".join(pieces))
    sys.stdout.write("\n\n".join(out) + "\n")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "pot":
        pot(sys.argv[2])
    elif len(sys.argv) == 5 and sys.argv[1] == "translate":
        translate(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit(__doc__)
