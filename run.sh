#!/usr/bin/env bash
# Builds the game (Release, into build/) and plays it. Flags go to the program: ./run.sh --help
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
stampede_install_packages
stampede_install_hooks
stampede_build build stampede -DCMAKE_BUILD_TYPE=Release >&2
exec ./build/stampede "$@"
