#!/usr/bin/env bash
# The mouse in a real terminal (tmux, which passes SGR mouse reports on to
# the program): reporting on while the program runs and off on every way
# out; clicks, the right button and the wheel; reports split or in the old
# form read whole; a page changed and saved by the mouse alone.
# Usage: mouse_e2e.sh PATH-TO-KQVCFG

. "$(dirname "$0")/lib.sh"
e2e_init "$1"

# The terminal's own record of the modes the program set: clicks (1000)
# in the SGR form (1006), never motion with a button held (1002).
mouse_modes() {
    e2e_tmux display -p -t "$1" '#{mouse_standard_flag}#{mouse_sgr_flag}#{mouse_button_flag}'
}
modes_are() {
    [ "$(mouse_modes "$1")" = "$2" ]
}
# click NAME ROW COL [BUTTON]: a press and its release on a screen cell
# (counted from 0, as the screen is).
click() {
    local b=${4:-0}
    e2e_send "$1" -l $'\e'"[<$b;$(($3 + 1));$(($2 + 1))M"$'\e'"[<$b;$(($3 + 1));$(($2 + 1))m"
}
wheel_down() {
    e2e_send "$1" -l $'\e[<65;40;12M'
}

e2e_start click
e2e_wait_main_menu click
e2e_check "click: reporting on, SGR form, no motion" modes_are click 110

click click 2 5
e2e_check "click: Screen opens its page" e2e_wait e2e_screen_has click "Screen Height               Default"
# The label's text, past its width: the option steps as Enter steps it.
click click 3 40
e2e_check "click: a label steps its option" e2e_wait e2e_screen_lacks click "Screen Height               Default"
click click 20 70 2
e2e_check "click: a right click is Esc" e2e_wait e2e_screen_lacks click "Screen Height"
e2e_check "click: Screen still current" e2e_highlight_is click Screen
wheel_down click
e2e_check "click: the wheel is Down" e2e_wait e2e_highlight_is click Colours

# An X10 report, whose bytes here are Enters, and a motion report are
# dropped whole: the Down after them is the next key.
e2e_send click -l $'\e[M\r\r\r\e[<32;3;3M'
e2e_send click Down
e2e_check "click: no stray keys from reports" e2e_wait e2e_highlight_is click Keys
e2e_check "click: nothing opened" e2e_screen_lacks click "Normal Text"

# A report split by a slow link is one click: Save.
e2e_send click -l $'\e[<0;3'
sleep 0.1
e2e_send click -l $';10M\e[<0;3;10m'
e2e_check "click: a split report is read whole" e2e_wait e2e_screen_has click " Save .CFG file "

# Save by the mouse: " Save .CFG file ", and Enter on the offered name.
click click 10 17
e2e_check "click: name window" e2e_wait e2e_screen_has click "Enter the name of the CFG file to save:"
e2e_send click Enter
cfg="$E2E_DIR/click/KQV.CFG"
e2e_check "click: file saved" e2e_wait eval '[ "$(stat -c %s "$cfg" 2>/dev/null)" = 158 ]'
click click 10 5
e2e_check_clean_exit click
e2e_check "click: reporting off after exit" modes_are click 000
e2e_check "click: the clicked setting saved" eval '"$KQVCFG" show "$cfg" | grep -qx "screen-height=25"'

# An ending signal turns reporting off with the other modes.
e2e_start term
e2e_wait_main_menu term
e2e_check "term: reporting on" modes_are term 110
kill -TERM "$(e2e_pid term)"
e2e_check "term: program ended" e2e_wait e2e_exited term
e2e_check "term: reporting off after SIGTERM" modes_are term 000

# The size notice keeps reporting on and reads reports as nothing: neither
# an X10 report of q's nor a right click quits, and clicks work once there
# is room.
e2e_start small "$E2E_TERM" 60 20
e2e_check "small: notice shown" e2e_wait e2e_row_has small 0 "KQVCFG needs at least 80x24, not 60x20."
e2e_check "small: reporting kept on" modes_are small 110
e2e_send small -l $'\e[Mqqq'
click small 0 0 2
click small 1 1
e2e_send small -l 'x'
sleep 0.3
e2e_check "small: reports are no keys" e2e_screen_has small "KQVCFG needs at least 80x24"
e2e_tmux resize-window -t small -x 80 -y 25
e2e_check "small: menu shown after resize" e2e_wait_main_menu small
click small 10 5
e2e_check_clean_exit small

# --no-mouse: the terminal keeps the mouse for its own selection.
E2E_ARGS=--no-mouse e2e_start nomouse
e2e_wait_main_menu nomouse
e2e_check "no-mouse: reporting never on" modes_are nomouse 000
e2e_send nomouse Escape
e2e_check_clean_exit nomouse

# Stopped and continued with fg: off while the shell has the terminal, on
# again after.
dir="$E2E_DIR/stop"
mkdir -p "$dir"
e2e_tmux new-session -d -s stop -x 80 -y 25 "env PS1='prompt$ ' TERM=$E2E_TERM LANG=C.UTF-8 bash --norc --noprofile -i"
e2e_wait e2e_screen_has stop 'prompt$'
e2e_send stop "sh -c 'echo \$\$ >\"$dir/pid\"; exec \"$KQVCFG\"'" Enter
e2e_wait_main_menu stop
e2e_check "stop: reporting on" modes_are stop 110
kill -TSTP "$(e2e_pid stop)"
e2e_check "stop: shell back while stopped" e2e_wait e2e_screen_has stop Stopped
e2e_check "stop: reporting off while stopped" modes_are stop 000
e2e_send stop fg Enter
e2e_wait_main_menu stop
e2e_check "stop: reporting on after fg" e2e_wait modes_are stop 110
click stop 2 5
e2e_check "stop: clicks read after fg" e2e_wait e2e_screen_has stop "Screen Height"
kill -TERM "$(e2e_pid stop)"
e2e_check "stop: ended" e2e_wait e2e_gone stop
e2e_check "stop: reporting off after the end" e2e_wait modes_are stop 000

# A real terminal emulator under a virtual display, where one is installed:
# xterm's own mouse reports from pointer clicks (XTEST) save a file and quit.
x_cleanup() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    e2e_cleanup
}
if command -v Xvfb >/dev/null && command -v xterm >/dev/null && command -v xdotool >/dev/null; then
    # The server picks a free display itself and names it once it takes
    # clients, so neither a display left by another run nor a slow start
    # can be mistaken for it.
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$E2E_DIR/xdisplay" >/dev/null 2>&1 &
    XVFB_PID=$!
    trap x_cleanup EXIT
    if ! e2e_wait test -s "$E2E_DIR/xdisplay"; then
        e2e_fail "xterm: the virtual display did not start"
        exit "$E2E_FAILED"
    fi
    export DISPLAY=":$(cat "$E2E_DIR/xdisplay")"
    dir="$E2E_DIR/xterm"
    mkdir -p "$dir"
    # The fixed font: cells of 6x13 pixels inside a border of 2.
    xterm -geometry 80x25+0+0 -fn fixed -e sh -c \
        "cd '$dir'; echo \$\$ >pid; TERM=xterm '$KQVCFG'; echo \$? >status.tmp; mv status.tmp status" &
    x_window() { xdotool search --class xterm 2>/dev/null | head -n 1; }
    # The program has set the terminal raw: its screen is up.
    x_raw() {
        [ -s "$dir/pid" ] && stty -F "$(readlink "/proc/$(cat "$dir/pid")/fd/0")" -a 2>/dev/null | grep -q -- -icanon
    }
    x_click() {
        xdotool mousemove --window "$(x_window)" $((2 + $2 * 6 + 3)) $((2 + $1 * 13 + 6)) click "${3:-1}"
    }
    if e2e_wait x_window && e2e_wait x_raw; then
        sleep 0.5  # the keyboard question asked at start has had its answer
        x_click 9 3     # Save
        sleep 0.3
        x_click 10 16   # Save .CFG file
        sleep 0.3
        xdotool key Return
        e2e_check "xterm: clicks save a file" e2e_wait test -s "$dir/KQV.CFG"
        x_click 10 3    # Quit
        e2e_check "xterm: a click on Quit ends the program" e2e_wait test -f "$dir/status"
        e2e_check "xterm: exit status 0" [ "$(cat "$dir/status" 2>/dev/null)" = 0 ]
    else
        e2e_fail "xterm: the program did not start under the virtual display"
    fi
else
    echo "Xvfb, xterm or xdotool not installed: the click in a real terminal emulator skipped"
fi

exit "$E2E_FAILED"
