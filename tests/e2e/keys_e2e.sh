#!/usr/bin/env bash
# Keys as tmux sends them: Alt+Esc (ESC ESC) on a page, and the keypad's
# own keys in the break-key capture.
set -u
. "$(dirname "$0")/lib.sh"
e2e_init "$1"

# Alt+Esc on the Debugging page is no Esc: the page stays open and the
# program runs on; a plain Esc then closes the page, and the next one the
# program.
e2e_start altesc
e2e_wait_main_menu altesc
e2e_select altesc Debugging
e2e_send altesc Enter
e2e_wait e2e_screen_has altesc "Keyboard Keeper             None"
e2e_send altesc M-Escape
e2e_send altesc Escape
e2e_check "altesc: Esc after Alt+Esc closes the page" e2e_wait e2e_screen_lacks altesc "Keyboard Keeper"
e2e_check "altesc: the main menu is still there" e2e_wait_main_menu altesc
e2e_check "altesc: the program still runs" eval '! e2e_exited altesc'
e2e_send altesc Escape
e2e_check_clean_exit altesc

[ "$E2E_FAILED" = 0 ] || e2e_dump altesc

# The keypad's * and Enter captured as the keypad's keys: saved as no
# shift and 37h, and as the extended flag (10h) with E0 1C.
saved_break_key() {
    local name=$1
    rm -f "$E2E_DIR/$name/KQV.CFG"
    e2e_select "$name" Save
    e2e_send "$name" Enter
    e2e_wait e2e_screen_has "$name" " Save .CFG file "
    e2e_send "$name" Enter
    e2e_wait e2e_screen_has "$name" "Enter the name of the CFG file to save:"
    e2e_send "$name" Enter
    e2e_wait test -s "$E2E_DIR/$name/KQV.CFG"
    od -An -tx1 -j31 -N8 "$E2E_DIR/$name/KQV.CFG" | tr -d ' \n'
}

capture_key() {
    local name=$1 key=$2
    e2e_select "$name" Keys
    e2e_send "$name" Enter
    e2e_wait e2e_screen_has "$name" "Key Definitions"
    e2e_send "$name" Down Enter
    e2e_wait e2e_screen_has "$name" "Press break key combination, Enter to abort"
    e2e_send "$name" "$key"
}

e2e_start keypad
e2e_wait_main_menu keypad
capture_key keypad KP*
e2e_check "keypad: * named Keypad *" e2e_wait e2e_screen_has keypad "Break key                   Keypad *"
e2e_send keypad Escape
e2e_wait e2e_screen_lacks keypad "Break key"
e2e_check "keypad: * saved as 00h, 37h" [ "$(saved_break_key keypad)" = 0037000000000000 ]
capture_key keypad KPEnter
e2e_check "keypad: Enter named Keypad Enter" e2e_wait e2e_screen_has keypad "Break key                   Keypad Enter"
e2e_send keypad Escape
e2e_wait e2e_screen_lacks keypad "Break key"
e2e_check "keypad: Enter saved as 10h, E0 1C" [ "$(saved_break_key keypad)" = 10e01c0000000000 ]
e2e_send keypad Escape
e2e_check_clean_exit keypad

[ "$E2E_FAILED" = 0 ] || e2e_dump keypad

exit "$E2E_FAILED"
