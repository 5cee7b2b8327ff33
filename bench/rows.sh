# Sourced by the bench/bench_*.sh scripts: one place for the figures of the
# aims table.
#
#   median_ratio JSON A B   median time of command A over that of command B
#                           (hyperfine's --export-json, commands by index)
#   interleaved JSON RUNS ARGS...
#                           hyperfine round by round (see below)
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

# interleaved JSON RUNS HYPERFINE_ARGS...
#   Times the commands (hyperfine's own arguments: -N, -n NAME, commands)
#   round by round: one warm-up round, then RUNS rounds, each running every
#   command once.  Load that drifts on a shared machine then weighs on every
#   command alike, where hyperfine alone would run all rounds of one command
#   before the next.  Writes one JSON in hyperfine's form with each command's
#   median, mean, and mean user and system time, and prints them.
interleaved() {
  local json=$1 runs=$2 rounds i
  shift 2
  rounds=$(mktemp -d /tmp/bench_rounds.XXXXXX)
  hyperfine --style none --runs 1 "$@" >/dev/null
  for ((i = 0; i < runs; i++)); do
    hyperfine --style none --runs 1 --export-json "$rounds/$i.json" "$@" >/dev/null
  done
  python3 - "$json" "$rounds"/*.json <<'PY'
import json, statistics, sys
merged = None
for path in sys.argv[2:]:
    results = json.load(open(path))["results"]
    if merged is None:
        merged = [{"command": r["command"], "times": [], "user_times": [], "system_times": []}
                  for r in results]
    for m, r in zip(merged, results):
        m["times"] += r["times"]
        m["user_times"].append(r["user"])
        m["system_times"].append(r["system"])
for m in merged:
    m["median"] = statistics.median(m["times"])
    m["mean"] = statistics.mean(m["times"])
    m["user"] = statistics.mean(m["user_times"])
    m["system"] = statistics.mean(m["system_times"])
    print(f"  {m['command']:<50.50} median {m['median'] * 1000:9.1f} ms   "
          f"user + system {(m['user'] + m['system']) * 1000:9.1f} ms   ({len(m['times'])} rounds)")
json.dump({"results": merged}, open(sys.argv[1], "w"), indent=1)
PY
  rm -rf "$rounds"
}
