#!/usr/bin/env bash
# Writes a demonstration file to try "Modify KQV.EXE" on: not the debugger,
# only a record block (the defaults) with a valid CRC around it. It is never
# written over an existing file.
#
#   scripts/demo-exe.sh [OUT]      (OUT defaults to DEMO.EXE)
set -euo pipefail
out=${1:-DEMO.EXE}
top=$(cd "$(dirname "$0")/.." && pwd)
# start.sh builds the program and the demonstration tool.
"$top/scripts/start.sh" --version >/dev/null
exec "$top/build-release/kqvcfg-demo-exe" "$out"
