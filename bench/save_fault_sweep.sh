#!/usr/bin/env bash
# Fault sweep of the save, run by hand as root (it mounts a small tmpfs):
#   1. disk full: the output folder on a tmpfs filled to leave N bytes free,
#      for many N, with an older pair of the same name already there;
#   2. saves killed with SIGKILL at random moments, then saved again;
#   3. two processes saving one name at once.
# Usage: sudo bench/save_fault_sweep.sh [PROGRAM_FOLDER] [SAVES] [KILLS] [RACES]
# PROGRAM_FOLDER holds mirelo-skinmaker (default build/test/program).
set -u
cd "$(dirname "$0")/.."
P=$(realpath "${1:-build/test/program}")
SAVES=${2:-320}
KILLS=${3:-50}
RACES=${4:-20}
CLI="$P/mirelo-skinmaker"
PIC=$(realpath data/sample/landscape.bmp)
[ "$(id -u)" = 0 ] || { echo "run as root (mounts a tmpfs)"; exit 2; }
[ -x "$CLI" ] || { echo "no $CLI"; exit 2; }
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1
# A program folder copied out of a build tree may carry its own engine.
[ -e "$P/libSkinpress.so.0" ] && export LD_LIBRARY_PATH="$P${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

ROOT=$(mktemp -d /tmp/save-sweep-XXXXXX)
OUT=$ROOT/out
export HOME=$ROOT/home XDG_DATA_HOME=$ROOT/home/data XDG_CONFIG_HOME=$ROOT/home/config
APPDATA=$XDG_DATA_HOME/Quillon/MireloSkinMaker
TRASH=$XDG_DATA_HOME/Trash
mkdir -p "$OUT" "$HOME"
cleanup() { umount "$OUT" 2>/dev/null; rm -rf "$ROOT"; }
trap cleanup EXIT

OVERWRITE=""
"$CLI" make --help 2>&1 | grep -q -- --overwrite && OVERWRITE=--overwrite

make_skin() { "$CLI" make "$PIC" --type 0 -o "$OUT/Sunset.ssk" $OVERWRITE "$@" >"$ROOT/last.log" 2>&1; }

# A pair is whole when both archives test clean and list what a save writes.
whole_pair() {
  local ssk=$1 skm=$2
  unzip -tq "$ssk" >/dev/null 2>&1 && unzip -tq "$skm" >/dev/null 2>&1 || return 1
  [ "$(unzip -Z1 "$skm" | sort | tr '\n' ' ')" = "SkinMaker.bmp SkinMaker.xml " ] || return 1
  [ "$(unzip -Z1 "$ssk" | grep -c '\.xml$')" = 13 ] && [ "$(unzip -Z1 "$ssk" | grep -c '\.bmp$')" = 8 ] || return 1
  "$CLI" info "$skm" >/dev/null 2>&1
}
leftovers() {
  { ls -A "$OUT" | grep -E '^\.mirelo-|\.part-'; ls -A "$APPDATA/saves" 2>/dev/null; } | wc -l
}

# The older pair, and how much room a save needs.
mkdir -p "$ROOT/old"
"$CLI" make "$PIC" --type 0 --template 2 -o "$ROOT/old/Sunset.ssk" >/dev/null 2>&1 || { echo "reference save failed"; exit 1; }
PAIR=$(( $(stat -c %s "$ROOT/old/Sunset.ssk") + $(stat -c %s "$ROOT/old/Sunset.skm") ))
unpacked() { unzip -l "$1" | tail -n 1 | awk '{print $1}'; }
# A save holds its files and their archives at once, beside the older pair.
NEED=$(( $(unpacked "$ROOT/old/Sunset.ssk") + $(unpacked "$ROOT/old/Sunset.skm") + PAIR ))
SIZE=$(( NEED * 2 + PAIR + 1048576 ))
mount -t tmpfs -o size=$SIZE tmpfs "$OUT" || exit 1
echo "pair: $PAIR bytes; a save needs about $NEED; tmpfs: $SIZE bytes; overwrite flag: ${OVERWRITE:-none (no older pair)}"

reset_out() {
  rm -rf "$OUT"/* "$OUT"/.[!.]* 2>/dev/null
  if [ -n "$OVERWRITE" ]; then cp "$ROOT/old/Sunset.ssk" "$ROOT/old/Sunset.skm" "$OUT/"; fi
}
old_pair_intact() {
  [ -z "$OVERWRITE" ] && return 0
  cmp -s "$OUT/Sunset.ssk" "$ROOT/old/Sunset.ssk" && cmp -s "$OUT/Sunset.skm" "$ROOT/old/Sunset.skm"
}
old_pair_in_trash() {
  [ -z "$OVERWRITE" ] && return 0
  # The home trash, or the output file system's own (.Trash-UID at its top).
  for f in "$TRASH"/files/Sunset*.ssk "$OUT"/.Trash-*/files/Sunset*.ssk; do
    [ -e "$f" ] && cmp -s "$f" "$ROOT/old/Sunset.ssk" && return 0
  done
  return 1
}

# 1. Disk full.
ok=0 failed=0 missing=0 lost=0 blocked=0 left=0
# From no room at all to a little more than a save needs (ROOM_MAX bytes
# when given: a save that packs from memory needs little more than its pair).
step=$(( ${ROOM_MAX:-$(( NEED + NEED / 4 ))} / SAVES + 1 ))
for ((i = 0; i < SAVES; i++)); do
  reset_out
  rm -rf "$TRASH" "$APPDATA"
  room=$(( i * step ))
  avail=$(df --output=avail -B1 "$OUT" | tail -1)
  [ $avail -gt $room ] && head -c $(( avail - room )) /dev/zero >"$OUT/filler" 2>/dev/null
  if make_skin; then
    ok=$((ok + 1))
    whole_pair "$OUT/Sunset.ssk" "$OUT/Sunset.skm" || { missing=$((missing + 1)); echo "room $room: success with a part missing"; }
    old_pair_in_trash || { lost=$((lost + 1)); echo "room $room: old pair not in the trash"; }
  else
    failed=$((failed + 1))
    old_pair_intact || { lost=$((lost + 1)); echo "room $room: old pair changed by a failed save"; }
  fi
  [ "$(leftovers)" = 0 ] || { left=$((left + 1)); echo "room $room: leftovers"; ls -A "$OUT"; }
  rm -f "$OUT/filler"
  [ -n "$OVERWRITE" ] || rm -f "$OUT/Sunset.ssk" "$OUT/Sunset.skm"
  make_skin || { blocked=$((blocked + 1)); echo "room $room: the name is blocked: $(tail -n 1 "$ROOT/last.log")"; }
done
echo "disk full: $SAVES saves, $ok succeeded, $failed failed; successes missing a part: $missing; old pairs lost: $lost; runs with leftovers: $left; names blocked afterwards: $blocked"

# 2. Killed saves.
lost=0 left=0 blocked=0 broken=0 midway=0
for ((i = 0; i < KILLS; i++)); do
  reset_out
  rm -rf "$TRASH" "$APPDATA"
  # exec: the signal must reach the program itself, not a shell around it.
  ( exec "$CLI" make "$PIC" --type 0 -o "$OUT/Sunset.ssk" $OVERWRITE >"$ROOT/last.log" 2>&1 ) &
  pid=$!
  sleep "$(printf '0.%03d' $(( RANDOM % 320 )))"
  kill -9 $pid 2>/dev/null && midway=$((midway + 1))
  wait $pid 2>/dev/null
  # Old pair where it was, or the new pair whole and the old in the trash.
  if ! old_pair_intact; then
    if [ -e "$OUT/Sunset.ssk" ] || [ -e "$OUT/Sunset.skm" ]; then
      whole_pair "$OUT/Sunset.ssk" "$OUT/Sunset.skm" && old_pair_in_trash || { broken=$((broken + 1)); echo "kill $i: pair neither old nor new"; }
    elif ! old_pair_in_trash; then
      lost=$((lost + 1)); echo "kill $i: old pair lost"
    fi
  fi
  [ -n "$OVERWRITE" ] || rm -f "$OUT/Sunset.ssk" "$OUT/Sunset.skm"
  make_skin || { blocked=$((blocked + 1)); echo "kill $i: next save failed: $(tail -n 1 "$ROOT/last.log")"; }
  [ "$(leftovers)" = 0 ] || { left=$((left + 1)); echo "kill $i: leftovers after the next save"; ls -A "$OUT" "$APPDATA/saves" 2>/dev/null; }
done
echo "killed: $KILLS saves ($midway while running); user files lost: $lost; pairs broken: $broken; leftovers after the next save: $left; next saves failed: $blocked"

# 3. Two processes, one name, no older pair.
wins=0 bad=0
for ((i = 0; i < RACES; i++)); do
  rm -rf "$OUT"/* "$OUT"/.[!.]* "$TRASH" "$APPDATA" 2>/dev/null
  "$CLI" make "$PIC" --type 0 -o "$OUT/Sunset.ssk" >"$ROOT/a.log" 2>&1 & a=$!
  "$CLI" make "$PIC" --type 0 --template 2 -o "$OUT/Sunset.ssk" >"$ROOT/b.log" 2>&1 & b=$!
  wait $a; ra=$?; wait $b; rb=$?
  if [ $((ra == 0)) -ne $((rb == 0)) ] && whole_pair "$OUT/Sunset.ssk" "$OUT/Sunset.skm" && [ "$(leftovers)" = 0 ]; then
    wins=$((wins + 1))
  else
    bad=$((bad + 1)); echo "race $i: exits $ra $rb"; tail -q -n 1 "$ROOT/a.log" "$ROOT/b.log"
  fi
done
echo "races: $RACES; one winner and a whole pair: $wins; other outcomes: $bad"
echo "the loser said: $(tail -q -n 1 "$ROOT/a.log" "$ROOT/b.log" | grep -v wrote | head -1)"
