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

# The save and the command line's jobs run on several threads: the core's
# tests and mirelo-skinmaker --jobs once more under ThreadSanitizer, in a
# build of their own. tests/tsan.supp holds only what lies outside our code.
tsan=build/tsan
thread="-fsanitize=thread"
cmake -S . -B "$tsan" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSKINPRESS_BUILD_TESTS=ON \
  "-DCMAKE_C_FLAGS=$thread" "-DCMAKE_CXX_FLAGS=$thread" "-DCMAKE_EXE_LINKER_FLAGS=$thread" \
  "-DCMAKE_SHARED_LINKER_FLAGS=$thread" "-DCMAKE_MODULE_LINKER_FLAGS=$thread"
cmake --build "$tsan" --target test_app_core test_archive mirelo-skinmaker Packwell
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
# The tests that start the program give it an environment of their own; the
# program runs under the lane below instead.
"$tsan/tests/app_core/test_app_core" --gtest_filter='-SkinMakerProgramTest.*'
# The component deflates large entries on several threads.
"$tsan/tests/archive/test_archive" --gtest_filter='ArchiveTest.*Memory*:ArchiveTest.Pictures*'
jobs_out=$(mktemp -d)
for n in 1 2 3 4; do cp data/sample/landscape.bmp "$jobs_out/photo$n.bmp"; done
HOME="$jobs_out/home" XDG_CONFIG_HOME="$jobs_out/home/config" XDG_DATA_HOME="$jobs_out/home/data" \
  "$tsan/program/mirelo-skinmaker" make "$jobs_out"/photo*.bmp --type 0 -o "$jobs_out/out" --jobs 4
rm -rf "$jobs_out"
