#!/usr/bin/env bash
# Cross-compiles the core, the window (halvecor.exe) and their tests for Windows with MinGW-w64 and
# runs them under Wine in a fresh Wine prefix that is removed afterwards: the core's tests headless,
# the window's tests and a start of halvecor.exe on a private X server (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
for p in g++-mingw-w64-x86-64-posix wine wine64 libcli11-dev xvfb xdotool; do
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
root=$PWD
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DHALVECOR_BUILD_GUI=ON -DHALVECOR_WERROR=ON >/dev/null
cmake --build "$build" -j2

# A fresh Wine prefix, and an empty current folder for the tests: a deletion that goes astray hits
# that folder, never the checkout.
prefix=$(mktemp -d)
scratch=$(mktemp -d)
export WINEPREFIX="$prefix" WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
xdir=$(mktemp -d)
xvfb=""
# As root, a memory file system of 64 MiB mounted in a folder, for the test of a volume mounted in a
# folder (Z: is the Unix root under Wine).
mounted=""
if [ "$(id -u)" -eq 0 ]; then
  mounted=$(mktemp -d)
  if mount -t tmpfs -o size=64m halvecor-test "$mounted" 2>/dev/null; then
    export HALVECOR_TEST_MOUNTED_FOLDER="Z:${mounted//\//\\}"
  else
    rmdir "$mounted"
    mounted=""
  fi
fi
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  [ -z "$mounted" ] || { umount "$mounted" && rmdir "$mounted"; } || true
  rm -rf "$prefix" "$scratch" "$xdir"
}
trap cleanup EXIT
trap 'exit 124' TERM INT

# A running server and a booted prefix, so each test does not wait for Wine's helpers to let go.
wineserver -p
timeout 300 wine wineboot --init >/dev/null 2>&1 || true

status=0
for exe in "$PWD/$build"/tests/halvecor_*_tests.exe; do
  [ "$(basename "$exe")" = halvecor_win32app_tests.exe ] && continue
  echo "== $(basename "$exe") (Windows, under Wine)"
  (cd "$scratch" && timeout 600 wine "$exe" --gtest_brief=1) || status=1
done

# The window needs a display. With one, Wine starts helper processes that keep its standard output
# open, so a window program's output goes to a file, never through a pipe.
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$xdir/display" >"$xdir/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$xdir/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$xdir/display")"
# Wine's desktop process takes its display when it starts and keeps it: one started by the headless
# stage has none, and every window made under it would fail. A new server starts a new desktop.
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wineserver -p

echo "== halvecor_win32app_tests.exe (Windows, under Wine and Xvfb)"
(cd "$scratch" && timeout 600 wine "$root/$build/tests/halvecor_win32app_tests.exe" --gtest_brief=1 \
  >"$xdir/window-tests.log" 2>&1) || status=1
cat "$xdir/window-tests.log"

# halvecor.exe itself on an empty profile: it opens, Alt+X closes it, and the first run's values are
# saved in the user's key.
echo "== halvecor.exe (Windows, under Wine and Xvfb): open on an empty profile, Alt+X saves"
(cd "$scratch" && timeout 120 wine "$root/$build/src/win32app/halvecor.exe" >"$xdir/halvecor.log" 2>&1) &
app=$!
if window=$(timeout 60 xdotool search --sync --name '^Halvecor  v' | head -n 1) && [ -n "$window" ]; then
  sleep 2  # the deferred start-up
  xdotool windowfocus --sync "$window" key alt+x
fi
if ! wait "$app"; then
  echo "halvecor.exe did not end after Alt+X"
  status=1
fi
wine reg query 'HKCU\Software\Kestrum\Halvecor' >"$xdir/key.txt" 2>&1 || true
if grep -q "First Day" "$xdir/key.txt" && grep -q "TargetPath" "$xdir/key.txt"; then
  echo "saved: $(grep -c REG_ "$xdir/key.txt") values"
else
  echo "halvecor.exe saved no settings:"
  cat "$xdir/key.txt" "$xdir/halvecor.log"
  status=1
fi
exit $status
