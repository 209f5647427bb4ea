#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine, builds Parlane with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test, then checks that the fuzz targets still build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

build=${PARLANE_BUILD_DIR:-build/test}
# Line tables only: sanitizer reports keep their file:line frames, and the tree stays a few
# gigabytes instead of a dozen (every test links the whole application statically).
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DPARLANE_SANITIZE=ON \
  -DPARLANE_WERROR=ON
cmake --build "$build"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The fuzz targets are run by hand (scripts/fuzz.sh), but they must keep building: a separate clang
# build of the engine and the targets only, without sanitizers or debug information to stay quick.
fuzz_build=${PARLANE_FUZZ_BUILD_DIR:-build/fuzz-ci}
CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja \
  -DCMAKE_BUILD_TYPE= \
  -DPARLANE_BUILD_FUZZ=ON \
  -DPARLANE_BUILD_TESTS=OFF \
  -DPARLANE_BUILD_BENCH=OFF \
  -DPARLANE_WERROR=ON >/dev/null
cmake --build "$fuzz_build" --target fuzz_targets
