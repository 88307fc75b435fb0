#!/usr/bin/env bash
# Builds a fuzz target with clang's libFuzzer (address and undefined-behaviour sanitizers) in its own
# build folder and runs it for a bounded time from its seed corpus: the settings file reader
# (regfile, the default) or the disc image reader (isoreader).
# Usage: scripts/fuzz.sh [seconds] [target]   (default 60 regfile). A crash fails the script; its
# input is kept in build/fuzz/ as crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
target="${2:-regfile}"
max_len=16384
[ "$target" = isoreader ] && max_len=65536  # an image of a few folders
build=build/fuzz

cxx=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$cxx" ]; then
  echo "fuzz.sh: clang++ is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DHALVECOR_BUILD_FUZZ=ON -DHALVECOR_BUILD_GUI=OFF -DHALVECOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target "halvecor_fuzz_$target" -j2

# New inputs go to a scratch folder, so the committed seeds stay as they are.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/fuzz/halvecor_fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$build/" -print_final_stats=1 "$scratch" "fuzz/corpus/$target"
