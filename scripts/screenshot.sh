#!/usr/bin/env bash
# Remakes docs/window.png: the window as it starts on a first run, drawn by a test program around the
# real window under the offscreen platform, with a throwaway home and settings folder.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset ci >/dev/null
cmake --build --preset ci --target halvecor_window_picture >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=offscreen \
  build/ci/tests/halvecor_window_picture "$PWD/docs/window.png"
echo "docs/window.png"
