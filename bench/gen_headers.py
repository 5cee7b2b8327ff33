#!/usr/bin/env python3
"""Writes "real code" for timing the comment filter: the system's C headers.

    gen_headers.py OUT [SIZE_MB] [UNREMARK]

Every /usr/include/**/*.h, in name order, is appended whole, again from the
first when the list runs out, until the file holds at least SIZE_MB
megabytes (default 100); a header without a final newline gets one.  The
timing must cover the whole file: when UNREMARK (default: unremark from
PATH) does not take the result whole (a line comment of 200 characters or
more, a NUL byte, a comment left open), the file is written again without
the headers that it does not take whole one by one.
"""
import pathlib
import subprocess
import sys


def filters_cleanly(path, unremark):
    with open(path, "rb") as f:
        return subprocess.run([unremark], stdin=f, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: gen_headers.py OUT [SIZE_MB] [UNREMARK]")
    size = int(float(sys.argv[2]) * 1000000) if len(sys.argv) > 2 else 100000000
    unremark = sys.argv[3] if len(sys.argv) > 3 else "unremark"
    headers = sorted(p for p in pathlib.Path("/usr/include").rglob("*.h") if p.is_file())
    if not headers:
        sys.exit("gen_headers.py: no header in /usr/include")
    write(sys.argv[1], headers, size)
    if not filters_cleanly(sys.argv[1], unremark):
        write(sys.argv[1], [p for p in headers if filters_cleanly(p, unremark)], size)


def write(out_path, headers, size):
    texts = []
    for path in headers:
        data = path.read_bytes()
        texts.append(data if data.endswith(b"\n") else data + b"\n")
    written = 0
    with open(out_path, "wb") as out:
        while written < size:
            for data in texts:
                out.write(data)
                written += len(data)
                if written >= size:
                    break


if __name__ == "__main__":
    main()
