#!/usr/bin/env bash
# The driver that vecdrive writes, simulated: the example accumulator
# (examples/vecdrive) on a generated table of ROWS rows, against the test
# bench an engineer would write by hand instead (acc8_readmemh.v: the whole
# memory file loaded with $readmemh, the same fields compared at the same
# edges).  Timed, medians of RUNS interleaved rounds:
#
#   Icarus     hand-written bench, plug-in module, -P module, and the floor:
#              the hand-written bench taking each row from one $fgets of a
#              line instead of a $readmemh array, without converting or
#              checking it (what any driver that streams the file pays at
#              least)
#   Verilator  hand-written bench, -P module, the same floor
#
# and the peak memory of each driver at two table sizes, which stays the
# same since the driver reads a line per row.
#
#   BIN=build/bin bench/bench_simulation.sh
#
# ROWS (default 200000) sets the size of the timed table, RUNS (default 5)
# the timed rounds.  Needs iverilog and verilator; without them the script
# says so and adds no rows.
set -euo pipefail
BIN=$(cd "${BIN:?set BIN to the folder of the built executables}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
examples=$here/../examples/vecdrive
ROWS=${ROWS:-200000}
RUNS=${RUNS:-5}
SMALL=$((ROWS / 10))
# shellcheck source=rows.sh
. "$here/rows.sh"
for tool in iverilog vvp verilator; do
  command -v "$tool" >/dev/null || { echo "no $tool: simulation rows skipped"; exit 0; }
done
vpi=$BIN/../lib

work=$(mktemp -d /tmp/bench_simulation.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The tables and memory files; the example's test bench with its time-out
# raised for the long table.
for rows in "$SMALL" "$ROWS"; do
  python3 "$here/gen_acc8.py" "$rows" >"acc8-$rows.tab"
  "$BIN/vecdrive" -o "acc8-$rows.mem" "acc8-$rows.tab" >plugin.v
done
"$BIN/vecdrive" -P -o portable.mem "acc8-$ROWS.tab" >portable.v
sed 's/100000/2000000000/g' "$examples/top.v" >top.v
cp "$examples/acc8.v" .
mem=acc8-$ROWS.mem
echo "--- the example accumulator, $ROWS rows ($(wc -c <"$mem") bytes of memory file)"

# The builds.  Verilator's take a while; their time is not measured.
hand=$here/acc8_readmemh.v
iverilog -P "acc8_bench.ROWS=$ROWS" -o hand.vvp "$hand" acc8.v
iverilog -DREAD_LINES -P "acc8_bench.ROWS=$ROWS" -o floor.vvp "$hand" acc8.v
iverilog -L "$vpi" -m vecdrive -o plugin.vvp top.v acc8.v plugin.v
iverilog -o portable.vvp top.v acc8.v portable.v
verilate() { # DIR TOP ARGS...: a simulation executable DIR/V<TOP>
  local dir=$1 top=$2
  shift 2
  verilator --binary -j 2 --top-module "$top" -Mdir "$dir" "$@" >"$dir.log" 2>&1 ||
    { cat "$dir.log" >&2; exit 1; }
}
verilate vhand acc8_bench "-GROWS=$ROWS" "$hand" acc8.v
verilate vfloor acc8_bench "-GROWS=$ROWS" +define+READ_LINES "$hand" acc8.v
verilate vportable top top.v acc8.v portable.v

# A run that does not pass would time nothing worth comparing.
check_pass() { # NAME COUNT COMMAND...: COUNT a pattern of the error count
  local name=$1 count=$2
  shift 2
  if ! "$@" >out.txt 2>&1 || ! grep -q "number of errors: *$count\$" out.txt; then
    echo "$name does not pass the generated table:" >&2
    tail -5 out.txt >&2
    exit 1
  fi
}
check_pass "the hand-written bench on Icarus" 0 vvp -n hand.vvp "+mem=$mem"
check_pass "the floor bench on Icarus" "[0-9]*" vvp -n floor.vvp "+mem=$mem"
check_pass "the plug-in module on Icarus" 0 vvp -n -M "$vpi" -m vecdrive plugin.vvp "+mem=$mem"
check_pass "the -P module on Icarus" 0 vvp -n portable.vvp "+mem=$mem"
check_pass "the hand-written bench on Verilator" 0 ./vhand/Vacc8_bench "+mem=$mem"
check_pass "the floor bench on Verilator" "[0-9]*" ./vfloor/Vacc8_bench "+mem=$mem"
check_pass "the -P module on Verilator" 0 ./vportable/Vtop "+mem=$mem"

echo "Icarus:"
interleaved icarus.json "$RUNS" -N \
  -n "hand-written" "vvp -n hand.vvp +mem=$mem" \
  -n "plug-in" "vvp -n -M $vpi -m vecdrive plugin.vvp +mem=$mem" \
  -n "module of -P" "vvp -n portable.vvp +mem=$mem" \
  -n "floor" "vvp -n floor.vvp +mem=$mem"
echo "Verilator:"
interleaved verilator.json "$RUNS" -N \
  -n "hand-written" "./vhand/Vacc8_bench +mem=$mem" \
  -n "module of -P" "./vportable/Vtop +mem=$mem" \
  -n "floor" "./vfloor/Vacc8_bench +mem=$mem"

row vecdrive "Icarus, -P module / hand-written \$readmemh bench, $ROWS rows" \
  "$(median_ratio icarus.json 2 0)" "<= 1.5"
row vecdrive "Icarus, floor: the bench fed by one \$fgets a row / the bench" \
  "$(median_ratio icarus.json 3 0)" "floor of -P"
row vecdrive "Icarus, plug-in module / hand-written bench" \
  "$(median_ratio icarus.json 1 0)" "<= 1.05"
row vecdrive "Verilator, -P module / hand-written bench, $ROWS rows" \
  "$(median_ratio verilator.json 1 0)" "<= 1.2"
row vecdrive "Verilator, floor: the bench fed by one \$fgets a row / the bench" \
  "$(median_ratio verilator.json 2 0)" "floor of -P"

# Peak memory of each driver at two table sizes (the hand-written bench
# holds the whole file, the drivers a line).
peak() { # LABEL COMMAND...: one row per table size
  local label=$1 rows
  shift
  for rows in "$SMALL" "$ROWS"; do
    /usr/bin/time -f "%M" -o mem.txt "$@" "+mem=acc8-$rows.mem" >/dev/null 2>&1
    row vecdrive "$label: peak memory at $rows rows" "$(cat mem.txt) KB" "flat"
  done
}
peak "Icarus, -P module" vvp -n portable.vvp
peak "Icarus, plug-in module" vvp -n -M "$vpi" -m vecdrive plugin.vvp
peak "Verilator, -P module" ./vportable/Vtop
