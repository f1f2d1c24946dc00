#!/usr/bin/env bash
# Builds everything and starts the editor on the bundled example skin. Without a display it says
# so and draws the example's layers and states to PNG files instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
"$top/tools/build.sh" "$top/build"

example="$top/examples/skin/800_480/ui/main_800_480.ui"
editor="$top/build/shell/ovrin8-editor"

# The example's pictures are found through its skin directory; a Settings.ini of the user's is kept.
settings="$top/build/shell/Settings.ini"
[ -f "$settings" ] || printf '%s\r\n' "$top/examples/skin" > "$settings"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$editor" "$example"
fi

out="$top/build/example-preview"
mkdir -p "$out"
echo "No display found, so the editor cannot open a window."
echo "Drawing the example's layers and states with ovrin8-cli render into $out instead:"
cli="$top/build/cli/ovrin8-cli"
"$cli" dump --open "$example" \
  | sed -n -E 's/^  \{"type": "(LAYER|STATE)", "name": "[^"]*", "key": "([^"]*)".*/\1 \2/p' \
  | while read -r type key; do
      node="L$key"; [ "$type" = STATE ] && node="S$key"
      "$cli" render "$example" --node "$node" --skin-dir "$top/examples/skin" -o "$out/$node.png" 2>/dev/null
      echo "  $out/$node.png"
    done
