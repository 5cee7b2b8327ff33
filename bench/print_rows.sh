#!/usr/bin/env bash
# Prints the aims table gathered by the bench/bench_*.sh scripts (rows.sh)
# as one Markdown table, with the build type measured and the processor's
# vector instructions, which decide the tccsum and unremark figures.
#
#   print_rows.sh ROWS_FILE BUILD_DIR
set -euo pipefail
rows=${1:?usage: print_rows.sh ROWS_FILE BUILD_DIR}
build=${2:?usage: print_rows.sh ROWS_FILE BUILD_DIR}
type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
simd=sse2
grep -qw avx2 /proc/cpuinfo && simd=avx2
grep -qw avx512bw /proc/cpuinfo && simd="$simd, avx512bw"
grep -qw avx512_vbmi2 /proc/cpuinfo && simd="$simd, avx512_vbmi2"
echo
echo "Aims, measured on the ${type:-unknown} build in $build; processor with $simd;"
echo "figures are medians, ratios of two commands timed in the same run, round by round."
echo
echo "| Tool | Measure | Figure | Aim |"
echo "|---|---|---|---|"
while IFS=$'\t' read -r tool measure figure aim; do
  echo "| $tool | $measure | $figure | $aim |"
done <"$rows"
