#!/usr/bin/env bash
# Builds the utility and starts it in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKQV_WERROR=OFF -DKQV_SANITIZE=OFF -DKQV_TESTS=OFF -DKQV_BENCHMARKS=OFF >/dev/null
cmake --build build --target kqvcfg
exec build/kqvcfg
