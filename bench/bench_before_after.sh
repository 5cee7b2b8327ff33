#!/usr/bin/env bash
# Two builds of the three converters timed on the same generated tables, in
# interleaved rounds (rows.sh), so that a change meant to leave the speed
# alone (a restructuring) shows that it did: each converter's median time
# in the build before and the build after, and their ratio.
#
#   bench/bench_before_after.sh OLD_BIN NEW_BIN [vecstep|vecdrive|vecpins ...]
#
# ROWS (default 300000) sets the size of the tables, RUNS (default 7) the
# timed rounds.  vecstep is timed on a table of its own dialect, directly
# and with -v; vecdrive and vecpins on the table all three accept.
set -euo pipefail
old=${1:?usage: bench_before_after.sh OLD_BIN NEW_BIN [TOOL...]}
new=${2:?usage: bench_before_after.sh OLD_BIN NEW_BIN [TOOL...]}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
ROWS=${ROWS:-300000}
RUNS=${RUNS:-7}
# shellcheck source=rows.sh
. "$here/rows.sh"
tools=("$@")
[ ${#tools[@]} -gt 0 ] || tools=(vecstep vecdrive vecpins)

work=$(mktemp -d /tmp/bench_before_after.XXXXXX)
trap 'rm -rf "$work"' EXIT
python3 "$here/gen_table.py" "$ROWS" >"$work/vecstep.tab"
python3 "$here/gen_table.py" --common "$ROWS" >"$work/common.tab"

for tool in "${tools[@]}"; do
  table=$work/common.tab
  [ "$tool" = vecstep ] && table=$work/vecstep.tab
  variants=("")
  [ "$tool" = vecstep ] && variants+=("-v")
  for v in "${variants[@]}"; do
    echo "--- $tool${v:+ $v}: $ROWS rows, $RUNS rounds"
    interleaved "$work/times.json" "$RUNS" \
      -n before "$old/$tool $v -o $work/out.old $table >$work/stdout.old" \
      -n after "$new/$tool $v -o $work/out.new $table >$work/stdout.new"
    cmp -s "$work/out.old" "$work/out.new" || { echo "$tool: the outputs differ" >&2; exit 1; }
    echo "  after / before: $(median_ratio "$work/times.json" 1 0)"
  done
done
