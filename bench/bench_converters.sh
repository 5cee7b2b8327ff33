#!/usr/bin/env bash
# The three converters on generated vector tables: each one's run time
# (vecstep also with -v) against the bare tokenizer (table_tokens: the
# table's token patterns with actions that only count, bench/table_tokens.l)
# and against its own scanner alone (TOOL_scanonly reads the same table and
# only calls the scanner), medians of RUNS runs; the input and output sizes;
# and peak memory at 10,000 rows and at ROWS rows, which should be the same
# since rows are converted as they are read.  vecstep is also timed with
# -w (the waveform beside the script): its cost over the script alone, and
# its peak memory at both sizes, flat too, since the waveform is streamed.
#
#   BIN=build/bin bench/bench_converters.sh [vecstep|vecdrive|vecpins ...]
#
# ROWS (default 1000000, about 190 MB of table) sets the size of the timed
# table; RUNS (default 5) the timed runs of each command.  vecstep reads a
# table of its own dialect (slow-clock signals among them); vecdrive and
# vecpins read the same table in the form all three accept.
set -euo pipefail
BIN=${BIN:?set BIN to the folder of the built executables}
here=$(cd "$(dirname "$0")" && pwd)
ROWS=${ROWS:-1000000}
RUNS=${RUNS:-5}
# shellcheck source=rows.sh
. "$here/rows.sh"
declare -A aims=([vecstep]=3.5 [vecdrive]=3.0 [vecpins]=3.5)
wave_aim=2.0 # vecstep -w: the waveform costs at most as much as the script
tools=("$@")
[ ${#tools[@]} -gt 0 ] || tools=(vecstep vecdrive vecpins)

work=$(mktemp -d /tmp/bench_converters.XXXXXX)
trap 'rm -rf "$work"' EXIT

table() { # DIALECT ROWS: the path of a generated table, made once
  local file=$work/$1-$2.tab
  if [ ! -f "$file" ]; then
    local flag=
    [ "$1" = common ] && flag=--common
    python3 "$here/gen_table.py" $flag "$2" >"$file"
  fi
  echo "$file"
}

for tool in "${tools[@]}"; do
  dialect=common
  [ "$tool" = vecstep ] && dialect=vecstep
  small=$(table $dialect 10000)
  big=$(table $dialect "$ROWS")
  echo "--- $tool: $ROWS rows, table of $(wc -c <"$big") bytes"

  # A table the converter refuses would time nothing.
  if ! "$BIN/$tool" -o "$work/out" "$small" >/dev/null 2>"$work/err"; then
    echo "$tool refuses the generated table:" >&2
    head -5 "$work/err" >&2
    exit 1
  fi

  # The bare tokenizer (bench/table_tokens.l), the converter's own scanner
  # and the whole conversion, in interleaved rounds; vecstep also with -v
  # and with -w.
  variants=("")
  [ "$tool" = vecstep ] && variants+=("-v" "-w")
  cmds=(-n tokenizer "$BIN/table_tokens $big" -n scanner "$BIN/${tool}_scanonly $big")
  for v in "${variants[@]}"; do
    cmds+=(-n "$tool${v:+ $v}" "$BIN/$tool ${v/-w/-w $work/out.vcd} -o $work/out $big >$work/stdout")
  done
  interleaved "$work/times.json" "$RUNS" "${cmds[@]}"
  aim=${aims[$tool]}
  i=2
  for v in "${variants[@]}"; do
    [ "$v" = -w ] && continue # its own row below
    row "$tool" "whole conversion${v:+ $v} / bare tokenizer, $ROWS rows" \
      "$(median_ratio "$work/times.json" $i 0)" "<= $aim"
    echo "$tool${v:+ $v} / its own scanner: $(median_ratio "$work/times.json" $i 1);" \
      "its scanner / bare tokenizer: $(median_ratio "$work/times.json" 1 0)"
    i=$((i + 1))
  done
  echo "output: $(wc -c <"$work/out") bytes (-o file), $(wc -c <"$work/stdout") bytes (standard output)"
  if [ "$tool" = vecstep ]; then
    # The index of -w among the commands: after tokenizer, scanner, vecstep, -v.
    row vecstep "whole conversion -w / whole conversion, $ROWS rows (the waveform's cost)" \
      "$(median_ratio "$work/times.json" 4 2)" "<= $wave_aim"
    echo "waveform: $(wc -c <"$work/out.vcd") bytes (-w file)"
  fi

  for v in "${variants[@]}"; do
    [ "$v" = -v ] && continue
    for rows in 10000 "$ROWS"; do
      # shellcheck disable=SC2086
      /usr/bin/time -f "%M" -o "$work/mem" "$BIN/$tool" ${v/-w/-w $work/out.vcd} -o "$work/out" \
        "$(table $dialect "$rows")" >/dev/null
      row "$tool" "peak memory${v:+ $v} at $rows rows ($(wc -c <"$(table $dialect "$rows")") bytes)" \
        "$(cat "$work/mem") KB" "flat"
    done
  done
  rm -f "$work/out" "$work/stdout" "$work/out.vcd"
done
