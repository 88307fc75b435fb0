#!/usr/bin/env bash
# Remakes docs/window-windows.png: halvecor.exe as it starts on a first run, cross-built with MinGW
# and running under Wine on a private X server, in a fresh Wine prefix (an empty profile) that is
# removed afterwards. Without a window manager the picture has no caption bar.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
for p in g++-mingw-w64-x86-64-posix wine wine64 xvfb xdotool x11-apps python3; do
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
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target halvecor >/dev/null

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
xvfb=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 124' TERM INT

Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
mkdir -p "$WINEPREFIX"
wineserver -p
timeout 300 wine wineboot --init >"$work/boot.log" 2>&1 || true

# Wine's helpers keep a program's standard output open: it goes to a file, never through a pipe.
root=$PWD
(cd "$work" && timeout 120 wine "$root/$build/src/win32app/halvecor.exe" >"$work/halvecor.log" 2>&1) &
app=$!
window=$(timeout 60 xdotool search --sync --name '^Halvecor  v' | head -n 1)
sleep 3  # the deferred start-up fills the controls
xwd -silent -id "$window" -out "$work/window.xwd"
python3 scripts/xwd-to-png.py "$work/window.xwd" docs/window-windows.png
xdotool windowfocus --sync "$window" key alt+x
wait "$app" || true
echo "docs/window-windows.png"
