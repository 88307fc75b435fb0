#!/usr/bin/env bash
# Every crash state of a real file system: `halvecor-cli make` runs on an ext4 (and an xfs) in an
# image file, through a loop device, on a file system of one file of our own (tests/crash/BlockLog.cpp)
# that logs every write and flush in the order they arrive. The image is then rebuilt as a power cut
# could have left it, up to each flush of a run of four discs (and with random subsets of the writes
# not yet flushed there), and up to each write of a run of two; each state is mounted (the journal
# replayed), checked (tests/crash/check-state.sh) and checked again by the file system's own checker,
# and a few of them are made again and must end as the uninterrupted run. A careless maker
# (tests/crash/careless-maker.sh) must break the check, or the check proves nothing.
#
# Usage: scripts/crash-states.sh [HALVECOR-CLI [HALVECOR-SAMPLE]]
# The programs are those of the ci build (build/ci) unless named. Needs root, /dev/fuse and loop
# devices; skips, saying so, elsewhere. Exits 1 when a state broke.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS

if [ "$(id -u)" -ne 0 ] || [ ! -c /dev/fuse ] || ! losetup -f >/dev/null 2>&1; then
  echo "crash states: skipped: they need root, /dev/fuse and a free loop device"
  exit 0
fi
cli=$(realpath "${1:-build/ci/tools/cli/halvecor-cli}")
sample=$(realpath "${2:-build/ci/tools/sample/halvecor-sample}")
[ -x "$cli" ] && [ -x "$sample" ] || { echo "crash states: $cli or $sample is missing: build them first" >&2; exit 2; }

bash scripts/ensure-packages.sh fuse3 libfuse3-dev pkg-config xfsprogs e2fsprogs cmake ninja-build g++
cmake -S tests/crash -B build/crash -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/crash >/dev/null
export HALVECOR_REPLAY=$root/build/crash/halvecor-replay
blocklog=$root/build/crash/halvecor-blocklog
check=$root/tests/crash/check-state.sh

# Images in memory where there is some: hundreds of them are copied.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/halvecor-crash.XXXXXX")
mounts=() loops=() daemons=()
cleanup() {
  set +e
  # The file systems first, then the loop devices under them, then the logger's mounts beneath those.
  local m l d
  for m in "${mounts[@]}"; do [[ "$m" == */fuse ]] || ! mountpoint -q "$m" || umount "$m"; done
  for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null; done
  for m in "${mounts[@]}"; do ! mountpoint -q "$m" || umount "$m" || umount -l "$m"; done
  for d in "${daemons[@]}"; do kill "$d" 2>/dev/null; done
  [ -n "${HALVECOR_CRASH_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 124' TERM INT

# The archives end yesterday, so a run made again after any state ends where the uninterrupted run
# ended. With a disc per month: the large run's four discs begin on the 20th three months back, the
# small run's two discs on the 28th of last month.
yesterday=$(date -u -d yesterday +%Y%m%d)
month=$(date -u -d "${yesterday:0:6}01" +%Y%m%d)
large_first=$(date -u -d "$month - 3 months + 19 days" +%Y%m%d)
small_first=$(date -u -d "$month - 1 month + 27 days" +%Y%m%d)
dashed() { echo "${1:0:4}-${1:4:2}-${1:6:2}"; }
"$sample" --out "$work/large" --lines 2 --from "$(dashed "$large_first")" --to "$(dashed "$yesterday")" \
  --size-per-day 64K >/dev/null
"$sample" --out "$work/small" --lines 1 --from "$(dashed "$small_first")" --to "$(dashed "$yesterday")" \
  --size-per-day 16K --seed 2 >/dev/null

# The settings before a run: every value the program keeps, "First Day" the run's first day ($1) and
# the discs to make ($2). Half-gigabyte discs, the smallest, so the space check passes on a small file
# system; a month ends each disc long before it fills.
settings() {
  printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Kestrum\\Halvecor]\n'
  printf '"%s"=%s\n' "Break at End of Month" dword:00000001 "DVD's To Make" "dword:0000000$2" \
    "Default Blu-ray Size" '"23.2"' "Default DVD Size" '"4.3"' "Delete Prior" dword:00000000 \
    "Extension" '".au"' "First Day" "\"${1:4:2}/${1:6:2}/${1:0:4}\"" "GB Per DVD" '"0.5"' \
    "Limit Days" dword:00000000 "Make Checksum Files" dword:00000001 "Make inf files" dword:00000001 \
    "Max Days Per Image" dword:0000001f "SourcePath" '"/"' "TargetPath" '"/tmp"'
}

# record RUN FS ARCHIVE FIRST DISCS MAKER: makes RUN's image (an ext4 or an xfs holding the settings),
# runs MAKER on it through the logger ("make" or "careless"), and keeps what the uninterrupted run left.
# The file systems hold the room the discs asked for, but the image files only what is written (small
# inode tables and journal, nothing left for the kernel to initialise during the run).
record() {
  local run=$work/$1 fs=$2 archive=$3 first=$4 discs=$5 maker=$6
  mkdir -p "$run/fuse" "$run/mnt"
  echo "$fs" >"$run/fs"
  echo "$first" >"$run/first-day"
  settings "$first" "$discs" >"$run/old.reg"
  truncate -s 3G "$run/base.img"
  case $fs in
    ext4) mkfs.ext4 -q -F -b 4096 -N 16384 -J size=16 -E lazy_itable_init=0,lazy_journal_init=0 "$run/base.img" ;;
    xfs) mkfs.xfs -q -f "$run/base.img" ;;
  esac
  local options=loop
  [ "$fs" = xfs ] && options=loop,nouuid
  mount -o "$options" "$run/base.img" "$run/mnt"
  mounts+=("$run/mnt")
  mkdir -p "$run/mnt/config/Kestrum"
  cp "$run/old.reg" "$run/mnt/config/Kestrum/Halvecor.reg"
  umount "$run/mnt"

  cp --sparse=always "$run/base.img" "$run/live.img"
  "$blocklog" "$run/live.img" "$run/log" "$run/fuse" >"$run/blocklog.out" 2>&1 &
  local daemon=$!
  daemons+=("$daemon")
  mounts+=("$run/fuse")
  for _ in $(seq 100); do [ -e "$run/fuse/image" ] && break; sleep 0.1; done
  local loop
  loop=$(losetup -f --show "$run/fuse/image")
  loops+=("$loop")
  local fsopts=defaults
  [ "$fs" = xfs ] && fsopts=nouuid
  mount -o "$fsopts" "$loop" "$run/mnt"
  sync -f "$run/mnt"
  echo run >"$run/fuse/mark"
  case $maker in
    make)
      cat >"$run/rerun" <<EOF
XDG_CONFIG_HOME="\$MNT/config" "$cli" make --source "$archive" --target "\$MNT/discs"
EOF
      local status=0
      MNT=$run/mnt bash "$run/rerun" >"$run/make.out" 2>&1 || status=$?
      [ "$status" -eq 0 ] || { cat "$run/make.out"; echo "crash states: make failed ($status)" >&2; exit 1; } ;;
    careless)
      bash tests/crash/careless-maker.sh "$archive" "$run/mnt/discs" "$run/mnt/config/Kestrum/Halvecor.reg" \
        "$first" "$yesterday" ;;
  esac
  sync -f "$run/mnt"
  echo end >"$run/fuse/mark"
  (
    cd "$run/mnt/discs"
    find . -type f ! -path ./.halvecor-run.lock -print0 | xargs -0 -r sha256sum
    find . ! -type f -printf '%y %p\n'
  ) | LC_ALL=C sort >"$run/expected"
  LC_ALL=C sort "$run/mnt/config/Kestrum/Halvecor.reg" >>"$run/expected"
  umount "$run/mnt"
  losetup -d "$loop"
  umount "$run/fuse"
  wait "$daemon"
  rm -f "$run/live.img"
}

# check RUN MODE [SUBSETS]: checks every state of RUN, two at a time; the results in RUN/results.
check_run() {
  local run=$work/$1 mode=$2 subsets=${3:-0}
  "$HALVECOR_REPLAY" states "$run/log" run end "$mode" "$subsets" 29 >"$run/states"
  xargs -P 2 -L 1 bash "$check" check "$run" <"$run/states" >"$run/results"
}

# Makes again, for each kind of moment seen in RUN (a disc half made, a whole disc whose first day is
# not saved yet, a new disc under a name of its own, a small file outside its disc; and the moments of
# the two faults this stage found: a disc without mark or manifest, a stray file in a finished disc),
# the first state that showed it.
rerun_run() {
  local run=$work/$1 kind
  for kind in half unsaved hidden-disc small-file bare-disc stray-file; do
    local state
    state=$(awk -v k="$kind" '$2 == "held" || $2 == "broke" { n = split($3, s, ","); for (i = 1; i <= n; i++) if (s[i] == k) { print $1; exit } }' "$run/results")
    [ -n "$state" ] || continue
    grep "^$state " "$run/states" | sed "s/^$state /$state-again-$kind /" | xargs -L 1 bash "$check" rerun "$run" >>"$run/results"
  done
}

summary() {
  local run=$work/$1 checked held
  checked=$(wc -l <"$run/results")
  held=$(grep -c '^[^ ]* held' "$run/results" || true)
  echo "$1: $checked states checked, $held held"
  grep '^[^ ]* broke' "$run/results" | sed 's/^/  /' | head -40 || true
  [ "$checked" -eq "$held" ]
}

echo "crash states: archives up to $yesterday; $cli"
record ext4-four ext4 "$work/large" "$large_first" 4 make
record ext4-two ext4 "$work/small" "$small_first" 2 make
record xfs-four xfs "$work/large" "$large_first" 4 make
record careless ext4 "$work/large" "$large_first" 4 careless

status=0
check_run ext4-four flush 16 && rerun_run ext4-four
summary ext4-four || status=1
check_run ext4-two write && rerun_run ext4-two
summary ext4-two || status=1
check_run xfs-four flush 8 && rerun_run xfs-four
summary xfs-four || status=1
check_run careless flush
if summary careless; then
  echo "crash states: the careless maker held at every state: the check finds nothing" >&2
  status=1
else
  echo "careless: broke, as it must"
fi
echo "crash states: $((SECONDS - started)) s"
exit "$status"
