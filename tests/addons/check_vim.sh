#!/usr/bin/env bash
# The Vim add-on for tables: with its folder on the runtime path, Vim takes
# a .tab file for a table by its content (a table, also one that opens with
# comments; not a tab-separated text of the same extension) and then loads
# the syntax file, whose groups cover comments, keywords in either case,
# names, numbers and bus ranges.  A skip (77) where Vim is not installed.
#
#   check_vim.sh ADDON_DIR EXAMPLES_DIR
set -u
command -v vim >/dev/null || { echo "vim is not installed"; exit 77; }
addon=$(cd "$1" && pwd) || exit 2
examples=$(cd "$2" && pwd) || exit 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 2
printf 'name\tcount\tprice\napple\t3\t0.5\n' >prices.tab
printf '\n# comment first\nD[7:0] @I\nq@o @S 5\n\n0x1f 1\n' >upper.tab

failed=0
# vim_says FILE EXPR...: the value of each Vim expression, one a line, in
# a Vim that has edited FILE with only the add-on on its runtime path.
vim_says() {
    local file=$1
    shift
    local cmds=()
    for e in "$@"; do cmds+=(-c "call writefile([$e], 'says', 'a')"); done
    rm -f says
    vim -es -u NONE -i NONE -N --cmd "set rtp^=$addon" -c 'filetype on' \
        -c 'syntax enable' -c "edit $file" "${cmds[@]}" -c 'qa!' </dev/null
    cat says
}
# syn LINE COL: the syntax group at that place.
syn() { echo "synIDattr(synID($1, $2, 1), 'name')"; }
check() { # check FILE WANT EXPR...
    local file=$1 want=$2
    shift 2
    local got
    got=$(vim_says "$file" "$@")
    [ "$got" = "$want" ] || { echo "FAIL: $file: $(echo $got), expected $(echo $want)"; failed=1; }
}

nl=$'\n'
check "$examples/vecstep/fifo.tab" "vectab${nl}vectab${nl}vectabComment" \
    '&filetype' 'b:current_syntax' "$(syn 1 1)"
check "$examples/vecdrive/acc8.tab" "vectab${nl}vectabName${nl}vectabKeyword${nl}vectabNumber" \
    '&filetype' "$(syn 3 1)" "$(syn 3 5)" "$(syn 3 8)"
check upper.tab "vectab${nl}vectabRange${nl}vectabKeyword${nl}vectabKeyword${nl}vectabNumber" \
    '&filetype' "$(syn 3 2)" "$(syn 3 8)" "$(syn 4 2)" "$(syn 6 1)"
check prices.tab "" '&filetype'
exit "$failed"
