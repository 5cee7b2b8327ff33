#!/usr/bin/env bash
# Runs two builds of the three converters on the same tables and options
# and reports every difference in standard output, standard error, the -o
# file and the exit status.  Used to show that a change of code leaves the
# outputs byte for byte as they were.
#
#   compare/compare_outputs.sh OLD_BIN NEW_BIN
#
# The tables: every .tab of examples/ and tests/cases/, and two generated
# by bench/gen_table.py (ROWS rows, default 20000; the vecstep dialect and the
# form all three accept).  Each converter reads each table with several
# option sets (vecstep: default, -v, -c, -p 4, -d 7 -t 3; vecdrive and
# vecpins: no -s, -s 2, -s 0.5, -s 1e10), with -o FILE and with the -o
# stream on standard error.  Prints one line per difference and a summary;
# exits 1 when anything differs.
#
# The check for every change meant to make the converters faster (token
# values, scanners, row expansion and row writing): build the commit before
# the change in a second worktree, then compare it with the new build, on
# the benchmark tables too:
#
#   git worktree add ../base HEAD~N && make -C ../base build
#   make build && compare/compare_outputs.sh ../base/build/bin build/bin
#
# ROWS=3000 gives a quick run while working; the full run (20,000 rows)
# before a commit.
set -uo pipefail
old=$(cd "${1:?OLD_BIN}" && pwd) || exit 2
new=$(cd "${2:?NEW_BIN}" && pwd) || exit 2
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
ROWS=${ROWS:-20000}

work=$(mktemp -d /tmp/compare_outputs.XXXXXX)
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/gen_table.py" "$ROWS" >"$work/gen-vecstep.tab"
python3 "$root/bench/gen_table.py" --common "$ROWS" >"$work/gen-common.tab"
tables=("$work/gen-vecstep.tab" "$work/gen-common.tab")
while IFS= read -r t; do tables+=("$t"); done < <(find "$root/examples" "$root/tests/cases" -name '*.tab' | sort)

runs=0
diffs=0
# run BIN TOOL DIR ARGS...: the results of one run in DIR (run from DIR,
# so that relative names in messages are the same for both builds).
run() {
  local bin=$1 tool=$2 dir=$3
  shift 3
  mkdir -p "$dir"
  (cd "$dir" && "$bin/$tool" "$@" >stdout 2>stderr </dev/null; echo $? >status)
}
compare() { # TOOL TABLE ARGS...
  local tool=$1 table=$2
  shift 2
  for out in file stream; do
    local o=()
    [ $out = file ] && o=(-o out)
    rm -rf "$work/old" "$work/new"
    cp "$table" "$work/in.tab" 2>/dev/null || return
    run "$old" "$tool" "$work/old" "${o[@]}" "$@" ../in.tab
    run "$new" "$tool" "$work/new" "${o[@]}" "$@" ../in.tab
    runs=$((runs + 1))
    # The program names itself in some outputs: the same name for both.
    sed -i "s|$old/|BIN/|g" "$work/old/stdout" "$work/old/stderr"
    sed -i "s|$new/|BIN/|g" "$work/new/stdout" "$work/new/stderr"
    if ! diff -r -q "$work/old" "$work/new" >/dev/null; then
      diffs=$((diffs + 1))
      echo "DIFFERS: $tool ${o[*]} $* $table"
      diff -r "$work/old" "$work/new" | head -10
    fi
  done
}

for t in "${tables[@]}"; do
  for args in "" "-v" "-c" "-p 4" "-d 7 -t 3"; do
    # shellcheck disable=SC2086
    compare vecstep "$t" $args
  done
  for tool in vecdrive vecpins; do
    for args in "" "-s 2" "-s 0.5" "-s 1e10"; do
      # shellcheck disable=SC2086
      compare $tool "$t" $args
    done
  done
done
echo "$runs runs compared, $diffs with differences"
[ $diffs -eq 0 ]
