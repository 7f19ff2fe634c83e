#!/usr/bin/env bash
# Configures and builds into build/ (or $PM_BUILD_DIR). Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${PM_BUILD_DIR:-build}
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_NOHASHDIR=true
  # Relative paths let several work trees of this repository share one cache.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=${PM_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
