#!/usr/bin/env bash
# Builds the release packages into dist/ and checks each of them:
#
#   kqvcfg-VERSION-linux-x86_64.tar.gz   the static program, its manual page,
#                                        completion and README, as a prefix
#   kqvcfg_VERSION_amd64.deb             the same program for Debian
#   kqvcfg-VERSION-windows-x86_64.zip    kqvcfg.exe, stripped, and the README
#
# The Linux program is built statically in build-static; the Windows one in
# build-windows, the tree of scripts/build-windows.sh. VERSION is the
# project's (the top CMakeLists.txt), as `kqvcfg --version` names it. Any
# failed check ends the script with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
scripts/install-deps.sh g++ cmake ninja-build pkg-config libncurses-dev ncurses-bin file tmux zip unzip \
  binutils g++-mingw-w64-x86-64
jobs=$(nproc 2>/dev/null || echo 1)
work=$(mktemp -d "${TMPDIR:-/tmp}/kqvcfg-package.XXXXXX")
trap 'tmux -S "$work/tmux" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "package: FAIL: $*" >&2
  exit 1
}
ok() { echo "package: ok: $*"; }

# Timestamps inside the archives: the last commit's, so that the same
# commit gives the same files.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

echo "package: building the static program in build-static"
cmake -S . -B build-static -G Ninja -DCMAKE_BUILD_TYPE=Release -DKQV_STATIC=ON -DKQV_WERROR=ON \
  -DKQV_SANITIZE=OFF -DKQV_TESTS=OFF -DKQV_BENCHMARKS=OFF >/dev/null
cmake --build build-static -j "$jobs" --target kqvcfg
version=$(build-static/kqvcfg --version | awk 'NR == 1 { print $2 }')
[[ $version =~ ^[0-9][0-9.]*$ ]] || fail "no version from build-static/kqvcfg --version"

# The Windows program: in the tree scripts/build-windows.sh keeps, its
# configuration (with or without the tests) left as it is when there is one.
echo "package: building the Windows program in build-windows"
if [ -f build-windows/build.ninja ]; then
  cmake --build build-windows -j "$jobs" --target kqvcfg
else
  scripts/build-windows.sh
fi

mkdir -p dist
linux=kqvcfg-$version-linux-x86_64
deb=kqvcfg_${version}_amd64.deb
windows=kqvcfg-$version-windows-x86_64
rm -f "dist/$linux.tar.gz" "dist/$deb" "dist/$windows.zip"

# Files staged with fixed modes and times, owned by root in the archives.
stage() {  # stage MODE SOURCE DEST
  install -D -m "$1" "$2" "$3"
  touch -d "@$SOURCE_DATE_EPOCH" "$3"
}

# --- The tarball: an installation prefix under one folder.
root=$work/tar/$linux
stage 755 build-static/kqvcfg "$root/bin/kqvcfg"
strip --remove-section=.comment --remove-section=.note "$root/bin/kqvcfg"
touch -d "@$SOURCE_DATE_EPOCH" "$root/bin/kqvcfg"
stage 644 doc/kqvcfg.1 "$root/share/man/man1/kqvcfg.1"
stage 644 completion/kqvcfg.bash "$root/share/bash-completion/completions/kqvcfg"
stage 644 README.md "$root/share/doc/kqvcfg/README.md"
find "$root" -type d -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
  -C "$work/tar" -cf - "$linux" | gzip -9n >"dist/$linux.tar.gz"

# --- The Debian package, from a staged root.
maintainer=${KQV_MAINTAINER:-KQVCFG maintainers <kqvcfg@example.org>}
debroot=$work/deb
stage 755 "$root/bin/kqvcfg" "$debroot/usr/bin/kqvcfg"
install -d "$debroot/usr/share/man/man1"
gzip -9n <doc/kqvcfg.1 >"$debroot/usr/share/man/man1/kqvcfg.1.gz"
stage 644 completion/kqvcfg.bash "$debroot/usr/share/bash-completion/completions/kqvcfg"
install -d "$debroot/usr/share/doc/kqvcfg"
cat >"$debroot/usr/share/doc/kqvcfg/copyright" <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: kqvcfg

Files: *
Copyright: $(date -u +%Y -d "@$SOURCE_DATE_EPOCH") the KQVCFG authors
License: no-licence-granted
 No licence has been granted beyond the use of this program; ask the
 authors before redistributing it.
EOF
{
  echo "kqvcfg ($version) unstable; urgency=medium"
  echo
  echo "  * Release $version."
  echo
  echo " -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$debroot/usr/share/doc/kqvcfg/changelog.gz"
# The program is static, ncursesw linked in, on purpose: one program for
# every distribution, with no Depends. Lintian is told so.
install -d "$debroot/usr/share/lintian/overrides"
printf '%s\n' "kqvcfg: embedded-library ncurses [usr/bin/kqvcfg]" \
  "kqvcfg: statically-linked-binary [usr/bin/kqvcfg]" >"$debroot/usr/share/lintian/overrides/kqvcfg"
find "$debroot/usr" -type f -exec chmod 644 {} + -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
chmod 755 "$debroot/usr/bin/kqvcfg"
install -d "$debroot/DEBIAN"
(cd "$debroot" && find usr -type f | sort | xargs md5sum >DEBIAN/md5sums)
# The program is static: it depends on no package.
cat >"$debroot/DEBIAN/control" <<EOF
Package: kqvcfg
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$debroot" | cut -f1)
Section: devel
Priority: optional
Description: configure the KQV debugger
 kqvcfg edits the configuration record of the KQV debugger: full-screen in
 a terminal, through a stack of pop-up windows, or from the command line
 for scripts. It saves and loads KQV.CFG files and writes the record into
 KQV.EXE in place after checking the executable's CRC.
EOF
find "$debroot" -type d -exec chmod 755 {} + -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
chmod 644 "$debroot/DEBIAN/control" "$debroot/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$debroot" "dist/$deb" >/dev/null

# --- The Windows zip.
install -d "$work/zip"
cp build-windows/kqvcfg.exe "$work/zip/kqvcfg.exe"
x86_64-w64-mingw32-strip "$work/zip/kqvcfg.exe"
cp README.md "$work/zip/README.md"
touch -d "@$SOURCE_DATE_EPOCH" "$work/zip/kqvcfg.exe" "$work/zip/README.md"
(cd "$work/zip" && TZ=UTC zip -X -q -9 "$top/dist/$windows.zip" kqvcfg.exe README.md)

# --- Checks.
# The static program: no interpreter, no shared library.
described=$(file -b "$root/bin/kqvcfg")
[[ $described == *"statically linked"* && $described != *dynamic* ]] ||
  fail "bin/kqvcfg is not statically linked: $described"
! ldd "$root/bin/kqvcfg" >/dev/null 2>&1 || fail "ldd finds shared libraries in bin/kqvcfg"
ok "the program is statically linked ($(stat -c %s "$root/bin/kqvcfg") bytes)"

# From the tarball, unpacked, with no environment but TERM.
mkdir -p "$work/unpacked" "$work/run"
tar -xzf "dist/$linux.tar.gz" -C "$work/unpacked"
for f in bin/kqvcfg share/man/man1/kqvcfg.1 share/bash-completion/completions/kqvcfg \
  share/doc/kqvcfg/README.md; do
  [ -f "$work/unpacked/$linux/$f" ] || fail "the tarball lacks $linux/$f"
done
bin=$work/unpacked/$linux/bin/kqvcfg
bare() { (cd "$work/run" && env -i TERM=xterm-256color "$@"); }
[ "$(bare "$bin" --version)" = "$(build-static/kqvcfg --version)" ] || fail "--version from the tarball"
bare "$bin" defaults KQV.CFG
bare "$bin" set KQV.CFG default-radix=10 'break-key=Keypad 7'
shown=$(bare "$bin" show KQV.CFG)
grep -qx 'default-radix=10' <<<"$shown" && grep -qx 'break-key=Keypad 7' <<<"$shown" ||
  fail "show after set: $shown"
[ "$(bare "$bin" check KQV.CFG)" = "KQV.CFG: OK (configuration)" ] || fail "check KQV.CFG"
ok "show, set and check run from the tarball with only TERM set"

# Full-screen in tmux: the main menu, then Up to Quit and Enter; the type
# found in the terminal database, not taken for one without an entry.
fullscreen() {  # fullscreen PROGRAM TERM [NAME=VALUE...]
  local session=s$RANDOM
  rm -f "$work/status"
  tmux -S "$work/tmux" -f /dev/null new-session -d -s "$session" -x 80 -y 25 -c "$work/run" \
    "env -i TERM=$2 ${*:3} '$1'; echo \$? >'$work/status'; sleep 60"
  for _ in $(seq 100); do
    tmux -S "$work/tmux" capture-pane -p -t "$session" | grep -q 'Kestrelscope' && break
    sleep 0.1
  done
  tmux -S "$work/tmux" capture-pane -p -t "$session" | grep -q 'Quit' || {
    tmux -S "$work/tmux" capture-pane -p -t "$session" >&2
    fail "$1 under TERM=$2 shows no main menu"
  }
  tmux -S "$work/tmux" send-keys -t "$session" Up Enter
  for _ in $(seq 100); do
    [ -s "$work/status" ] && break
    sleep 0.1
  done
  [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "$1 under TERM=$2 did not end with Quit, status 0"
  ! tmux -S "$work/tmux" capture-pane -p -t "$session" | grep -q 'no terminfo entry' ||
    fail "$1 found no terminfo entry for TERM=$2 ${*:3}"
  tmux -S "$work/tmux" kill-session -t "$session"
}
fullscreen "$bin" xterm-256color
fullscreen "$bin" screen
ok "the full-screen program starts and quits with only TERM set"
# An entry only in a directory of its own, named by TERMINFO or
# TERMINFO_DIRS, as ncurses reads them.
infocmp -x xterm-256color | sed 's/^xterm-256color|/kqv-check|/' >"$work/kqv-check.src"
tic -x -o "$work/terminfo" "$work/kqv-check.src"
fullscreen "$bin" kqv-check "TERMINFO=$work/terminfo"
fullscreen "$bin" kqv-check "TERMINFO_DIRS=$work/terminfo"
ok "the terminal database is read from TERMINFO and TERMINFO_DIRS"

# The Debian package: its files, no Depends, and the program unpacked.
listed=$(dpkg-deb --contents "dist/$deb" | awk '$1 !~ /^d/ { print $NF }' | sort)
wanted=$(printf '%s\n' ./usr/bin/kqvcfg ./usr/share/bash-completion/completions/kqvcfg \
  ./usr/share/doc/kqvcfg/changelog.gz ./usr/share/doc/kqvcfg/copyright ./usr/share/lintian/overrides/kqvcfg \
  ./usr/share/man/man1/kqvcfg.1.gz | sort)
[ "$listed" = "$wanted" ] || fail "the package holds: $listed"
[ -z "$(dpkg-deb -f "dist/$deb" Depends)" ] || fail "the package has a Depends"
[ "$(dpkg-deb -f "dist/$deb" Version)" = "$version" ] || fail "the package's version"
dpkg -x "dist/$deb" "$work/debroot"
[ "$(bare "$work/debroot/usr/bin/kqvcfg" check KQV.CFG)" = "KQV.CFG: OK (configuration)" ] ||
  fail "the program from the package does not run"
zcat "$work/debroot/usr/share/man/man1/kqvcfg.1.gz" | cmp -s - doc/kqvcfg.1 || fail "the package's manual page"
ok "dpkg-deb lists the package's files, and its program runs unpacked"
if command -v lintian >/dev/null 2>&1; then
  # Every tag, warnings and information included; the overrides (a static
  # program) are explained in the README.
  said=$(lintian --tag-display-limit 0 --display-info "dist/$deb" 2>&1 |
    grep -v -e '^running with root privileges is not recommended!$' || true)
  [ -z "$said" ] || fail "lintian: $said"
  ok "lintian reports nothing"
else
  echo "package: lintian is not installed; its check is left out"
fi

# The zip: the two files, the program stripped.
[ "$(unzip -Z1 "dist/$windows.zip" | sort | paste -sd' ')" = "README.md kqvcfg.exe" ] ||
  fail "the zip holds: $(unzip -Z1 "dist/$windows.zip" | paste -sd' ')"
unzip -q -o "dist/$windows.zip" kqvcfg.exe -d "$work/unzipped"
[[ $(file -b "$work/unzipped/kqvcfg.exe") == "PE32+ executable"*"x86-64"* ]] || fail "kqvcfg.exe is no x86-64 program"
! x86_64-w64-mingw32-objdump -h "$work/unzipped/kqvcfg.exe" | grep -q '\.debug' || fail "kqvcfg.exe holds debugging sections"
[ -z "$(x86_64-w64-mingw32-nm "$work/unzipped/kqvcfg.exe" 2>/dev/null)" ] || fail "kqvcfg.exe is not stripped"
ok "the zip holds kqvcfg.exe, stripped, and the README"

ls -l dist/"$linux.tar.gz" dist/"$deb" dist/"$windows.zip"
