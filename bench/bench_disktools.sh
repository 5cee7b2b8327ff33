#!/usr/bin/env bash
# Speed of the disk tools, each against a baseline measured in the same run:
#  - tccsum over a 128.9 MB master image in the page cache, against
#    `cat image > /dev/null` (reading the same bytes and nothing else): as
#    built, built at -O2, held to the AVX2 and to the SSE2 adder, and its
#    reads alone, which no checksum can beat (medians of RUNS, 11);
#  - 1,000 sz2blk invocations against 1,000 invocations of /bin/true
#    (start-up cost: the zone table is static data, nothing is computed).
# Also the peak memory of tccsum on a small and on the large image, which
# must not grow with the image.  Prints each ratio and the load average,
# since the machine may be shared.
#
#   BIN=build/bin bench/bench_disktools.sh
set -euo pipefail
BIN=$(cd "${BIN:?set BIN to the folder of the built programs}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=rows.sh
. "$here/rows.sh"
work=$(mktemp -d /tmp/bench_disktools.XXXXXX)
trap 'rm -rf "$work"' EXIT

image=$work/master.mrv
bash "$here/gen_master_image.sh" "$image" "$BIN/blk2sz"
small=$work/small.mrv
python3 "$here/../disktools/mkmaster.py" "$small" --type 0 --rom-end 0 --no-ram \
    --blk2sz "$BIN/blk2sz"
cat "$image" >/dev/null # into the page cache

mean() { # JSON-FILE INDEX [KEYS]: mean seconds of one command, wall clock or
    # the sum of the named keys ("user system": processor time)
    python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]
print(sum(r[k] for k in sys.argv[3].split()))' "$1" "$2" "${3:-mean}"
}
ratio() { python3 -c 'import sys; print("%.2f" % (float(sys.argv[1]) / float(sys.argv[2])))' "$1" "$2"; }

# The build measured: the build type of the CMake build that holds BIN.
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BIN/../CMakeCache.txt" 2>/dev/null || true)
echo "build: ${build_type:-unknown} ($BIN)"
echo "image: $(stat -c %s "$image") bytes; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
# tccsum of the build, the same sources at -O2, held to the AVX2 and to the
# SSE2 adder (bench/CMakeLists.txt), and tccsum's reads alone (tcc_reads),
# each against cat in interleaved rounds.  The figures are wall-clock medians; beside
# them the processor time (user + system, means), which other work on a
# shared machine disturbs less.
interleaved "$work/tcc.json" "${RUNS:-11}" -N \
    "$BIN/tccsum $image" "$BIN/tccsum_o2 $image" "$BIN/tccsum_avx2 $image" \
    "$BIN/tccsum_sse2 $image" "$BIN/tcc_reads $image" "cat $image"
best=SSE2
grep -qw avx2 /proc/cpuinfo && best=AVX2
grep -qw avx512bw /proc/cpuinfo && best=AVX-512
if [ "$best" = SSE2 ]; then aim="<= 1.45"; else aim="<= 1.3"; fi
cpu() { mean "$work/tcc.json" "$1" "user system"; }
tcc_row() { # INDEX MEASURE AIM
    row tccsum "$2" "$(median_ratio "$work/tcc.json" "$1" 5)" "$3"
    echo "          processor time (user + system) / cat's: $(ratio "$(cpu "$1")" "$(cpu 5)")," \
        "/ the reads': $(ratio "$(cpu "$1")" "$(cpu 4)")"
}
tcc_row 0 "/ cat image > /dev/null, 128 MB cached, $best chosen at run time" "$aim"
tcc_row 1 "same, built at -O2, $best" "$aim"
[ "$best" = SSE2 ] || tcc_row 2 "same, AVX2 only" "<= 1.3"
tcc_row 3 "same, SSE2 only" "<= 1.45"
row tccsum "tccsum's 20480-byte reads alone (the floor) / cat" \
    "$(median_ratio "$work/tcc.json" 4 5)" "(floor)"
echo "          processor time (user + system) / cat's: $(ratio "$(cpu 4)" "$(cpu 5)")"
row tccsum "/ its 20480-byte reads alone (tcc_reads), $best chosen at run time" \
    "$(median_ratio "$work/tcc.json" 0 4)" "(near 1)"
echo "          processor time (user + system) / the reads': $(ratio "$(cpu 0)" "$(cpu 4)")"
# What the checksum itself costs, with every adder this processor runs:
# each block summed right after its read, timed within one process (the
# least of 5 passes, so less disturbed by other work than whole runs).
echo "tccsum's sums of the image and its reads, timed block by block (tcc_adders):"
"$BIN/tcc_adders" "$image" 5 | sed 's/^/          /'

loop='for i in $(seq 1000); do %s 0 100 1000000 >/dev/null; done'
# shellcheck disable=SC2059
hyperfine --style basic --warmup 1 --runs 3 --export-json "$work/start.json" \
    "bash -c '$(printf "$loop" "$BIN/sz2blk")'" "bash -c '$(printf "$loop" /bin/true)'"
sz=$(mean "$work/start.json" 0)
tru=$(mean "$work/start.json" 1)
echo "1,000 x sz2blk / 1,000 x /bin/true = $(ratio "$sz" "$tru") (aim: 1.5 or less)"

for f in "$small" "$image"; do
    rss=$(/usr/bin/time -f %M "$BIN/tccsum" "$f" 2>&1 >/dev/null | tail -n 1)
    row tccsum "peak memory, image of $(stat -c %s "$f") bytes" "$rss KB" "flat"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
