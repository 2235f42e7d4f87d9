#!/usr/bin/env bash
# Shell completion, run in bash as the shell runs it: each line typed so
# far gives the words offered.
#   completion_check.sh KQVCFG COMPLETION
set -euo pipefail
kqvcfg=$1
completion=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$kqvcfg" defaults KQV.CFG
touch KQV.EXE "two words.cfg"
mkdir Keep
# shellcheck disable=SC1090
source "$completion"
[ "$(complete -p kqvcfg)" = "complete -F _kqvcfg kqvcfg" ] || { echo "completion: not registered" >&2; exit 1; }

failed=0
# offers WORDS... -- EXPECTED...: the words (the last one being completed)
# complete to exactly EXPECTED, in any order.
offers() {
  local words=() expected=()
  while [ "$1" != -- ]; do words+=("$1"); shift; done
  shift
  expected=("$@")
  COMP_WORDS=("$kqvcfg" "${words[@]}")
  COMP_CWORD=${#words[@]}
  COMPREPLY=()
  # As an interactive shell runs it: no errexit.
  set +e
  _kqvcfg
  set -e
  local got want
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
  want=$(printf '%s\n' "${expected[@]}" | sort)
  if [ "$got" != "$want" ]; then
    echo "completion: '${words[*]}': offered [$(echo $got)], wanted [$(echo $want)]" >&2
    failed=1
  fi
}

offers s -- show set
offers ch -- check
offers K -- KQV.CFG KQV.EXE Keep
offers show --j -- --json
offers defaults --h -- --help
offers --e -- --exe
offers --n -- --no-mouse
offers --exe K -- KQV.CFG KQV.EXE Keep
offers show t -- "two words.cfg"
offers set KQV.CFG default-r -- default-radix=
offers set KQV.CFG key.ru -- key.run=
offers set KQV.CFG default-radix = 1 -- 10 16
offers set KQV.CFG key-definitions = -- Microsoft Borland Custom
offers set KQV.CFG default-radix=1 -- default-radix=10 default-radix=16
offers set KQV.CFG break-key=Ctrl+F1 -- break-key=Ctrl+F1 break-key=Ctrl+F10
offers set KQV.CFG break-key = "Keypad 7" -- 'Keypad\ 7'
# A value with blanks completes as one word, however much of it is typed
# and whether or not the shell split the word at the '='.
keypad=('Keypad\ \*' 'Keypad\ 7' 'Keypad\ 8' 'Keypad\ 9' 'Keypad\ -' 'Keypad\ 4' 'Keypad\ 5' 'Keypad\ 6'
  'Keypad\ +' 'Keypad\ 1' 'Keypad\ 2' 'Keypad\ 3' 'Keypad\ 0' 'Keypad\ Enter' 'Keypad\ /')
offers set KQV.CFG break-key = Keyp -- "${keypad[@]}"
offers set KQV.CFG break-key = 'Keypad\ ' -- "${keypad[@]}"
offers set KQV.CFG break-key=Keyp -- "${keypad[@]/#/break-key=}"
offers set KQV.CFG break-key = 'Keypad\ E' -- 'Keypad\ Enter'
offers set KQV.CFG break-key = '"Keypad E' -- 'Keypad\ Enter'
offers set KQV.CFG break-key = "'Keypad 7" -- 'Keypad\ 7'
# A backslash is offered as it is typed, doubled; typed, or half typed, it
# still matches.
offers set KQV.CFG break-key = 'Ctrl+\' -- 'Ctrl+\\'
offers set KQV.CFG break-key = 'Ctrl+\\' -- 'Ctrl+\\'
offers set KQV.CFG no-such = -- 
# A number or the directory: nothing to offer, whatever names says of it.
offers set KQV.CFG colour.border= -- 
offers set KQV.CFG pic-keeper-irq-base = -- 
offers set KQV.CFG directory=C -- 
offers set K -- KQV.CFG KQV.EXE Keep
offers names key.run -- key.run
# The whole list of names is the program's.
offers set KQV.CFG "" -- $("$kqvcfg" names | sed 's/$/=/')
# zsh, through bashcompinit, where it is installed.
zsh_offers() {
  local words=() expected=()
  while [ "$1" != -- ]; do words+=("$1"); shift; done
  shift
  expected=("$@")
  local got want
  got=$(zsh -f -c 'autoload -U +X compinit && compinit -u -D; autoload -U +X bashcompinit && bashcompinit
    source "$1"; shift; setopt ksharrays
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _kqvcfg; print -rl -- "${COMPREPLY[@]}"' \
    zsh "$completion" "$kqvcfg" "${words[@]}" | sort)
  want=$(printf '%s\n' "${expected[@]}" | sort)
  if [ "$got" != "$want" ]; then
    echo "completion in zsh: '${words[*]}': offered [$(echo $got)], wanted [$(echo $want)]" >&2
    failed=1
  fi
}
if command -v zsh >/dev/null 2>&1; then
  zsh_offers s -- show set
  zsh_offers show K -- KQV.CFG KQV.EXE Keep
  zsh_offers set KQV.CFG default-radix=1 -- default-radix=10 default-radix=16
  zsh_offers set KQV.CFG key-def -- key-definitions=
  zsh_offers set KQV.CFG break-key = 'Keypad\ E' -- 'Keypad\ Enter'
else
  echo "completion: zsh is not installed; its check is left out"
fi
exit $failed
