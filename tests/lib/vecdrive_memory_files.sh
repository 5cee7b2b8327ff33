# Runs the vecdrive example on one form of the driver module and one
# simulator, compiled once with every warning shown, then run on the
# example's memory file and on files and +mem= names that it must take or
# refuse: "icarus" or "verilator" with the module of `vecdrive -P`
# (standard system tasks only), "plugin" with the default module and the
# plug-in on Icarus.  The -P report is the same on both simulators: each
# simulator's own words for a $fatal end ("FATAL: f:n: msg" from vvp,
# "%Error: f:n: Assertion failed in ...: msg" and an abort from Verilator)
# become "fatal at f:n: msg", and the exit status shows as "pass" (0) or
# "fail" (any other: vvp gives 1, Verilator's abort 134).  The plug-in
# takes and refuses the same files, in its own words.  A run of ./ in a long
# path shows as ./{count}.
#
#   bash vecdrive_memory_files.sh FORM     (in a scratch folder)
set -u
sim=$1
cp "$EXAMPLES"/vecdrive/{top.v,acc8.v,acc8.tab} .
if [ "$sim" = plugin ]; then
  vecdrive -o good.mem acc8.tab >driver.v || exit
else
  vecdrive -P -o good.mem acc8.tab >driver.v || exit
fi

case $sim in
plugin)
  VPI=$(dirname "$(command -v vecdrive)")/../lib
  iverilog -Wall -L "$VPI" -m vecdrive -o sim.vvp top.v acc8.v driver.v >build.log 2>&1 ||
    { cat build.log; exit 1; }
  cat build.log
  run() { vvp -n -M "$VPI" -m vecdrive sim.vvp "$@"; }
  ;;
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
sed 's/$/\r/' good.mem >crlf.mem
sed '3s/f0/f\r0/' good.mem >cr-inside.mem
sed 's/^/1_/' good.mem >leading-field.mem
sed '2s/_$//' good.mem >unended.mem
mkdir folder.mem
# Paths of many characters to good.mem: ./ repeated.  The missing one's last
# 256 characters name good.mem.
dots() { printf './%.0s' $(seq "$1"); }
long300=$(dots 146)good.mem
missing308=missing/$(dots 146)good.mem
long4094=$(dots 2043)good.mem
long4097=$(dots 2044)/good.mem

normalize() {
  perl -pe 's{((?:\./){8,})}{"./{" . length($1) / 2 . "}"}ge' | sed -E -e 's/^FATAL: ([^ ]+) (.*)$/fatal at \1 \2/' \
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
check "CR LF line ends" +mem=crlf.mem
check "a CR inside a line" +mem=cr-inside.mem
check "an extra leading field on every line" +mem=leading-field.mem
check "a last field without its _" +mem=unended.mem
check "a folder" +mem=folder.mem
check "a path of 300 characters" +mem=$long300
check "a missing path of 308 characters, its last 256 a real file" +mem=$missing308
check "a path of 4094 characters" +mem=$long4094
check "a path of 4097 characters" +mem=$long4097
