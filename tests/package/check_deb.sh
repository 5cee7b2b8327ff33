#!/usr/bin/env bash
# Builds the Debian package of a release build into a scratch folder and
# checks it:
#
#   check_deb.sh BUILD_DIR contents   extract it (dpkg-deb -x) and run the
#                                     extracted tools on the examples it
#                                     installs; check its control fields,
#                                     compressed pages, links and documents
#   check_deb.sh BUILD_DIR lintian    no lintian error (status 77, a skip,
#                                     when lintian is not installed)
set -u
build=$(cd "$1" && pwd) || exit 2
mode=$2
if [ "$mode" = lintian ] && ! command -v lintian >/dev/null; then
  echo "lintian is not installed (make check and make package install it)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  exit 1
fi
deb=$(echo "$scratch"/out/vectools_*.deb)
[ -f "$deb" ] || { echo "no package built"; cat "$scratch/cpack.log"; exit 1; }

if [ "$mode" = lintian ]; then
  lintian --display-info --pedantic --show-overrides --fail-on error "$deb" 2>&1 |
    grep -v '^running with root privileges'
  exit "${PIPESTATUS[0]}"
fi

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Recommends)" = "iverilog, verilator" ] || fail "Recommends: $(field Recommends)"
field Depends | grep -q 'libc6' || fail "Depends lacks the C library: $(field Depends)"
[ "$(field Description | wc -l)" -gt 3 ] || fail "no long description"

root=$scratch/root
dpkg-deb -x "$deb" "$root" || exit 1
doc=$root/usr/share/doc/vectools
man1=$root/usr/share/man/man1

# Documents: copyright, compressed changelog and pages, the second name's
# page a link to the compressed page.
[ -f "$doc/copyright" ] || fail "no copyright file"
[ -f "$doc/README.md" ] || fail "no README.md"

# Shell completion under every program name, the Vim add-on where Debian's
# Vim reads it.
completions=$root/usr/share/bash-completion/completions
[ -f "$completions/vecstep" ] || fail "no bash completion for vecstep"
for name in vecdrive vecpins unremark sz2blk blk2sz tccsum; do
  [ "$(readlink "$completions/$name")" = vecstep ] || fail "bash completion of $name is no link to vecstep's"
done
for f in syntax/vectab.vim ftdetect/vectab.vim; do
  [ -f "$root/usr/share/vim/vimfiles/$f" ] || fail "no /usr/share/vim/vimfiles/$f"
done
gzip -t "$doc/changelog.gz" || fail "changelog.gz is not gzip data"
for page in sz2blk tccsum unremark vecdrive vecpins vecstep; do
  gzip -t "$man1/$page.1.gz" || fail "$page.1.gz is not gzip data"
done
[ "$(readlink "$man1/blk2sz.1.gz")" = sz2blk.1.gz ] || fail "blk2sz.1.gz does not point at sz2blk.1.gz"
gzip -t "$root/usr/share/man/man5/vectab.5.gz" || fail "vectab.5.gz is not gzip data"
[ -z "$(find "$man1" -name '*.1')" ] || fail "uncompressed pages: $(find "$man1" -name '*.1')"

# Binaries: stripped, the plug-in in Icarus's own folder.
vpi=$(find "$root" -name vecdrive.vpi)
case $vpi in
  "$root"/usr/lib/*/ivl/vecdrive.vpi | "$root"/usr/lib/ivl/vecdrive.vpi) ;;
  *) fail "plug-in at '${vpi#"$root"}'" ;;
esac
for f in "$root"/usr/bin/* "$vpi"; do
  [ -L "$f" ] && continue
  readelf -S "$f" | grep -q '\.symtab' && fail "${f#"$root"} is not stripped"
done

# The extracted tools on the installed examples: each demo succeeds and
# shows what the same demo shows with the tools of this build, up to the
# program's folder that a converter names in its output (the vecdrive demo
# is a passing simulation: its test bench fails the run otherwise).
bin=$root/usr/bin
for demo in "$doc"/examples/*/demo.sh; do
  name=$(basename "$(dirname "$demo")")
  if ! BIN=$bin VPI_DIR=$(dirname "$vpi") bash "$demo" >"$scratch/$name.out" 2>&1; then
    fail "$name demo with the extracted tools:"
    cat "$scratch/$name.out"
    continue
  fi
  BIN=$build/bin VPI_DIR=$build/lib bash "$demo" 2>&1 | sed "s|$build/bin/|BIN/|" >"$scratch/$name.want"
  sed -i "s|$bin/|BIN/|" "$scratch/$name.out"
  cmp -s "$scratch/$name.want" "$scratch/$name.out" ||
    { fail "$name demo differs:"; diff "$scratch/$name.want" "$scratch/$name.out" | head -20; }
done
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
for src in "$source_dir"/examples/*/demo.sh; do
  name=$(basename "$(dirname "$src")")
  [ -f "$scratch/$name.out" ] || fail "the $name example is not installed"
done
grep -q '^number of errors: *0$' "$scratch/vecdrive.out" 2>/dev/null || fail "vecdrive demo did not pass"
[ "$("$bin/blk2sz" 3 100 54)" = 1064880 ] || fail "blk2sz through its link"

exit "$failed"
