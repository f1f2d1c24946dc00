#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
"$top/tools/build.sh" "$top/build"
cd "$top/build"
ctest --output-on-failure -j "$(nproc)"

# The window's tests once more on an X display: keys and focus there follow the desktop's
# platform, which the offscreen one does not imitate (two commands sharing Ctrl+D, for one).
echo "== window tests on an X display"
xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb sh -c \
  'tests/shell/shell_tests --gtest_brief=1 && tests/grid/ovrin8_grid_tests --gtest_brief=1 &&
   tests/editing/editing_tests --gtest_brief=1 &&
   tests/editing/tree/editing_tree_tests --gtest_brief=1 &&
   tests/editing/pictures/picture_browser_tests --gtest_brief=1 && tests/controls/controls_tests --gtest_brief=1'
