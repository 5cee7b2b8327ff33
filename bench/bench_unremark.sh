#!/usr/bin/env bash
# Times unremark against cat on three inputs, each writing to /dev/null, and
# prints unremark's median time as a multiple of cat's from the same run:
#  - generated C-like code of SIZE_MB megabytes (bench/gen_csource.py, 200);
#  - real code: the system's C headers concatenated to about 100 MB
#    (bench/gen_headers.py);
#  - text dense with comments, one every ~55 bytes, 100 MB
#    (bench/gen_dense.py).
# Also the generated code written to a file, and the peak memory of one
# run, which stays the same whatever the input size.
#
#   BIN=build/bin bash bench/bench_unremark.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=rows.sh
. "$here/rows.sh"
bin=$(cd "${BIN:-$here/../build/bin}" && pwd)
size=${SIZE_MB:-200}
runs=${RUNS:-5}
work=$(mktemp -d /tmp/bench_unremark.XXXXXX)
trap 'rm -rf "$work"' EXIT

python3 "$here/gen_csource.py" "$work/generated.c" "$size"
python3 "$here/gen_headers.py" "$work/headers.h" 100 "$bin/unremark"
python3 "$here/gen_dense.py" "$work/dense.c" 100
for f in generated.c headers.h dense.c; do
  # Each input must filter cleanly, or the timings would measure an early end.
  "$bin/unremark" <"$work/$f" >"$work/out"
  echo "$f: $(wc -c <"$work/$f") bytes in, $(wc -c <"$work/out") bytes out"
done
rm -f "$work/out"

# compare INPUT SINK: times cat and unremark from INPUT to SINK; prints both
# medians and leaves the ratio of unremark to cat in $ratio.
compare() {
  interleaved "$work/times.json" "$runs" \
    -n cat "cat <'$1' >$2" \
    -n unremark "'$bin/unremark' <'$1' >$2" >/dev/null
  python3 - "$work/times.json" "$(basename "$1") to $2" <<'PY'
import json, sys
times = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
cat, unremark = times["cat"], times["unremark"]
cpu = lambda r: r["user"] + r["system"]
print(f"{sys.argv[2]:<30} cat {cat['median'] * 1000:7.1f} ms   "
      f"unremark {unremark['median'] * 1000:7.1f} ms (medians); processor time "
      f"(user + system, means) unremark / cat = {cpu(unremark) / cpu(cat):.2f}")
PY
  ratio=$(median_ratio "$work/times.json" 1 0)
}

compare "$work/generated.c" /dev/null
row unremark "/ cat, generated C code" "$ratio" "<= 2.0"
compare "$work/headers.h" /dev/null
row unremark "/ cat, real code: the system's C headers, 100 MB" "$ratio" "<= 1.6"
compare "$work/dense.c" /dev/null
row unremark "/ cat, text dense with comments (one every ~55 bytes)" "$ratio" "<= 3.5"
compare "$work/generated.c" "'$work/sink.c'"
echo "generated C code to a file: unremark / cat = $ratio"

if [ -x /usr/bin/time ]; then
  peak=$( { /usr/bin/time -f '%M' "$bin/unremark" <"$work/generated.c" >/dev/null; } 2>&1)
  row unremark "peak memory, $size MB of generated code" "$peak KB" "flat"
fi
