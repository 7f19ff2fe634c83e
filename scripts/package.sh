#!/usr/bin/env bash
# Builds the Debian package of the client into dist/ (release build in build-pkg/, or the build
# folder named by PM_BUILD_DIR, which is reused as it is).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
dir=${PM_BUILD_DIR:-build-pkg}
PM_BUILD_DIR=$dir PM_BUILD_TYPE=${PM_BUILD_TYPE:-Release} scripts/build.sh
mkdir -p dist
root=$(pwd)
(cd "$dir" && cpack -G DEB -B "$root/dist" >/dev/null)
rm -rf dist/_CPack_Packages
ls dist/*.deb
