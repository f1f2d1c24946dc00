#!/usr/bin/env bash
# Configures and builds into a build folder: tools/build.sh BUILD_DIR [cmake options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
mkdir -p "$dir"
log="$dir/configure.log"
# OVRIN8_WERROR=ON (CI sets it) makes every warning an error. A reused build folder keeps the
# folders an earlier configure left out: every build starts from none, unless named again below.
if ! cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DOVRIN8_WERROR="${OVRIN8_WERROR:-OFF}" -DOVRIN8_SKIP_FOLDERS= "$@" >"$log" 2>&1; then
  cat "$log" >&2
  echo "configure of $dir failed (its output above, also in $log)" >&2
  exit 1
fi
cmake --build "$dir" -j "$(nproc)"
