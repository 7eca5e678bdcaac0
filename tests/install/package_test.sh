#!/usr/bin/env bash
# Builds the Debian package, has lintian check it, and runs the program unpacked from it: every
# library the program links comes from a package the .deb depends on.
# usage: package_test.sh BUILD_FOLDER
set -Eeuo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/stampede-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'echo "package test: line $LINENO failed: $BASH_COMMAND" >&2' ERR
fail() {
  echo "package test: $*" >&2
  exit 1
}

cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >/dev/null
deb=$(ls "$scratch"/out/lane-stampede_*.deb)
findings=$(lintian "$deb" 2>/dev/null || true)
echo "$findings"
! grep -q '^E:' <<<"$findings" || fail "lintian reports errors"

depends=$(dpkg-deb -f "$deb" Depends)
for library in $(readelf -d "$build/stampede" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  # awk reads to the end: leaving early would end ldconfig by SIGPIPE, a failure under pipefail.
  file=$(ldconfig -p | awk -v lib="$library" '$1 == lib && !found { print $NF; found = 1 }')
  [ -n "$file" ] || fail "$library is not on this system"
  # dpkg knows a file by the path its package ships, /lib or /usr/lib on a merged system.
  package=$({ dpkg-query -S "$file" || dpkg-query -S "$(readlink -f "$file")"; } 2>/dev/null |
    awk -F: 'NR == 1 { print $1 }')
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
    fail "$library comes from $package, which the package does not depend on (Depends: $depends)"
done

dpkg-deb -x "$deb" "$scratch/root"
cd "$scratch"
for program in root/usr/bin/stampede root/usr/games/stampede; do
  version=$("$program" --version)
  [[ $version == *"assets: $scratch/root/usr/share/lane-stampede"* ]] || fail "$program: $version"
done
root/usr/games/stampede --headless --seed 7 --data-dir data --screenshot shot.png --after 1 2>/dev/null
[ -s shot.png ] || fail "the packaged program drew nothing"
echo "package test: $(basename "$deb") depends on $depends"
