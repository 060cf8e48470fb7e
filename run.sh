#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the
# wizard. Without a display it runs the wizard under Xvfb, clicks through to
# the image load page with the bundled sample photo, saves a screenshot, then
# makes a skin from the sample photo with mirelo-skinmaker, draws it with
# mirelo-skin-view, and says where everything is.
set -euo pipefail
cd "$(dirname "$0")"

bash tools/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"
program="$build/program/MireloSkinMaker"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi

echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): running the wizard under Xvfb for a screenshot."
work=$(mktemp -d)
cleanup() {
  [ -n "${wizard_pid:-}" ] && kill "$wizard_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1000x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 1

# A fresh user: the user's own settings and file associations stay untouched.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$program" "$@" >"$work/wizard.log" 2>&1 &
wizard_pid=$!

# The association question comes first for a new user: answer no.
question=$(xdotool search --sync --onlyvisible --name "Mirelo" | head -1)
sleep 0.5
# No window manager runs under Xvfb: focus windows directly.
xdotool windowfocus --sync "$question" key --clearmodifiers Escape || true
window=$(xdotool search --sync --onlyvisible --name "v0.84" | head -1)
xdotool windowmove --sync "$window" 0 0
xdotool windowfocus --sync "$window" || true
sleep 0.5
xdotool key --clearmodifiers alt+n           # Next: the image load page
sleep 0.5
xdotool mousemove --window "$window" 95 49 click 1   # Load Image
sleep 1.5
xdotool type --delay 10 "$PWD/data/sample/landscape.bmp"
xdotool key Return
sleep 2.5

shot="$build/wizard_image_load_page.png"
xwd -id "$window" -silent | xwdtopnm 2>/dev/null | pnmtopng > "$shot"
echo "The wizard on the image load page with data/sample/landscape.bmp: $shot"

# The same work from the command line: a skin from the sample photo, and
# the viewer's drawing of it.
skins="$build/sample_skin"
rm -rf "$skins" && mkdir -p "$skins"
"$build/program/mirelo-skinmaker" make data/sample/landscape.bmp --type 0 --template 1 --zoom 120 --start 30,40 \
  --pick 120,50 -o "$skins/Landscape.ssk"
"$build/program/mirelo-skin-view" "$skins/Landscape.ssk" -o "$skins/Landscape_view.png" 2>/dev/null
echo "A skin made from the sample photo: $skins/Landscape.ssk"
echo "Its project:                       $skins/Landscape.skm"
echo "The skin as the player shows it:   $skins/Landscape_view.png"
