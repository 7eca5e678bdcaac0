# Shared by run.sh and test.sh: installs the Debian packages the build needs (as root), then
# configures and builds one build folder. Sourced, not run.

STAMPEDE_PACKAGES=(g++ cmake make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libfontconfig-dev fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev clang-format
  clang libclang-rt-14-dev libenet-dev libsodium-dev desktop-file-utils appstream
  dpkg-dev lintian xvfb python3 librsvg2-bin)

stampede_missing_packages() {
  local missing=()
  for p in "${STAMPEDE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

stampede_install_packages() {
  local missing
  missing=$(stampede_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root:  apt-get update && apt-get install -y $missing" >&2
    exit 1
  fi
  echo "Installing: $missing" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing >&2
}

# A build folder configured with another compiler cannot be configured again in place (CMake drops
# its cache and fails once): such a folder starts afresh.
stampede_clear_other_compiler() {
  local dir=$1 wanted=c++ arg had
  shift
  for arg in "$@"; do
    case $arg in -DCMAKE_CXX_COMPILER=*) wanted=${arg#*=} ;; esac
  done
  [ -f "$dir/CMakeCache.txt" ] || return 0
  had=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt")
  [ "$(command -v "$wanted")" = "$had" ] || rm -rf "$dir"
}

# stampede_build DIR TARGET [cmake options...]   (TARGET "all" builds everything)
stampede_build() {
  local dir=$1 target=$2
  shift 2
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  stampede_clear_other_compiler "$dir" "$@"
  # Configured every time (cheap once cached), so a configure that failed before is not skipped.
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target "$target"
}

# In a git checkout, commits go through tools/hooks (commit-msg refuses subjects past 72
# characters). A hooks folder the developer chose is left as it is.
stampede_install_hooks() {
  git rev-parse --is-inside-work-tree >/dev/null 2>&1 || return 0
  local had
  had=$(git config --get core.hooksPath || true)
  [ -z "$had" ] || [ "$had" = tools/hooks ] || return 0
  git config core.hooksPath tools/hooks
}
