#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts the
# program. Until the wizard lands, it reports what it built.
set -euo pipefail
cd "$(dirname "$0")"

bash tools/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build"

echo "Built the engine library:"
ls -l "$build"/engine/libSkinpress.so*
