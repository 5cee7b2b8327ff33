# The vecdrive example simulated with +vcd=FILE on one simulator, "icarus"
# (the module that reads its memory file through the plug-in) or
# "verilator" (the module of -P, a model built with --trace), both with
# 1 ns as the time unit of the example's modules, as vecstep -w counts a
# table's time unit.  Prints what the dump shows of the driver: its vector
# counter and error count as they change, and the clock's first edges, in
# the same form for both simulators (Verilator's top scope TOP left out),
# and whether the signals of the example's GTKWave save file are in it.
#
#   bash sim_vcd.sh SIMULATOR     (in a scratch folder)
set -u
sim=$1
cp "$EXAMPLES"/vecdrive/{top.v,acc8.v,acc8.tab,acc8-sim.gtkw} .
case $sim in
icarus)
  VPI=$(dirname "$(command -v vecdrive)")/../lib
  vecdrive -o acc8.mem acc8.tab >driver.v || exit
  printf '+timescale+1ns/1ps\n' >ns.cf
  iverilog -Wall -c ns.cf -L "$VPI" -m vecdrive -o sim.vvp top.v acc8.v driver.v || exit
  vvp -n -M "$VPI" -m vecdrive sim.vvp +mem=acc8.mem +vcd=sim.vcd >run.log || exit
  ;;
verilator)
  vecdrive -P -o acc8.mem acc8.tab >driver.v || exit
  verilator --binary --trace --timescale 1ns/1ps -j 2 --top-module top -Mdir obj \
    top.v acc8.v driver.v >build.log 2>&1 || { cat build.log; exit 1; }
  grep -E '%(Warning|Error)' build.log
  ./obj/Vtop +mem=acc8.mem +vcd=sim.vcd >run.log || exit
  ;;
esac
grep 'number of errors' run.log
PYTHONPATH=$TEST_LIB python3 - <<'PY'
from vcd_check import Dump
d = Dump("sim.vcd")
print("timescale", d.timescale)
lines = {(n[4:] if n.startswith("TOP.") else n): v for n, v in d.timelines().items()}
for var in ("top.drv.drv_adrs", "top.drv.drv_errors"):
    print(var, " ".join(f"{int(b, 2) if 'x' not in b else 'x'}@{t}"
                        for t, b in sorted(lines[var].items())))
rises = [t for t, b in sorted(lines["top.dut.clk"].items()) if b == "1"]
print("top.dut.clk rises at", " ".join(str(t) for t in rises[:4]), "...")
# The example's GTKWave save file names signals of this dump.
shown = [l.strip() for l in open("acc8-sim.gtkw") if l.strip() and l[0] not in "[@*-"]
missing = [n for n in shown if n.split("[")[0] not in lines]
print("acc8-sim.gtkw:", len(shown), "signals", f"missing {missing}" if missing else "all in the dump")
PY
