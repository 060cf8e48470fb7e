#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the
# program. Until the wizard lands, it renders every bundled template and the
# theme's windows, recoloured and laid over the bundled sample photo, into one
# picture, and says where it is.
set -euo pipefail
cd "$(dirname "$0")"

bash tools/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"

echo "Built the engine library and the archive component:"
ls -l "$build"/engine/libSkinpress.so* "$build"/components/archive/libPackwell.so

sheet="$build/skins_over_sample_photo.png"
"$build"/tools/skindata/skindata --contact-sheet data "$sheet"
echo "The bundled skins over data/sample/landscape.bmp: $sheet"
