#!/usr/bin/env bash
# Checks the format and that the generated assets are what their generators write, then builds
# and runs every test: the Release build (GCC), then the same suites under AddressSanitizer
# and UndefinedBehaviorSanitizer (clang, in a build that holds the fuzz targets too) and under
# ThreadSanitizer, then each fuzz target for a bounded time. Three builds in all, each with its heavy
# headers precompiled and its libraries compiled in batches, so that a machine with two cores runs
# it well inside its budget (bench/RESULTS.md, "Test time on two cores").
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
stampede_install_packages
stampede_install_hooks
jobs=$(nproc 2>/dev/null || echo 2)

# The tree keeps the house format (.clang-format); a change that drifts from it fails here.
check_format() {
  git rev-parse --is-inside-work-tree >/dev/null 2>&1 || return 0
  local report
  if ! report=$(git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror 2>&1); then
    echo "$report" | head -n 20 >&2
    echo "Unformatted code: run clang-format -i on the files named above." >&2
    exit 1
  fi
}
check_format

# The committed Art, Audio, Scenes and Resources are exactly what their generators write.
tools/check_generated.sh

stampede_build build all -DCMAKE_BUILD_TYPE=Release
ctest --test-dir build --output-on-failure -j "$jobs"

stampede_build build-asan all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSTAMPEDE_SANITIZE=ON -DSTAMPEDE_FUZZ=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The engine's threads (posted tasks, the log, Android's UI thread, the ad network's thread) under
# ThreadSanitizer, in every suite the build above runs. The soak runs are left out: they hold no
# thread of their own and would take long.
stampede_build build-tsan all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTAMPEDE_TSAN=ON
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -E '^Soak\.'

# libFuzzer on the scene and template loader, the preference file, the replay reader (from recorded
# matches) and the driver's requests, from the sanitized build above: the checked-in crash
# regressions, then 30 s each from the checked-in corpus (four targets: two minutes in all).
tools/fuzz.sh build-asan 30
echo "All tests passed."
