#!/usr/bin/env bash
# The Windows program's command line under Wine, as a script or a user at
# the prompt runs it: many arguments, wildcards, a reader that closes the
# pipe early, the NUL device, line ends. Arguments: kqvcfg.exe and Wine's
# wine64. Skipped without Wine.
set -u
exe=$1
wine=${2:-}
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "Wine is not installed: Windows command-line test skipped"
    exit 77
fi
work=$(mktemp -d)
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' DISPLAY=
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=$work/prefix
    "$wine" wineboot -i >/dev/null 2>&1
fi
trap 'rm -rf "$work"' EXIT
failed=0
pass() { echo "ok: $1"; }
fail() { echo "FAILED: $1"; failed=1; }
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
kqvcfg() { "$wine" "$exe" "$@"; }
mkdir "$work/files"
cd "$work/files" || exit 1

kqvcfg defaults KQV.CFG && cp KQV.CFG A.CFG && cp KQV.CFG B.CFG

# 300 arguments, each a file the command reads.
args=()
for _ in $(seq 300); do args+=(KQV.CFG); done
out=$(kqvcfg check "${args[@]}")
check "300 arguments: status 0" [ $? = 0 ]
check "300 arguments: each file checked" [ "$(grep -c '^KQV.CFG: OK' <<<"$out")" = 300 ]

# A wildcard the program expands itself; a pattern with no match stays as
# given, and the message names it.
out=$(kqvcfg check '*.CFG' 'none*.CFG' 2>&1)
check "wildcard: status 1 (one name matched nothing)" [ $? = 1 ]
check "wildcard: the matches, sorted" [ "$(grep ': OK' <<<"$out" | cut -d: -f1 | tr '\n' ' ')" = "A.CFG B.CFG KQV.CFG " ]
check "wildcard: no match stays as given" grep -q '^none\*\.CFG: ' <<<"$out"

# A reader that stops after the first line, and one gone before the first
# write: no message, status 0.
errors=$( { kqvcfg names | head -1 >/dev/null; echo "status ${PIPESTATUS[0]}" >"$work/status"; } 2>&1)
check "closed pipe: status 0" [ "$(cat "$work/status")" = "status 0" ]
check "closed pipe: nothing on standard error" [ -z "$errors" ]
errors=$( { kqvcfg show KQV.CFG | true; echo "status ${PIPESTATUS[0]}" >"$work/status"; } 2>&1)
check "pipe closed at once: status 0" [ "$(cat "$work/status")" = "status 0" ]
check "pipe closed at once: nothing on standard error" [ -z "$errors" ]
# The whole output still comes through a pipe that is read to the end.
check "pipe: a record byte for byte" cmp -s <(kqvcfg extract KQV.CFG -) KQV.CFG

# The NUL device is no file to write, and is not busy.
out=$(kqvcfg defaults NUL 2>&1)
check "NUL: status 1" [ $? = 1 ]
check "NUL: refused as a device" [ "$out" = "kqvcfg: NUL: Unable to create file. (Is a device)" ]

# Both streams end lines in LF alone.
kqvcfg show KQV.CFG >"$work/out"
kqvcfg show missing.cfg 2>"$work/err"
lf_only() { [ -s "$1" ] && ! grep -q $'\r' "$1"; }
check "LF on standard output" lf_only "$work/out"
check "LF on standard error" lf_only "$work/err"
exit "$failed"
