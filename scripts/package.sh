#!/usr/bin/env bash
# Builds both installers into build/packages: the .deb from the Linux build of a preset ("release" by
# default) and the MSI from the MinGW-w64 cross build in build/windows (the one the Windows tests use).
# Usage: scripts/package.sh [preset]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"

bash scripts/install-deps.sh
# file: CPack finds the programs dpkg-shlibdeps must look at with it.
bash scripts/ensure-packages.sh dpkg-dev file help2man desktop-file-utils g++-mingw-w64-x86-64-posix \
  wixl msitools

out=build/packages
rm -rf "$out"
mkdir -p "$out"

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
rm -rf "build/$preset/cpack"
(cd "build/$preset" && cpack -G DEB -B cpack >/dev/null)
cp "build/$preset"/cpack/*.deb "$out/"

# The MSI carries the native window where the source has one (src/win32app).
windows=build/windows
window=OFF
[ -d src/win32app ] && window=ON
cmake -S . -B "$windows" -G Ninja --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DHALVECOR_BUILD_GUI=$window -DHALVECOR_WERROR=ON >/dev/null
cmake --build "$windows" -j2 --target msi
cp "$windows"/packaging/*.msi "$out/"

ls -l "$out"
