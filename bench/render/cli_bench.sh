#!/usr/bin/env bash
# Builds and runs the whole-process benchmark of ovrin8-cli, with ImageMagick installed for its
# comparison (ImageMagick is needed by this benchmark only), on every core and then on two:
# bench/render/cli_bench.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:-$top/build}
"$top/tools/setup.sh" imagemagick
"$top/tools/build.sh" "$dir"
"$dir/bench/render/cli_process_bench"
echo "== on two cores"
taskset -c 0,1 "$dir/bench/render/cli_process_bench"
