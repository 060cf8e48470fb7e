#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, and runs
# every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

bash tools/install-deps.sh

# The fuzz targets build with clang and run briefly over the committed seeds,
# so that they keep building and the seeds keep passing.
fuzz=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$fuzz" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSKINPRESS_BUILD_FUZZ=ON
cmake --build "$fuzz"
ctest --test-dir "$fuzz" --output-on-failure

build=build/test
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DSKINPRESS_BUILD_TESTS=ON \
  -DSKINPRESS_SANITIZE=ON
cmake --build "$build"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
