#!/usr/bin/env python3
"""Writes gettext catalogs (.po files) as a C++ table built into the program.

po_table.py --namespace tarvelo::catalog --function BuiltIn --output table.cpp po/es.po ...

Each file becomes a tarvelo::catalog::Catalog (services/translation_catalog.h)
named after the file ("es"), with the translated entries sorted for a binary
search. Fuzzy, untranslated and obsolete entries are left out, so that their
English shows. The catalog's Plural-Forms rule, a C expression in n, is
checked to hold only what such rules are made of and written out as C++.
"""
import argparse
import os
import re
import sys

# Tokens of a plural rule: the count, whole numbers, C's operators.
PLURAL_TOKEN = re.compile(r"\s*(n|\d+|\|\||&&|==|!=|<=|>=|[-+*/%<>!?:()])")
GERMANIC_RULE = (2, "n != 1")  # gettext's own for a catalog without plurals
ESCAPES = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "a": "\a", "b": "\b",
           "f": "\f", "v": "\v", "'": "'", "?": "?"}


class CatalogError(Exception):
    pass


def ascii_byte(value, where):
    # A byte beyond ASCII would be half a UTF-8 character: write the character.
    if value > 127:
        raise CatalogError(f"{where}: an escape beyond ASCII; write the character itself")
    return chr(value)


def unquote(text, where):
    """The value of a PO string literal: "..." with C's escapes."""
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise CatalogError(f"{where}: a string in double quotes was expected")
    body, out, i = text[1:-1], [], 0
    while i < len(body):
        c = body[i]
        if c == '"':
            raise CatalogError(f"{where}: a double quote inside a string must be \\\"")
        if c != "\\":
            out.append(c)
            i += 1
            continue
        i += 1
        if i == len(body):
            raise CatalogError(f"{where}: a string ends in a lone backslash")
        e = body[i]
        if e in ESCAPES:
            out.append(ESCAPES[e])
            i += 1
        elif e in "01234567":
            digits = re.match(r"[0-7]{1,3}", body[i:]).group()
            out.append(ascii_byte(int(digits, 8), where))
            i += len(digits)
        elif e == "x" and re.match(r"[0-9A-Fa-f]", body[i + 1:i + 2]):
            digits = re.match(r"[0-9A-Fa-f]+", body[i + 1:]).group()
            out.append(ascii_byte(int(digits, 16), where))
            i += 1 + len(digits)
        else:
            raise CatalogError(f"{where}: unknown escape \\{e}")
    return "".join(out)


def entries(path):
    """Each entry of a .po file as a dict: context, id, plural, texts (by
    form), fuzzy, obsolete."""
    entry, field = None, None
    found = []

    def finish():
        nonlocal entry, field
        if entry is not None and "id" in entry:
            found.append(entry)
        entry, field = None, None

    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            where = f"{path}:{number}"
            line = line.strip()
            if not line:
                finish()
                continue
            obsolete = line.startswith("#~")
            if obsolete:
                line = line[2:].strip()
                if line.startswith("|"):
                    continue  # an obsolete entry's previous text
            elif line.startswith("#"):
                if field is not None and field != "comment":
                    finish()
                if entry is None:
                    entry = {"fuzzy": False, "obsolete": False, "texts": {}}
                field = "comment"
                if line.startswith("#,"):
                    flags = [flag.strip() for flag in line[2:].split(",")]
                    entry["fuzzy"] = entry["fuzzy"] or "fuzzy" in flags
                continue
            keyword = re.match(r"(msgctxt|msgid_plural|msgid|msgstr(?:\[(\d+)\])?)\s+(.*)", line)
            if keyword:
                name, form, rest = keyword.groups()
                # A msgctxt, or a msgid not after one, starts the next entry.
                if name == "msgctxt" and field not in (None, "comment"):
                    finish()
                elif name == "msgid" and field not in (None, "comment", "msgctxt"):
                    finish()
                if entry is None:
                    entry = {"fuzzy": False, "obsolete": False, "texts": {}}
                entry["obsolete"] = entry["obsolete"] or obsolete
                value = unquote(rest, where)
                if name == "msgctxt":
                    entry["context"] = value
                elif name == "msgid":
                    entry["id"] = value
                elif name == "msgid_plural":
                    entry["plural"] = value
                else:
                    index = int(form) if form is not None else 0
                    entry["texts"][index] = value
                    name = f"msgstr[{index}]"
                field = name
            elif line.startswith('"') and field not in (None, "comment"):
                value = unquote(line, where)
                if field == "msgctxt":
                    entry["context"] += value
                elif field == "msgid":
                    entry["id"] += value
                elif field == "msgid_plural":
                    entry["plural"] += value
                else:
                    entry["texts"][int(field[7:-1])] += value
            else:
                raise CatalogError(f"{where}: not a line of a PO file: {line}")
    finish()
    return found


def header_fields(found, path):
    for entry in found:
        if entry["id"] == "" and "context" not in entry and not entry["obsolete"]:
            fields = {}
            for line in entry["texts"].get(0, "").split("\n"):
                if ":" in line:
                    key, value = line.split(":", 1)
                    fields[key.strip()] = value.strip()
            return fields
    raise CatalogError(f"{path}: no header entry (msgid \"\")")


def plural_rule(fields, path, has_plurals):
    """(nplurals, the rule as a C++ expression) from the Plural-Forms field."""
    text = fields.get("Plural-Forms")
    if text is None:
        if has_plurals:
            raise CatalogError(f"{path}: plural texts, but no Plural-Forms in the header")
        return GERMANIC_RULE
    match = re.fullmatch(r"\s*nplurals\s*=\s*(\d+)\s*;\s*plural\s*=\s*(.+?)\s*;?\s*", text)
    if not match:
        raise CatalogError(f"{path}: Plural-Forms is not nplurals=N; plural=EXPRESSION;")
    count, expression = int(match.group(1)), match.group(2)
    tokens, at = [], 0
    while at < len(expression):
        token = PLURAL_TOKEN.match(expression, at)
        if not token:
            raise CatalogError(f"{path}: the plural rule holds something other than n, "
                               f"numbers and C's operators: {expression}")
        tokens.append(token.group(1))
        at = token.end()
    if count < 1 or tokens.count("(") != tokens.count(")"):
        raise CatalogError(f"{path}: the plural rule is not well formed: {text}")
    return count, " ".join(tokens)


def cpp_string(text):
    """A C++ string literal of the UTF-8 bytes of `text`; every byte outside
    printable ASCII as a three-digit octal escape, which no digit after it can
    lengthen."""
    out = []
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c in '"\\?' or not 32 <= byte < 127:
            out.append(f"\\{byte:03o}")
        else:
            out.append(c)
    return '"' + "".join(out) + '"'


def catalog(path):
    code = os.path.splitext(os.path.basename(path))[0]
    if not re.fullmatch(r"[A-Za-z]{2,3}(_[A-Za-z0-9]+)?", code):
        raise CatalogError(f"{path}: a catalog is named after its language, as es.po or pt_BR.po")
    found = entries(path)
    fields = header_fields(found, path)
    content_type = fields.get("Content-Type", "")
    if "charset=UTF-8" not in content_type.replace("utf-8", "UTF-8"):
        raise CatalogError(f"{path}: the catalog's charset must be UTF-8")
    if fields.get("Language") not in (None, "", code):
        raise CatalogError(f"{path}: its Language is {fields['Language']}, its name says {code}")
    name = fields.get("X-Language-Name", "")
    if not name:
        raise CatalogError(f"{path}: no X-Language-Name in its header (the language's own name)")
    count, rule = plural_rule(fields, path, any("plural" in entry for entry in found))

    messages = {}
    for entry in found:
        if entry["obsolete"] or entry["fuzzy"] or entry["id"] == "":
            continue
        plural = "plural" in entry
        forms = count if plural else 1
        texts = [entry["texts"].get(i, "") for i in range(forms)]
        if sorted(entry["texts"]) != list(range(len(entry["texts"]))) or len(entry["texts"]) > forms:
            raise CatalogError(f"{path}: {entry['id']!r} has {len(entry['texts'])} translations, "
                               f"not the {forms} its plural rule asks for")
        if any(text == "" for text in texts):
            continue  # untranslated: its English shows
        key = (entry.get("context", "").encode("utf-8"), entry["id"].encode("utf-8"))
        if key in messages:
            raise CatalogError(f"{path}: {entry['id']!r} is there twice")
        messages[key] = (entry.get("context", ""), entry["id"], texts)
    return code, name, count, rule, [messages[key] for key in sorted(messages)]


def table(catalogs, namespace, function, sources):
    lines = [f"// Made by cmake/po_table.py from {', '.join(sources) or 'no catalog'}.",
             "#include \"translation_catalog.h\"", "", "#include <array>", "",
             f"namespace {namespace} {{", "", "namespace {", ""]
    names = []
    for code, name, count, rule, messages in catalogs:
        texts, rows = [], []
        for context, id_, forms in messages:
            rows.append(f"    {{{cpp_string(context)}, {cpp_string(id_)}, {len(texts)}, {len(forms)}}},")
            texts.extend(forms)
        lines += [f"// {code}: {len(messages)} texts",
                  f"std::size_t plural_{code}(std::uint64_t n)", "{",
                  f"    return static_cast<std::size_t>({rule});", "}", "",
                  f"constexpr std::array<::tarvelo::catalog::Message, {len(rows)}> messages_{code}{{{{"]
        lines += rows + ["}};", "",
                         f"constexpr std::array<std::string_view, {len(texts)}> texts_{code}{{{{"]
        lines += [f"    {cpp_string(text)}," for text in texts] + ["}};", ""]
        names.append(f"    {{{cpp_string(code)}, {cpp_string(name)}, {count}, plural_{code}, "
                     f"messages_{code}, texts_{code}}},")
    lines += [f"const std::array<::tarvelo::catalog::Catalog, {len(names)}> catalogs{{{{"]
    lines += names + ["}};", "", "} // namespace", "",
                      f"std::span<const ::tarvelo::catalog::Catalog> {function}()", "{",
                      "    return catalogs;", "}", "", f"}} // namespace {namespace}", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--namespace", required=True)
    parser.add_argument("--function", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("catalogs", nargs="*")
    args = parser.parse_args()
    try:
        catalogs = sorted((catalog(path) for path in args.catalogs), key=lambda c: c[0])
    except (CatalogError, UnicodeDecodeError) as error:
        print(f"po_table.py: {error}", file=sys.stderr)
        return 1
    codes = [c[0] for c in catalogs]
    if len(set(codes)) != len(codes) or "en" in codes:
        print("po_table.py: two catalogs for one language, or one for English", file=sys.stderr)
        return 1
    text = table(catalogs, args.namespace, args.function,
                 [os.path.basename(path) for path in args.catalogs])
    # Written only when it changes, so that an unchanged catalog rebuilds nothing.
    try:
        with open(args.output, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except FileNotFoundError:
        pass
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
