#!/usr/bin/env bash
# Builds everything and runs every test: once in an optimised build with
# warnings as errors, once with AddressSanitizer and UndefinedBehaviorSanitizer;
# then every fuzz target over its corpus and for a few seconds; the Windows
# program under Wine; last the release packages, built and checked.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

# The options are all given, so that a cache made with others is put right.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKQV_WERROR=ON -DKQV_TESTS=ON \
  -DKQV_BENCHMARKS=ON -DKQV_SANITIZE=OFF
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKQV_WERROR=ON -DKQV_SANITIZE=ON -DKQV_TESTS=ON \
  -DKQV_BENCHMARKS=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$jobs"

# Every fuzz target (clang's libFuzzer, both sanitizers): its corpus, the
# regression cases included, then a few seconds of new inputs.
scripts/fuzz.sh all "${KQV_FUZZ_SECONDS:-8}"

# The Windows program, cross-built with MinGW-w64, and its tests under Wine.
scripts/build-windows.sh --test

# The release packages: the static program, the Debian package and the
# Windows zip in dist/, each checked (scripts/package.sh).
scripts/package.sh
