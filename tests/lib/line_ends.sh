# Sourced by cases ("source "$TEST_LIB/line_ends.sh""): a table saved by
# another editor must read as the table its author wrote.
#
#   same_as_plain TABLE TOOL ARGS...
#
# writes these variants of TABLE, each as table.tab in a folder of its own:
#   crlf   every line ended by CR LF
#   bom    a UTF-8 byte-order mark before the first byte
#   nonl   the newline of the last line taken away (only when that line is
#          not empty: taking the newline of an empty line away removes it)
#   all    the three at once (the last line ends in a lone CR)
#   mixed  LF line ends up to the first empty line, CR LF after it
# and runs `TOOL ARGS... table.tab` in each folder (ARGS name any output
# file "out"), then prints one line on the plain table's run (its status
# and the lines of each output) and one line per variant: "same" when its
# status, standard output, standard error and out are byte for byte those
# of the plain table, else the differences.
same_as_plain() {
    local table=$1 name
    shift
    name=${table#"$SOURCE_DIR"/}
    rm -rf variants && mkdir -p variants/{plain,crlf,bom,nonl,all,mixed}
    cp "$table" variants/plain/table.tab
    sed 's/$/\r/' "$table" >variants/crlf/table.tab
    { printf '\357\273\277'; cat "$table"; } >variants/bom/table.tab
    { printf '\357\273\277'; sed 's/$/\r/' "$table" | head -c -1; } >variants/all/table.tab
    awk 'seen { printf "%s\r\n", $0; next } { print } /^[ \t]*$/ { seen = 1 }' "$table" \
        >variants/mixed/table.tab
    local variants="crlf bom all mixed"
    if [ -n "$(tail -c 1 "$table")" ] || [ -z "$(tail -n 1 "$table")" ]; then
        echo "$name: last line empty or unended, no nonl variant"
    else
        head -c -1 "$table" >variants/nonl/table.tab
        variants="crlf bom nonl all mixed"
    fi
    local v f
    for v in plain $variants; do
        (cd "variants/$v" && "$@" table.tab >stdout 2>stderr; echo "status $?" >status)
    done
    local p=variants/plain
    printf '%s: %s' "$name" "$(cat $p/status)"
    for f in stdout stderr out; do
        [ -e "$p/$f" ] && printf ', %s %s lines' "$f" "$(wc -l <"$p/$f")"
    done
    printf '\n'
    for v in $variants; do
        local same=1
        for f in status stdout stderr out; do
            if [ -e "$p/$f" ] || [ -e "variants/$v/$f" ]; then
                cmp -s "$p/$f" "variants/$v/$f" || {
                    same=0
                    echo "  $v: $f differs"
                    diff --text "$p/$f" "variants/$v/$f" | head -n 10 | cat -A
                }
            fi
        done
        [ "$same" = 1 ] && echo "  $v: same"
    done
}
