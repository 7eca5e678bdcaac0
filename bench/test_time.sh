#!/usr/bin/env bash
# Times ./test.sh on a fresh clone (no build folders, no compiler cache) pinned to two cores, for
# the test-time section of bench/RESULTS.md: wall time, the CPU time of everything it ran, and
# the load average around it (the machine may be shared).
#   bench/test_time.sh [CPUS] [COMMIT]     (default: 0,1 and HEAD)
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=${1:-0,1}
commit=$(git rev-parse --short "${2:-HEAD}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q --no-checkout . "$work/clone"
git -C "$work/clone" checkout -q "$commit"
before=$(cut -d' ' -f1-3 /proc/loadavg)
started=$(date -u '+%Y-%m-%d %H:%M UTC')
if ! CCACHE_DISABLE=1 taskset -c "$cpus" /usr/bin/time -f '%e %U %S' -o "$work/time" \
    "$work/clone/test.sh" >"$work/test.log" 2>&1; then
  tail -n 40 "$work/test.log" >&2
  echo "test_time: ./test.sh failed at commit $commit" >&2
  exit 1
fi
read -r wall user system <"$work/time"
awk -v c="$commit" -v cpus="$cpus" -v s="$started" -v b="$before" -v a="$(cut -d' ' -f1-3 /proc/loadavg)" \
  -v w="$wall" -v u="$user" -v y="$system" 'BEGIN {
    printf "commit %s on cores %s, %s: %.1f min wall, %.1f min CPU (%.0f s user, %.0f s system); load average %s before, %s after\n",
      c, cpus, s, w / 60, (u + y) / 60, u, y, b, a }'
grep -E '^(fuzz:|generated files:|100% tests passed|[0-9]+% tests passed)' "$work/test.log" || true
