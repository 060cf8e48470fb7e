#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and benchmarks with.
# Only missing packages are installed; nothing happens when all are present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libjpeg62-turbo-dev libarchive-dev zlib1g-dev
  zip unzip
  libgtest-dev libgmock-dev
  libbenchmark-dev libpugixml-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev libxkbcommon-dev
  fonts-nanum
  xvfb xauth xdotool x11-apps x11-utils netpbm
  qt6-translations-l10n
  desktop-file-utils appstream bash-completion
  libopencv-core-dev libopencv-imgproc-dev libopencv-objdetect-dev opencv-data
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
