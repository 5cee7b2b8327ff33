# Sourced by cases (after show.sh): a refused run must leave every file as
# it was.  refused CMD... runs CMD through show, then names every file of
# the scratch folder whose content changed or that appeared since the last
# call of files_noted.
files_noted() {
    rm -rf .noted
    mkdir .noted
    local f
    for f in *; do
        [ -f "$f" ] && cp -p "$f" ".noted/$f"
    done
}

refused() {
    show "$@"
    local f
    for f in *; do
        [ -f "$f" ] || continue
        case $f in out.txt | err.txt) continue ;; esac
        if [ ! -e ".noted/$f" ]; then
            echo "  $f was created"
        elif ! cmp -s "$f" ".noted/$f"; then
            echo "  $f was changed"
        fi
    done
}

# The refusals every converter makes, in the scratch folder of a case that
# has its table as t.tab; EXT is the extension of the tool's -o file.
#
#   refused_outputs TOOL EXT [OPTION...]
#       an -o file that is the table: directly, through a symbolic link on
#       either side, through a hard link, or as standard input (the
#       OPTIONs go before -o there); the operands swapped, where the table
#       new.EXT cannot be opened; a second and a third table.  The folder
#       keeps kept.EXT, an earlier output, for the tool's own refusals.
#   usage_touches_no_file TOOL EXT
#       -u writes the usage and touches no file, not even the one -o names.
#   scale_and_stdout_runs TOOL EXT (vecdrive and vecpins)
#       -s values that are not a number as a whole, beyond single precision
#       or not a scale above 0; an -o file or a table that is standard
#       output (the shell has emptied the file already, but nothing is
#       written over it); the forms of a real number still accepted.
refused_outputs() {
    local tool=$1 ext=$2
    shift 2
    ln -s t.tab link.tab
    ln t.tab hard.tab
    printf 'earlier output\n' >"kept.$ext"
    files_noted
    refused "$tool" -o t.tab t.tab
    refused "$tool" -o link.tab t.tab
    refused "$tool" -o t.tab link.tab
    refused "$tool" -o hard.tab t.tab
    refused "$tool" "$@" -o t.tab <t.tab
    refused "$tool" -o t.tab "new.$ext"
    refused "$tool" -o "kept.$ext" t.tab t2.tab
    refused "$tool" t.tab -o "new.$ext" t2.tab t3.tab
}

usage_touches_no_file() {
    local tool=$1 ext=$2
    show "$tool" -o "empty.$ext" -u
    [ -e "empty.$ext" ] && echo "empty.$ext created" || echo "empty.$ext not created"
    cp t.tab u.tab
    show "$tool" -o u.tab -u u.tab
    cmp -s u.tab t.tab && echo "u.tab whole"
}

scale_and_stdout_runs() {
    local tool=$1 ext=$2 s
    for s in 2,5 abc 3x '' '2 ' 0 -0 -1 inf -inf nan 1e-50 1e39; do
        refused "$tool" -o "kept.$ext" -s "$s" t.tab
    done
    printf 'module text\n' >x.v
    "$tool" -o x.v t.tab >x.v
    echo "-o x.v t.tab >x.v: status $?, x.v: $(wc -c <x.v) bytes"
    printf 'module text\n' >x.v
    "$tool" -o x.v t.tab >>x.v
    echo "-o x.v t.tab >>x.v: status $?, x.v: $(wc -c <x.v) bytes"
    cp t.tab copy.tab
    "$tool" copy.tab >copy.tab
    echo "copy.tab >copy.tab: status $?, copy.tab: $(wc -c <copy.tab) bytes"
    cp t.tab copy.tab
    "$tool" -o "m.$ext" <copy.tab >>copy.tab
    echo "<copy.tab >>copy.tab: status $?, $(cmp -s copy.tab t.tab && echo "copy.tab whole")"
    "$tool" -o /dev/null t.tab >/dev/null
    echo "-o /dev/null >/dev/null: status $?"
    "$tool" -o "s.$ext" -s 2 t.tab >ref.out
    "$tool" -o "s.$ext" -s ' +0x1p1' t.tab >forms.out
    cmp ref.out forms.out && echo "-s ' +0x1p1' is -s 2"
}
