# Sourced by the bench/bench_*.sh scripts: one place for the figures of the
# aims table.
#
#   median_ratio JSON A B   median time of command A over that of command B
#                           (hyperfine's --export-json, commands by index)
#   row TOOL MEASURE FIGURE AIM
#                           prints one row of the aims table and appends it
#                           to $BENCH_ROWS (tab-separated) when that is set,
#                           for print_rows.sh to gather after all scripts
median_ratio() {
  python3 -c 'import json,sys
r = json.load(open(sys.argv[1]))["results"]
print("%.2f" % (r[int(sys.argv[2])]["median"] / r[int(sys.argv[3])]["median"]))' "$1" "$2" "$3"
}

row() {
  printf '%-9s %-62s %8s   aim %s\n' "$1" "$2" "$3" "$4"
  if [ -n "${BENCH_ROWS:-}" ]; then
    printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$BENCH_ROWS"
  fi
}
