#!/usr/bin/env bash
# Checks the .deb: what it holds, what it depends on, and that its programs run once unpacked into a
# throwaway root; the package itself is installed nowhere else. Usage: tests/packaging/deb.sh FILE.deb
set -euo pipefail
deb=$(realpath "$1")
here=$(dirname "$0")
bash "$here/../../scripts/ensure-packages.sh" dpkg desktop-file-utils
version=$(sed -n 's/^project(Halvecor VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

echo "== contents of $(basename "$deb")"
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in usr/bin/halvecor usr/bin/halvecor-cli usr/bin/halvecor-sample \
  usr/share/applications/halvecor.desktop usr/share/icons/hicolor/scalable/apps/halvecor.svg \
  usr/share/man/man1/halvecor-cli.1.gz usr/share/man/man1/halvecor-sample.1.gz; do
  grep -qx "\./$f" <<<"$listing" || fail "the package lacks /$f"
done
stray=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$listing" || true)
[ -z "$stray" ] || fail "the package puts files outside /usr: $stray"

echo "== control fields"
[ "$(dpkg-deb -f "$deb" Package)" = halvecor ] || fail "package name is not halvecor"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not the project's $version"
depends=$(dpkg-deb -f "$deb" Depends)
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for pkg in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -qxF "$pkg" <<<"$depends_names" || fail "Depends lacks $pkg: $depends"
done

echo "== unpacked into a throwaway root"
dpkg-deb -x "$deb" "$root"
export XDG_CONFIG_HOME="$root/config"
for program in halvecor-cli halvecor-sample; do
  if "$root/usr/bin/$program" --help >"$root/help.txt" 2>&1; then
    grep -q "$program" "$root/help.txt" || fail "$program --help does not name the program"
  else
    fail "$program --help failed: $(cat "$root/help.txt")"
  fi
  page=$(gzip -dc "$root/usr/share/man/man1/$program.1.gz" 2>/dev/null || true)
  grep -q "^\.TH ${program^^} \"1\" .*\"$program $version\"" <<<"$page" ||
    fail "$program.1 lacks its title line with the version"
done
# The page is the program's own help: the commands halvecor-cli offers are in it.
page=$(gzip -dc "$root/usr/share/man/man1/halvecor-cli.1.gz" 2>/dev/null || true)
for word in plan make; do
  grep -qw "$word" <<<"$page" || fail "halvecor-cli.1 does not mention $word"
done

entry="$root/usr/share/applications/halvecor.desktop"
# Its hints count too: one is, for instance, a menu category that puts the entry nowhere.
if ! verdict=$(desktop-file-validate "$entry" 2>&1) || [ -n "$verdict" ]; then
  fail "desktop-file-validate finds fault with halvecor.desktop: $verdict"
fi
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$root/usr/bin/$exec_program" ] || fail "the desktop entry starts $exec_program, not in /usr/bin"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon named $icon"

[ $status -eq 0 ] && echo "deb: all checks passed"
exit $status
