#!/usr/bin/env bash
# How many texts of skins made from real photos read, as `check` of the
# saved package judges them: made with the suggested placement and colour,
# then after the colour fix alone, then after the colour fix and the panel.
# Every photo is made into a skin of both types, every template and layout.
#
#   tools/readability_figures.sh PROGRAM_FOLDER WORK_FOLDER PHOTO...
#
# PROGRAM_FOLDER holds mirelo-skinmaker (e.g. build/bench/program); the skins
# go under WORK_FOLDER. Prints one line per stage and every text that still
# fails after both fixes, with its window, ratio and colours.
set -uo pipefail
if [ $# -lt 3 ]; then
  sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
program=$1/mirelo-skinmaker
work=$2
shift 2
[ -x "$program" ] || { echo "no $program" >&2; exit 2; }
mkdir -p "$work"

# Every skin: its make options.
kinds=()
for t in 1 2 3 4 5; do kinds+=("--type 0 --template $t"); done
for d in 0 1 2; do kinds+=("--type 1 --detail $d"); done

declare -A passed total
stages=(plain colour panel)
for s in "${stages[@]}"; do passed[$s]=0; total[$s]=0; done
left="$work/still-failing.txt"
: > "$left"

n=0
for photo in "$@"; do
  n=$((n + 1))
  for k in "${!kinds[@]}"; do
    for s in "${stages[@]}"; do
      case $s in
        plain) fix=() ;;
        colour) fix=(--fix-contrast --no-panel) ;;
        panel) fix=(--fix-contrast) ;;
      esac
      out="$work/$s/$n-$k.ssk"
      mkdir -p "$work/$s"
      # shellcheck disable=SC2086
      "$program" make "$photo" ${kinds[$k]} --start auto --colour auto "${fix[@]}" --overwrite -o "$out" \
        > /dev/null 2>> "$work/make.log" || { echo "make failed: $photo ${kinds[$k]} $s" >&2; continue; }
      report=$("$program" check "$out" 2> /dev/null)
      ok=$(grep -c '^ok ' <<< "$report")
      bad=$(grep -c '^FAILS ' <<< "$report")
      passed[$s]=$((passed[$s] + ok))
      total[$s]=$((total[$s] + ok + bad))
      if [ "$s" = panel ] && [ "$bad" -gt 0 ]; then
        grep '^FAILS ' <<< "$report" | sed "s|^|$(basename "$photo") ${kinds[$k]}: |" >> "$left"
      fi
    done
  done
done

for s in "${stages[@]}"; do
  awk -v s="$s" -v p="${passed[$s]}" -v t="${total[$s]}" \
    'BEGIN { printf "%-7s %5d of %5d texts pass (%.1f %%)\n", s, p, t, t ? 100 * p / t : 0 }'
done
echo "photos: $n, skins per stage: $((n * ${#kinds[@]}))"
if [ -s "$left" ]; then
  echo "still failing after both fixes:"
  cat "$left"
fi
