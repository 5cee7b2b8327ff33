#!/usr/bin/env bash
# The bash completion of the vectools programs: it loads in a bare bash,
# registers every program name (complete -p), and completes options, the
# converters' .tab operands (not other files), any file after -o (and
# vecstep's -w), and the disk types of sz2blk.
#
#   check_bash_completion.sh COMPLETION_FILE
set -u
script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 2
mkdir tables
touch fifo.tab notes.txt tables/acc8.tab

failed=0
# complete WANT WORD...: completes the last WORD of the command line WORD...
# and compares the candidates, one a line, with WANT (both sorted).
complete_words() {
    local want=$1
    shift
    local got
    got=$(bash --norc --noprofile -c '
        source "$0" || exit 1
        COMP_WORDS=("${@}"); COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _vectools "$1" "${@: -1}" "${@: -2:1}"
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' "$script" "$@")
    want=$(printf '%s\n' "$want" | LC_ALL=C sort)
    if [ "$got" != "$want" ]; then
        echo "FAIL: $* -> $(echo $got), expected $(echo $want)"
        failed=1
    fi
}

registered=$(bash --norc --noprofile -c 'source "$0" && complete -p' "$script")
for tool in vecstep vecdrive vecpins unremark sz2blk blk2sz tccsum; do
    grep -qx "complete -F _vectools $tool" <<<"$registered" ||
        { echo "FAIL: $tool is not registered:"; echo "$registered"; failed=1; }
done

nl=$'\n'
complete_words "--help${nl}--version" vecstep --
complete_words "-P" vecdrive -P
complete_words "-h${nl}--help${nl}--version" tccsum -
complete_words "--version" unremark --v
complete_words "fifo.tab${nl}tables" vecstep ''
complete_words "fifo.tab${nl}tables" vecpins -s 2 ''
complete_words "tables/acc8.tab" vecdrive -P tables/
complete_words "fifo.tab${nl}notes.txt${nl}tables" vecstep -o ''
complete_words "notes.txt" vecpins -o no
complete_words "notes.txt" vecstep -c -w no
complete_words "-w" vecstep -w
complete_words "" vecstep -d ''
complete_words "0${nl}1${nl}2${nl}3${nl}4${nl}5${nl}6" blk2sz ''
complete_words "fifo.tab${nl}notes.txt${nl}tables" tccsum ''
exit "$failed"
