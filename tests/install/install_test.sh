#!/usr/bin/env bash
# Installs the build into a scratch prefix and plays the installed program from a folder that
# leads to no source tree: it must find its own assets, draw what the build draws and play the
# match the build plays. The installed menu entry, metadata, icons and manual page are checked too.
# usage: install_test.sh BUILD_FOLDER
set -Eeuo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/stampede-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
program=$prefix/bin/stampede
trap 'echo "install test: line $LINENO failed: $BASH_COMMAND" >&2' ERR
fail() {
  echo "install test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
cd "$scratch"

version=$("$program" --version)
[[ $version == "stampede "*" (build "*")"* ]] || fail "--version says: $version"
[[ $version == *"assets: $prefix/share/lane-stampede"* ]] || fail "the installed program's assets: $version"

# A copy of the program with no assets beside it stops with one line; it never falls back on the
# source tree it was built from.
cp "$program" "$scratch/alone"
if "$scratch/alone" --headless --screenshot "$scratch/alone.png" 2>"$scratch/alone.err"; then
  fail "a program with no assets beside it ran"
fi
grep -q "not installed beside the program" "$scratch/alone.err" || fail "alone: $(cat "$scratch/alone.err")"

"$program" --headless --seed 7 --data-dir installed --screenshot installed.png --after 1 2>/dev/null
"$build/stampede" --headless --seed 7 --data-dir built --screenshot built.png --after 1 2>/dev/null
cmp -s installed.png built.png || fail "the installed program draws another picture than the build's"

installed_match=$("$program" --headless --autoplay --matches 1 --seed 3 --data-dir installed 2>/dev/null)
built_match=$("$build/stampede" --headless --autoplay --matches 1 --seed 3 --data-dir built 2>/dev/null)
[[ -n $installed_match && $installed_match == "$built_match" ]] ||
  fail "the installed program's match: '$installed_match', the build's: '$built_match'"

desktop-file-validate "$prefix/share/applications/com.lanestampede.game.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/com.lanestampede.game.metainfo.xml" >/dev/null

# Each PNG's header gives the size its folder names.
[ -f "$prefix/share/icons/hicolor/scalable/apps/com.lanestampede.game.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/com.lanestampede.game.png
  [ -f "$png" ] || fail "no ${size}px icon"
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [[ $width == "$size" && $height == "$size" ]] || fail "the ${size}px icon is ${width}x${height}"
done

# The manual page names every flag and key that --help lists.
help=$("$program" --help)
manual=$(gzip -dc "$prefix/share/man/man6/stampede.6.gz" | sed 's/\\-/-/g')
keys=$(sed -n '/^keys/,/^exit status/p' <<<"$help" | sed -n 's/^  \([A-Z][A-Za-z0-9]*\) .*/\1/p')
for word in $(grep -o -- '--[a-z-]*' <<<"$help" | sort -u) $keys; do
  grep -q -- "$word" <<<"$manual" || fail "the manual page does not name $word"
done
echo "install test: the installed program plays from $prefix"
