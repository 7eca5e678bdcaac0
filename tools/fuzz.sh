#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (cmake -DSTAMPEDE_FUZZ=ON, clang): first over its checked-in
# crash regressions, then for a bounded time from its checked-in corpus. New corpus entries go to a
# scratch folder, so the checked-in corpus only grows by hand. A crash fails the run and names the
# file to copy into tests/fuzz/regressions/<target>/.
#   tools/fuzz.sh BUILD_DIR SECONDS_PER_TARGET
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 seconds=$2
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for corpus in tests/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  target=$build/${name}_fuzz
  regressions=tests/fuzz/regressions/$name
  mapfile -t cases < <(find "$regressions" -type f 2>/dev/null | sort)
  if [ ${#cases[@]} -gt 0 ]; then
    "$target" -timeout=30 -rss_limit_mb=2048 "${cases[@]}" >"$scratch/$name-regressions.log" 2>&1 ||
      { tail -n 40 "$scratch/$name-regressions.log" >&2; echo "fuzz: $name fails a regression case" >&2; exit 1; }
  fi
  mkdir -p "$scratch/$name" "$scratch/$name-found"
  # Long enough for the largest checked-in input (a recorded match runs to some 30 KB).
  max_len=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -1)
  max_len=$(( ${max_len:-0} > 16384 ? max_len : 16384 ))
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
      -artifact_prefix="$scratch/$name-found/" "$scratch/$name" "$corpus" >"$scratch/$name.log" 2>&1; then
    tail -n 60 "$scratch/$name.log" >&2
    mkdir -p "fuzz-found/$name"
    cp "$scratch/$name-found/"* "fuzz-found/$name/" 2>/dev/null || true
    echo "fuzz: $name found a crash; the input is in fuzz-found/$name/ (check it in under $regressions/ once fixed)" >&2
    exit 1
  fi
  echo "fuzz: $name: $(grep -o 'Done [0-9]* runs in [0-9]* second' "$scratch/$name.log" | tail -1)"
done
