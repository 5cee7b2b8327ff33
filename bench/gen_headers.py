#!/usr/bin/env python3
"""Writes "real code" for timing the comment filter: the system's C headers.

    gen_headers.py OUT [SIZE_MB] [UNREMARK]

Every /usr/include/**/*.h, in name order, is appended whole, again from the
first when the list runs out, until the file holds at least SIZE_MB
megabytes (default 100).  A header that UNREMARK (default: unremark from
PATH) does not take whole (a line comment of 200 characters or more, a NUL
byte, a comment left open) is left out, so that the timing covers the whole
file; a header without a final newline gets one.
"""
import pathlib
import subprocess
import sys


def usable(path, unremark):
    with open(path, "rb") as f:
        return subprocess.run([unremark], stdin=f, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: gen_headers.py OUT [SIZE_MB] [UNREMARK]")
    size = int(float(sys.argv[2]) * 1000000) if len(sys.argv) > 2 else 100000000
    unremark = sys.argv[3] if len(sys.argv) > 3 else "unremark"
    headers = sorted(p for p in pathlib.Path("/usr/include").rglob("*.h") if p.is_file())
    texts = []
    for path in headers:
        if usable(path, unremark):
            data = path.read_bytes()
            texts.append(data if data.endswith(b"\n") else data + b"\n")
    if not texts:
        sys.exit("gen_headers.py: no usable header in /usr/include")
    written = 0
    with open(sys.argv[1], "wb") as out:
        while written < size:
            for data in texts:
                out.write(data)
                written += len(data)
                if written >= size:
                    break


if __name__ == "__main__":
    main()
