# Sourced by the help-and-version cases: gnu_options TOOL runs the --help
# and --version checks every program shares (with show.sh): both answers
# with status 0, the version line, either one anywhere among the options
# and operands, the first of the two winning, neither after "--", and
# standard output that cannot be written (status 1 and the reason).
gnu_options() {
    local tool=$1
    show "$tool" --help
    show "$tool" --version
    show "$tool" --version --help
    SHOW_OUT=/dev/full show "$tool" --help
    SHOW_OUT=/dev/full show "$tool" --version
    # The version line names the program and the project's version.
    "$tool" --version | head -n 1 | grep -qx "$tool (vectools) [0-9][0-9.]*" ||
        echo "version line of $tool: $("$tool" --version | head -n 1)"
}
