#!/usr/bin/env bash
# Installs the MSI silently under Wine, in a fresh prefix removed afterwards: over an older version,
# then the same package again, a rebuild of the same version, an older version, and the uninstall.
# Wine's output goes to files, never pipes: its helpers inherit them and would hold a pipe open.
# Usage: tests/packaging/msi.sh FILE.msi
set -euo pipefail
msi=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
wxs="$here/../../packaging/windows/halvecor.wxs"
# Wine as the Windows tests install it, with its recommended packages.
bash "$here/../../scripts/ensure-packages.sh" --with-recommends wine wine64
bash "$here/../../scripts/ensure-packages.sh" wixl msitools
version=$(sed -n 's/^project(Halvecor VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")

prefix=$(mktemp -d)
work=$(mktemp -d)
export WINEPREFIX="$prefix" WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix" "$work"
}
trap cleanup EXIT
trap 'exit 124' TERM INT

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

# Runs a Windows program with its output in $work/out.
win() { timeout 300 wine "$@" >"$work/out" 2>&1; }
msi_install() {
  win msiexec /i "$1" /qn || fail "msiexec /i $(basename "$1") failed: $(cat "$work/out")"
}

install_dir="$prefix/drive_c/Program Files/Halvecor"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
app_paths_key='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\halvecor-cli.exe'
settings_key='HKCU\Software\Kestrum\Halvecor'
disc_folders=("$prefix/drive_c/Halvecor discs/DVD 1" "$install_dir/DVD 2")

# The versions of the products named Halvecor in Programs and Features, one a line.
installed_versions() {
  win reg query "$uninstall_key" /s
  tr -d '\r' <"$work/out" | awk '
    /^HKEY_/ { named = 0; version = "" }
    /^ +DisplayName +REG_SZ +Halvecor$/ { named = 1; if (version != "") print version }
    /^ +DisplayVersion +REG_SZ/ { version = $3; if (named) print version }'
}
expect_installed() {
  local found
  found=$(installed_versions | paste -sd ' ')
  [ "$found" = "$1" ] || fail "$2: Programs and Features lists [$found], not [$1]"
}
# The window's Start-menu shortcut. A per-machine package puts it in the common Start menu; Wine 8
# gives ProgramMenuFolder the user's Start menu even then, so both are looked at.
shortcut() {
  find "$prefix/drive_c/ProgramData" "$prefix/drive_c/users" -path '*/Start Menu/Programs/Halvecor.lnk' \
    2>/dev/null
}

wineserver -p
timeout 300 wine wineboot --init >/dev/null 2>&1 || true

# More packages of the same programs: an older version, with a window so its shortcut is made (the
# real one, or a stand-in while the Windows build has none), and a rebuild of this version.
mkdir "$work/files"
(cd "$work/files" && msiextract "$msi" >/dev/null)
# wixl takes the files' paths relative to the folder it runs in.
files=$(cd "$work" && find files -name halvecor-cli.exe -printf '%h')
window="$files/halvecor.exe"
msi_has_window=yes
if [ ! -f "$work/$window" ]; then
  msi_has_window=no
  window=halvecor.exe
  cp "$work/$files/halvecor-sample.exe" "$work/$window"
fi
make_msi() {
  (cd "$work" && wixl -a x64 -D "Version=$1" -D "Cli=$files/halvecor-cli.exe" \
    -D "Sample=$files/halvecor-sample.exe" "${@:3}" -o "$2" "$wxs")
}
make_msi 0.9.0.0 "$work/older.msi" -D "Window=$window"
if [ $msi_has_window = yes ]; then
  make_msi "$version" "$work/rebuilt.msi" -D "Window=$window"
else
  make_msi "$version" "$work/rebuilt.msi"
fi

echo "== an older version, installed silently"
win reg add "$settings_key" /v "First Day" /d "03/15/2012" /f
msi_install "$work/older.msi"
expect_installed 0.9.0.0 "after installing the older version"
[ -n "$(shortcut)" ] || fail "no Start-menu shortcut for the window"

echo "== upgraded in place by $(basename "$msi")"
msi_install "$msi"
expect_installed "$version" "after the upgrade"
if win 'C:\Program Files\Halvecor\halvecor-cli.exe' --help; then
  grep -q "halvecor-cli" "$work/out" || fail "halvecor-cli.exe --help printed: $(cat "$work/out")"
else
  fail "the installed halvecor-cli.exe --help failed: $(cat "$work/out")"
fi
win reg query "$app_paths_key" /ve
grep -qF 'C:\Program Files\Halvecor\halvecor-cli.exe' "$work/out" ||
  fail "App Paths does not name the installed halvecor-cli.exe: $(cat "$work/out")"
if [ $msi_has_window = yes ]; then
  [ -n "$(shortcut)" ] || fail "no Start-menu shortcut for the window after the upgrade"
else
  [ -z "$(shortcut)" ] || fail "the older version's shortcut outlived its window"
fi

echo "== the same package again repairs"
rm "$install_dir/halvecor-sample.exe"
msi_install "$msi"
expect_installed "$version" "after installing the same package again"
[ -f "$install_dir/halvecor-sample.exe" ] || fail "installing again did not restore a missing program"

echo "== a rebuild of the same version replaces it"
msi_install "$work/rebuilt.msi"
expect_installed "$version" "after installing a rebuild of the same version"

echo "== an older version does not replace a newer one"
win msiexec /i "$work/older.msi" /qn && fail "the older version was installed over the newer one"
expect_installed "$version" "after refusing the older version"

echo "== uninstalled silently"
for disc in "${disc_folders[@]}"; do
  mkdir -p "$disc"
  echo "[autorun]" >"$disc/autorun.inf"
done
win msiexec /x "$work/rebuilt.msi" /qn || fail "msiexec /x failed: $(cat "$work/out")"
expect_installed "" "after the uninstall"
for f in halvecor-cli.exe halvecor-sample.exe halvecor.exe; do
  [ ! -e "$install_dir/$f" ] || fail "the uninstall left $f behind"
done
[ -z "$(shortcut)" ] || fail "the uninstall left the shortcut behind"
win reg query "$app_paths_key" && fail "the uninstall left the App Paths key behind"
win reg query "$settings_key" /v "First Day"
grep -q "03/15/2012" "$work/out" || fail "the uninstall removed the user's settings"
for disc in "${disc_folders[@]}"; do
  [ -f "$disc/autorun.inf" ] || fail "the uninstall removed the disc folder $disc"
done

[ $status -eq 0 ] && echo "msi: all checks passed"
exit $status
