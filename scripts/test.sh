#!/usr/bin/env bash
# Builds everything and runs every test through ctest. Usage: scripts/test.sh [preset]
# The preset is "dev" by default, and "ci" (warnings as errors) when CI=true.
set -euo pipefail
cd "$(dirname "$0")/.."
default_preset=dev
[ "${CI:-}" = "true" ] && default_preset=ci
preset="${1:-$default_preset}"
bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
QT_QPA_PLATFORM=offscreen ctest --preset "$preset"
