#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one for a given time.
# Usage: scripts/fuzz.sh [seconds=600] [target=markdown] [extra libFuzzer flags…]; a target is any
# fuzz/<target>_fuzzer.cpp, its seeds in fuzz/corpus/<target>/.
# Findings (crash-*, timeout-*, slow-unit-*) are written to build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
target=${2:-markdown}
shift $(( $# > 2 ? 2 : $# ))

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPARLANE_SANITIZE=ON -DPARLANE_BUILD_FUZZ=ON -DPARLANE_BUILD_TESTS=OFF -DPARLANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "fuzz_$target" -j "${PARLANE_JOBS:-4}"

corpus="$build/corpus/$target"
mkdir -p "$corpus" "$build/findings"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A 2 s timeout on inputs of at most 64 KB catches super-linear parses.
exec "$build/fuzz/fuzz_$target" "$corpus" "fuzz/corpus/$target" \
  -max_total_time="$seconds" -max_len=65536 -timeout=2 -rss_limit_mb=4096 \
  -artifact_prefix="$build/findings/" "$@"
