#!/usr/bin/env bash
# Installs a build under a scratch prefix (cmake --install, as make install
# PREFIX=... does) and runs every installed demo.sh with the installed
# programs, as a user of that prefix would:
#
#   check_install.sh BUILD_DIR
#
# The vecdrive demo runs twice: finding the plug-in in PREFIX/lib/ivl by
# itself, and through IVERILOG_VPI_MODULE_PATH, the line that make install
# prints for such a prefix (with the demo's own lookup pointed elsewhere).
set -u
build=$(cd "$1" && pwd) || exit 2
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd) || exit 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  exit 1
fi
grep -qx "export IVERILOG_VPI_MODULE_PATH=$prefix/lib/ivl" "$scratch/install.log" ||
  fail "make install does not print the IVERILOG_VPI_MODULE_PATH line for $prefix"
[ -f "$prefix/lib/ivl/vecdrive.vpi" ] || fail "no plug-in in $prefix/lib/ivl"

doc=$prefix/share/doc/vectools
[ -f "$doc/README.md" ] || fail "no README.md in $doc"
# Every example of the source tree is installed and its demo succeeds with
# the installed programs, away from the source and build trees.
for src in "$source_dir"/examples/*/demo.sh; do
  name=$(basename "$(dirname "$src")")
  demo=$doc/examples/$name/demo.sh
  if [ ! -f "$demo" ]; then
    fail "the $name example is not installed"
    continue
  fi
  (cd "$scratch" && env -u VPI_DIR -u IVERILOG_VPI_MODULE_PATH BIN="$prefix/bin" \
    bash "$demo") >"$scratch/$name.out" 2>&1 ||
    { fail "$name demo with the installed programs:"; tail -20 "$scratch/$name.out"; }
done
grep -q '^number of errors: *0$' "$scratch/vecdrive.out" || fail "vecdrive demo did not pass"

(cd "$scratch" && VPI_DIR=$scratch/nowhere IVERILOG_VPI_MODULE_PATH=$prefix/lib/ivl \
  BIN="$prefix/bin" bash "$doc/examples/vecdrive/demo.sh") >"$scratch/vpath.out" 2>&1 ||
  { fail "vecdrive demo through IVERILOG_VPI_MODULE_PATH:"; tail -20 "$scratch/vpath.out"; }
grep -q '^number of errors: *0$' "$scratch/vpath.out" ||
  fail "vecdrive demo through IVERILOG_VPI_MODULE_PATH did not pass"

exit "$failed"
