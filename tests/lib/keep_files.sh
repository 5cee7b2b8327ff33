# Sourced by cases: a run that fails leaves every file as it was, run the
# same way for each converter.  Every function prints what it found, so the
# case's expected.stdout states the promise.  A file is compared whole
# (cmp against a copy made before the run) and by what it is (inode, links,
# owner, mode), never by size alone.
#
#   failed_runs TOOL GOOD.tab
#       refused tables, an unreadable table, usage runs and repeated -o
#       against existing and new -o files.
#   placed_runs TOOL GOOD.tab
#       a hard-linked -o file, -o /dev/stdout and /dev/stderr under >>,
#       a run killed by SIGKILL midway.
#   other_user_runs TOOL GOOD.tab
#       as the user nobody: a read-only folder holding a writable file, a
#       sticky folder holding root's writable file; then a full file
#       system, for the -o file and for standard output (which vecdrive
#       and vecpins write after their -o file is in place: the failure puts
#       the earlier file back).  Needs the superuser, setpriv and a tmpfs
#       mount.
#
# TOOL writes its -o file, and (vecdrive, vecpins) its module or program
# on standard output.

# What a file is besides its bytes: the same after a failed run.
ident() {
    stat -c '%i %h %U %a' "$1"
}

# Makes NAME hold CONTENT and records it (bytes and identity) for same().
remember() {
    printf '%s\n' "$2" >"$1"
    remember_as_is "$1"
}

# Records NAME as it is now, for same().
# (The copies live apart, in kept/: the file's own folder may be read-only
# or full.)
remember_as_is() {
    mkdir -p kept
    cp "$1" "kept/${1//\//_}"
    ident "$1" >"kept/${1//\//_}.ident"
}

# "NAME as it was", or what changed.
same() {
    local k="kept/${1//\//_}"
    if [ ! -e "$1" ]; then
        echo "  $1 is gone"
    elif cmp -s "$1" "$k" && [ "$(ident "$1")" = "$(cat "$k.ident")" ]; then
        echo "  $1 as it was"
    elif cmp -s "$1" "$k"; then
        echo "  $1 has its bytes but is another file: $(ident "$1") was $(cat "$k.ident")"
    else
        echo "  $1 changed ($(wc -c <"$1") bytes)"
    fi
    rm -f "$k" "$k.ident"
}

absent() {
    local f
    for f in "$@"; do
        [ -e "$f" ] && echo "  $f was created" || echo "  $f not created"
    done
}

# The hidden temporary files of the old way of writing (.NAME.XXXXXX).
leftovers() {
    local n
    n=$(find . -maxdepth 2 -name '.*.??????' | wc -l)
    echo "  temporary files left: $n"
}

# The table TAB with its rows repeated N times more.
repeat_rows() {
    local rows i
    rows=$(sed -n '/^$/,$p' "$1" | grep -v '^#' | grep .)
    cat "$1"
    for ((i = 0; i < $2; i++)); do
        printf '%s\n' "$rows"
    done
}

# Runs a command line, printing it and its status; its output goes to
# run.out and run.err.
run() {
    printf '$ %s\n' "$*"
    "$@" >run.out 2>run.err
    echo "  status $?"
}

failed_runs() {
    local tool=$1 good=$2
    cp "$good" bad.tab
    echo "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1" >>bad.tab
    echo "== a refused table"
    remember prev.out "the last good output"
    run "$tool" -o prev.out bad.tab
    same prev.out
    run "$tool" -o new.out bad.tab
    absent new.out
    [ -s run.out ] && echo "  standard output written" || echo "  standard output empty"
    echo "== the table name forgotten (an empty standard input), a folder, a missing table"
    mkdir -p sub
    for args in "-o prev.out" "-o prev.out sub/" "-o prev.out missing.tab"; do
        remember prev.out "the last good output"
        # shellcheck disable=SC2086
        run "$tool" $args </dev/null
        same prev.out
    done
    echo "== the operands swapped"
    remember in.tab "$(cat "$good")"
    run "$tool" -o in.tab missing.out
    same in.tab
    absent missing.out
    echo "== usage runs touch no file"
    remember t.tab "$(cat "$good")"
    remember ex.tab "$(cat "$good")"
    run "$tool" -o t.tab -u t.tab
    same t.tab
    run "$tool" -o ex.tab out.sim -u
    same ex.tab
    absent out.sim
    run "$tool" -o fresh.out -u
    absent fresh.out
    echo "== only the last -o names an output"
    remember a.out "earlier a"
    run "$tool" -o a.out -o b.out missing.tab
    same a.out
    absent b.out
    remember a.out "earlier a"
    run "$tool" -o a.out -o b.out "$good"
    same a.out
    [ -s b.out ] && echo "  b.out written" || echo "  b.out not written"
    rm -rf sub bad.tab prev.out in.tab t.tab ex.tab a.out b.out run.out run.err
    leftovers
}

# Waits (at most about 60 seconds) until process PID holds a deleted
# (unnamed) file in FOLDER with output in it.
wait_unnamed_output() {
    local pid=$1 dir=$2 i fd
    for ((i = 0; i < 600; i++)); do
        for fd in /proc/"$pid"/fd/*; do
            case $(readlink "$fd" 2>/dev/null) in
                "$dir"/*" (deleted)") [ "$(stat -L -c %s "$fd" 2>/dev/null || echo 0)" -gt 0 ] && return 0 ;;
            esac
        done
        sleep 0.1
    done
    echo "  gave up waiting for the run's output"
    return 1
}

placed_runs() {
    local tool=$1 good=$2
    "$tool" -o ref.out "$good" >/dev/null 2>&1
    echo "== a file with a second name is written in place"
    remember linked.out "earlier"
    ln linked.out other.out
    run "$tool" -o linked.out "$good"
    cmp -s linked.out ref.out && echo "  linked.out holds the output"
    cmp -s other.out ref.out && echo "  other.out holds the output"
    [ "$(stat -c %i linked.out)" = "$(cut -d' ' -f1 kept/linked.out.ident)" ] &&
        echo "  same inode, $(stat -c %h linked.out) links"
    rm -f linked.out other.out kept/linked.out*
    echo "== the standard streams as files append under >>"
    # vecdrive and vecpins write their module or program on standard
    # output: a file that takes both is refused, and stays as it was.
    printf 'earlier line\n' >all.log
    remember_as_is all.log
    printf '$ %s -o /dev/stdout %s >>all.log\n' "$tool" "$good"
    "$tool" -o /dev/stdout "$good" >>all.log 2>run.err
    echo "  status $?"
    sed 's/^/  err| /' run.err
    if [ "$tool" = vecstep ]; then
        head -n 1 all.log | sed 's/^/  first line: /'
        tail -c "$(wc -c <ref.out)" all.log | cmp -s - ref.out && echo "  ends with the whole output"
        printf 'earlier line\n' >all.log
    else
        same all.log
    fi
    printf '$ %s -o /dev/stderr %s 2>>all.log\n' "$tool" "$good"
    "$tool" -o /dev/stderr "$good" 2>>all.log >/dev/null
    echo "  status $?"
    head -n 1 all.log | sed 's/^/  first line: /'
    tail -c "$(wc -c <ref.out)" all.log | cmp -s - ref.out && echo "  ends with the whole output"
    echo "== SIGKILL midway"
    # A table long enough that its output leaves the run's buffer.
    repeat_rows "$good" 20000 >long.tab
    remember killed.out "earlier"
    rm -f table.fifo
    mkfifo table.fifo
    "$tool" -o killed.out table.fifo >/dev/null 2>&1 &
    local pid=$!
    exec 3>table.fifo
    cat long.tab >&3
    wait_unnamed_output "$pid" "$PWD"
    kill -KILL "$pid"
    { wait "$pid"; } 2>/dev/null
    echo "  status $?"
    exec 3>&-
    same killed.out
    "$tool" -o fresh.out table.fifo >/dev/null 2>&1 &
    pid=$!
    exec 3>table.fifo
    cat long.tab >&3
    wait_unnamed_output "$pid" "$PWD"
    kill -KILL "$pid"
    { wait "$pid"; } 2>/dev/null
    exec 3>&-
    absent fresh.out
    rm -f table.fifo long.tab ref.out all.log run.out run.err
    leftovers
}

# The run as the user nobody, shown as "(as nobody) TOOL ...".
as_nobody() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
}
run_as_nobody() {
    local tool=$1
    shift
    printf '$ (as nobody) %s %s\n' "$tool" "$*"
    as_nobody "$(command -v "$tool")" "$@" >run.out 2>run.err
    echo "  status $?"
}

other_user_runs() {
    local tool=$1 good=$2
    [ "$(id -u)" = 0 ] || { echo "SKIP: needs the superuser to run as another user"; exit 77; }
    command -v setpriv >/dev/null || { echo "SKIP: setpriv is not installed"; exit 77; }
    as_nobody true 2>/dev/null || { echo "SKIP: cannot run as nobody"; exit 77; }
    # The folders of the case must be open to nobody.
    chmod 755 .
    cp "$good" good.tab
    chmod 644 good.tab
    "$tool" -o ref.out good.tab >/dev/null 2>&1
    echo "== a read-only folder holding a file nobody may write"
    mkdir ro
    cp good.tab ro/in.tab
    printf 'earlier\n' >ro/out.sim
    chmod 666 ro/in.tab ro/out.sim
    remember_as_is ro/in.tab
    local ino
    ino=$(stat -c %i ro/out.sim)
    chmod 555 ro
    run_as_nobody "$tool" -o ro/in.tab ro/missing.sim
    same ro/in.tab
    absent ro/missing.sim
    run_as_nobody "$tool" -o ro/out.sim good.tab
    cmp -s ro/out.sim ref.out && echo "  ro/out.sim holds the output, $(ident ro/out.sim | cut -d' ' -f2-)"
    [ "$(stat -c %i ro/out.sim)" = "$ino" ] && echo "  same inode"
    chmod 755 ro
    echo "== a sticky folder holding root's file that nobody may write"
    mkdir -m 1777 sticky
    printf 'earlier\n' >sticky/shared.mem
    chmod 666 sticky/shared.mem
    remember_as_is sticky/shared.mem
    ino=$(stat -c %i sticky/shared.mem)
    cp good.tab sticky-bad.tab
    echo "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1" >>sticky-bad.tab
    run_as_nobody "$tool" -o sticky/shared.mem sticky-bad.tab
    same sticky/shared.mem
    [ -s run.out ] && echo "  standard output written" || echo "  standard output empty"
    run_as_nobody "$tool" -o sticky/shared.mem good.tab
    sed 's/^/  err| /' run.err
    cmp -s sticky/shared.mem ref.out && echo "  sticky/shared.mem holds the output, $(ident sticky/shared.mem | cut -d' ' -f2-)"
    [ -s run.out ] && echo "  standard output written" || echo "  standard output empty"
    [ "$(stat -c %i sticky/shared.mem)" = "$ino" ] && echo "  same inode"
    echo "== a full file system"
    mkdir full
    if ! mount -t tmpfs -o size=64k tmpfs full 2>/dev/null; then
        echo "SKIP: cannot mount a tmpfs"
        exit 77
    fi
    # shellcheck disable=SC2064
    trap "umount '$PWD/full'" EXIT
    # A table whose output outgrows the room left.
    repeat_rows good.tab 400 >big.tab
    remember full/good.out "$(cat ref.out)"
    dd if=/dev/zero of=full/filler bs=1k count=64 2>/dev/null
    run "$tool" -o full/good.out big.tab
    sed 's/^/  err| /' run.err
    same full/good.out
    [ -s run.out ] && echo "  standard output written" || echo "  standard output empty"
    echo "== a full file system, the output written aside for a copy in place"
    chmod 666 full/good.out
    remember_as_is full/good.out
    chmod 555 full
    run_as_nobody "$tool" -o full/good.out big.tab
    sed 's/^/  err| /' run.err
    same full/good.out
    [ -s run.out ] && echo "  standard output written" || echo "  standard output empty"
    chmod 755 full
    echo "== standard output on the full file system, the -o file elsewhere"
    remember kept.out "the last good output"
    printf '$ %s\n' "$tool -o kept.out good.tab >full/stdout"
    "$tool" -o kept.out good.tab >full/stdout 2>run.err
    echo "  status $?"
    sed 's/^/  err| /' run.err
    same kept.out
    leftovers
}
