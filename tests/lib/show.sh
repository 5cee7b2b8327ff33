# Sourced by cases ("source "$TEST_LIB/show.sh""): show CMD ARGS... runs one
# invocation and prints the command, its standard output and standard error
# line by line (through cat -A, so every line end shows as '$' and a missing
# newline or a stray byte is visible) and its exit status, so that every
# message stands beside the command and the status it belongs to.
# SHOW_FILTER, when set, is a command that standard output passes through
# first.  SHOW_OUT, when set, names a file that takes standard output instead
# (/dev/full, /dev/null, a file the case reads after), shown in the command
# line as a redirection and not printed.  The invocation reads the caller's
# standard input and leaves out.txt and err.txt in the scratch folder.
show() {
    printf '$'
    printf ' %s' "$@"
    [ -z "${SHOW_OUT:-}" ] || printf ' >%s' "$SHOW_OUT"
    printf '\n'
    "$@" >"${SHOW_OUT:-out.txt}" 2>err.txt
    local status=$?
    if [ -z "${SHOW_OUT:-}" ] && [ -s out.txt ]; then
        ${SHOW_FILTER:-cat} <out.txt | cat -A | sed 's/^/  out| /'
    fi
    cat -A err.txt | sed 's/^/  err| /'
    echo "  status $status"
}
