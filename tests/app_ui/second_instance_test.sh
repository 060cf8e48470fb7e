#!/bin/sh
# A second start of the wizard while one runs ends by itself with status 0
# and leaves the first one running. $1: the program.
program=$1
work=$(mktemp -d)
first=""
cleanup() {
  [ -n "$first" ] && kill "$first" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR"
"$program" >"$work/first.log" 2>&1 &
first=$!
# The first instance holds its lock once the file is there and it still runs.
i=0
while [ ! -e "$XDG_RUNTIME_DIR/MireloSkinMakerMutex.lock" ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
sleep 1
kill -0 "$first" || { echo "the first instance did not start"; cat "$work/first.log"; exit 1; }
timeout 60 "$program" >"$work/second.log" 2>&1
status=$?
[ $status -eq 0 ] || { echo "the second instance ended with $status"; cat "$work/second.log"; exit 1; }
kill -0 "$first" || { echo "the first instance ended"; exit 1; }
echo "second instance ended with 0, the first runs on"
