#!/usr/bin/env python3
"""Writes a vector table of ROWS rows for the example accumulator.

    python3 bench/gen_acc8.py ROWS [HEADER_TABLE] > file.tab

The declarations are those of examples/vecdrive/acc8.tab (or of
HEADER_TABLE), copied up to their empty line; the rows are random
operations on the accumulator acc8.v with the outputs it gives, so the
table passes on the real device.  The fields, in declaration order:
rst op din oe data sum carry cv.

A row's inputs are applied at a rising edge and its expected outputs are
compared at the next one, so a row expects the accumulator that the
previous row's operation produced; rst clears it at once.  carry is
expected (cv 1) only once an add has set it.  While oe is 1 the device
drives data, whose expected value is then the accumulator; while oe is 0
the table drives data, and a load (op 2) takes it.
The output is the same for the same arguments (fixed seed).
"""
import os
import random
import sys


def header(path):
    lines = []
    with open(path) as f:
        for line in f:
            lines.append(line)
            if line.strip() == "":
                return lines
    sys.exit(f"{path}: no empty line after the declarations")


def hex8(v):
    # A number with a hexadecimal letter needs the 0x prefix; every bus
    # field is written with both of its digits.
    return "0x%02x" % v


def rows(n, out):
    rnd = random.Random(2024)
    acc = 0
    carry = None  # unknown until the first add
    prev = None  # (rst, op, din, oe, data) of the previous row
    buf = []
    for i in range(n):
        # The previous row's operation, seen at this row's edge.
        if prev is not None:
            p_rst, p_op, p_din, p_oe, p_data = prev
            if p_rst:
                acc = 0
            elif p_op == 1:
                total = acc + p_din
                acc, carry = total & 0xFF, total >> 8
            elif p_op == 2:
                acc = acc if p_oe else p_data
            elif p_op == 3:
                acc ^= p_din
        rst = 1 if i == 0 or rnd.random() < 0.01 else 0
        if rst:
            acc = 0  # the reset acts at once
        op = rnd.randrange(4)
        din = rnd.getrandbits(8)
        oe = 1 if rnd.random() < 0.25 else 0
        data = acc if oe else rnd.getrandbits(8)
        cv = 0 if carry is None else 1
        buf.append(f"{rst} {op} {hex8(din)} {oe} {hex8(data)} {hex8(acc)} {carry or 0} {cv}\n")
        prev = (rst, op, din, oe, data)
        if len(buf) == 4096:
            out.write("".join(buf))
            buf = []
    out.write("".join(buf))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: gen_acc8.py ROWS [HEADER_TABLE]")
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[2] if len(sys.argv) == 3 else os.path.join(here, "..", "examples", "vecdrive", "acc8.tab")
    sys.stdout.write("".join(header(path)))
    rows(int(sys.argv[1]), sys.stdout)


if __name__ == "__main__":
    main()
