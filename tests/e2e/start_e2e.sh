#!/usr/bin/env bash
# scripts/start.sh started from another directory with a file argument: the
# program runs in that directory, opens the executable given, offers it to
# "Modify KQV.EXE", and saves where the user is.
#   start_e2e.sh SOURCE_DIR DEMO_EXE_TOOL
set -u
top=$1
demo=$2
. "$(dirname "$0")/lib.sh"
e2e_init "$top/scripts/start.sh"

# The first run builds; without a command it would need a terminal.
version=$(cd "$E2E_DIR" && "$top/scripts/start.sh" --version) || exit 1
e2e_check "start.sh passes its arguments on" [ "${version%% (commit *}" = "kqvcfg 1.00" ]
quiet=$(cd "$E2E_DIR" && "$top/scripts/start.sh" --version 2>&1 >/dev/null)
e2e_check "start.sh is quiet when there is nothing to build" [ -z "$quiet" ]

user=$E2E_DIR/user
mkdir -p "$user"
"$demo" "$user/DEMO.EXE"
[ -e "$top/KQV.CFG" ] && clone_had_cfg=1 || clone_had_cfg=0
E2E_ARGS=DEMO.EXE e2e_start user
e2e_wait_main_menu user || e2e_dump user
e2e_check "no error box for the executable" e2e_screen_lacks user "Error"

e2e_select user Directory
e2e_send user Enter
e2e_wait e2e_screen_has user "Enter the path where KQV.EXE is installed"
e2e_send user -l 'C:\DEMO'
e2e_send user Enter
e2e_wait e2e_screen_lacks user "Enter the path where"

e2e_select user Save
e2e_send user Enter
e2e_wait e2e_screen_has user " Modify KQV.EXE "
e2e_send user Down
e2e_send user Enter
e2e_check "Modify KQV.EXE offers the executable given" e2e_wait e2e_screen_has user "DEMO.EXE"
e2e_send user Enter
e2e_check "the executable is patched and the windows close" e2e_wait e2e_screen_lacks user " Modify KQV.EXE "

e2e_select user Save
e2e_send user Enter
e2e_wait e2e_screen_has user " Save .CFG file "
e2e_send user Enter
e2e_check "Save offers KQV.CFG, not the executable" e2e_wait e2e_screen_has user "KQV.CFG"
e2e_send user Enter
e2e_check "KQV.CFG is saved in the user's directory" e2e_wait test -f "$user/KQV.CFG"
if [ "$clone_had_cfg" = 0 ]; then
  e2e_check "nothing is saved in the clone" test ! -e "$top/KQV.CFG"
fi
e2e_send user Escape
e2e_check "the program ends" e2e_wait e2e_exited user
e2e_check "status 0" [ "$(e2e_status user)" = 0 ]

shown=$("$top/build-release/kqvcfg" show "$user/DEMO.EXE" | grep '^directory=')
e2e_check "the executable holds the directory typed" [ "$shown" = 'directory=C:\DEMO\' ]
[ "$E2E_FAILED" = 0 ] || e2e_dump user
exit "$E2E_FAILED"
