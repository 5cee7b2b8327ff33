# Sourced by cases: what the converters promise about their -o files, run
# the same way for each tool.  Every function prints what it found, so the
# case's expected.stdout states the promise.  Waits are polls with a bound,
# never fixed sleeps: the machine may be loaded.
#
#   kill_midway SIG OUT FEED CMD...
#       CMD (reading its table from the FIFO table.fifo, writing the -o file
#       OUT) runs in the background; FEED, a command, writes a table through
#       the FIFO, which stays open, so the run is left waiting for more in
#       the middle of its output.  Once the temporary file beside OUT holds
#       output, SIG is sent.  Prints the status, whether OUT still holds its
#       earlier content and whether a temporary file was left.
#   concurrent OUT FEED_A FEED_B CMD...
#       two runs of "CMD -o OUT", one reading the table FEED_A writes, one
#       that of FEED_B, through FIFOs held open until both have started;
#       prints whether OUT is the whole result of one of them.
#   modes CMD... TABLE
#       the modes of new and existing -o files (see the function).

# Waits until the command succeeds, at most about 120 seconds.
wait_for() {
    local i
    for ((i = 0; i < 1200; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    echo "gave up waiting for: $*"
    return 1
}

# The output of a run exists only as a temporary file until the run ends:
# an unnamed one (the run holds it open; /proc shows it as deleted) where the
# file system allows, else a hidden ".OUT.XXXXXX" beside OUT.
# True when the run PID holds a temporary file of OUT that is not empty.
temp_has_output() {
    local pid=$1 out=$2 fd f
    for fd in /proc/"$pid"/fd/*; do
        case $(readlink "$fd" 2>/dev/null) in
        "$PWD"/*" (deleted)") [ -s "$fd" ] && return 0 ;;
        esac
    done
    for f in ."$out".??????; do
        [ -s "$f" ] && return 0
    done
    return 1
}

# True when each of the runs OUT PIDS... holds a temporary file of OUT.
all_hold_temps() {
    local out=$1 pid fd held=0
    shift
    for pid; do
        for fd in /proc/"$pid"/fd/*; do
            case $(readlink "$fd" 2>/dev/null) in
            "$PWD"/*" (deleted)") held=$((held + 1)); break ;;
            esac
        done
    done
    [ $((held + $(named_temps_left "$out"))) -ge $# ]
}

# Named temporary files left in the folder (an unnamed one cannot be left:
# it goes with the run).
named_temps_left() {
    local f n=0
    for f in ."$1".??????; do
        [ -e "$f" ] && n=$((n + 1))
    done
    echo "$n"
}

kill_midway() {
    local sig=$1 out=$2 feed=$3
    shift 3
    printf 'earlier content\n' >"$out"
    cp "$out" earlier.copy
    rm -f table.fifo
    mkfifo table.fifo
    # Job control: a background job keeps SIGINT instead of ignoring it.
    set -m
    "$@" table.fifo >/dev/null 2>killed.err &
    local pid=$!
    set +m
    exec 3>table.fifo
    $feed >&3
    wait_for temp_has_output "$pid" "$out"
    kill -s "$sig" "$pid"
    # (bash's own notice of a job killed by a signal is not part of the test)
    { wait "$pid"; } 2>/dev/null
    local status=$?
    exec 3>&-
    echo "SIG$sig: status $status (killed by SIG$(kill -l "$status"))"
    cmp -s "$out" earlier.copy && echo "  $out keeps its earlier content" ||
        echo "  $out was changed"
    echo "  temporary files left: $(named_temps_left "$out")"
    [ -s killed.err ] && sed 's/^/  err| /' killed.err
    rm -f table.fifo earlier.copy killed.err
}

concurrent() {
    local out=$1 feed_a=$2 feed_b=$3
    shift 3
    # The whole result of each run alone.
    $feed_a >a.tab
    $feed_b >b.tab
    "$@" -o a.ref a.tab >/dev/null 2>&1
    "$@" -o b.ref b.tab >/dev/null 2>&1
    rm -f a.fifo b.fifo
    mkfifo a.fifo b.fifo
    "$@" -o "$out" a.fifo >/dev/null 2>a.err &
    local pa=$!
    "$@" -o "$out" b.fifo >/dev/null 2>b.err &
    local pb=$!
    exec 3>a.fifo 4>b.fifo
    # Both runs have their temporary files before either table is read.
    wait_for all_hold_temps "$out" "$pa" "$pb"
    cat a.tab >&3 &
    local fa=$!
    cat b.tab >&4 &
    local fb=$!
    wait "$fa" "$fb"
    exec 3>&- 4>&-
    wait "$pa"
    local sa=$?
    wait "$pb"
    echo "two runs at once: status $sa and $?"
    if cmp -s "$out" a.ref || cmp -s "$out" b.ref; then
        # Which run renamed last is up to the scheduler: say only that one
        # whole result is there.
        echo "  $out is the whole result of one run"
    else
        echo "  $out is no whole result"
    fi
    echo "  temporary files left: $(named_temps_left "$out")"
    cat a.err b.err
    rm -f a.fifo b.fifo a.err b.err a.tab b.tab a.ref b.ref
}

# modes CMD...: CMD -o FILE TABLE, with TABLE given last in CMD.  New files
# take 0666 less the umask; existing ones keep their mode; a symbolic link
# stays a link and the file it names takes the output.
modes() {
    local table=${!#}
    local cmd=("${@:1:$#-1}")
    local mask
    for mask in 022 027 077 000; do
        rm -f new.out
        (umask "$mask" && "${cmd[@]}" -o new.out "$table" >/dev/null 2>&1)
        echo "new file under umask $mask: mode $(stat -c %a new.out)"
    done
    "${cmd[@]}" -o ref.out "$table" >/dev/null 2>&1
    local mode
    for mode in 600 640 751; do
        printf 'old\n' >old.out
        chmod "$mode" old.out
        (umask 077 && "${cmd[@]}" -o old.out "$table" >/dev/null 2>&1)
        echo "existing file of mode $mode: status $?, mode $(stat -c %a old.out)," \
            "$(cmp -s old.out ref.out && echo "the new output" || echo "kept content")"
    done
    printf 'old\n' >real.out
    ln -sf real.out link.out
    "${cmd[@]}" -o link.out "$table" >/dev/null 2>&1
    echo "through a link: link.out is $(stat -c %F link.out)," \
        "real.out $(cmp -s real.out ref.out && echo "holds the output" || echo "does not")"
    "${cmd[@]}" -o /dev/null "$table" >/dev/null 2>&1
    echo "-o /dev/null: status $?, still $(stat -c %F /dev/null)"
    rm -f new.out old.out real.out link.out ref.out
}
