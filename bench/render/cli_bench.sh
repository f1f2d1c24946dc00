#!/usr/bin/env bash
# Builds and runs the whole-process benchmark of ovrin8-cli, with ImageMagick installed for its
# comparison (ImageMagick is needed by this benchmark only): bench/render/cli_bench.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$top/build}
"$top/tools/setup.sh" imagemagick
"$top/tools/build.sh" "$dir"
"$dir/bench/render/cli_process_bench"
