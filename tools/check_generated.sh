#!/usr/bin/env bash
# Runs the four asset generators into a scratch copy and fails on any difference with the Art,
# Audio, Scenes and Resources in the tree and the desktop icons in data/icons: those files come
# from the generators only.
#   tools/check_generated.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r tools "$scratch/tools"
mkdir -p "$scratch/Assets" "$scratch/data"
# The scene names art, sounds and templates and checks that each exists, so it comes last.
for generator in make_art make_sounds make_templates make_scene; do
  if ! python3 "$scratch/tools/$generator.py" >"$scratch/$generator.log" 2>&1; then
    cat "$scratch/$generator.log" >&2
    echo "generated files: tools/$generator.py fails" >&2
    exit 1
  fi
done
failed=0
for folder in Art Audio Scenes Resources; do
  diff -r -q "$scratch/Assets/$folder" "Assets/$folder" >&2 || failed=1
done
diff -r -q "$scratch/data/icons" data/icons >&2 || failed=1
if [ "$failed" -ne 0 ]; then
  echo "generated files: Assets differ from what the generators write (above); edit the" \
    "generator and run it instead of editing its output" >&2
  exit 1
fi
echo "generated files: Art, Audio, Scenes, Resources and the icons match their generators"
