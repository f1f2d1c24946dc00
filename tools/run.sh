#!/usr/bin/env bash
# Builds everything and shows the bundled example template.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
"$top/tools/build.sh" "$top/build"
"$top/build/cli/ovrin8-cli" dump "$top/examples/hello.ui"
