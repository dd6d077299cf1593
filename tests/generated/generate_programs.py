#!/usr/bin/env python3
"""Writes random procedures in the language the interpreter runs, in the
manner of compiler fuzzers: every type and statement of docs/language.md,
nested while, do and for loops (up to five deep) with fixed bounds, some
long enough for the trace to leave passes out, overflow, division by zero,
texts joined with numbers and compared, and answers for the prompts, some of
them bad.

  generate_programs.py SEED COUNT CHUNKS OUT_DIR

OUT_DIR gets generated_programs_K.cpp for K below CHUNKS (the procedures,
compiled by the test and, from their text, interpreted), generated_twins_K.cpp
(for each procedure its compiled twin, which records what the run did: see
twin_recorder.h) and generated_table.cpp (the table of them, with each
procedure's text, answers, variables and loops). The procedures are spread
over the chunks so that they compile in parallel."""
import random
import re
import sys

INTEGER, LONG, DOUBLE, BOOL, TEXT = "Integer", "Long", "Double", "bool", "std::string"
NUMBERS = (INTEGER, LONG, DOUBLE)
WHOLE_ANSWERS = ["0", "1", "2", "3", "-1", "-2", "7", "10", "-9", "100", "181", "-182",
                 "255", "32767", "-32768"]
LONG_ANSWERS = ["46341", "65536", "2147483647", "-2147483648"]
OTHER_ANSWERS = ["2.5", "-0.5", "1e3", "1e308", "abc", "", " 12 ", "46341", "9999999999"]
TEXT_ANSWERS = ["12", "abc", "", " 7 ", "2.5", "1e3", "x y", "-40", "9999999999",
                "a text of more than forty characters, to be cut"]
TEXT_LITERALS = ["", "a", "abc", "m", "t", "12", "zz", "x y", "-7", "2.5",
                 "a literal text of well over forty characters in all"]
# A loop that runs more passes than the trace keeps (twice keptPasses).
LONG_BOUNDS = (201, 330)
# The most passes a program's loops may make, nested ones multiplied.
MOST_PASSES = 1500


class Var:
    def __init__(self, name, kind, index, assignable=True, readable=True):
        self.name, self.kind, self.index = name, kind, index
        self.assignable, self.readable = assignable, readable


class Program:
    def __init__(self, rng, index, first_line, scope_names):
        self.rng = rng
        self.scope_names = scope_names  # each set of variables in scope, named once a file
        self.name = f"Generated{index}"
        self.first_line = first_line  # of "void GeneratedN(...)" in its chunk
        self.lines = []  # the procedure, as compiled and interpreted
        self.twin = []  # its twin
        self.scopes = [[]]
        self.variables = []  # names, by index
        self.loops = []  # (line, kind, first variable inside, past the last)
        self.answers = []
        self.work = 1  # the passes of the loops around, multiplied

    # ---- Writing lines ----

    def line(self):
        """The line in the file that the next emit writes."""
        return self.first_line + len(self.lines)

    def emit(self, depth, text, twin=None):
        """A line of the procedure and its twin's (the same by default)."""
        line = self.line()
        self.lines.append("    " * depth + text)
        self.twin.append("    " * depth + (text if twin is None else twin))
        return line

    def twin_only(self, depth, text):
        self.twin.append("    " * depth + text)

    def refs(self):
        """The variables in scope, as the name of their list of indices."""
        indices = tuple(v.index for s in self.scopes for v in s)
        if not indices:
            return "{}"
        if indices not in self.scope_names:
            self.scope_names[indices] = f"scope{len(self.scope_names)}"
        return self.scope_names[indices]

    def bind(self, var):
        return f" rec.Bind({var.index}, {var.name});"

    def said(self, text, line):
        """The twin's note of the line that a statement's dialogue calls come from."""
        return f"rec.Line({line}); " if "dialogue." in text else ""

    def statement_line(self, depth, text, var=None, answered=False, declared=False):
        """A statement on a line of its own; `var` the variable it gives a
        value, which it declares when `declared`."""
        line = self.line()
        twin = self.said(text, line) + text
        self.emit(depth, text, twin)
        if declared:
            self.twin[-1] += self.bind(var)
        if var is not None:
            call = "Answered" if answered else "Change"
            where = "" if answered else f"{line}, "
            self.twin[-1] += f" rec.{call}({where}{var.index}, {self.refs()});"
        return line

    def test(self, loop, line, condition):
        """A condition as the twin tests it: noted before, recorded after."""
        return (f"(rec.Testing({loop}, {line}), "
                f"rec.Tested({line}, {loop}, {condition}, {self.refs()}))")

    # ---- Variables ----

    def in_scope(self, kind=None, readable=True):
        return [v for s in self.scopes for v in s
                if (kind is None or v.kind == kind) and (v.readable or not readable)]

    def names(self, kind):
        return [v.name for v in self.in_scope(kind)]

    def declare(self, name, kind, assignable=True, readable=True):
        var = Var(name, kind, len(self.variables), assignable, readable)
        self.variables.append(name)
        self.scopes[-1].append(var)
        return var

    def fresh(self, prefix):
        return f"{prefix}{len(self.variables)}"

    def free_name(self, names):
        """A name no variable in scope has: two loops' `i` are two variables."""
        taken = {v.name for v in self.in_scope(readable=False)}
        free = [n for n in names if n not in taken]
        return self.rng.choice(free) if free else None

    # ---- Values ----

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

    def leaf(self, kind):
        """A call that gives a number, or None."""
        r = self.rng
        texts = self.names(TEXT)
        if kind == DOUBLE and r.random() < 0.5:
            power = r.choice(self.names(INTEGER) + ["2", "3", "(-1)", "308", "400"])
            return f"TenToThe({power})"
        if texts:
            convert = {INTEGER: "TextToInteger", LONG: "TextToLong", DOUBLE: "TextToDouble"}[kind]
            return f"{convert}({r.choice(texts)})"
        return None

    def expr(self, kind, depth=0, gentle=False):
        r = self.rng
        names = self.names(kind)
        if depth > 2 or r.random() < 0.3:
            choice = r.random()
            if not gentle and choice < 0.03 and (call := self.leaf(kind)):
                return call
            if names and choice < 0.7:
                return r.choice(names)
            wholes = self.names(INTEGER) + self.names(LONG)
            if kind == DOUBLE and choice < 0.85 and wholes:
                return r.choice(wholes)
            if not names:
                # A value that needs a variable: a plain number alone has no type.
                return self.plain(kind, 2)
            return self.plain(kind, 0)
        ops = ["+", "+", "-", "-", "*", "/", "%"] if kind != DOUBLE else ["*", "/"]
        if gentle:
            # Sums and remainders of what is there: no overflow over many passes.
            ops = ["%", "-"] if kind != DOUBLE else ["*"]
        op = r.choice(ops)
        a = self.expr(kind, depth + 1, gentle)
        b = self.expr(kind, depth + 1, gentle)
        if gentle and kind != DOUBLE:
            b = r.choice(["7", "10", "3"])
        elif op in "/%" and r.random() < 0.7:
            # Mostly by a number that is not 0: a run that divides by zero
            # at every turn stops before its loops.
            b = r.choice(["2", "3", "7", "10"] if kind != DOUBLE else ["2.0", "0.5", "4.0"])
        if gentle and kind == DOUBLE:
            b = "1.0"
        if kind == DOUBLE and not self.typed(a, DOUBLE) and not self.typed(b, DOUBLE):
            a = r.choice(self.names(DOUBLE))
        elif not self.typed(a, kind) and not self.typed(b, kind):
            a = r.choice(names)
        return f"({a} {op} {b})"

    def typed(self, text, kind):
        """Whether the value names a variable or call of `kind`, so that C++ gives it that type."""
        calls = {INTEGER: r"TextToInteger\(", LONG: r"TextToLong\(",
                 DOUBLE: r"(TextToDouble|TenToThe)\("}[kind]
        return bool(re.search(calls, text)) or any(
            re.search(rf"\b{name}\b", text) for name in self.names(kind))

    def number_kinds(self):
        return [k for k in NUMBERS if self.names(k)]

    def text_expr(self, depth=0, gentle=False):
        """A text: a variable, a literal, a number as text, or these joined."""
        r = self.rng
        texts = self.names(TEXT)
        roll = r.random()
        if depth > 1 or roll < 0.4:
            if texts and roll < 0.25:
                return r.choice(texts)
            if roll < 0.35 or not self.number_kinds():
                return '"' + r.choice(TEXT_LITERALS) + '"'
            kind = r.choice(self.number_kinds())
            value = self.expr(kind, 2, gentle)
            if not self.typed(value, kind):
                value = r.choice(self.names(kind))
            return f"NumberText({value})"
        a = self.text_expr(depth + 1, gentle)
        b = self.text_expr(depth + 1, gentle)
        if a.startswith('"') and b.startswith('"'):
            # Two texts in quotes do not join, in C++ as in the language.
            b = r.choice(texts) if texts else f"NumberText({r.choice(self.names(INTEGER))})"
        return f"{a} + {b}"

    def text_operand(self):
        """A text that is not in quotes."""
        r = self.rng
        texts = self.names(TEXT)
        if texts and r.random() < 0.8:
            return r.choice(texts)
        kind = r.choice(self.number_kinds())
        return f"NumberText({r.choice(self.names(kind))})"

    def condition(self, depth=0, gentle=False):
        r = self.rng
        if depth < 2 and r.random() < 0.3:
            op = r.choice(["&&", "||"])
            return f"({self.condition(depth + 1, gentle)} {op} {self.condition(depth + 1, gentle)})"
        if depth < 2 and r.random() < 0.12:
            return f"!({self.condition(depth + 1, gentle)})"
        roll = r.random()
        bools = self.names(BOOL)
        if bools and roll < 0.15:
            b = r.choice(bools)
            others = [o for o in bools if o != b]
            shapes = [b, f"!{b}", f"{b} != ({self.condition(2, gentle)})"]
            if others:
                shapes.append(f"{b} == {r.choice(others)}")
            return r.choice(shapes)
        texts = self.names(TEXT)
        if roll < 0.28 and (texts or self.number_kinds()):
            a = self.text_operand()
            b = self.text_operand() if r.random() < 0.4 else '"' + r.choice(TEXT_LITERALS) + '"'
            return f"{a} {r.choice(['==', '!=', '<', '<=', '>', '>='])} {b}"
        if roll < 0.33 and texts:
            return f"IsNumericText({r.choice(texts)})"
        if roll < 0.345:
            return r.choice(["true", "false"])
        kind = r.choice(self.number_kinds())
        a = self.expr(kind, 2, gentle)
        b = self.expr(kind, 2, gentle) if r.random() < 0.5 else self.plain(kind, 2)
        if not self.typed(a, kind) and not self.typed(b, kind):
            a = r.choice(self.names(kind))
        return f"{a} {r.choice(['==', '!=', '<', '<=', '>', '>='])} {b}"

    # ---- Statements ----

    def printed(self, depth, gentle=False):
        r = self.rng
        parts = []
        for _ in range(r.randint(1, 3)):
            kind = r.choice(self.number_kinds())
            value = self.expr(kind, 1, gentle)
            if not self.typed(value, kind):
                value = r.choice(self.names(kind))
            parts.append(f'"{r.choice("abcxyz")} " + NumberText({value})')
        if self.names(TEXT) and r.random() < 0.3:
            parts.append(r.choice(self.names(TEXT)))
        call = "ShowMessage" if r.random() < 0.08 else "PrintLine"
        self.statement_line(depth, f"dialogue.{call}({' + '.join(parts)});")

    def assignable(self, kinds=(INTEGER, LONG, DOUBLE, BOOL, TEXT)):
        """Variables a statement may change: never a loop's counter nor a const."""
        return [v for v in self.in_scope() if v.assignable and v.kind in kinds]

    def value(self, kind, gentle=False):
        if kind == BOOL:
            return self.condition(1, gentle)
        if kind == TEXT:
            return self.text_expr(0, gentle)
        return self.expr(kind, 0, gentle)

    def declaration(self, depth, gentle):
        r = self.rng
        kind = r.choice([INTEGER, LONG, DOUBLE, BOOL, TEXT])
        name = self.fresh({INTEGER: "i", LONG: "l", DOUBLE: "d", BOOL: "b", TEXT: "t"}[kind])
        if r.random() < 0.2:
            if kind == BOOL:
                # A bool declared without a value has none in C++ until it is
                # given one, next; the twin starts it as the interpreter does.
                value = self.condition(1, gentle)
                line = self.emit(depth, f"bool {name};", f"bool {name} = false;")
                var = self.declare(name, BOOL, readable=False)
                self.twin[-1] += (self.bind(var)
                                  + f" rec.Change({line}, {var.index}, {self.refs()});")
                var.readable = True
                self.statement_line(depth, f"{name} = {value};", var)
                return
            var_text = f"{kind} {name};"
            var = self.declare(name, kind)
            self.statement_line(depth, var_text, var, declared=True)
            return
        constant = r.random() < 0.1
        # A text declared with two texts in it would double when it is
        # copied back into one of them in a loop: as growing as any change.
        value = self.growing_text(gentle) if kind == TEXT else self.value(kind, gentle)
        var = self.declare(name, kind, assignable=not constant)
        self.statement_line(depth, f"{'const ' if constant else ''}{kind} {name} = {value};", var,
                            declared=True)

    def update(self, depth, var, gentle):
        r = self.rng
        if var.kind == DOUBLE:
            op = r.choice(["*=", "/="])
            value = "1.0" if gentle else self.expr(DOUBLE, 1)
            self.statement_line(depth, f"{var.name} {op} {value};", var)
        elif r.random() < 0.5:
            text = r.choice([f"{var.name}++;", f"{var.name}--;", f"++{var.name};", f"--{var.name};"])
            self.statement_line(depth, text, var)
        else:
            op = r.choice(["+=", "-=", "%="] if gentle else ["+=", "-=", "*=", "/=", "%="])
            if gentle:
                value = r.choice(["1", "2", "7", "10"])
            else:
                value = self.expr(var.kind, 1) if r.random() < 0.6 else self.plain(var.kind, 1)
            self.statement_line(depth, f"{var.name} {op} {value};", var)

    def asking(self, depth):
        """A prompt; only outside loops, so that each is answered once at most."""
        r = self.rng
        prompt = f'"q{len(self.answers)}?"'
        roll = r.random()
        texts = self.assignable([TEXT])
        if roll < 0.35:
            name = self.fresh("t")
            var = self.declare(name, TEXT)
            self.statement_line(depth, f"std::string {name} = dialogue.AskText({prompt});", var,
                                answered=True, declared=True)
            self.answers.append(r.choice(TEXT_ANSWERS + WHOLE_ANSWERS))
        elif roll < 0.5 and texts:
            var = r.choice(texts)
            self.statement_line(depth, f"{var.name} = dialogue.AskText({prompt});", var,
                                answered=True)
            self.answers.append(r.choice(TEXT_ANSWERS))
        elif roll < 0.75:
            kind = r.choice(NUMBERS)
            convert = {INTEGER: "TextToInteger", LONG: "TextToLong", DOUBLE: "TextToDouble"}[kind]
            name = self.fresh(kind[0].lower())
            var = self.declare(name, kind)
            self.statement_line(depth, f"{kind} {name} = {convert}(dialogue.AskText({prompt}));",
                                var, declared=True)
            self.answers.append(self.answer(kind))
        elif roll < 0.85:
            self.statement_line(depth, f"dialogue.AskText({prompt});")
            self.answers.append(r.choice(TEXT_ANSWERS))
        else:
            line = self.line()
            self.answers.append(r.choice(TEXT_ANSWERS))
            condition = f"IsNumericText(dialogue.AskText({prompt}))"
            self.emit(depth, f"if ({condition}) {{", f"if ({self.test(-1, line, condition)}) {{")
            self.block(depth + 1, 0, r.randint(1, 2), False)
            self.emit(depth, "}")

    def call(self, depth):
        """A call whose value goes unused: it may still fail."""
        r = self.rng
        texts = self.names(TEXT)
        calls = [f"TenToThe({r.choice(self.names(INTEGER) + ['5', '309'])})"]
        if texts:
            t = r.choice(texts)
            calls += [f"TextToInteger({t})", f"TextToLong({t})", f"TextToDouble({t})",
                      f"IsNumericText({t})"]
        kind = r.choice(self.number_kinds())
        calls.append(f"NumberText({r.choice(self.names(kind))})")
        self.statement_line(depth, r.choice(calls) + ";")

    def if_chain(self, depth, nest, gentle):
        r = self.rng
        line = self.line()
        condition = self.condition(0, gentle)
        self.emit(depth, f"if ({condition}) {{", f"if ({self.test(-1, line, condition)}) {{")
        self.block(depth + 1, nest, r.randint(1, 2), gentle)
        while r.random() < 0.3:
            line = self.line()
            condition = self.condition(0, gentle)
            self.emit(depth, f"}} else if ({condition}) {{",
                      f"}} else if ({self.test(-1, line, condition)}) {{")
            self.block(depth + 1, nest, r.randint(1, 2), gentle)
        if r.random() < 0.5:
            self.emit(depth, "} else {")
            self.block(depth + 1, nest, r.randint(1, 2), gentle)
        self.emit(depth, "}")

    def statement(self, depth, nest, gentle):
        """One statement; False when it was a return, which ends the block."""
        r = self.rng
        roll = r.random()
        if roll < 0.25 and depth < 12:
            # Loops nest up to five deep, fewer the deeper they are.
            if r.random() < [1, 1, 0.8, 0.6, 0.5, 0][nest] and self.work < MOST_PASSES:
                self.loop(depth, nest, gentle)
            else:
                self.if_chain(depth, nest, gentle)
            return True
        if roll < 0.36 and depth < 12:
            self.if_chain(depth, nest, gentle)
            return True
        if roll < 0.46:
            self.printed(depth, gentle)
            return True
        if roll < 0.56:
            self.declaration(depth, gentle)
            return True
        if nest == 0 and roll < 0.63:
            self.asking(depth)
            return True
        if roll < 0.65 and not gentle:
            self.call(depth)
            return True
        if roll < 0.655:
            self.statement_line(depth, "dialogue.EndProgram();")
            return True
        if roll < 0.665 and depth > 1:
            self.emit(depth, "return;")
            return False
        targets = self.assignable()
        if not targets:
            self.printed(depth, gentle)
            return True
        var = r.choice(targets)
        if var.kind in (INTEGER, LONG, DOUBLE) and roll < 0.8:
            self.update(depth, var, gentle)
            return True
        same = [v for v in self.in_scope(var.kind) if v is not var]
        if same and r.random() < 0.25:
            value = r.choice(same).name  # a copy
        elif var.kind == TEXT and gentle and r.random() < 0.5:
            value = f'{var.name} + "ab"'  # grows past the 40 characters a value shows
        elif var.kind == TEXT:
            value = self.growing_text(gentle)
        else:
            value = self.value(var.kind, gentle)
        self.statement_line(depth, f"{var.name} = {value};", var)
        return True

    def growing_text(self, gentle):
        """A text for a text variable: with at most one text variable in it,
        so that texts grow by a little at each change, never doubling."""
        for _ in range(20):
            value = self.text_expr(0, gentle)
            if len(re.findall(r"\bt\d+\b", value)) <= 1:
                return value
        return '"' + self.rng.choice(TEXT_LITERALS) + '"'


    def block(self, depth, nest, count, gentle):
        """Statements in braces: what they declare ends with them."""
        self.scopes.append([])
        for _ in range(count):
            if not self.statement(depth, nest, gentle):
                break
        self.scopes.pop()

    def loop(self, depth, nest, gentle):
        r = self.rng
        index = len(self.loops)
        head = self.line()
        shape = r.choice(["for", "while", "do", "flag"])
        # A do loop whose passes begin with a loop on its own counter.
        inner_first = False
        if nest <= 1 and self.work <= 4 and r.random() < 0.1:
            bound = r.randint(*LONG_BOUNDS)
            gentle = True
            if shape == "do" and r.random() < 0.4:
                inner_first = True
                bound *= 2  # each pass but the first counts twice
        else:
            bound = r.randint(0, 4 if nest < 3 else 2)
        kind = r.choice([INTEGER, LONG])
        outer_work = self.work
        self.work *= max(bound, 1)
        extra = ""
        if r.random() < 0.3:
            # Another test joined by &&, which may fail or end the loop early.
            extra = f" && {self.condition(1, gentle)}"

        if shape == "for":
            self.loops.append([head, "for", 0, 0])
            down = r.random() < 0.25
            start, test = (str(bound), "{0} > 0") if down else ("0", "{0} < " + str(bound))
            steps = (["{0}--", "--{0}", "{0} -= 1", "{0} = {0} - 1"] if down
                     else ["{0}++", "++{0}", "{0} += 1", "{0} = {0} + 1"])
            name = self.free_name(["i", "j", "k", "m", "n"]) if r.random() < 0.7 else None
            if name is not None and r.random() < 0.8:
                # Its own variable, gone when the loop ends.
                self.scopes.append([])
                counter = self.declare(name, kind, assignable=False)
                init = f"{kind} {name} = {start}"
            else:
                # A variable of the block around it, that the head sets or
                # that has its first value already.
                counter = self.declare(self.fresh("c"), kind, assignable=False)
                name = counter.name
                if r.random() < 0.5:
                    self.statement_line(depth, f"{kind} {name};", counter, declared=True)
                    init = f"{name} = {start}"
                else:
                    self.statement_line(depth, f"{kind} {name} = {start};", counter, declared=True)
                    init = ""
                self.scopes.append([])
                head = self.line()
                self.loops[index][0] = head
            test, step = test.format(name), r.choice(steps).format(name)
            self.emit(depth, f"for ({init}; {test}{extra}; {step}) {{", "{")
            if init:
                bind = self.bind(counter) if init.startswith(kind) else ""
                self.twin_only(depth, f"{init};{bind} "
                               f"rec.Change({head}, {counter.index}, {self.refs()});")
            self.twin_only(depth, f"while ({self.test(index, head, test + extra)}) {{")
            self.loops[index][2] = len(self.variables)
            self.twin_only(depth + 1, "{")
            self.block(depth + 1, nest + 1, r.randint(1, 3), gentle)
            self.loops[index][3] = len(self.variables)
            self.twin_only(depth + 1, "}")
            self.twin_only(depth + 1,
                           f"{step}; rec.Change({head}, {counter.index}, {self.refs()});")
            self.twin_only(depth, "}")
            self.emit(depth, "}")
            self.scopes.pop()
            self.work = outer_work
            return

        # The others count in a variable of the block around them.
        counter = self.declare(self.fresh("c"), kind, assignable=False)
        self.statement_line(depth, f"{kind} {counter.name} = 0;", counter, declared=True)
        c = counter.name
        flag = None
        if shape == "flag":
            flag = self.declare(self.fresh("b"), BOOL, assignable=False)
            self.statement_line(depth, f"bool {flag.name} = false;", flag, declared=True)
            test = f"!{flag.name}"
            shape = r.choice(["while", "do"])
        else:
            test = f"{c} < {bound}"
        step = r.choice([f"{c}++;", f"++{c};", f"{c} += 1;", f"{c} = {c} + 1;"])
        head = self.line()
        self.loops.append([head, shape, 0, 0])
        if shape == "while":
            self.emit(depth, f"while ({test}{extra}) {{",
                      f"while ({self.test(index, head, test + extra)}) {{")
        else:
            self.emit(depth, "do {", f"do {{ rec.Pass({index}, {self.refs()});")
        self.loops[index][2] = len(self.variables)
        self.scopes.append([])
        if inner_first:
            # True in every pass but the first, at its very first step: the
            # first step of a pass left out is then inside the inner loop.
            inner = len(self.loops)
            line = self.line()
            self.loops.append([line, "while", len(self.variables), 0])
            condition = f"{c} % 2 == 1"
            self.emit(depth + 1, f"while ({condition}) {{",
                      f"while ({self.test(inner, line, condition)}) {{")
            self.scopes.append([])  # the step is in the braces of what it follows
            if self.statement(depth + 2, nest + 2, gentle):
                self.statement_line(depth + 2, step, counter)
            self.scopes.pop()
            self.loops[inner][3] = len(self.variables)
            self.emit(depth + 1, "}")
        for _ in range(r.randint(1, 3)):
            if not self.statement(depth + 1, nest + 1, gentle):
                break
        else:
            self.statement_line(depth + 1, step, counter)
            if flag is not None:
                line = self.line()
                condition = f"{c} >= {bound}"
                self.emit(depth + 1, f"if ({condition}) {{",
                          f"if ({self.test(-1, line, condition)}) {{")
                self.statement_line(depth + 2, f"{flag.name} = true;", flag)
                self.emit(depth + 1, "}")
        self.scopes.pop()
        self.loops[index][3] = len(self.variables)
        if shape == "while":
            self.emit(depth, "}")
        else:
            line = self.line()
            self.emit(depth, f"}} while ({test}{extra});",
                      f"}} while ({self.test(index, line, test + extra)});")
        self.work = outer_work

    def answer(self, kind):
        """An answer for a number's prompt: now and then one it cannot take."""
        r = self.rng
        if r.random() < 0.08:
            return r.choice(OTHER_ANSWERS)
        return r.choice(WHOLE_ANSWERS + (LONG_ANSWERS if kind == LONG else []))

    def write(self):
        r = self.rng
        self.emit(0, f"void {self.name}(Dialogue &dialogue)",
                  f"void {self.name}Twin(Dialogue &dialogue, Twin &rec)")
        self.emit(0, "{")
        self.statement_line(1, "dialogue.ClearResults();")
        for i, kind in enumerate([INTEGER, LONG, DOUBLE, INTEGER, LONG]):
            name = f"{kind[0].lower()}{len(self.variables)}"
            if r.random() < 0.5:
                convert = {INTEGER: "TextToInteger", LONG: "TextToLong", DOUBLE: "TextToDouble"}[kind]
                var = self.declare(name, kind)
                self.statement_line(
                    1, f'{kind} {name} = {convert}(dialogue.AskText("{name}?"));', var,
                    declared=True)
                self.answers.append(self.answer(kind))
            else:
                var = self.declare(name, kind)
                self.statement_line(1, f"{kind} {name} = {self.literal(kind)};", var,
                                    declared=True)
        for _ in range(r.randint(0, 2)):
            name = self.fresh("t")
            var = self.declare(name, TEXT)
            self.statement_line(1, f'std::string {name} = "{r.choice(TEXT_LITERALS)}";', var,
                                declared=True)
        if r.random() < 0.5:
            name = self.fresh("b")
            value = self.condition(1)
            var = self.declare(name, BOOL)
            self.statement_line(1, f"bool {name} = {value};", var, declared=True)
        # The procedure's own block: its statements, then a last line printed.
        self.scopes.append([])
        count = r.randint(3, 8)
        ended = False
        for _ in range(count):
            if not self.statement(1, 0, False):
                ended = True
                break
        if not ended:
            self.printed(1)
        self.scopes.pop()
        self.emit(0, "}")
        self.emit(0, "")


def cpp_text(text):
    return 'R"tarvelo(' + text + ')tarvelo"'


def constant_array(type_, name, items):
    """A constant array and the span of it a table entry takes; {} when empty."""
    if not items:
        return [], "{}"
    return [f"constexpr {type_} {name}[] = {{{', '.join(items)}}};"], name


def main():
    seed, count, chunks, out = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    rng = random.Random(seed)
    per_chunk = max(1, -(-count // chunks))
    files = [["// Made by tests/generated/generate_programs.py: random procedures,",
              f"// seed {seed}, that the test runs compiled and interpreted.",
              '#include "generated_programs.h"', '#include "number_text.h"', "",
              "namespace tarvelo::generated {", ""] for _ in range(chunks)]
    twins = [["// Made by tests/generated/generate_programs.py: the compiled twins of",
              f"// generated_programs_{k}.cpp, each recording what its run did.",
              '#include "twin_recorder.h"', "", "namespace tarvelo::generated {", ""]
             for k in range(chunks)]
    # Each file's table of its programs, below them: constant data, so that
    # it compiles as quickly as it loads.
    tables = [[] for _ in range(chunks)]
    data = [[] for _ in range(chunks)]
    scope_names = [{} for _ in range(chunks)]
    for index in range(count):
        chunk = index // per_chunk
        program = Program(rng, index, len(files[chunk]) + 1, scope_names[chunk])
        program.write()
        files[chunk] += program.lines
        twins[chunk] += program.twin
        name = program.name
        data[chunk].append(f"void {name}Twin(Dialogue &dialogue, Twin &rec);")
        lines, answers = constant_array("const char *", f"answers{index}",
                                        ['"' + a + '"' for a in program.answers])
        data[chunk] += lines
        lines, variables = constant_array("const char *", f"variables{index}",
                                          ['"' + v + '"' for v in program.variables])
        data[chunk] += lines
        lines, loops = constant_array(
            "TwinLoop", f"loops{index}",
            [f"{{{line}, TwinLoop::Kind::{kind}Loop, {first}, {end}}}"
             for line, kind, first, end in program.loops])
        data[chunk] += lines
        text = "\n".join(program.lines[:-1]) + "\n"
        tables[chunk].append(f'    {{"{name}", "generated_programs_{chunk}.cpp", '
                             f"{program.first_line}, {cpp_text(text)},\n"
                             f"     {name}, {name}Twin, {answers}, {variables}, {loops}}},")
    for k in range(chunks):
        with open(f"{out}/generated_programs_{k}.cpp", "w", newline="\n") as f:
            f.write("\n".join(files[k] + data[k]
                              + ["", f"constinit const Program chunk{k}[] = {{"] + tables[k]
                              + ["};",
                                 f"extern constinit const std::span<const Program> programs{k} = chunk{k};",
                                 "", "} // namespace tarvelo::generated", ""]
                              if tables[k] else
                              files[k] + [f"extern constinit const std::span<const Program> programs{k} = {{}};",
                                          "", "} // namespace tarvelo::generated", ""]))
        scopes = [f"constexpr int {name}[] = {{{', '.join(map(str, indices))}}};"
                  for indices, name in scope_names[k].items()]
        with open(f"{out}/generated_twins_{k}.cpp", "w", newline="\n") as f:
            f.write("\n".join(twins[k][:6] + scopes + [""] + twins[k][6:]
                              + ["} // namespace tarvelo::generated", ""]))
    with open(f"{out}/generated_table.cpp", "w", newline="\n") as f:
        f.write("\n".join(
            ["// Made by tests/generated/generate_programs.py: the table of the programs.",
             '#include "generated_programs.h"', "", "namespace tarvelo::generated {", ""]
            + [f"extern const std::span<const Program> programs{k};" for k in range(chunks)]
            + ["", f"const unsigned long long seed = {seed}ULL;", "",
               "const std::vector<Program> programs = [] {",
               "    std::vector<Program> all;"]
            + [f"    all.insert(all.end(), programs{k}.begin(), programs{k}.end());"
               for k in range(chunks)]
            + ["    return all;", "}();", "", "} // namespace tarvelo::generated", ""]))


if __name__ == "__main__":
    main()
