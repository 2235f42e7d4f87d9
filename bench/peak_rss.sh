#!/usr/bin/env bash
# Peak resident memory of the full-screen program: kqvcfg in an 80x25 tmux
# pane showing its main menu, ended with Esc, measured by GNU time.
# Usage: bench/peak_rss.sh PATH-TO-KQVCFG [RUNS]
set -euo pipefail
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
runs=${2:-3}
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 1; }
dir=$(mktemp -d)
trap 'tmux -S "$dir/socket" kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT
for i in $(seq "$runs"); do
    tmux -S "$dir/socket" -f /dev/null new-session -d -s "run$i" -x 80 -y 25 -c "$dir" \
        "env TERM=xterm-256color LANG=C.UTF-8 /usr/bin/time -f %M -o '$dir/rss$i' '$bin'; sleep 600"
    # The main menu is up once its title row is drawn.
    for _ in $(seq 100); do
        tmux -S "$dir/socket" capture-pane -p -t "run$i" | grep -q Kestrelscope && break
        sleep 0.05
    done
    tmux -S "$dir/socket" send-keys -t "run$i" Escape
    for _ in $(seq 100); do
        [ -s "$dir/rss$i" ] && break
        sleep 0.05
    done
    echo "run $i: peak RSS $(cat "$dir/rss$i") KiB"
done
