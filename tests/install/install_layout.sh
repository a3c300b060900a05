#!/bin/sh
# Installs the build into a fresh prefix and checks what went where; the
# installed programs answer --help and --version from another directory.
# Usage: install_layout.sh CMAKE BUILD_DIR
set -u
cmake_bin=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

"$cmake_bin" --install "$build" --prefix "$prefix" > "$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; fail "the install failed"; }

for program in bin/vexlor bin/vexlor-data; do
  [ -x "$prefix/$program" ] || fail "$program is not installed"
done
for file in share/vexlor/VEXLOR.HLP share/man/man1/vexlor.1 share/man/man1/vexlor-data.1; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
grep -q '^:topic MainMenu$' "$prefix/share/vexlor/VEXLOR.HLP" || fail "the installed help file has no MainMenu topic"

cd /
usage=$("$prefix/bin/vexlor" --help < /dev/null) || fail "vexlor --help did not exit with 0"
case $usage in *"Usage: vexlor [OPTIONS]"*) ;; *) fail "vexlor --help: $usage" ;; esac
version=$("$prefix/bin/vexlor-data" --version < /dev/null) || fail "vexlor-data --version did not exit with 0"
case $version in "vexlor-data "[0-9]*) ;; *) fail "vexlor-data --version: $version" ;; esac
echo "PASS"
