#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine, builds Parlane with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test, then checks that the fuzz targets still build.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

build=${PARLANE_BUILD_DIR:-build/test}
# Line tables only: sanitizer reports keep their file:line frames. Shared libraries: the engine and
# the application are linked once, not into every test executable. The benchmarks are only checked
# to compile (they are measured from a Release tree, never here).
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DPARLANE_SHARED_LIBS=ON \
  -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DPARLANE_SANITIZE=ON \
  -DPARLANE_WERROR=ON \
  -DPARLANE_BENCH_SYNTAX_ONLY=ON
cmake --build "$build"

export QT_QPA_PLATFORM=offscreen
# Ten frames of each allocation's stack are kept for a report (thirty by default): every fault is still
# caught, and the tests run a fifth faster.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:malloc_context_size=10}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Every test runs once: a test that fails under load is a fault to find, not to run again.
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
