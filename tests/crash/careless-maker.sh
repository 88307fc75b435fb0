#!/usr/bin/env bash
# The crash-state stage's negative control: a maker of discs that does what a careless one would, one
# disc per month from the first day to the last, each copied with cp, given a manifest, and then the
# next first day saved (that file alone written to a temporary name, flushed, and renamed over the old
# one). Nothing orders the copies before the save, so a power cut can leave a first day past a disc
# whose files never reached the disk: the check must find that, or it finds nothing.
#
#   careless-maker.sh SOURCE TARGET SETTINGS FIRST LAST      (days as yyyymmdd)
set -euo pipefail
source=$1 target=$2 settings=$3 day=$4 last=$5
mkdir -p "$target"
while [[ ! "$day" > "$last" ]]; do
  end=$(date -u -d "$(date -u -d "${day:0:6}01 + 1 month" +%Y%m%d) - 1 day" +%Y%m%d)
  [[ "$end" > "$last" ]] && end=$last
  disc="$target/$day to $end"
  mkdir -p "$disc"
  for line in "$source"/*/; do
    line=$(basename "$line")
    d=$day
    while [[ ! "$d" > "$end" ]]; do
      if [ -d "$source/$line/$d" ]; then
        mkdir -p "$disc/$line"
        cp -r "$source/$line/$d" "$disc/$line/"
      fi
      d=$(date -u -d "$d + 1 day" +%Y%m%d)
    done
  done
  (cd "$disc" && find . -type f ! -name SHA256SUMS -printf '%P\0' | xargs -0 -r sha256sum >SHA256SUMS)
  day=$(date -u -d "$end + 1 day" +%Y%m%d)
  sed -E "s|^\"First Day\"=.*|\"First Day\"=\"${day:4:2}/${day:6:2}/${day:0:4}\"|" "$settings" >"$settings.new"
  sync "$settings.new"
  mv "$settings.new" "$settings"
done
