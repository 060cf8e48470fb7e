#!/usr/bin/env bash
# Fetches the labelled photos of labels.txt from the Debian packages that
# ship them (apt-get download, unpacked with dpkg-deb; nothing else is
# fetched) and writes each as NAME.jpg into the cache folder, PNG files
# converted with netpbm. Prints the folder. Usage: fetch_photos.sh [folder]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cache="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/mirelo-skinmaker/bench-photos}"
mkdir -p "$cache/debs" "$cache/unpacked" "$cache/photos"

labels="$here/labels.txt"
mapfile -t packages < <(grep -v '^#' "$labels" | awk 'NF { print $2 }' | sort -u)
for p in "${packages[@]}"; do
  if ! ls "$cache/debs/${p}"_*.deb >/dev/null 2>&1; then
    (cd "$cache/debs" && apt-get download -qq "$p")
  fi
  if [ ! -e "$cache/unpacked/$p.done" ]; then
    dpkg-deb -x "$cache/debs/${p}"_*.deb "$cache/unpacked/$p"
    touch "$cache/unpacked/$p.done"
  fi
done

grep -v '^#' "$labels" | while read -r name package path _; do
  [ -n "$name" ] || continue
  source="$cache/unpacked/$package/$path"
  target="$cache/photos/$name.jpg"
  [ -s "$target" ] && continue
  case "$source" in
    *.jpg | *.jpeg) cp "$source" "$target" ;;
    *.png) pngtopnm "$source" 2>/dev/null | ppmtoppm | pnmtojpeg -quality=92 > "$target" ;;
    *) echo "cannot convert $source" >&2; exit 1 ;;
  esac
done
echo "$cache/photos"
