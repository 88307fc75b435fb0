#!/usr/bin/env bash
# Installs the Debian packages named that are missing (as root, or through sudo).
# Usage: scripts/ensure-packages.sh [--with-recommends] PACKAGE...
set -euo pipefail
recommends=--no-install-recommends
if [ "${1:-}" = --with-recommends ]; then
  recommends=""
  shift
fi
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq $recommends "${missing[@]}"
