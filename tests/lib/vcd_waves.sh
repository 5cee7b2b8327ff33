# Sourced by the waveform cases: waves TABLE [OPTIONS...] runs vecstep with
# -w on a table and checks the waveform against the script of the same run
# (vcd_check.py), and the script against the one written without -w, byte
# for byte.  With ROUNDTRIP=1 the waveform also goes through GTKWave's
# vcd2fst (which must take it with status 0 and no message) and back
# through fst2vcd, and must come back the same.
#
# all_waves runs it on the example tables and on the tables of the case
# vecstep/waveform, in direct and -v mode and with -c, -d, -t and -p.
waves() {
    local table=$1
    shift
    local name
    name=$(basename "$table" .tab)
    echo "== $name.tab $*"
    vecstep "$@" -o plain.sim "$table" 2>plain.err
    local plain=$?
    vecstep "$@" -o "$name.sim" -w "$name.vcd" "$table" 2>wave.err
    local status=$?
    [ "$status" = 0 ] || { echo "  status $status"; sed 's/^/  err| /' wave.err; return; }
    [ "$plain" = 0 ] && cmp -s plain.sim "$name.sim" || echo "  the script differs with -w"
    cmp -s plain.err wave.err || echo "  the messages differ with -w"
    local roundtrip=
    if [ "${ROUNDTRIP:-}" = 1 ]; then
        vcd2fst -v "$name.vcd" -f "$name.fst" >fst.out 2>&1 ||
            echo "  vcd2fst: status $?"
        [ -s fst.out ] && sed 's/^/  vcd2fst| /' fst.out
        fst2vcd "$name.fst" >"$name.rt.vcd" 2>fst.err || echo "  fst2vcd: status $?"
        roundtrip=$name.rt.vcd
    fi
    python3 "$TEST_LIB/vcd_check.py" "$name.sim" "$name.vcd" $roundtrip
    rm -f plain.sim plain.err wave.err fst.out fst.err "$name.sim" "$name.vcd" "$name.fst" \
        "$name.rt.vcd"
}

all_waves() {
    local t=$SOURCE_DIR/tests/cases/vecstep/waveform
    waves "$EXAMPLES/vecstep/fifo.tab"
    waves "$EXAMPLES/vecstep/fifo.tab" -v -c
    waves "$EXAMPLES/vecstep/fifo.tab" -t 2 -d 1
    waves "$EXAMPLES/vecdrive/acc8.tab" -d 1
    waves "$EXAMPLES/vecpins/counter.tab" -d 3
    waves "$t/bus.tab" -d 1
    waves "$t/bidir.tab" -d 1
    waves "$t/bidir.tab" -v -d 2
    waves "$t/slow.tab" -d 1
    waves "$t/slow.tab" -v -d 1
    waves "$t/times.tab" -d 1
    waves "$t/times.tab" -p 0 -d 1
    waves "$t/times.tab" -p 6 -d 2
    waves "$t/noclock.tab" -p 6
    waves "$t/header-only.tab"
}
