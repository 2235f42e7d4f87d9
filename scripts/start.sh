#!/usr/bin/env bash
# Builds the utility (quietly when there is nothing to do) and runs it in
# the directory this script was started from, with the arguments given:
#
#   scripts/start.sh [--exe PATH] [FILE]     full-screen
#   scripts/start.sh COMMAND ARGUMENT...     the command line
#
# It installs only what building and running need, and builds in
# build-release, apart from the test builds of scripts/test.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-release
"$top/scripts/install-deps.sh" g++ cmake ninja-build pkg-config libncurses-dev
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKQV_WERROR=OFF -DKQV_SANITIZE=OFF \
    -DKQV_TESTS=OFF -DKQV_BENCHMARKS=OFF >/dev/null
fi
if [ ! -x "$build/kqvcfg" ]; then
  echo "start: building kqvcfg in $build" >&2
fi
if ! log=$(cmake --build "$build" --target kqvcfg kqvcfg-demo-exe 2>&1); then
  printf '%s\n' "$log" >&2
  exit 1
fi
exec "$build/kqvcfg" "$@"
