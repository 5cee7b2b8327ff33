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
