#!/usr/bin/env bash
# One crash state of a recorded run, checked as a power cut would have left it (scripts/crash-states.sh
# calls it, two at a time).
#
#   check-state.sh check RUN NAME COUNT [WRITE...]
#   check-state.sh rerun RUN NAME COUNT [WRITE...]
#
# RUN is a folder of scripts/crash-states.sh: base.img (the image before the run), log (the block log),
# fs (ext4 or xfs), old.reg (the settings before the run), first-day (yyyymmdd: the run's first day),
# expected (what an uninterrupted run leaves), rerun (the command that makes the discs again). The
# state's image is the base with the first COUNT records of the log and the writes WRITE applied; it is
# mounted (the journal replayed, as after a power cut), checked, unmounted and checked by the file
# system's own checker. check: the invariant; rerun: make run again must end as the uninterrupted run.
# Prints one line: NAME, "held" or "broke", the kinds of moment seen (for picking states to run again),
# and what broke.
set -uo pipefail
mode=$1 run=$2 name=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
replay=${HALVECOR_REPLAY:?}
image=$(mktemp "$run/state.XXXXXX")
mnt=$(mktemp -d "$run/mnt.XXXXXX")
fs=$(cat "$run/fs")
broke=()
seen=()
cleanup() {
  mountpoint -q "$mnt" && umount "$mnt"
  rmdir "$mnt" 2>/dev/null
  rm -f "$image"
}
trap cleanup EXIT

"$replay" build "$run/base.img" "$run/log" "$image" "$@" || { echo "$name broke - the image could not be built"; exit 0; }

mount_state() {
  local options=loop
  [ "$fs" = xfs ] && options=loop,nouuid
  mount -o "$options" "$image" "$mnt" 2>/dev/null
}

# The day after yyyymmdd.
next_day() { date -u -d "$1 + 1 day" +%Y%m%d; }

# Whether the disc folder $1 (no mark in it) is whole: its manifest there and right, and no file in it
# that the manifest does not list but autorun.inf and the manifest itself; a label, when there, whole.
whole() {
  local disc=$1
  [ -f "$disc/SHA256SUMS" ] || { echo "no SHA256SUMS"; return 1; }
  (cd "$disc" && sha256sum --check --strict --quiet SHA256SUMS >/dev/null 2>&1) || { echo "sha256sum -c fails"; return 1; }
  local listed present
  listed=$(sed -E 's/^[0-9a-f]{64}  //' "$disc/SHA256SUMS" | LC_ALL=C sort)
  present=$(cd "$disc" && find . \( -type f -o -type l \) ! -path ./SHA256SUMS ! -path ./autorun.inf -printf '%P\n' | LC_ALL=C sort)
  if [ "$listed" != "$present" ]; then
    echo "holds files SHA256SUMS does not list: $(comm -13 <(echo "$listed") <(echo "$present") | head -3 | tr '\n' ' ')"
    return 1
  fi
  if [ -e "$disc/autorun.inf" ]; then
    local base first last
    base=$(basename "$disc")
    first=${base%% to *} last=${base##* to }
    local label
    label=$(printf '[autorun]\r\nlabel=%s/%s/%s to %s/%s/%s\r\n' "${first:4:2}" "${first:6:2}" "${first:0:4}" \
      "${last:4:2}" "${last:6:2}" "${last:0:4}" | od -An -tx1)
    [ "$(od -An -tx1 <"$disc/autorun.inf")" = "$label" ] || { echo "autorun.inf is not its label"; return 1; }
  fi
  return 0
}

check_invariant() {
  local target=$mnt/discs settings=$mnt/config/Kestrum/Halvecor.reg
  local -A wholeFirst=()
  local disc why
  while IFS= read -r -d '' disc; do
    local base
    base=$(basename "$disc")
    if [ -e "$disc/.halvecor-being-made" ]; then
      seen+=(half)
      continue
    fi
    # The moments of the two faults before their mends: a disc named before its mark was in it, a
    # small file of the run's own in a finished disc.
    if [ ! -e "$disc/SHA256SUMS" ]; then
      seen+=(bare-disc)
    elif [ -n "$(find "$disc" -mindepth 1 -maxdepth 1 -name '.*.halvecor-part')" ]; then
      seen+=(stray-file)
    fi
    if why=$(whole "$disc"); then
      wholeFirst[${base%% to *}]=${base##* to }
    else
      broke+=("$base: $why")
    fi
  done < <(find "$target" -mindepth 1 -maxdepth 1 -type d ! -name '.*' -print0 2>/dev/null)
  # The same moments since: a new disc under a name of its own, a small file outside its disc.
  [ -n "$(find "$target" -mindepth 1 -maxdepth 1 -type d -name '.*.halvecor-part' 2>/dev/null)" ] && seen+=(hidden-disc)
  [ -n "$(find "$target" -mindepth 1 -maxdepth 1 -type f -name '.*.halvecor-part' 2>/dev/null)" ] && seen+=(small-file)

  # "First Day" never past the day after the last whole disc in sequence from the run's first day.
  local day allowed
  allowed=$(cat "$run/first-day")
  while [ -n "${wholeFirst[$allowed]:-}" ]; do allowed=$(next_day "${wholeFirst[$allowed]}"); done
  if [ ! -f "$settings" ]; then
    broke+=("the settings file is gone")
    return
  fi
  if ! cmp -s "$settings" "$run/old.reg"; then
    # A whole new one: every value as before but "First Day", which holds a date.
    local others
    others=$(grep -v '^"First Day"=' "$settings" | LC_ALL=C sort)
    [ "$others" = "$(grep -v '^"First Day"=' "$run/old.reg" | LC_ALL=C sort)" ] ||
      broke+=("the settings file is neither the old one nor a whole new one")
  fi
  day=$(sed -nE 's|^"First Day"="([0-9]{2})/([0-9]{2})/([0-9]{4})"\r?$|\3\1\2|p' "$settings")
  if [ -z "$day" ]; then
    broke+=("no \"First Day\" in the settings file")
  elif [[ "$day" > "$allowed" ]]; then
    broke+=("\"First Day\" $day is past the whole discs (up to $allowed)")
  elif [[ "$day" < "$allowed" ]]; then
    seen+=(unsaved)
  fi
}

# What the target and the settings hold, by name and content (the target's lock aside).
contents() {
  (
    cd "$mnt/discs" || exit 1
    find . -type f ! -path ./.halvecor-run.lock -print0 | xargs -0 -r sha256sum
    find . ! -type f -printf '%y %p\n'
  ) | LC_ALL=C sort
  LC_ALL=C sort "$mnt/config/Kestrum/Halvecor.reg"
}

if ! mount_state; then
  broke+=("does not mount")
else
  if [ "$mode" = rerun ]; then
    if ! (cd "$mnt" && MNT=$mnt bash "$run/rerun" >/dev/null 2>&1); then
      broke+=("make run again failed")
    elif ! diff -q <(contents) "$run/expected" >/dev/null; then
      broke+=("make run again did not end as an uninterrupted run: $(diff <(contents) "$run/expected" | grep '^[<>]' | head -2 | tr '\n' ' ')")
    fi
  else
    check_invariant
  fi
  umount "$mnt" || broke+=("does not unmount")
fi
case $fs in
  ext4) e2fsck -fn "$image" >/dev/null 2>&1 || broke+=("e2fsck -fn finds errors") ;;
  xfs) xfs_repair -n "$image" >/dev/null 2>&1 || broke+=("xfs_repair -n finds errors") ;;
esac

seenText=$(printf '%s\n' "${seen[@]}" | sort -u | grep . | paste -sd, -)
if ((${#broke[@]})); then
  echo "$name broke ${seenText:--} $(printf '%s; ' "${broke[@]}")"
else
  echo "$name held ${seenText:--}"
fi
