#!/usr/bin/env bash
# Records N autoplay matches (default 100) and replays each headless: every replay must end with
# exit 0, its every state digest equal to the recording's. Usage: tools/check_replays.sh [N] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
matches=${1:-100}
seed=${2:-1}
binary=${STAMPEDE:-./build/stampede}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$binary" --headless --autoplay --matches "$matches" --seed "$seed" --data-dir "$work/play" \
  --record "$work/match%n.json" >"$work/played.txt"
failed=0
for n in $(seq 1 "$matches"); do
  if ! line=$("$binary" --headless --replay "$work/match$n.json" --data-dir "$work/watch" 2>&1); then
    echo "match $n: $line" >&2
    failed=$((failed + 1))
  fi
done
echo "$matches matches recorded, $((matches - failed)) replayed with every digest equal"
[ "$failed" -eq 0 ]
