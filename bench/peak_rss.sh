#!/usr/bin/env bash
# Peak resident memory and time to the first frame of the full-screen
# program, beside dialog and whiptail showing a menu of the same size, in
# one run: RUNS rounds (default 11) that start each program once, in turn,
# so that a change in the machine's load falls on all three alike; on an
# 80x25 pseudo-terminal (bench/first_frame.cpp), with no environment but
# TERM, LANG and PATH. Prints every run, then the medians and the fastest
# first frame.
#   bench/peak_rss.sh PATH-TO-KQVCFG [RUNS]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 PATH-TO-KQVCFG [RUNS]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
runs=${2:-11}
"$here/../scripts/install-deps.sh" g++ dialog whiptail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$work/first_frame" "$here/first_frame.cpp" -lutil
term=${KQV_BENCH_TERM:-xterm-256color}

# The same ten rows as the main menu.
items=(1 Debugging 2 Screen 3 Colours 4 Keys 5 Directory 6 Defaults 7 Load 8 Save 9 Quit)
# name, marker of a complete first screen, keys that end it, command
programs=(
  "kqvcfg|Kestrelscope|\\e|$bin"
  "dialog|Quit|\\e|dialog --menu Configuration 17 30 9 ${items[*]}"
  "whiptail|Quit|\\e|whiptail --menu Configuration 17 30 9 ${items[*]}"
)

printf '%-9s %5s %14s %15s\n' program run "peak RSS KiB" "first frame ms"
for i in $(seq "$runs"); do
  for entry in "${programs[@]}"; do
    IFS='|' read -r name marker quit command <<<"$entry"
    # shellcheck disable=SC2086 # the command's words
    line=$(cd "$work" && env -i TERM="$term" LANG=C.UTF-8 PATH=/usr/bin:/bin \
      "$work/first_frame" "$marker" "$quit" -- $command 2>/dev/null </dev/null)
    rss=$(sed -n 's/.*peak_rss_kib=\([0-9]*\).*/\1/p' <<<"$line")
    us=$(sed -n 's/.*first_frame_us=\([0-9]*\).*/\1/p' <<<"$line")
    [ -n "$rss" ] && [ -n "$us" ] || { echo "$name: run $i failed: $line" >&2; exit 1; }
    echo "$rss $us" >>"$work/$name"
    printf '%-9s %5s %14s %15.1f\n' "$name" "$i" "$rss" "$(awk -v u="$us" 'BEGIN { print u / 1000 }')"
  done
done

median() {  # median FILE COLUMN
  sort -n -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
fastest() {  # fastest FILE COLUMN
  sort -n -k"$2","$2" "$1" | awk -v c="$2" 'NR == 1 { print $c }'
}
echo
printf '%-9s %11s %14s %18s %18s\n' program "file bytes" "peak RSS MB" "first frame ms" "fastest frame ms"
for entry in "${programs[@]}"; do
  IFS='|' read -r name _ _ command <<<"$entry"
  file=${command%% *}
  [ "$name" = kqvcfg ] || file=$(command -v "$file")
  printf '%-9s %11s %14.2f %18.1f %18.1f\n' "$name" "$(stat -L -c %s "$file")" \
    "$(awk -v k="$(median "$work/$name" 1)" 'BEGIN { print k / 1024 }')" \
    "$(awk -v u="$(median "$work/$name" 2)" 'BEGIN { print u / 1000 }')" \
    "$(awk -v u="$(fastest "$work/$name" 2)" 'BEGIN { print u / 1000 }')"
done
printf 'kqvcfg / dialog, peak RSS: %.2f\n' \
  "$(awk -v a="$(median "$work/kqvcfg" 1)" -v b="$(median "$work/dialog" 1)" 'BEGIN { print a / b }')"
