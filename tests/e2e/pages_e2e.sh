#!/usr/bin/env bash
# The Colours page, the Directory window and a save, in a real terminal.
set -u
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

# Row 21 of the preview ("Kestrelscope.  Version 1.00") is Normal Text; its
# colours, as tmux reports them.
row21_on_blue() {
    e2e_row pages 21 -e | grep -qE $'\e\\[([0-9;]*;)?44(;[0-9;]*)?m'
}

e2e_start pages
e2e_wait_main_menu pages
e2e_select pages Colours
e2e_send pages Enter
e2e_check "colours: class list over the preview" e2e_wait e2e_screen_has pages "Reset Default Colours"
e2e_check "colours: preview shown" e2e_wait e2e_row_has pages 21 "Kestrelscope.  Version 1.00"
e2e_check "colours: Normal Text starts on black" eval '! row21_on_blue'
e2e_send pages Enter
e2e_check "colours: picker grid shown" e2e_wait e2e_row_has pages 1 "│ x  x  x  x  x  x  x  x │"
# The whole grid as drawn: every cell's own "x", the cells whose colour is
# the same in front and behind included (the terminal has 256 colours), and
# the box round Normal Text's 07h.
grid_as_drawn() {
    local line LC_ALL=C.UTF-8  # columns are characters
    e2e_screen pages | sed -n '1,18p' | while IFS= read -r line; do
        echo "${line:0:26}"
    done
}
expected_grid() {
    local full="│ x  x  x  x  x  x  x  x │" i
    echo "┌────────────────────────┐"
    for i in 1 2 3 4 5 6; do echo "$full"; done
    echo "┌───┐x  x  x  x  x  x  x │"
    echo "│ x │x  x  x  x  x  x  x │"
    echo "└───┘x  x  x  x  x  x  x │"
    for i in 10 11 12 13 14 15 16; do echo "$full"; done
    echo "└────────────────────────┘"
}
e2e_check "colours: the whole grid, its diagonal included" \
    e2e_wait eval '[ "$(grid_as_drawn)" = "$(expected_grid)" ]'
e2e_send pages Right
e2e_check "colours: one Right gives Normal Text a blue background" e2e_wait row21_on_blue
e2e_send pages Enter
e2e_check "colours: back to the class list" e2e_wait e2e_screen_has pages "Reset Default Colours"
e2e_send pages Escape
e2e_check "colours: page closed" e2e_wait e2e_screen_lacks pages "Reset Default Colours"

e2e_select pages Directory
e2e_send pages Enter
e2e_check "directory: window opens" e2e_wait e2e_screen_has pages "Enter the path where KQV.EXE is installed"
e2e_send pages -l 'C:\KQV'
e2e_check "directory: typed text shown" e2e_wait e2e_screen_has pages 'C:\KQV'
e2e_send pages Enter
e2e_check "directory: window closes" e2e_wait e2e_screen_lacks pages "Enter the path where"

e2e_select pages Save
e2e_send pages Enter
e2e_wait e2e_screen_has pages " Save .CFG file "
e2e_send pages Enter
e2e_wait e2e_screen_has pages "Enter the name of the CFG file to save:"
e2e_send pages Enter
cfg="$E2E_DIR/pages/KQV.CFG"
e2e_check "save: file written" e2e_wait [ -f "$cfg" ]
e2e_check "save: Normal Text stored as 17h" [ "$(od -An -tx1 -j17 -N1 "$cfg" | tr -d ' ')" = 17 ]
e2e_check "save: directory stored with its backslash" \
    [ "$(od -An -tx1 -j42 -N8 "$cfg" | tr -d ' ')" = 433a5c4b51565c00 ]
e2e_send pages Escape
e2e_check_clean_exit pages

[ "$E2E_FAILED" = 0 ] || e2e_dump pages

# A file named on the command line is loaded at start; one that cannot be
# opened shows the error box first.
mkdir -p "$E2E_DIR/startfile"
"$KQVCFG" defaults "$E2E_DIR/startfile/radix2.cfg" &&
    "$KQVCFG" set "$E2E_DIR/startfile/radix2.cfg" default-radix=2
E2E_ARGS=radix2.cfg e2e_start startfile
e2e_wait_main_menu startfile
e2e_send startfile Enter
e2e_check "start file: its radix is shown" \
    e2e_wait e2e_screen_has startfile "Default Radix               2"
# Two Escs sent together would be Alt+Esc: one, then the other.
e2e_send startfile Escape
e2e_wait e2e_screen_lacks startfile "Default Radix"
e2e_send startfile Escape
e2e_check_clean_exit startfile

# A stored directory of 64 characters without its zero, as another tool may
# write it: offered cut to 61 characters, which reach the window's right
# border (column 75) and nothing beyond it.
long_dir_cfg() {
    local out=$1 byte sum=0 v
    "$KQVCFG" defaults "$out" || return 1
    printf '%s' ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKL |
        dd of="$out" bs=1 seek=42 conv=notrunc status=none
    for byte in $(od -An -tu1 -v -j8 "$out"); do
        v=$((sum ^ byte))
        sum=$(((v >> 2 | v << 14) & 0xFFFF))
    done
    printf "\\x$(printf %02x $((sum & 0xFF)))\\x$(printf %02x $((sum >> 8)))" |
        dd of="$out" bs=1 seek=6 conv=notrunc status=none
}
field_row_from_15() {
    local LC_ALL=C.UTF-8 line  # columns are characters
    line=$(e2e_row longdir 8)
    echo "${line:15}"
}
mkdir -p "$E2E_DIR/longdir"
long_dir_cfg "$E2E_DIR/longdir/long.cfg"
E2E_ARGS=long.cfg e2e_start longdir
e2e_wait_main_menu longdir
e2e_select longdir Directory
e2e_send longdir Enter
e2e_wait e2e_screen_has longdir "Enter the path where KQV.EXE is installed"
e2e_check "long directory: 61 characters up to column 75, nothing after" \
    e2e_wait eval '[ "$(field_row_from_15)" = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHI░░░░" ]'
e2e_send longdir Escape
e2e_wait e2e_screen_lacks longdir "Enter the path where"
e2e_send longdir Escape
e2e_check_clean_exit longdir
[ "$E2E_FAILED" = 0 ] || e2e_dump longdir

E2E_ARGS=missing.cfg e2e_start nofile
e2e_check "missing start file: the error box" e2e_wait e2e_screen_has nofile "Unable to open file."
e2e_send nofile Enter
e2e_check "missing start file: then the main menu" e2e_wait e2e_screen_lacks nofile "Unable to open file."
e2e_send nofile Escape
e2e_check_clean_exit nofile

exit "$E2E_FAILED"
