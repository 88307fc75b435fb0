#!/usr/bin/env bash
# Cross-builds bench/win32/windowpump.cpp with MinGW and runs it under Wine on a private X server, in a
# fresh Wine prefix that is removed afterwards. Prints the longest gap between two pumps of the Win32
# window during a 400 MB file.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/windows-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DHALVECOR_BUILD_TESTS=OFF -DHALVECOR_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target halvecor_bench_windowpump >/dev/null

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
xvfb=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
mkdir -p "$WINEPREFIX"
wineserver -p
timeout 300 wine wineboot --init >/dev/null 2>&1 || true
# Wine's helpers keep a program's standard output open: the figures go to a file first.
root=$PWD
(cd "$work" && timeout 600 wine "$root/$build/bench/halvecor_bench_windowpump.exe" >"$work/out.txt" 2>&1) || true
cat "$work/out.txt"
