#!/usr/bin/env bash
# Installs the build given as $1 into a staging folder (as a package build
# does, with DESTDIR) and checks what a user and a distribution get: the
# programs in bin/ run from there, the desktop entry and the AppStream entry
# pass the distribution's validators, every icon size is there with
# transparency, the manual pages format cleanly, and the completion completes.
# A validator that is not installed is skipped with a note
# (tools/install-deps.sh installs them all).
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=/usr
root="$stage$prefix"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
skip() { echo "skipped: $*"; }

DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$stage/install.log" 2>&1 ||
  { cat "$stage/install.log"; echo "FAIL: cmake --install"; exit 1; }

# The three programs, linked into bin/ and working from there.
for program in MireloSkinMaker mirelo-skinmaker mirelo-skin-view; do
  [ -L "$root/bin/$program" ] && [ -x "$root/bin/$program" ] || fail "bin/$program is not a working link"
done
"$root/bin/mirelo-skinmaker" templates >"$stage/templates.txt" 2>&1 || fail "bin/mirelo-skinmaker templates: $(cat "$stage/templates.txt")"
grep -q 'template' "$stage/templates.txt" || fail "bin/mirelo-skinmaker lists no template: $(cat "$stage/templates.txt")"
"$root/bin/mirelo-skin-view" --help >/dev/null 2>&1 || fail "bin/mirelo-skin-view --help"

# The desktop entry.
entry="$root/share/applications/MireloSkinMaker.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -q "^Exec=$prefix/lib/mirelo-skinmaker/MireloSkinMaker\$" "$entry" || fail "the entry's Exec is not the installed program"
for key in 'Name\[en\]' Comment Keywords; do grep -q "^$key=" "$entry" || fail "the entry has no $key"; done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate"
else
  skip "desktop-file-validate is not installed"
fi

# The AppStream entry.
metainfo="$root/share/metainfo/com.quillon.MireloSkinMaker.metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream entry"
grep -q '@[A-Z_]*@' "$metainfo" && fail "the AppStream entry has unfilled values"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
else
  skip "appstreamcli is not installed"
fi

# Icons: every size of the theme, RGBA (PNG colour type 6 at byte 25).
for size in 16 24 32 48 64 128 256 512; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/MireloSkinMaker.png"
  if [ ! -f "$icon" ]; then
    fail "no ${size}x${size} icon"
  elif [ "$(od -An -tu1 -j25 -N1 "$icon" | tr -d ' ')" != 6 ]; then
    fail "the ${size}x${size} icon has no transparency"
  fi
done

# Manual pages: present, and formatted without a warning.
for page in MireloSkinMaker mirelo-skinmaker mirelo-skin-view; do
  file="$root/share/man/man1/$page.1"
  [ -f "$file" ] || { fail "no manual page $page.1"; continue; }
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  fi
done
command -v man >/dev/null || skip "man is not installed"

# Completion: the command words, a command's options, an option's values.
completion="$root/share/bash-completion/completions/mirelo-skinmaker"
[ -f "$completion" ] && [ -f "$root/share/bash-completion/completions/mirelo-skin-view" ] || fail "no completion"
if [ -f /usr/share/bash-completion/bash_completion ]; then
  complete_words() {
    bash -c '
      source /usr/share/bash-completion/bash_completion
      source "$1"; shift
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      _mirelo_skinmaker
      printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
  }
  [ "$(complete_words mirelo-skinmaker ma)" = make ] || fail "completion of the command: $(complete_words mirelo-skinmaker ma)"
  complete_words mirelo-skinmaker make x.bmp --fi | grep -qx -- --fix-contrast || fail "completion of make's options"
  [ "$(complete_words mirelo-skinmaker make x.bmp --type '' | tr '\n' ' ')" = "0 1 " ] || fail "completion of --type's values"
else
  skip "bash-completion is not installed"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "installed files: all checks passed"
