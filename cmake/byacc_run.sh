#!/bin/sh
# byacc_run.sh BYACC GRAMMAR ARGS...: runs BYACC ARGS... GRAMMAR and passes
# on everything it writes but its count of conflicts when that count is the
# one the grammar declares (%expect shift/reduce, %expect-rr reduce/reduce;
# none declared is 0).  byacc reports the count even when it is the one
# expected, and stops with an error of its own when a declared count
# differs; a count that differs from the grammar's (a conflict that
# nobody declared) is passed on and fails the run here too.
byacc=$1
grammar=$2
shift 2
log=$("$byacc" "$@" "$grammar" 2>&1)
status=$?
declared() { # the number after the directive $1, or 0
    n=$(sed -n "s/^%$1[ 	][ 	]*\([0-9][0-9]*\).*/\1/p" "$grammar" | head -n 1)
    echo "${n:-0}"
}
[ -z "$log" ] && exit "$status"
printf '%s\n' "$log" | awk -v sr="$(declared expect)" -v rr="$(declared expect-rr)" '
    function count(kind,   m) {
        return match($0, "[0-9]+ " kind " conflict") ? substr($0, RSTART, RLENGTH) + 0 : 0
    }
    /^.*: [0-9]+ (shift|reduce)\/reduce conflicts?(, [0-9]+ reduce\/reduce conflicts?)?\.$/ {
        if (count("shift/reduce") == sr && count("reduce/reduce") == rr) next
        unexpected = 1
    }
    { print }
    END { exit unexpected }' >&2 || status=1
exit "$status"
