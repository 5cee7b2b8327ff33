#!/usr/bin/env python3
"""Checks a waveform written by `vecstep -w` against the script of the same run.

    vcd_check.py SCRIPT VCD [ROUNDTRIP_VCD]

The expectations come from the script alone, read here as a simulator
would read it: "s T" steps time on by the printed T; "h", "l", "z",
"i 'hV" and "c *" drive a node; "t NAME 'hV" tests one; "clock NAME
v(d) ..." runs a clock from time 0; "echo #original sim at cycle :R" marks
where row R begins.  The VCD is read by the small reader below.  Checked:

  - the timescale is 10^-N ns, N the decimals of the script's times (2
    when it has none), and every time is the script's time in that unit,
    exactly;
  - every drive, release and test of the script is one value change of
    stimulus.NAME or expected.NAME, in the script's order, at its time, with
    its value (a hexadecimal value in the var's width);
  - each clock has exactly the changes that its phases give up to the end;
  - table.row counts 0, 1, 2 ..., and row R changes where the script's
    progress line of row R stands;
  - everything but the clocks starts as x, and the dump ends at the
    script's end.

With ROUNDTRIP_VCD (the dump after a round trip through another tool, such
as vcd2fst and fst2vcd), that dump must hold the same vars and the same
value of every var at every time.

Prints one line on the dump (vars, counts, end time) and exits 0, or prints
what differs and exits 1.
"""
import re
import sys
from decimal import Decimal

SCALES = ["1 ns", "100 ps", "10 ps", "1 ps", "100 fs", "10 fs", "1 fs"]


class Mismatch(Exception):
    pass


# ---- the script -------------------------------------------------------------

def script_decimals(path):
    """The decimals of the script's first step or clock phase."""
    for line in open(path, encoding="latin-1"):
        m = re.match(r"s ([0-9.]+)$", line) or re.match(r"clock \S+ -?\d+\(([0-9.]+)\)", line)
        if m:
            return len(m.group(1).partition(".")[2])
    return 2


def read_script(path, prec):
    """Events (tick, scope, name, value) in script order, clocks, rows, end."""
    unit = Decimal(10) ** prec
    now = Decimal(0)
    events, clocks, progress = [], [], []

    def ticks(t):
        v = t * unit
        if v != v.to_integral_value():
            raise Mismatch(f"time {t} has more than {prec} decimals")
        return int(v)

    for line in open(path, encoding="latin-1"):
        line = line.rstrip("\n")
        words = line.split()
        if not words:
            continue
        cmd = words[0]
        if cmd == "s":
            now += Decimal(words[1])
        elif cmd in ("h", "l", "z"):
            events.append((ticks(now), "stimulus", words[1], {"h": "1", "l": "0", "z": "z"}[cmd]))
        elif cmd == "i":
            events.append((ticks(now), "stimulus", words[2], ("hex", words[1][2:])))
        elif cmd == "c" and words[1] == "*":
            events.append((ticks(now), "stimulus", words[2], "z"))
        elif cmd == "t":
            events.append((ticks(now), "expected", words[1], ("hex", words[2][2:])))
        elif cmd == "clock":
            phases = [re.fullmatch(r"(-?\d+)\(([0-9.]+)\)", w).groups() for w in words[2:]]
            clocks.append((words[1], [(int(v), ticks(Decimal(d))) for v, d in phases]))
        elif line.startswith("echo #original sim at cycle :"):
            row = int(re.match(r"echo #original sim at cycle :(\d+) ", line).group(1))
            progress.append((ticks(now), row))
    return events, clocks, progress, ticks(now)


def clock_changes(phases, end):
    """(tick, level) of a clock from time 0 to end, inclusive; levels 0 and 1
    as such, others as x; a change only where the level changes."""
    def level(v):
        return "0" if v == 0 else "1" if v == 1 else "x"
    if sum(d for _, d in phases) == 0:
        return level(phases[0][0]), []
    i, t = 0, 0
    while phases[i][1] == 0:
        i += 1
    first = shown = level(phases[i][0])
    changes = []
    t = phases[i][1]
    while t <= end:
        i = (i + 1) % len(phases)
        while phases[i][1] == 0:
            i = (i + 1) % len(phases)
        if level(phases[i][0]) != shown:
            shown = level(phases[i][0])
            changes.append((t, shown))
        t += phases[i][1]
    return first, changes


# ---- a small VCD reader -----------------------------------------------------

class Dump:
    def __init__(self, path):
        self.timescale = None
        self.vars = {}  # id -> [(full name, width)]: one id may have several names
        self.initial = {}  # full name -> value at the start ($dumpvars)
        self.changes = []  # (tick, full name, value) in file order
        self.end = 0
        text = open(path, encoding="latin-1").read()
        head, sep, body = text.partition("$enddefinitions")
        if not sep:
            raise Mismatch(f"{path}: no $enddefinitions")
        self.read_header(head)
        self.read_body(body.split("$end", 1)[1])

    def read_header(self, head):
        scopes = []
        for m in re.finditer(r"\$(\w+)(.*?)\$end", head, re.S):
            kind, words = m.group(1), m.group(2).split()
            if kind == "timescale":
                self.timescale = re.sub(r"(\d+)\s*(\w+)", r"\1 \2", " ".join(words))
            elif kind == "scope":
                scopes.append(words[1])
            elif kind == "upscope":
                scopes.pop()
            elif kind == "var":
                width, code, ref = int(words[1]), words[2], words[3]
                # "d [7:0]" is the bus d; "d [3]", one bit, keeps its index
                if len(words) > 4 and ":" not in words[4]:
                    ref += words[4]
                self.vars.setdefault(code, []).append((".".join(scopes + [ref]), width))

    def record(self, tick, initial, code, bits):
        for name, width in self.vars[code]:
            if len(bits) < width:  # left-extended as the standard says
                fill = bits[0] if bits[0] in "xXzZ" else "0"
                bits = fill * (width - len(bits)) + bits
            value = bits.lower()[-width:]
            if initial:
                self.initial[name] = value
            else:
                self.changes.append((tick, name, value))

    def read_body(self, body):
        tick, in_dumpvars, vector = 0, False, None
        for word in body.split():
            if vector is not None:  # the identifier after a vector value
                self.record(tick, in_dumpvars, word, vector)
                vector = None
            elif word.startswith("#"):
                tick = int(word[1:])
                in_dumpvars = False
                self.end = max(self.end, tick)
            elif word in ("$dumpvars", "$dumpall", "$dumpon", "$dumpoff"):
                in_dumpvars = word == "$dumpvars" and tick == 0
            elif word == "$end":
                in_dumpvars = False
            elif word[0] in "bB":
                vector = word[1:]
            elif word[0] in "01xXzZ":
                self.record(tick, in_dumpvars, word[1:], word[0])
            else:
                raise Mismatch(f"not a value change: {word!r}")

    def widths(self):
        return {name: width for names in self.vars.values() for name, width in names}

    def timelines(self):
        """name -> {tick: value in force after that tick}, repeats dropped."""
        lines = {name: {0: value} for name, value in self.initial.items()}
        for tick, name, bits in self.changes:
            lines.setdefault(name, {})[tick] = bits
        out = {}
        for name, points in lines.items():
            last, kept = None, {}
            for tick in sorted(points):
                if points[tick] != last:
                    kept[tick] = last = points[tick]
            out[name] = kept
        return out


# ---- the comparison ---------------------------------------------------------

def expected_bits(value, width):
    if isinstance(value, tuple):
        v = int(value[1], 16) & ((1 << width) - 1)
        return format(v, f"0{width}b")
    return value * width if value == "z" else value.rjust(width, "0")


def check(script, vcd, roundtrip):
    prec = script_decimals(script)
    events, clocks, progress, end = read_script(script, prec)
    dump = Dump(vcd)
    widths = dump.widths()
    if dump.timescale != SCALES[prec]:
        raise Mismatch(f"timescale {dump.timescale!r}, expected {SCALES[prec]!r}")

    clock_names = {"stimulus." + name for name, _ in clocks}
    got = [(t, n, b) for t, n, b in dump.changes if n not in clock_names and n != "table.row"]
    want = []
    for t, scope, name, value in events:
        full = f"{scope}.{name}"
        if full not in widths:
            raise Mismatch(f"the script names {full}, the dump has no such var")
        want.append((t, full, expected_bits(value, widths[full])))
    for i, (w, g) in enumerate(zip(want, got)):
        if w != g:
            raise Mismatch(f"change {i}: script {w}, dump {g}")
    if len(want) != len(got):
        raise Mismatch(f"{len(want)} drives and tests in the script, {len(got)} in the dump")

    for name, phases in clocks:
        full = "stimulus." + name
        first, changes = clock_changes(phases, end)
        if dump.initial.get(full) != first:
            raise Mismatch(f"{full} starts as {dump.initial.get(full)}, expected {first}")
        seen = [(t, b) for t, n, b in dump.changes if n == full]
        if seen != changes:
            raise Mismatch(f"{full}: {len(seen)} changes {seen[:6]}..., "
                           f"expected {len(changes)} {changes[:6]}...")

    rows = [(t, int(b, 2)) for t, n, b in dump.changes if n == "table.row"]
    if [r for _, r in rows] != list(range(len(rows))):
        raise Mismatch(f"table.row does not count from 0: {[r for _, r in rows][:10]}")
    if any(a[0] > b[0] for a, b in zip(rows, rows[1:])):
        raise Mismatch("table.row goes back in time")
    for t, r in progress:
        if r >= len(rows) or rows[r][0] != t:
            raise Mismatch(f"row {r} begins at {t} in the script, "
                           f"{rows[r] if r < len(rows) else 'never'} in the dump")

    for name, value in dump.initial.items():
        if name not in clock_names and set(value) != {"x"}:
            raise Mismatch(f"{name} starts as {value}, not x")
    if set(dump.initial) != set(widths):
        raise Mismatch(f"$dumpvars lacks {sorted(set(widths) - set(dump.initial))}")
    if dump.end != end:
        raise Mismatch(f"the dump ends at {dump.end}, the script at {end}")
    if any(a[0] > b[0] for a, b in zip(dump.changes, dump.changes[1:])):
        raise Mismatch("the dump goes back in time")

    if roundtrip:
        other = Dump(roundtrip)
        if other.widths() != widths:
            raise Mismatch(f"after the round trip the vars are {other.widths()}")
        a, b = dump.timelines(), other.timelines()
        for name in sorted(a):
            if a[name] != b.get(name):
                raise Mismatch(f"after the round trip {name} differs")

    drives = sum(1 for e in events if e[1] == "stimulus")
    tests = len(events) - drives
    clock_count = sum(1 for t, n, b in dump.changes if n in clock_names)
    names = " ".join(f"{n}:{w}" for n, w in sorted(widths.items()))
    print(f"  vars {names}")
    print(f"  {drives} drives, {tests} tests, {clock_count} clock changes, "
          f"{len(rows)} rows, end {end} x {SCALES[prec]}"
          + (", same after the round trip" if roundtrip else ""))


def main():
    args = sys.argv[1:]
    try:
        check(args[0], args[1], args[2] if len(args) > 2 else None)
    except (Mismatch, KeyError, ValueError, IndexError, AttributeError) as e:
        print(f"  MISMATCH: {type(e).__name__}: {e}")
        sys.exit(1)


if __name__ == "__main__":
    main()
