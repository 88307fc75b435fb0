#!/usr/bin/env bash
# Cross-compiles the GUI-free core and its tests for Windows with MinGW-w64 and runs them under Wine,
# headless, in a fresh Wine prefix that is removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
for p in g++-mingw-w64-x86-64-posix wine wine64 libcli11-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${need[@]}"
fi

build=build/windows
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DHALVECOR_BUILD_GUI=OFF -DHALVECOR_WERROR=ON >/dev/null
cmake --build "$build" -j2

# A fresh Wine prefix, and an empty current folder for the tests: a deletion that goes astray hits
# that folder, never the checkout.
prefix=$(mktemp -d)
scratch=$(mktemp -d)
export WINEPREFIX="$prefix" WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix" "$scratch"
}
trap cleanup EXIT
trap 'exit 124' TERM INT

# A running server and a booted prefix, so each test does not wait for Wine's helpers to let go.
wineserver -p
timeout 300 wine wineboot --init >/dev/null 2>&1 || true

status=0
for exe in "$PWD/$build"/tests/halvecor_*_tests.exe; do
  echo "== $(basename "$exe") (Windows, under Wine)"
  (cd "$scratch" && timeout 600 wine "$exe" --gtest_brief=1) || status=1
done
exit $status
