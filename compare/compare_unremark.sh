#!/usr/bin/env bash
# Byte-for-byte check of a change to unremark: runs two builds on the same
# inputs and compares standard output, standard error and exit status.
#
#   bash compare/compare_unremark.sh OLD_BIN NEW_BIN
#
# OLD_BIN and NEW_BIN are unremark executables (or folders holding one).
# The inputs:
#  - the three benchmark inputs (bench/gen_csource.py, gen_headers.py,
#    gen_dense.py; SIZE_MB, default 200, sizes the generated code);
#  - every file under tests/cases/unremark;
#  - COUNT (default 400) random inputs made of the bytes the filter turns on
#    ("/", "*", newline, carriage return, NUL, '"', a letter), of random
#    lengths up to about 700 KB, and inputs that put each of "/*", "//",
#    "*/", a lone "/" or "*", a carriage return before a newline and line
#    comments of 198 to 201 characters across the 64 KiB, 128 KiB and
#    256 KiB boundaries where reads may end (SEED, default 1, picks them).
# Each input is given as a file and, for the smaller ones, also through a
# pipe, whose reads end elsewhere, and with the output through a pipe.  A few
# also go to /dev/full, where the write error must be the same, and to a file
# that may not grow past 100 KiB, where a write stops part way and the next
# one fails.  Prints what differs and ends with status 1 if
# anything does.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: compare_unremark.sh OLD_BIN NEW_BIN" >&2
  exit 2
fi
exe() { if [ -d "$1" ]; then echo "$(cd "$1" && pwd)/unremark"; else echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; fi; }
old=$(exe "$1")
new=$(exe "$2")
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
work=$(mktemp -d /tmp/compare_unremark.XXXXXX)
trap 'rm -rf "$work"' EXIT

inputs=$work/inputs
mkdir -p "$inputs"
python3 "$top/bench/gen_csource.py" "$inputs/generated.c" "${SIZE_MB:-200}"
python3 "$top/bench/gen_headers.py" "$inputs/headers.h" 100 "$old"
python3 "$top/bench/gen_dense.py" "$inputs/dense.c" 100
n=0
while IFS= read -r -d '' f; do
  n=$((n + 1))
  cp "$f" "$inputs/case$n"
done < <(find "$top/tests/cases/unremark" -type f -print0 | sort -z)

python3 - "$inputs" "${COUNT:-400}" "${SEED:-1}" <<'PY'
import random, sys

out, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(seed)
ATOMS = [b"/", b"*", b"\n", b"\r", b"\0", b'"', b"a", b"//", b"/*", b"*/", b"\r\n", b"**/"]

def line_comment(length, end):
    return b"//" + bytes(rng.choice(b"x*/\r\"") for _ in range(length - 2)) + end

def piece(nul_ok):
    r = rng.random()
    if r < 0.55:
        atom = rng.choice(ATOMS)
        return b"a" if atom == b"\0" and not nul_ok else atom
    if r < 0.65:
        return b"a" * rng.randrange(1, 3000)
    if r < 0.75:
        return line_comment(rng.randrange(195, 204), rng.choice([b"\n", b"\r\n", b"/", b"x"]))
    if r < 0.85:
        return b"/*" + bytes(rng.choice(b"*a/ \n\r") for _ in range(rng.randrange(0, 2000))) + b"*/"
    return bytes(rng.choice(b"aaaa/*\r\n\"") for _ in range(rng.randrange(1, 200)))

for i in range(count):
    target = rng.choice([rng.randrange(0, 2000), rng.randrange(0, 140000), rng.randrange(0, 700000)])
    nul_ok = rng.random() < 0.2
    parts, size = [], 0
    while size < target:
        p = piece(nul_ok)
        parts.append(p)
        size += len(p)
    with open(f"{out}/random{i}", "wb") as f:
        f.write(b"".join(parts))

# Each construct at each place around the ends of reads.
CONSTRUCTS = [b"/* c */ t\n", b"// c\n t", b"*/ t", b"/ t", b"* t", b"\r\n t", b"/\r\n",
              b"//\r\n", b"/**/", b"//" + b"x" * 196 + b"\r\n", b"//" + b"x" * 197 + b"\n",
              b"//" + b"x" * 198 + b"\n", b"//" + b"x" * 199 + b"\r\n"]
k = 0
for boundary in (65536, 131072, 262144):
    for construct in CONSTRUCTS:
        for shift in range(-3, 3) if len(construct) < 20 else (-199, -198, -197, -100, -2, -1, 0):
            for inside in (b"", b"/* open "):
                head = inside + b"t" * (boundary + shift - len(inside))
                with open(f"{out}/boundary{k}", "wb") as f:
                    f.write(head + construct + b" /* */ end\n")
                k += 1
PY

# run BIN INPUT MODE OUT: one run; MODE file (input and output files), pipe
# (input through a pipe), outpipe (output through a pipe), full (output to
# /dev/full) or limit (output to a file limited to 100 KiB).
run() {
  case $3 in
  file) "$1" <"$2" >"$4.out" 2>"$4.err" && echo 0 >"$4.status" || echo $? >"$4.status" ;;
  pipe) cat "$2" | "$1" >"$4.out" 2>"$4.err" && echo 0 >"$4.status" || echo $? >"$4.status" ;;
  outpipe) { "$1" <"$2" 2>"$4.err" && echo 0 >"$4.status" || echo $? >"$4.status"; } | cat >"$4.out" ;;
  limit) (trap '' XFSZ; ulimit -f 100; "$1" <"$2" >"$4.out" 2>"$4.err") && echo 0 >"$4.status" ||
         echo $? >"$4.status" ;;
  full) "$1" <"$2" >/dev/full 2>"$4.err" && echo 0 >"$4.status" || echo $? >"$4.status"
        : >"$4.out" ;;
  esac
}

compared=0
differ=0
for f in "$inputs"/*; do
  modes=file
  size=$(wc -c <"$f")
  [ "$size" -le 2000000 ] && modes="file pipe outpipe"
  case $(basename "$f") in random1? | case*) modes="$modes full" ;; esac
  case $(basename "$f") in random2? | boundary1? | generated.c | dense.c) modes="$modes limit" ;; esac
  for mode in $modes; do
    run "$old" "$f" "$mode" "$work/old"
    run "$new" "$f" "$mode" "$work/new"
    compared=$((compared + 1))
    for part in out err status; do
      if ! cmp -s "$work/old.$part" "$work/new.$part"; then
        case $part in out) what="standard output" ;; err) what="standard error" ;; *) what="exit status" ;; esac
        echo "DIFFERS: $(basename "$f") ($size bytes, $mode): $what"
        differ=$((differ + 1))
      fi
    done
  done
done
echo "unremark: $compared runs of each build compared, $differ differences"
[ "$differ" -eq 0 ]
