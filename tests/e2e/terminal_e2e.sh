#!/usr/bin/env bash
# The real kqvcfg in a real terminal (tmux): screen, colours, keys, the
# ways out, and the terminal given back as it was found.
# Usage: terminal_e2e.sh PATH-TO-KQVCFG

. "$(dirname "$0")/lib.sh"
e2e_init "$1"

# Without a terminal: one line on stderr, a failure status, nothing else.
"$KQVCFG" </dev/null >"$E2E_DIR/out" 2>"$E2E_DIR/err"
status=$?
e2e_check "no terminal: failure status" [ "$status" -ne 0 ]
e2e_check "no terminal: one line on stderr" [ "$(wc -l <"$E2E_DIR/err")" -eq 1 ]
e2e_check "no terminal: nothing on stdout" [ ! -s "$E2E_DIR/out" ]
echo "    stderr: $(cat "$E2E_DIR/err")"

# Main menu, moving, and Quit.
e2e_start menu
if e2e_wait_main_menu menu; then
    e2e_pass "menu: title line and main menu shown"
else
    e2e_fail "menu: title line and main menu shown"
    e2e_dump menu
fi
e2e_check "menu: frame top" e2e_row_is menu 0 "┌────────────┐$(printf '░%.0s' $(seq 66))"
e2e_check "menu: separator" e2e_row_has menu 6 "├────────────┤░"
e2e_check "menu: last item" e2e_row_has menu 10 "│Quit        │░"
title_colours=$(e2e_row menu 24 -e)
e2e_check "menu: title in black on light grey" grep -qE $'\e\\[30m\e\\[47m KQV|\e\\[30;47m KQV' <<<"$title_colours"
e2e_check "menu: first item highlighted" e2e_highlight_is menu Debugging
e2e_send menu Down
e2e_check "menu: Down moves the highlight" e2e_wait e2e_highlight_is menu Screen
e2e_send menu Up Up
e2e_check "menu: Up wraps round to Quit" e2e_wait e2e_highlight_is menu Quit
e2e_send menu Down
e2e_check "menu: Down wraps round to Debugging" e2e_wait e2e_highlight_is menu Debugging
e2e_check "menu: Debugging opens its page, Esc closes it" \
    e2e_open_and_close menu Debugging "Keyboard Keeper             None"
e2e_check "menu: Screen opens its page, Esc closes it" \
    e2e_open_and_close menu Screen "Screen Height               Default"
e2e_check "menu: select Quit with Down" e2e_select menu Quit
e2e_send menu Enter
e2e_check_clean_exit menu

# Saving the defaults: Save, " Save .CFG file ", Enter on the offered name
# writes KQV.CFG in the current directory, and both windows close.
e2e_start save
e2e_wait_main_menu save
e2e_select save Save
e2e_send save Enter
e2e_check "save: Save window opens" e2e_wait e2e_screen_has save " Save .CFG file "
e2e_send save Enter
e2e_check "save: name field offers KQV.CFG" e2e_wait e2e_screen_has save "Enter the name of the CFG file to save:"
e2e_send save Enter
# The name window covers the Save window's items: its prompt is what goes
# once the file is written.
e2e_check "save: windows close" e2e_wait e2e_screen_lacks save "Enter the name of the CFG file to save:"
cfg="$E2E_DIR/save/KQV.CFG"
e2e_check "save: file of 158 bytes" e2e_wait eval '[ "$(stat -c %s "$cfg" 2>/dev/null)" = 158 ]'
e2e_check "save: signature and checksum FC70h" \
    [ "$(head -c 8 "$cfg" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 4b515643464770fc ]
e2e_send save Escape
e2e_check_clean_exit save

# A file changed on disk by a script after the program loaded it: Save asks
# first; No leaves the script's change, Yes replaces it.
mkdir -p "$E2E_DIR/ondisk"
ondisk="$E2E_DIR/ondisk/FS.CFG"
"$KQVCFG" defaults "$ondisk"
E2E_ARGS=FS.CFG e2e_start ondisk
e2e_wait_main_menu ondisk
e2e_check "ondisk: a script changes the file" "$KQVCFG" set "$ondisk" colour.border=0x1E
ondisk_save() {
    e2e_wait e2e_screen_has ondisk " Save .CFG file "
    e2e_send ondisk Enter
    e2e_wait e2e_screen_has ondisk "Enter the name of the CFG file to save:"
    e2e_send ondisk Enter
}
e2e_select ondisk Save
e2e_send ondisk Enter
ondisk_save
e2e_check "ondisk: Save asks" e2e_wait e2e_screen_has ondisk "The file has changed on disk."
e2e_send ondisk Down Enter
e2e_check "ondisk: No keeps the script's change" \
    e2e_wait eval '"$KQVCFG" show "$ondisk" | grep -qx colour.border=0x1E && e2e_screen_lacks ondisk "changed on disk"'
ondisk_save
e2e_check "ondisk: Save asks again" e2e_wait e2e_screen_has ondisk "The file has changed on disk."
e2e_send ondisk Enter
e2e_check "ondisk: Yes replaces it" \
    e2e_wait eval '"$KQVCFG" show "$ondisk" | grep -qx colour.border=0x02 && e2e_screen_lacks ondisk " Save .CFG file "'
e2e_send ondisk Escape
e2e_check_clean_exit ondisk

# Control keys arrive as keys: no signal, no flow control. Then a lone Esc
# is taken as Esc without any further key (how soon: bench/terminal_bench).
e2e_start keys
e2e_wait_main_menu keys
e2e_send keys C-c C-s C-q C-z 'C-\' Down
e2e_check "keys: alive after Ctrl+C, Ctrl+S, Ctrl+Q, Ctrl+Z, Ctrl+\\" e2e_wait e2e_highlight_is keys Screen
e2e_send keys Escape
e2e_check_clean_exit keys

# Command keys: Ctrl+A and Alt+End (9Fh) given to two commands, shown by
# name and saved with the Custom key set.
e2e_start cmdkeys
e2e_wait_main_menu cmdkeys
e2e_select cmdkeys Keys
e2e_send cmdkeys Enter
e2e_check "cmdkeys: Keys window opens" e2e_wait e2e_screen_has cmdkeys "Key Definitions             Microsoft"
e2e_send cmdkeys Down Down Enter
e2e_check "cmdkeys: command keys shown" e2e_wait e2e_screen_has cmdkeys "Toggle Swapping     Alt+S"
e2e_send cmdkeys Down Down Down Enter C-a
e2e_check "cmdkeys: Ctrl+A named" e2e_wait e2e_screen_has cmdkeys "Run                 Ctrl-A"
e2e_send cmdkeys Down Enter M-End
e2e_check "cmdkeys: Alt+End named" e2e_wait e2e_screen_has cmdkeys "Trace               Alt+End"
e2e_send cmdkeys Escape
e2e_check "cmdkeys: Custom chosen on leaving" e2e_wait e2e_screen_has cmdkeys "Key Definitions             Custom"
e2e_send cmdkeys Escape
e2e_wait e2e_screen_lacks cmdkeys "Key Definitions"
e2e_select cmdkeys Save
e2e_send cmdkeys Enter
e2e_wait e2e_screen_has cmdkeys " Save .CFG file "
e2e_send cmdkeys Enter
e2e_wait e2e_screen_has cmdkeys "Enter the name of the CFG file to save:"
e2e_send cmdkeys Enter
cfg="$E2E_DIR/cmdkeys/KQV.CFG"
e2e_wait test -s "$cfg"
e2e_check "cmdkeys: Custom key set saved" [ "$(od -An -tx1 -j12 -N2 "$cfg" | tr -d ' \n')" = d100 ]
e2e_check "cmdkeys: Run and Trace keys saved" \
    [ "$(od -An -tx1 -j112 -N4 "$cfg" | tr -d ' \n')" = 0100009f ]
e2e_send cmdkeys Escape
e2e_check_clean_exit cmdkeys

# Break-key capture from the keys the terminal sends: Enter alone cancels,
# Ctrl+F5 is named and saved as Ctrl (01h) with F5's scan code 3Fh.
e2e_start capture
e2e_wait_main_menu capture
e2e_select capture Keys
e2e_send capture Enter
e2e_wait e2e_screen_has capture "Break key                   Ctrl+Break"
e2e_send capture Down Enter
e2e_check "capture: window asks for the key" \
    e2e_wait e2e_screen_has capture "Press break key combination, Enter to abort"
e2e_send capture Enter
e2e_check "capture: Enter alone cancels" e2e_wait e2e_screen_lacks capture "Press break key combination"
e2e_check "capture: break key unchanged" e2e_screen_has capture "Break key                   Ctrl+Break"
e2e_send capture Enter
e2e_wait e2e_screen_has capture "Press break key combination, Enter to abort"
e2e_send capture C-F5
e2e_check "capture: Ctrl+F5 named" e2e_wait e2e_screen_has capture "Break key                   Ctrl+F5"
e2e_send capture Escape
e2e_wait e2e_screen_lacks capture "Break key"
e2e_select capture Save
e2e_send capture Enter
e2e_wait e2e_screen_has capture " Save .CFG file "
e2e_send capture Enter
e2e_wait e2e_screen_has capture "Enter the name of the CFG file to save:"
e2e_send capture Enter
cfg="$E2E_DIR/capture/KQV.CFG"
e2e_wait test -s "$cfg"
e2e_check "capture: saved as shift 01h, code 3Fh" \
    [ "$(od -An -tx1 -j31 -N8 "$cfg" | tr -d ' \n')" = 013f000000000000 ]
e2e_send capture Escape
e2e_check_clean_exit capture

# A terminal without colours: monochrome attributes, Colours not selectable.
e2e_start mono vt100
e2e_wait_main_menu mono
e2e_check "mono: highlight in reverse video" e2e_highlight_is mono Debugging
e2e_send mono Down Down
e2e_check "mono: Down passes over Colours" e2e_wait e2e_highlight_is mono Keys
e2e_send mono Escape
e2e_check_clean_exit mono noalt

# Too small: a notice until the terminal has room, then the whole screen.
e2e_start small "$E2E_TERM" 60 20
e2e_check "small: notice shown" e2e_wait e2e_row_has small 0 "KQVCFG needs at least 80x24, not 60x20."
e2e_tmux resize-window -t small -x 80 -y 25
e2e_check "small: menu shown after resize" e2e_wait_main_menu small
e2e_send small Escape
e2e_check_clean_exit small

# 80x24, the default size of most terminals: rows 0-23 as they are, the
# title row left out; a page opens and closes, and saving works.
e2e_start s80x24 "$E2E_TERM" 80 24
e2e_check "80x24: main menu shown" e2e_wait e2e_row_has s80x24 1 "Debugging"
e2e_check "80x24: frame top in row 0" e2e_row_is s80x24 0 "┌────────────┐$(printf '░%.0s' $(seq 66))"
e2e_check "80x24: last row is row 23 of the screen" e2e_row_is s80x24 23 "$(printf '░%.0s' $(seq 80))"
e2e_check "80x24: no title row" e2e_screen_lacks s80x24 Kestrelscope
e2e_check "80x24: Debugging opens its page, Esc closes it" \
    e2e_open_and_close s80x24 Debugging "Keyboard Keeper             None"
e2e_select s80x24 Save
e2e_send s80x24 Enter
e2e_wait e2e_screen_has s80x24 " Save .CFG file "
e2e_send s80x24 Enter
e2e_wait e2e_screen_has s80x24 "Enter the name of the CFG file to save:"
e2e_send s80x24 Enter
e2e_check "80x24: windows close after saving" e2e_wait e2e_screen_lacks s80x24 "Enter the name of the CFG file to save:"
e2e_check "80x24: KQV.CFG saved" e2e_wait eval '[ "$(stat -c %s "$E2E_DIR/s80x24/KQV.CFG" 2>/dev/null)" = 158 ]'
e2e_tmux resize-window -t s80x24 -x 80 -y 25
e2e_check "80x24: title row shown once there is room" e2e_wait_main_menu s80x24
e2e_tmux resize-window -t s80x24 -x 80 -y 24
e2e_check "80x24: title row gone again at 24 rows" e2e_wait e2e_screen_lacks s80x24 Kestrelscope
e2e_check "80x24: row 23 intact after the resize" e2e_row_is s80x24 23 "$(printf '░%.0s' $(seq 80))"
e2e_check "80x24: keys still read" e2e_select s80x24 Quit
e2e_send s80x24 Escape
e2e_check_clean_exit s80x24

# Below 80x24 the notice says how to leave, and each of its keys does.
for key in Escape C-c q; do
    name=small-$key
    e2e_start "$name" "$E2E_TERM" 60 20
    e2e_check "$name: notice shown" e2e_wait e2e_row_has "$name" 0 "KQVCFG needs at least 80x24, not 60x20."
    e2e_check "$name: way out shown" e2e_row_is "$name" 1 "Esc, Ctrl+C or q quits."
    e2e_send "$name" "$key"
    e2e_check_clean_exit "$name"
done

# With a change not saved yet, Esc and q at the notice keep the program
# (a user who has just shrunk the window presses Esc to be rid of the
# notice); Ctrl+C quits. Once saved, Esc and q quit again.
change_directory() {
    e2e_select "$1" Directory
    e2e_send "$1" Enter
    e2e_wait e2e_screen_has "$1" "Enter the path where KQV.EXE is installed"
    e2e_send "$1" -l 'C:\KQV'
    e2e_send "$1" Enter
    e2e_wait e2e_screen_lacks "$1" "Enter the path where"
}
e2e_start unsaved
e2e_wait_main_menu unsaved
change_directory unsaved
e2e_tmux resize-window -t unsaved -x 60 -y 20
e2e_check "unsaved: notice shown" e2e_wait e2e_row_has unsaved 0 "KQVCFG needs at least 80x24, not 60x20."
e2e_check "unsaved: enlarging is the way on" e2e_row_is unsaved 1 "Enlarge the terminal to go on."
e2e_check "unsaved: Ctrl+C is the way out" e2e_row_is unsaved 2 "Ctrl+C quits without saving."
e2e_send unsaved Escape
e2e_check "unsaved: Esc says why it does not quit" \
    e2e_wait e2e_row_is unsaved 3 "Changes not saved: Esc and q do not quit."
e2e_tmux resize-window -t unsaved -x 80 -y 25
e2e_check "unsaved: Esc kept the program and its change" e2e_wait_main_menu unsaved
# The refusal belonged to that notice: the next one starts without it.
e2e_tmux resize-window -t unsaved -x 60 -y 20
e2e_wait e2e_row_has unsaved 0 "KQVCFG needs at least 80x24, not 60x20."
e2e_check "unsaved: the next notice has no refusal yet" e2e_row_is unsaved 3 ""
e2e_check "unsaved: and still offers only Ctrl+C" e2e_row_is unsaved 2 "Ctrl+C quits without saving."
e2e_tmux resize-window -t unsaved -x 80 -y 25
e2e_wait_main_menu unsaved
e2e_select unsaved Directory
e2e_send unsaved Enter
e2e_check "unsaved: the change is still there" e2e_wait e2e_screen_has unsaved 'C:\KQV'
e2e_send unsaved Escape
e2e_select unsaved Save
e2e_send unsaved Enter
e2e_wait e2e_screen_has unsaved " Save .CFG file "
e2e_send unsaved Enter
e2e_wait e2e_screen_has unsaved "Enter the name of the CFG file to save:"
e2e_send unsaved Enter
e2e_wait e2e_screen_lacks unsaved "Enter the name of the CFG file to save:"
e2e_tmux resize-window -t unsaved -x 60 -y 20
e2e_check "unsaved: once saved, the notice offers Esc again" e2e_wait e2e_row_is unsaved 1 "Esc, Ctrl+C or q quits."
e2e_send unsaved Escape
e2e_check_clean_exit unsaved

e2e_start unsaved-C-c
e2e_wait_main_menu unsaved-C-c
change_directory unsaved-C-c
e2e_tmux resize-window -t unsaved-C-c -x 60 -y 20
e2e_wait e2e_row_is unsaved-C-c 2 "Ctrl+C quits without saving."
e2e_send unsaved-C-c q
e2e_check "unsaved-C-c: q does not quit either" \
    e2e_wait e2e_row_is unsaved-C-c 3 "Changes not saved: Esc and q do not quit."
e2e_send unsaved-C-c C-c
e2e_check_clean_exit unsaved-C-c
e2e_check "unsaved-C-c: nothing saved" [ ! -e "$E2E_DIR/unsaved-C-c/KQV.CFG" ]

# The notice during the break-key capture takes its own keys: none of them
# reaches the capture. With a change not saved, q and Esc are refused and
# the capture still waits once there is room; the break key is as it was.
# open_capture NAME: Keys, Break key, and the capture waiting.
open_capture() {
    e2e_select "$1" Keys
    e2e_send "$1" Enter
    e2e_wait e2e_screen_has "$1" "Break key                   Ctrl+Break"
    e2e_send "$1" Down Enter
    e2e_wait e2e_screen_has "$1" "Press break key combination, Enter to abort"
}
e2e_start capnotice
e2e_wait_main_menu capnotice
change_directory capnotice
open_capture capnotice
e2e_tmux resize-window -t capnotice -x 60 -y 20
e2e_check "capnotice: notice over the capture" \
    e2e_wait e2e_row_has capnotice 0 "KQVCFG needs at least 80x24, not 60x20."
e2e_send capnotice q
e2e_check "capnotice: q is the notice's, refused" \
    e2e_wait e2e_row_is capnotice 3 "Changes not saved: Esc and q do not quit."
e2e_send capnotice Escape x
e2e_tmux resize-window -t capnotice -x 80 -y 25
e2e_check "capnotice: the capture still waits" \
    e2e_wait e2e_screen_has capnotice "Press break key combination, Enter to abort"
e2e_check "capnotice: no key taken meanwhile" e2e_screen_has capnotice "Break key                   Ctrl+Break"
e2e_send capnotice Enter
e2e_check "capnotice: Enter cancels as before" e2e_wait e2e_screen_lacks capnotice "Press break key combination"
e2e_check "capnotice: break key unchanged" e2e_screen_has capnotice "Break key                   Ctrl+Break"
e2e_send capnotice Escape
e2e_wait e2e_screen_lacks capnotice "Break key"
e2e_select capnotice Save
e2e_send capnotice Enter
e2e_wait e2e_screen_has capnotice " Save .CFG file "
e2e_send capnotice Enter
e2e_wait e2e_screen_has capnotice "Enter the name of the CFG file to save:"
e2e_send capnotice Enter
cfg="$E2E_DIR/capnotice/KQV.CFG"
"$KQVCFG" defaults "$E2E_DIR/capnotice/DEFAULT.CFG"
e2e_wait test -s "$cfg"
e2e_check "capnotice: break key saved as the default" \
    [ "$(od -An -tx1 -j31 -N8 "$cfg")" = "$(od -An -tx1 -j31 -N8 "$E2E_DIR/capnotice/DEFAULT.CFG")" ]
e2e_send capnotice Escape
e2e_check_clean_exit capnotice

# With nothing unsaved, q at the notice over the capture quits.
e2e_start capquit
e2e_wait_main_menu capquit
open_capture capquit
e2e_tmux resize-window -t capquit -x 60 -y 20
e2e_wait e2e_row_is capquit 1 "Esc, Ctrl+C or q quits."
e2e_send capquit q
e2e_check_clean_exit capquit

# A terminal type that cannot move the cursor: refused, nothing but one
# line written.
e2e_start dumb dumb
e2e_check "dumb: program ended" e2e_wait e2e_exited dumb
e2e_check "dumb: status 1" [ "$(e2e_status dumb)" = 1 ]
e2e_check "dumb: only the message after the marker" \
    [ "$(e2e_screen dumb | sed '/^$/d')" = "$(printf 'MARKER-BEFORE-START\nkqvcfg: terminal type %s cannot move the cursor' "'dumb'")" ]

# A terminal type without a terminfo entry: xterm-256color in its place, and
# a line saying so once the program has ended.
e2e_start unknown kqv-no-such-terminal
e2e_check "unknown: main menu shown" e2e_wait_main_menu unknown
e2e_send unknown Escape
e2e_check_clean_exit unknown
e2e_check "unknown: fallback told after the end" \
    e2e_screen_has unknown "kqvcfg: no terminfo entry for TERM 'kqv-no-such-terminal'; used xterm-256color"

# Ended by a signal, the fallback is told all the same.
e2e_start unknownsig kqv-no-such-terminal
e2e_wait_main_menu unknownsig
kill -TERM "$(e2e_pid unknownsig)"
e2e_check "unknownsig: program ended" e2e_wait e2e_exited unknownsig
e2e_check "unknownsig: terminal modes restored" \
    cmp -s "$E2E_DIR/unknownsig/stty.before" "$E2E_DIR/unknownsig/stty.after"
e2e_check "unknownsig: fallback told after the signal" \
    e2e_screen_has unknownsig "kqvcfg: no terminfo entry for TERM 'kqv-no-such-terminal'; used xterm-256color"

# With ESCDELAY raised, Up whose bytes arrive split (Esc, then [A a little
# later) is still Up, not Esc (which would end the program).
E2E_ENV="ESCDELAY=1000" e2e_start escdelay
e2e_wait_main_menu escdelay
e2e_send escdelay Escape
sleep 0.1
e2e_send escdelay -l '[A'
e2e_check "escdelay: split Up moves to Quit" e2e_wait e2e_highlight_is escdelay Quit
e2e_check "escdelay: still running" e2e_screen_has escdelay Kestrelscope
e2e_send escdelay Escape
e2e_check_clean_exit escdelay

# Ended by a signal (hang-up, termination, a crash, and signals nobody
# expects to reach it: user signals, an alarm, a real-time signal): the
# terminal is restored first, then the signal takes its course.
for signal in HUP TERM SEGV USR1 ALRM RTMIN+2; do
    name=sig${signal/+/-}
    e2e_start "$name"
    e2e_wait_main_menu "$name"
    kill -"$signal" "$(e2e_pid "$name")"
    e2e_check "$name: program ended" e2e_wait e2e_exited "$name"
    e2e_check "$name: ended by the signal" [ "$(e2e_status "$name")" = $((128 + $(kill -l "$signal"))) ]
    e2e_check "$name: terminal modes restored" cmp -s "$E2E_DIR/$name/stty.before" "$E2E_DIR/$name/stty.after"
    e2e_check "$name: normal screen back" e2e_screen_has "$name" MARKER-BEFORE-START
    e2e_check "$name: menu gone" e2e_screen_lacks "$name" Kestrelscope
done

# Stopped from outside and continued with fg in an interactive shell: the
# terminal is the shell's while stopped, the screen comes back after.
# start_shell NAME: an interactive shell in session NAME that has recorded
# the terminal modes and printed the marker; dir is the session's directory.
start_shell() {
    dir="$E2E_DIR/$1"
    mkdir -p "$dir"
    e2e_tmux new-session -d -s "$1" -x 80 -y 25 \
        "env PS1='prompt$ ' TERM=$E2E_TERM LANG=C.UTF-8 bash --norc --noprofile -i"
    e2e_wait e2e_screen_has "$1" 'prompt$'
    e2e_send "$1" "stty -g >'$dir/stty.before'; echo MARKER-BEFORE-START" Enter
}
start_shell stop
e2e_send stop "sh -c 'echo \$\$ >\"$dir/pid\"; exec \"$KQVCFG\"'" Enter
e2e_wait_main_menu stop
kill -TSTP "$(e2e_pid stop)"
e2e_check "stop: shell back while stopped" e2e_wait e2e_screen_has stop Stopped
e2e_send stop "stty -g >'$dir/stty.stopped'" Enter
e2e_wait test -s "$dir/stty.stopped"
e2e_check "stop: terminal modes restored while stopped" cmp -s "$dir/stty.before" "$dir/stty.stopped"
e2e_send stop fg Enter
e2e_check "stop: menu back after fg" e2e_wait_main_menu stop
e2e_send stop Down
e2e_check "stop: keys read after fg" e2e_wait e2e_highlight_is stop Screen
e2e_send stop Escape
e2e_wait e2e_gone stop
e2e_send stop "echo \$? >'$dir/status.tmp'; stty -g >'$dir/stty.after'; mv '$dir/status.tmp' '$dir/status'" Enter
e2e_check_clean_exit stop

# Started in the background of an interactive shell: nothing is written to
# the terminal, and no question asked of it, until fg; the shell's line
# holds no answer of the terminal's; after fg the screen comes at once.
start_shell background
e2e_send background "\"$KQVCFG\" &" Enter
e2e_send background "until jobs -l | grep -q 'Stopped (tty output)'; do sleep 0.05; done; echo stopped-\$((6 * 7))" Enter
e2e_check "background: stopped before taking the terminal" e2e_wait e2e_screen_has background stopped-42
e2e_send background "clear; echo MARKER-BEFORE-START" Enter
e2e_check "background: no menu drawn" e2e_screen_lacks background Kestrelscope
e2e_send background "echo typed-after" Enter
e2e_check "background: the shell's line holds only what was typed" \
    e2e_wait e2e_screen_has background "prompt$ echo typed-after"
e2e_send background fg Enter
e2e_check "background: menu shown after fg" e2e_wait_main_menu background
e2e_send background Down
e2e_check "background: keys read after fg" e2e_wait e2e_highlight_is background Screen
e2e_send background Escape
e2e_wait e2e_screen_lacks background Kestrelscope
e2e_send background "echo \$? >'$dir/status.tmp'; stty -g >'$dir/stty.after'; mv '$dir/status.tmp' '$dir/status'" Enter
e2e_check_clean_exit background

if [ "$E2E_FAILED" -ne 0 ]; then
    for s in menu ondisk keys cmdkeys capture mono small s80x24 small-Escape small-C-c small-q unsaved unsaved-C-c capnotice capquit dumb unknown unknownsig escdelay sigHUP sigTERM sigSEGV sigUSR1 sigALRM \
        sigRTMIN-2 stop background; do
        e2e_dump "$s" 2>/dev/null
    done
    exit 1
fi
echo "all end-to-end checks passed"
