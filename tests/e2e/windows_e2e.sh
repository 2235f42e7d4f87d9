#!/usr/bin/env bash
# The Windows program under Wine, whose console is mapped to the terminal:
# start, a page, a save, Quit. Arguments: kqvcfg.exe and Wine's wine64.
# Skipped without tmux or Wine.
set -u
. "$(dirname "$0")/lib.sh"
exe=$1
wine=${2:-}
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "Wine is not installed: Windows end-to-end test skipped"
    exit 77
fi
# Wine starts slower than the program itself.
E2E_TIMEOUT=60
prefix=$(mktemp -d)
runner=$(mktemp -d)/kqvcfg
cat >"$runner" <<SCRIPT
#!/bin/sh
WINEPREFIX='$prefix' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' DISPLAY= exec '$wine' '$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")' "\$@"
SCRIPT
chmod +x "$runner"
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' DISPLAY= "$wine" wineboot -i >/dev/null 2>&1
e2e_init "$runner"
end() {
    e2e_cleanup
    WINEPREFIX=$prefix "$(dirname "$wine")/wineserver" -k 2>/dev/null
    rm -rf "$prefix" "$(dirname "$runner")"
}
trap end EXIT

e2e_start win
if e2e_wait_main_menu win; then
    e2e_pass "win: title line and main menu shown"
else
    e2e_fail "win: title line and main menu shown"
    e2e_dump win
fi
e2e_check "win: frame drawn in the code page's lines" e2e_row_has win 6 "├────────────┤░"
e2e_check "win: Down moves the highlight" e2e_select win Screen
e2e_check "win: Screen opens its page, Esc closes it" \
    e2e_open_and_close win Screen "Screen Height               Default"

# The break-key capture on the scan codes of the console's key events: the
# modifier's press and release among them.
e2e_select win Keys
e2e_send win Enter
e2e_wait e2e_screen_has win "Key Definitions"
e2e_send win Down Enter
e2e_check "win: capture asks for the key" \
    e2e_wait e2e_screen_has win "Press break key combination, Enter to abort"
e2e_send win M-x
e2e_check "win: Alt+X captured" e2e_wait e2e_screen_has win "Break key                   Alt+X"
e2e_send win Escape
e2e_wait e2e_screen_lacks win "Break key"

e2e_select win Save
e2e_send win Enter
e2e_check "win: save window" e2e_wait e2e_screen_has win " Save .CFG file "
e2e_send win Enter
e2e_check "win: name asked" e2e_wait e2e_screen_has win "Enter the name of the CFG file to save:"
e2e_send win Enter
cfg="$E2E_DIR/win/KQV.CFG"
e2e_check "win: file written" e2e_wait [ -f "$cfg" ]
e2e_check "win: a whole record" e2e_wait [ "$(wc -c <"$cfg" 2>/dev/null)" = 158 ]
e2e_check "win: Normal Text stored as 07h" [ "$(od -An -tx1 -j17 -N1 "$cfg" | tr -d ' ')" = 07 ]
e2e_check "win: Alt+X saved as the Alt flag (02h) and 2Dh" \
    [ "$(od -An -tx1 -j31 -N8 "$cfg" | tr -d ' \n')" = 022d000000000000 ]
e2e_check "win: no new file left beside it" [ "$(ls -A "$E2E_DIR/win" | grep -c kqvcfg-)" = 0 ]
e2e_check "win: main menu back" e2e_wait e2e_screen_lacks win "Enter the name of the CFG file"

# A name typed with letters beyond ASCII is the file's name on the system,
# and loads back by the same name.
name='Käse½.CFG'
clear_field() { e2e_send win End; for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do e2e_send win BSpace; done; }
e2e_select win Save
e2e_send win Enter
e2e_wait e2e_screen_has win " Save .CFG file "
e2e_send win Enter
e2e_wait e2e_screen_has win "Enter the name of the CFG file to save:"
clear_field
e2e_send win -l "$name"
e2e_check "win: the typed name shown" e2e_wait e2e_screen_has win "$name"
e2e_send win Enter
e2e_check "win: saved under the name typed" e2e_wait [ -f "$E2E_DIR/win/$name" ]
e2e_check "win: a whole record in it" e2e_wait [ "$(wc -c <"$E2E_DIR/win/$name" 2>/dev/null)" = 158 ]
e2e_check "win: save window closed" e2e_wait e2e_screen_lacks win "Enter the name of the CFG file"
e2e_select win Load
e2e_send win Enter
e2e_check "win: load window" e2e_wait e2e_screen_has win "Enter the name of the CFG file to load:"
clear_field
e2e_send win -l "$name"
e2e_wait e2e_screen_has win "$name"
e2e_send win Enter
e2e_check "win: loaded by that name" e2e_wait e2e_screen_lacks win "Enter the name of the CFG file to load:"
e2e_check "win: no error box" e2e_screen_lacks win "Unable"

e2e_check "win: select Quit" e2e_select win Quit
e2e_send win Enter
e2e_check "win: program ended" e2e_wait e2e_exited win
e2e_check "win: exit status 0" [ "$(e2e_status win)" = 0 ]
# Wine's mapping of the console to the terminal does not repaint the
# screen buffer given back at the end, so the menu stays in the pane: that
# the kept buffer is made active again is not to be seen here.
[ "$E2E_FAILED" = 0 ] || e2e_dump win

# A name on the command line shows in the Save window as given; the
# program's own folder, named beyond ASCII, shows in Modify's.
mkdir -p "$E2E_DIR/arg"
cp "$E2E_DIR/win/$name" "$E2E_DIR/arg/"
mkdir -p "$E2E_DIR/Süd"
cp "$exe" "$E2E_DIR/Süd/kqvcfg.exe"
sed "s|'[^']*\.exe'|'$E2E_DIR/Süd/kqvcfg.exe'|" "$runner" >"$runner-sud"
chmod +x "$runner-sud"
KQVCFG="$runner-sud" E2E_ARGS="$name" e2e_start arg
e2e_wait_main_menu arg
e2e_select arg Save
e2e_send arg Enter
e2e_wait e2e_screen_has arg " Save .CFG file "
e2e_send arg Enter
e2e_check "arg: the start file's name offered" e2e_wait e2e_screen_has arg "$name"
e2e_send arg Escape
e2e_wait e2e_screen_lacks arg "Enter the name of the CFG file"
e2e_send arg Down Enter
e2e_check "arg: the program's folder offered by its name" e2e_wait e2e_screen_has arg "\\Süd\\KQV.EXE"
[ "$E2E_FAILED" = 0 ] || e2e_dump arg

# A message naming a file in characters beyond ASCII, on the console.
E2E_ARGS='show nicht-dâ€.cfg' e2e_start msg
e2e_check "msg: program ended" e2e_wait e2e_exited msg
e2e_check "msg: status 1" [ "$(e2e_status msg)" = 1 ]
e2e_check "msg: the name shown as given" \
    e2e_screen_has msg "kqvcfg: nicht-dâ€.cfg: Unable to open file. (No such file or directory)"
[ "$E2E_FAILED" = 0 ] || e2e_dump msg
exit "$E2E_FAILED"
