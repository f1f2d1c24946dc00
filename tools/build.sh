#!/usr/bin/env bash
# Configures and builds into a build folder: tools/build.sh BUILD_DIR [cmake options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
# OVRIN8_WERROR=ON (CI sets it) makes every warning an error.
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DOVRIN8_WERROR="${OVRIN8_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
