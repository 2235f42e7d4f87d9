#!/usr/bin/env bash
# cmake --install into a prefix of its own; then the installed program, its
# manual page and its completion used from there.
#   install_e2e.sh BUILD_DIR DEMO_EXE_TOOL
set -euo pipefail
build=$1
demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
export PATH=$prefix/bin:$PATH
[ "$(command -v kqvcfg)" = "$prefix/bin/kqvcfg" ] || fail "kqvcfg is not the installed one"
# The version, and the commit when built from a clone: one the clone holds.
version=$(kqvcfg --version)
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  [[ $version =~ ^kqvcfg\ 1\.00\ \(commit\ (.*-g)?([0-9a-f]{7,})(-dirty)?\)$ ]] ||
    fail "kqvcfg --version says '$version'"
  git -C "$source" cat-file -e "${BASH_REMATCH[2]}^{commit}" || fail "no commit ${BASH_REMATCH[2]} in $source"
else
  [ "$version" = "kqvcfg 1.00" ] || fail "kqvcfg --version says '$version'"
fi
echo "ok: the program runs from PATH"

page=$prefix/share/man/man1/kqvcfg.1
[ -f "$page" ] || fail "no manual page at $page"
if command -v man >/dev/null 2>&1; then
  text=$(MANPATH=$prefix/share/man MANPAGER=cat man kqvcfg 2>/dev/null)
else
  text=$(groff -man -Tutf8 "$page" 2>/dev/null)
fi
grep -q "EXIT STATUS" <<<"$text" || fail "the manual page does not read"
echo "ok: the manual page reads"

completion=$prefix/share/bash-completion/completions/kqvcfg
[ -f "$completion" ] || fail "no completion at $completion"
offered=$(bash -c 'source "$1"; COMP_WORDS=(kqvcfg set F default-rad); COMP_CWORD=3; _kqvcfg; echo "${COMPREPLY[*]}"' \
  _ "$completion")
[ "$offered" = "default-radix=" ] || fail "completion offered '$offered'"
echo "ok: completion through the installed program"

cd "$work"
"$demo" DEMO.EXE
kqvcfg defaults KQV.CFG
kqvcfg set KQV.CFG default-radix=10
kqvcfg apply KQV.CFG DEMO.EXE
kqvcfg diff KQV.CFG DEMO.EXE || fail "the demonstration file does not hold what was applied"
[ "$(kqvcfg check DEMO.EXE)" = "DEMO.EXE: OK (executable, record at offset 512)" ] || fail "check DEMO.EXE"
echo "ok: the installed program patches the demonstration file"

# Real pipes: one program's output is the next one's input.
kqvcfg defaults OTHER.CFG
kqvcfg set OTHER.CFG key.run=Alt+Q directory=C:\\X
kqvcfg show KQV.CFG | kqvcfg set OTHER.CFG -
# Every setting carried; bytes no setting shows (the old directory's tail)
# are not, and diff names only those.
left=$(kqvcfg diff KQV.CFG OTHER.CFG | grep -v '^record bytes no setting shows differ at offsets ' || true)
[ -z "$left" ] || fail "show | set - left differences: $left"
[ "$(kqvcfg extract DEMO.EXE - | kqvcfg show - | grep radix)" = "default-radix=10" ] ||
  fail "extract - | show -"
kqvcfg extract DEMO.EXE - | kqvcfg diff - KQV.CFG || fail "extract - | diff - CFG"
echo "ok: pipelines through -"
