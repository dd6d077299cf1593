#!/usr/bin/env python3
"""Writes random procedures in the language the interpreter runs, in the
manner of compiler fuzzers: nested while, do and for loops with fixed bounds,
every operator on the three number types, overflow, division by zero, text
joined with numbers, and answers for the prompts.

  generate_programs.py SEED COUNT OUT_DIR

OUT_DIR gets generated_programs.cpp (the procedures, compiled by the test,
and a table of them with their answers) and generated_programs_text.h (that
file's text, which the test interprets): one translation unit for all."""
import random
import re
import sys

INTEGER, LONG, DOUBLE = "Integer", "Long", "Double"
WHOLE_ANSWERS = ["0", "1", "2", "3", "-1", "-2", "7", "10", "-9", "100", "181", "-182",
                 "255", "32767", "-32768", "46341", "65536", "2147483647", "-2147483648"]
OTHER_ANSWERS = ["2.5", "-0.5", "1e3", "1e308", "abc", "", " 12 "]


class Program:
    def __init__(self, rng, index):
        self.rng = rng
        self.name = f"Generated{index}"
        self.lines = []
        self.vars = {INTEGER: [], LONG: [], DOUBLE: []}
        self.counters = 0
        self.texts = 0
        self.asks = 0

    def emit(self, depth, text):
        self.lines.append("    " * depth + text)

    def literal(self, kind):
        r = self.rng
        if kind == DOUBLE:
            return r.choice(["0.5", "2.5", "1.5", "3.0", "0.1", "1e10", "1e200", "-2.0"])
        return str(r.choice([0, 1, 2, 3, 5, 7, 10, 100, 181, 1000, 32767, -1, -2, -7]))

    def plain(self, kind, depth):
        """A value of plain numbers only, worked out before the run."""
        r = self.rng
        if depth > 1 or r.random() < 0.6:
            # Small inside a calculation: C++ works plain whole numbers out in
            # 32 bits, and a plain decimal that overflows does not compile.
            lit = self.literal(kind) if depth == 0 else r.choice(
                ["0.5", "2.0", "-1.5"] if kind == DOUBLE else ["1", "2", "3", "10", "-1", "-7"])
            return f"({lit})" if lit.startswith("-") else lit
        op = r.choice(["+", "-", "*", "/"] + (["%"] if kind != DOUBLE else []))
        a = self.plain(kind, depth + 1)
        b = self.plain(kind, depth + 1)
        if op in "/%":
            b = r.choice(["2", "3", "7"]) if kind != DOUBLE else r.choice(["2.0", "4.0"])
        return f"({a} {op} {b})"

    def expr(self, kind, depth=0):
        r = self.rng
        names = self.vars[kind]
        if depth > 2 or r.random() < 0.3:
            choice = r.random()
            if names and choice < 0.7:
                return r.choice(names)
            if kind == DOUBLE and choice < 0.85 and (self.vars[INTEGER] or self.vars[LONG]):
                other = r.choice([k for k in (INTEGER, LONG) if self.vars[k]])
                return r.choice(self.vars[other])
            if not names:
                # A value that needs a variable: a plain number alone has no type.
                return self.plain(kind, 2)
            return self.plain(kind, 0)
        ops = ["+", "-", "*", "/", "%"] if kind != DOUBLE else ["*", "/"]
        op = r.choice(ops)
        a = self.expr(kind, depth + 1)
        b = self.expr(kind, depth + 1)
        if kind == DOUBLE and not self.typed(a, DOUBLE) and not self.typed(b, DOUBLE):
            a = r.choice(self.vars[DOUBLE])
        elif not self.typed(a, kind) and not self.typed(b, kind):
            a = r.choice(names)
        return f"({a} {op} {b})"

    def typed(self, text, kind):
        """Whether the value names a variable of `kind`, so that C++ gives it that type."""
        return any(re.search(rf"\b{name}\b", text) for name in self.vars[kind])

    def condition(self, depth=0):
        r = self.rng
        if depth < 2 and r.random() < 0.3:
            op = r.choice(["&&", "||"])
            return f"({self.condition(depth + 1)} {op} {self.condition(depth + 1)})"
        if depth < 2 and r.random() < 0.15:
            return f"!({self.condition(depth + 1)})"
        kind = r.choice([k for k in (INTEGER, LONG, DOUBLE) if self.vars[k]])
        a = self.expr(kind, 2)
        b = self.expr(kind, 2) if r.random() < 0.5 else self.plain(kind, 2)
        if not self.typed(a, kind) and not self.typed(b, kind):
            a = r.choice(self.vars[kind])
        return f"{a} {r.choice(['==', '!=', '<', '<=', '>', '>='])} {b}"

    def printed(self, depth):
        r = self.rng
        parts = []
        for _ in range(r.randint(1, 3)):
            kind = r.choice([k for k in (INTEGER, LONG, DOUBLE) if self.vars[k]])
            value = self.expr(kind, 1)
            if not self.typed(value, kind):
                value = r.choice(self.vars[kind])
            parts.append(f'"{r.choice("abcxyz")} " + NumberText({value})')
        if self.texts and r.random() < 0.3:
            parts.append(f"t{r.randrange(self.texts)}")
        self.emit(depth, f"dialogue.PrintLine({' + '.join(parts)});")

    def assigned(self):
        """Variables a statement may change: never a loop's counter."""
        return [(k, n) for k in (INTEGER, LONG, DOUBLE) for n in self.vars[k]
                if not n.startswith("c")]

    def statement(self, depth, nest):
        r = self.rng
        roll = r.random()
        if nest < 3 and roll < 0.25:
            return self.loop(depth, nest)
        if roll < 0.35:
            self.emit(depth, f"if ({self.condition()}) {{")
            self.block(depth + 1, nest, r.randint(1, 2))
            if r.random() < 0.5:
                self.emit(depth, "} else {")
                self.block(depth + 1, nest, r.randint(1, 2))
            self.emit(depth, "}")
            return
        if roll < 0.5:
            self.printed(depth)
            return
        if roll < 0.55 and self.texts:
            t = f"t{r.randrange(self.texts)}"
            kind = r.choice([k for k in (INTEGER, LONG) if self.vars[k]] or [DOUBLE])
            self.emit(depth, f'{t} = "[" + NumberText({r.choice(self.vars[kind])}) + "]";')
            return
        kind, name = r.choice(self.assigned())
        if roll < 0.75:
            value = self.expr(kind)
            self.emit(depth, f"{name} = {value};")
        elif kind == DOUBLE:
            self.emit(depth, f"{name} {r.choice(['*=', '/='])} {self.expr(DOUBLE, 1)};")
        elif roll < 0.85:
            self.emit(depth, r.choice([f"{name}++;", f"{name}--;", f"++{name};", f"--{name};"]))
        else:
            op = r.choice(["+=", "-=", "*=", "/=", "%="])
            value = self.expr(kind, 1) if r.random() < 0.6 else self.plain(kind, 1)
            self.emit(depth, f"{name} {op} {value};")

    def block(self, depth, nest, count):
        """Statements in braces: what they declare ends with them."""
        outer = {kind: list(names) for kind, names in self.vars.items()}
        for _ in range(count):
            self.statement(depth, nest)
        self.vars = outer

    def loop(self, depth, nest):
        r = self.rng
        counter = f"c{self.counters}"
        self.counters += 1
        bound = r.randint(0, 4)
        kind = r.choice([INTEGER, LONG])
        shape = r.choice(["for", "while", "do"])
        step = r.choice([f"{counter}++", f"++{counter}", f"{counter} += 1", f"{counter} = {counter} + 1"])
        if shape == "for":
            self.emit(depth, f"for ({kind} {counter} = 0; {counter} < {bound}; {step}) {{")
            self.vars[kind].append(counter)
            self.block(depth + 1, nest + 1, r.randint(1, 3))
            self.vars[kind].remove(counter)
            self.emit(depth, "}")
            return
        self.emit(depth, f"{kind} {counter} = 0;")
        self.vars[kind].append(counter)  # until the enclosing block ends
        if shape == "while":
            self.emit(depth, f"while ({counter} < {bound}) {{")
        else:
            self.emit(depth, "do {")
        self.block(depth + 1, nest + 1, r.randint(1, 3))
        self.emit(depth + 1, f"{step};")
        if shape == "while":
            self.emit(depth, "}")
        else:
            self.emit(depth, f"}} while ({counter} < {bound});")

    def write(self):
        r = self.rng
        self.lines.append(f"void {self.name}(Dialogue &dialogue)")
        self.lines.append("{")
        self.emit(1, "dialogue.ClearResults();")
        answers = []
        for i, kind in enumerate([INTEGER, LONG, DOUBLE, INTEGER, LONG]):
            name = f"{kind[0].lower()}{i}"
            if r.random() < 0.5:
                convert = {INTEGER: "TextToInteger", LONG: "TextToLong", DOUBLE: "TextToDouble"}[kind]
                self.emit(1, f'{kind} {name} = {convert}(dialogue.AskText("{name}?"));')
                answers.append(r.choice(WHOLE_ANSWERS) if r.random() < 0.9 else r.choice(OTHER_ANSWERS))
            else:
                self.emit(1, f"{kind} {name} = {self.literal(kind)};")
            self.vars[kind].append(name)
        for i in range(r.randint(0, 2)):
            self.emit(1, f'std::string t{i} = "t{i}";')
            self.texts += 1
        self.block(1, 0, r.randint(3, 7))
        self.printed(1)
        self.lines.append("}")
        self.lines.append("")
        return answers


def main():
    seed, count, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    lines = ["// Made by tests/generated/generate_programs.py: random procedures,",
             f"// seed {seed}, that the test runs compiled and interpreted.",
             '#include "generated_programs.h"', "", '#include "number_text.h"', "",
             "namespace tarvelo::generated {", ""]
    table = []
    for index in range(count):
        program = Program(rng, index)
        answers = program.write()
        lines += program.lines
        quoted = ", ".join('"' + a + '"' for a in answers)
        table.append(f'    {{"{program.name}", {program.name}, {{{quoted}}}}},')
    lines += ["const std::vector<Program> programs = {"] + table + ["};", "",
              "} // namespace tarvelo::generated", ""]
    text = "\n".join(lines)
    with open(f"{out}/generated_programs.cpp", "w", newline="\n") as f:
        f.write(text)
    with open(f"{out}/generated_programs_text.h", "w", newline="\n") as f:
        f.write("// Made by tests/generated/generate_programs.py: the text of generated_programs.cpp.\n"
                "#pragma once\n\nnamespace tarvelo::generated {\n"
                f'inline constexpr char programsText[] = R"tarvelo({text})tarvelo";\n'
                "}\n")


if __name__ == "__main__":
    main()
