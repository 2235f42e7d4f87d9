#!/usr/bin/env bash
# Builds the utility and runs it in the directory this script was started
# from, with the arguments given:
#
#   scripts/start.sh [--exe PATH] [FILE]     full-screen
#   scripts/start.sh COMMAND ARGUMENT...     the command line
#
# It installs only what building and running need, and builds in
# build-release, apart from the test builds of scripts/test.sh. A build
# shows its progress on standard error, one job per core; when there is
# nothing to build it says nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-release
targets=(kqvcfg kqvcfg-demo-exe)
"$top/scripts/install-deps.sh" g++ cmake ninja-build pkg-config libncurses-dev
jobs=$(nproc 2>/dev/null || echo 1)

if [ ! -f "$build/build.ninja" ]; then
  echo "start: configuring the build in $build" >&2
  if ! log=$(cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKQV_WERROR=OFF \
    -DKQV_SANITIZE=OFF -DKQV_TESTS=OFF -DKQV_BENCHMARKS=OFF 2>&1); then
    printf '%s\n' "$log" >&2
    exit 1
  fi
fi
# Ninja's lines, passed on to standard error once a real step comes (a
# first build, or sources changed since): the checks it makes on every run
# (the globbed folders, "no work to do") are held back, so that a run with
# nothing to build says nothing. Standard output stays the program's.
progress() {
  local line held="" started=0
  while IFS= read -r line; do
    if [ $started = 0 ]; then
      case $line in
        *"Re-checking globbed directories"* | "ninja: no work to do." | "ninja: Entering directory"*)
          held+=$line$'\n'
          continue
          ;;
      esac
      started=1
      echo started >"$marks"
      echo "start: building kqvcfg in $build with $jobs jobs" >&2
    fi
    printf '%s\n' "$line" >&2
  done
  [ $started = 1 ] || printf '%s' "$held" >"$marks.held"
}
marks=$(mktemp)
set +e
cmake --build "$build" --target "${targets[@]}" -j "$jobs" 2>&1 | progress
status=${PIPESTATUS[0]}
set -e
started=$(cat "$marks")
held=$(cat "$marks.held" 2>/dev/null || true)
rm -f "$marks" "$marks.held"
if [ "$status" != 0 ]; then
  [ -n "$started" ] || printf '%s\n' "$held" >&2
  echo "start: the build failed" >&2
  exit 1
fi
[ -z "$started" ] || echo "start: built $build/kqvcfg" >&2
exec "$build/kqvcfg" "$@"
