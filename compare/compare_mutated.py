#!/usr/bin/env python3
"""Runs two builds of the three converters on randomly damaged tables and
reports every difference in standard output, standard error, the -o file
and the exit status.

compare_outputs.sh covers the tables as written; this covers what a hand
typist makes of them: stray characters, runs of dots, cut and doubled
lines, CR bytes, NUL bytes, long tokens.  Those take the parser through
its error recovery, where a change to the scanner or the grammar is most
likely to show.

    compare/compare_mutated.py OLD_BIN NEW_BIN [--count N] [--seed S]

Every differing table is kept in a folder named in the summary; the exit
status is 1 when anything differs.
"""
import argparse
import pathlib
import random
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Bytes that mean something in a table, and some that do not.
ALPHABET = list(b" \t\n\n\n\r.@[]:#\\,()=;-+01xzhHXZLabq_") + [0, 0xFF, 0xEF]
RUNS = [
    ("vecstep", []),
    ("vecstep", ["-v"]),
    ("vecdrive", []),
    ("vecdrive", ["-s", "0.5"]),
    ("vecpins", []),
]


def mutate(data: bytes, rng: random.Random) -> bytes:
    b = bytearray(data)
    for _ in range(rng.randint(1, 6)):
        kind = rng.randrange(7)
        at = rng.randint(0, len(b))
        if kind == 0:  # insert one byte
            b[at:at] = bytes([rng.choice(ALPHABET)])
        elif kind == 1 and b:  # replace one byte
            b[min(at, len(b) - 1)] = rng.choice(ALPHABET)
        elif kind == 2 and b:  # delete a few bytes
            del b[at:at + rng.randint(1, 4)]
        elif kind == 3:  # a run of one byte, short or past the token limits
            n = rng.choice([2, 3, 40, 300, 9000])
            b[at:at + 0] = bytes([rng.choice(ALPHABET)]) * n
        else:  # cut, doubled or moved lines
            lines = bytes(b).split(b"\n")
            i = rng.randrange(len(lines))
            if kind == 4:
                del lines[i]
            elif kind == 5:
                lines.insert(i, lines[rng.randrange(len(lines))])
            else:
                lines[i] = lines[i][: rng.randint(0, len(lines[i]))]
            b = bytearray(b"\n".join(lines))
    return bytes(b)


def run(binary: pathlib.Path, tool: str, args, work: pathlib.Path):
    out = work / "out"
    out.unlink(missing_ok=True)
    try:
        p = subprocess.run([str(binary / tool), *args, "-o", "out", "in.tab"],
                           cwd=work, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=20)
        # The program may name itself: the same name for both builds.
        own = str(binary).encode() + b"/"
        result = (p.returncode, p.stdout.replace(own, b"BIN/"), p.stderr.replace(own, b"BIN/"))
    except subprocess.TimeoutExpired:
        result = ("timeout", b"", b"")
    return result + (out.read_bytes() if out.exists() else None,)


def main() -> int:
    ap = argparse.ArgumentParser()
    ap.add_argument("old", type=pathlib.Path)
    ap.add_argument("new", type=pathlib.Path)
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    sources = sorted(ROOT.glob("examples/**/*.tab")) + sorted(ROOT.glob("tests/cases/**/*.tab"))
    sources = [s.read_bytes() for s in sources if 0 < s.stat().st_size < 200_000]
    kept = pathlib.Path(tempfile.mkdtemp(prefix="compare_mutated."))
    work = pathlib.Path(tempfile.mkdtemp(prefix="compare_mutated_run."))
    runs = diffs = 0
    for n in range(a.count):
        table = mutate(rng.choice(sources), rng)
        (work / "in.tab").write_bytes(table)
        for tool, args in RUNS:
            old = run(a.old.resolve(), tool, args, work)
            new = run(a.new.resolve(), tool, args, work)
            runs += 1
            if old != new:
                diffs += 1
                name = kept / f"{n}-{tool}.tab"
                name.write_bytes(table)
                what = [k for k, o, w in zip(("status", "stdout", "stderr", "-o file"), old, new)
                        if o != w]
                print(f"DIFFERS: {tool} {' '.join(args)} {name}: {', '.join(what)}")
    for f in work.iterdir():
        f.unlink()
    work.rmdir()
    print(f"{runs} runs on {a.count} damaged tables compared, {diffs} with differences"
          + (f"; tables kept in {kept}" if diffs else ""))
    if not diffs:
        kept.rmdir()
    return 1 if diffs else 0


if __name__ == "__main__":
    sys.exit(main())
