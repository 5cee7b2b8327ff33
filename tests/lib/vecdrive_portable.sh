# Runs the vecdrive example with the module of `vecdrive -P` (standard
# system tasks only) on one simulator, "icarus" or "verilator", compiled
# once with every warning shown, then run on the example's memory file and
# on files it must refuse.  The report is the same on both simulators:
# each simulator's own words for a $fatal end ("FATAL: f:n: msg" from vvp,
# "%Error: f:n: Assertion failed in ...: msg" and an abort from Verilator)
# become "fatal at f:n: msg", and the exit status shows as "pass" (0) or
# "fail" (any other: vvp gives 1, Verilator's abort 134).
#
#   bash vecdrive_portable.sh SIMULATOR     (in a scratch folder)
set -u
sim=$1
cp "$EXAMPLES"/vecdrive/{top.v,acc8.v,acc8.tab} .
vecdrive -P -o good.mem acc8.tab >driver.v || exit

case $sim in
icarus)
  iverilog -Wall -o sim.vvp top.v acc8.v driver.v >build.log 2>&1 || { cat build.log; exit 1; }
  cat build.log
  run() { vvp -n sim.vvp "$@"; }
  ;;
verilator)
  verilator --binary -j 2 --top-module top -Mdir obj top.v acc8.v driver.v >build.log 2>&1 ||
    { cat build.log; exit 1; }
  grep -E '%(Warning|Error)' build.log
  run() { ./obj/Vtop "$@"; }
  ;;
esac

# The table's fourth row with its expected sum corrupted (15 -> 16), and
# files that hold no usable vectors.
sed '4s/^0_2_00_0_5a_15_/0_2_00_0_5a_16_/' good.mem >bad.mem
: >empty.mem
{ head -n 3 good.mem; printf '0_2_00_0_5'; } >cut.mem
sed '2s/^0_1_25_/0_1_2_/' good.mem >lost.mem
sed '3s/$/0_/' good.mem >added.mem
sed '2s/^0_1_25_/0_1__25/' good.mem >moved.mem
sed '3s/f0/g0/' good.mem >char.mem
sed '3s/f0/z0/' good.mem >zdigit.mem
sed '3s/.*//' good.mem >emptyline.mem
head -n 5 good.mem >short.mem
head -c -1 good.mem >no-newline.mem
sed '4s/5a/5A/' good.mem >upper.mem

normalize() {
  sed -E -e 's/^FATAL: ([^ ]+) (.*)$/fatal at \1 \2/' \
    -e 's/^\[[0-9]+\] %Error: ([^ ]+) Assertion failed in [^ ]+ (.*)$/fatal at \1 \2/' \
    -e '/^       Time: [0-9]+ Scope: /d' -e '/^%Error: .*Verilog \$stop$/d' \
    -e '/^Aborting\.\.\.$/d' -e '/^- .*Verilog \$finish$/d' -e '/ Aborted/d'
}
ulimit -c 0
check() {
  echo "== $1"
  shift
  { run "$@" >out.txt 2>err.txt; } 2>>err.txt
  local status=$?
  cat out.txt err.txt | normalize
  [ "$status" = 0 ] && echo "exit: pass" || echo "exit: fail"
}
check "the example" +mem=good.mem
check "an expected sum corrupted" +mem=bad.mem
check "no +mem=" 
check "a missing file" +mem=missing.mem
check "an empty file" +mem=empty.mem
check "a line cut in the middle" +mem=cut.mem
check "a digit lost" +mem=lost.mem
check "a field added" +mem=added.mem
check "a digit moved to the next field" +mem=moved.mem
check "a character that is no digit" +mem=char.mem
check "a high-impedance digit" +mem=zdigit.mem
check "an empty line" +mem=emptyline.mem
check "cut at a line end" +mem=short.mem
check "no newline after the last line" +mem=no-newline.mem
check "upper-case digits" +mem=upper.mem
