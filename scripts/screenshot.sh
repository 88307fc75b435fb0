#!/usr/bin/env bash
# Remakes docs/window.png: the window as it starts on a first run, drawn by the program itself under
# the offscreen platform, with a throwaway home and settings folder.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target halvecor >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=offscreen \
  build/release/src/app/halvecor --screenshot="$PWD/docs/window.png"
echo "docs/window.png"
