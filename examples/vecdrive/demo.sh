#!/usr/bin/env bash
# Simulates the accumulator acc8 against the vectors of acc8.tab:
# vecdrive writes the module `driver` and its memory file, Icarus Verilog
# compiles both with the device and the test bench, and vvp runs them with
# the vecdrive plug-in.  The test bench makes vvp's exit status the verdict.
# BIN names the folder of the vecdrive executable (default: the build tree,
# else the one on PATH).  The plug-in vecdrive.vpi is looked for in VPI_DIR
# when it is set, else beside BIN: in ../lib/ivl (make install with a
# prefix) and ../lib (the build tree); else Icarus finds it by itself, in
# its own folder (the Debian package) or in IVERILOG_VPI_MODULE_PATH (the
# variable that make install prints for a prefix).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BIN=${BIN:-$here/../../build/bin}
[ -x "$BIN/vecdrive" ] || BIN=$(dirname "$(command -v vecdrive)")
compile_vpi=(-m vecdrive)
run_vpi=(-m vecdrive)
for dir in ${VPI_DIR:-"$BIN/../lib/ivl" "$BIN/../lib"}; do
  if [ -f "$dir/vecdrive.vpi" ]; then
    compile_vpi=(-L "$dir" -m vecdrive)
    run_vpi=(-M "$dir" -m vecdrive)
    break
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$BIN/vecdrive" -o "$work/acc8.mem" "$here/acc8.tab" >"$work/driver.v"
echo "memory file:"
cat "$work/acc8.mem"
iverilog "${compile_vpi[@]}" -o "$work/sim.vvp" \
  "$here/top.v" "$here/acc8.v" "$work/driver.v"
vvp -n "${run_vpi[@]}" "$work/sim.vvp" "+mem=$work/acc8.mem"
