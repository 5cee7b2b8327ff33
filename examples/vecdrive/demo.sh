#!/usr/bin/env bash
# Simulates the accumulator acc8 against the vectors of acc8.tab:
# vecdrive writes the module `driver` and its memory file, Icarus Verilog
# compiles both with the device and the test bench, and vvp runs them with
# the vecdrive plug-in.  The test bench makes vvp's exit status the verdict.
# BIN names the folder of the vecdrive executable (default: the build tree,
# else the one on PATH); the plug-in is looked for in VPI_DIR (default
# ../lib beside BIN), else where Icarus finds it by itself.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BIN=${BIN:-$here/../../build/bin}
[ -x "$BIN/vecdrive" ] || BIN=$(dirname "$(command -v vecdrive)")
VPI_DIR=${VPI_DIR:-$BIN/../lib}
compile_vpi=(-m vecdrive)
run_vpi=(-m vecdrive)
if [ -f "$VPI_DIR/vecdrive.vpi" ]; then
  compile_vpi=(-L "$VPI_DIR" -m vecdrive)
  run_vpi=(-M "$VPI_DIR" -m vecdrive)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$BIN/vecdrive" -o "$work/acc8.mem" "$here/acc8.tab" >"$work/driver.v"
echo "memory file:"
cat "$work/acc8.mem"
iverilog "${compile_vpi[@]}" -o "$work/sim.vvp" \
  "$here/top.v" "$here/acc8.v" "$work/driver.v"
vvp -n "${run_vpi[@]}" "$work/sim.vvp" "+mem=$work/acc8.mem"
