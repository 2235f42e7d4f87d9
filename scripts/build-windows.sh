#!/usr/bin/env bash
# Cross-builds the Windows program (build-windows/kqvcfg.exe) with MinGW-w64.
# With --test, also builds the Windows tests and runs them under Wine, in a
# Wine prefix of their own that is removed afterwards (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
test=0
[ "${1:-}" = --test ] && test=1
packages=(g++-mingw-w64-x86-64 cmake ninja-build)
[ $test = 1 ] && packages+=(googletest wine64 tmux)
scripts/install-deps.sh "${packages[@]}"
jobs=$(nproc 2>/dev/null || echo 2)

tests=OFF
[ $test = 1 ] && tests=ON
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DKQV_WERROR=ON -DKQV_TESTS=$tests -DKQV_BENCHMARKS=OFF
cmake --build build-windows -j "$jobs"
echo "build-windows: built build-windows/kqvcfg.exe"
[ $test = 1 ] || exit 0

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/kqvcfg-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
PATH=/usr/lib/wine:$PATH
end() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap end EXIT
wine64 wineboot -i >/dev/null 2>&1
ctest --test-dir build-windows --output-on-failure --no-tests=error
