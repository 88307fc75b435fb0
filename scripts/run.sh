#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window. Arguments go to the program (e.g. -lp).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target halvecor
exec build/release/src/app/halvecor "$@"
