# Helpers that drive the real kqvcfg in a private tmux server.
# Source this file, call e2e_init with the path of the binary, then start
# one program per tmux session with e2e_start. Every wait polls with a
# timeout; no step relies on a fixed sleep.

E2E_TIMEOUT=${E2E_TIMEOUT:-10}
E2E_SKIP=77

e2e_init() {
    KQVCFG=$1
    if ! command -v tmux >/dev/null 2>&1; then
        echo "tmux is not installed: end-to-end tests skipped"
        exit "$E2E_SKIP"
    fi
    if [ ! -x "$KQVCFG" ]; then
        echo "no executable at '$KQVCFG'"
        exit 1
    fi
    KQVCFG=$(cd "$(dirname "$KQVCFG")" && pwd)/$(basename "$KQVCFG")
    E2E_DIR=$(mktemp -d)
    E2E_SOCKET="$E2E_DIR/tmux.socket"
    E2E_FAILED=0
    trap e2e_cleanup EXIT
    # The terminal type inside tmux; the first one this system knows.
    E2E_TERM=screen
    for t in tmux-256color screen-256color; do
        if infocmp "$t" >/dev/null 2>&1; then
            E2E_TERM=$t
            break
        fi
    done
}

e2e_tmux() {
    tmux -S "$E2E_SOCKET" -f /dev/null "$@"
}

e2e_cleanup() {
    e2e_tmux kill-server >/dev/null 2>&1
    rm -rf "$E2E_DIR"
}

# e2e_start NAME [TERM [COLS ROWS]]: runs kqvcfg in session NAME, in the
# session's own directory ($E2E_DIR/NAME), with the arguments in E2E_ARGS
# and the environment settings in $E2E_ENV (NAME=VALUE ...) added. A wrapper
# shell records the terminal modes before and after, prints a marker line
# before the start, writes the exit status, and keeps the pane open.
e2e_start() {
    local name=$1 term=${2:-$E2E_TERM} cols=${3:-80} rows=${4:-25}
    local dir="$E2E_DIR/$name"
    mkdir -p "$dir"
    cat >"$dir/run.sh" <<SCRIPT
stty -g >'$dir/stty.before'
echo MARKER-BEFORE-START
sh -c 'echo \$\$ >"$dir/pid"; exec "\$0" \$E2E_ARGS' '$KQVCFG'
echo \$? >'$dir/status.tmp'
stty -g >'$dir/stty.after'
mv '$dir/status.tmp' '$dir/status'
exec sleep 600
SCRIPT
    e2e_tmux new-session -d -s "$name" -x "$cols" -y "$rows" -c "$dir" \
        "env TERM=$term LANG=C.UTF-8 E2E_ARGS='${E2E_ARGS:-}' ${E2E_ENV:-} sh '$dir/run.sh'"
}

# The pane as text, or with colours and attributes as escape sequences (-e).
e2e_screen() {
    e2e_tmux capture-pane -p -t "$1" ${2:-}
}

# e2e_row NAME ROW [-e]: one screen row, counted from 0.
e2e_row() {
    e2e_screen "$1" "${3:-}" | sed -n "$(($2 + 1))p"
}

e2e_send() {
    local name=$1
    shift
    e2e_tmux send-keys -t "$name" "$@"
}

# e2e_wait CONDITION...: runs the condition until it succeeds or the time
# is up.
e2e_wait() {
    local deadline=$(($(date +%s) + E2E_TIMEOUT))
    until "$@"; do
        if [ "$(date +%s)" -ge "$deadline" ]; then
            return 1
        fi
        sleep 0.05
    done
}

e2e_row_is() {
    [ "$(e2e_row "$1" "$2")" = "$3" ]
}

e2e_row_has() {
    e2e_row "$1" "$2" | grep -qF -- "$3"
}

e2e_screen_has() {
    e2e_screen "$1" | grep -qF -- "$2"
}

e2e_screen_lacks() {
    ! e2e_screen "$1" | grep -qF -- "$2"
}

e2e_exited() {
    [ -f "$E2E_DIR/$1/status" ]
}

e2e_status() {
    cat "$E2E_DIR/$1/status"
}

e2e_pid() {
    cat "$E2E_DIR/$1/pid"
}

# The program of session NAME is no longer running.
e2e_gone() {
    ! kill -0 "$(e2e_pid "$1")" 2>/dev/null
}

# The item text of the main menu that is drawn as the highlight: on the
# red background (SGR 41) in colour, in reverse video (SGR 7) in monochrome.
e2e_highlight() {
    e2e_screen "$1" -e | head -n 12 | sed $'s/\e\\[39m//g; s/\e\\[49m//g' |
        grep -oE $'(\e\\[|;)(41|7)m[A-Za-z][A-Za-z ]*' | head -n 1 | sed -E 's/^[^m]*m//; s/ +$//'
}

e2e_highlight_is() {
    [ "$(e2e_highlight "$1")" = "$2" ]
}

# e2e_select NAME ITEM: presses Down until ITEM is highlighted (at most once
# round the menu).
e2e_select() {
    local i
    for i in 1 2 3 4 5 6 7 8 9 10; do
        if e2e_highlight_is "$1" "$2"; then
            return 0
        fi
        local before
        before=$(e2e_highlight "$1")
        e2e_send "$1" Down
        e2e_wait e2e_highlight_changed "$1" "$before" || return 1
    done
    e2e_highlight_is "$1" "$2"
}

# e2e_open_and_close NAME ITEM TEXT: Enter on ITEM of the main menu opens a
# window showing TEXT; Esc closes it again and the main menu is as before.
e2e_open_and_close() {
    local name=$1 item=$2 text=$3
    e2e_select "$name" "$item" || return 1
    e2e_send "$name" Enter
    e2e_wait e2e_screen_has "$name" "$text" || return 1
    e2e_send "$name" Escape
    e2e_wait e2e_screen_lacks "$name" "$text" || return 1
    e2e_highlight_is "$name" "$item"
}

e2e_highlight_changed() {
    [ "$(e2e_highlight "$1")" != "$2" ]
}

e2e_fail() {
    echo "FAIL: $*"
    E2E_FAILED=1
}

e2e_pass() {
    echo "ok: $*"
}

# e2e_check DESCRIPTION CONDITION...
e2e_check() {
    local what=$1
    shift
    if "$@"; then
        e2e_pass "$what"
    else
        e2e_fail "$what"
    fi
}

# e2e_dump NAME: the screen, for the log of a failed check.
e2e_dump() {
    echo "--- screen of $1 ---"
    e2e_screen "$1"
    echo "---"
}

# Waits for the main menu: the title line in row 24 and the first item.
e2e_wait_main_menu() {
    e2e_wait e2e_row_is "$1" 24 " KQV  Kestrelscope 1.00 Configuration." &&
        e2e_wait e2e_row_has "$1" 1 "Debugging"
}

# After the program has ended: status 0, the terminal modes as before, the
# menu gone and, unless the terminal has no alternate screen (noalt), the
# normal screen with the marker back.
e2e_check_clean_exit() {
    local name=$1 dir="$E2E_DIR/$1"
    e2e_check "$name: program ended" e2e_wait e2e_exited "$name"
    e2e_check "$name: exit status 0" [ "$(e2e_status "$name")" = 0 ]
    e2e_check "$name: terminal modes restored" cmp -s "$dir/stty.before" "$dir/stty.after"
    e2e_check "$name: menu gone" e2e_screen_lacks "$name" Kestrelscope
    if [ "${2:-}" != noalt ]; then
        e2e_check "$name: normal screen back" e2e_screen_has "$name" MARKER-BEFORE-START
    fi
}
