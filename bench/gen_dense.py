#!/usr/bin/env python3
"""Writes text dense with comments for timing the comment filter.

    gen_dense.py OUT [SIZE_MB] [SEED]

Short lines of C-like code where a comment opens every 60 bytes or so:
trailing "//" notes, short "/* */" remarks inside a line, and now and then
a block comment over a few lines whose body is set with " * " stars.  All
line comments stay far below the filter's 200-character limit.  The file
holds SIZE_MB megabytes (default 100) of whole lines; the same SEED gives
the same file.
"""
import random
import sys

WORDS = ("count index buf len val state next prev tab entry node off lim "
         "width flags mask res err total blk line frame cur src dst").split()


def word(rng):
    return rng.choice(WORDS)


def code(rng):
    a, b, c = word(rng), word(rng), word(rng)
    return rng.choice((f"{a} = {b} + {c};", f"{a} = {b} / {c};", f"if ({a}) {b}++;",
                       f"{a}[{b}] = *{c};", f"return {a};"))


def piece(rng):
    """About 60 bytes that hold one comment."""
    r = rng.random()
    if r < 0.45:
        return f"    {code(rng)} {code(rng)} // {word(rng)} {word(rng)}\n"
    if r < 0.85:
        return f"    {code(rng)} /* {word(rng)} */ {code(rng)}\n"
    lines = ["    /*"] + [f"     * {word(rng)} {word(rng)} {word(rng)}"
                          for _ in range(rng.randrange(1, 4))] + ["     */"]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: gen_dense.py OUT [SIZE_MB] [SEED]")
    size = int(float(sys.argv[2]) * 1000000) if len(sys.argv) > 2 else 100000000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    pool = [piece(rng).encode() for _ in range(20000)]
    written = 0
    with open(sys.argv[1], "wb") as out:
        while written < size:
            data = b"".join(rng.choices(pool, k=5000))
            out.write(data)
            written += len(data)


if __name__ == "__main__":
    main()
