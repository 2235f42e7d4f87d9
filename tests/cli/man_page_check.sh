#!/usr/bin/env bash
# The manual page: clean under a linter, its sections all there, and its
# commands, setting names and named values those the program knows.
#   man_page_check.sh KQVCFG MANPAGE
set -euo pipefail
kqvcfg=$1
page=$2
fail() { echo "man page: $*" >&2; exit 1; }

if command -v mandoc >/dev/null 2>&1; then
  lint=$(mandoc -T lint -W warning "$page" 2>&1 || true)
elif command -v groff >/dev/null 2>&1; then
  lint=$(groff -ww -z -man "$page" 2>&1 || true)
else
  echo "man page: neither mandoc nor groff is installed" >&2
  exit 77
fi
[ -z "$lint" ] || fail "the linter says: $lint"

for section in NAME SYNOPSIS DESCRIPTION "FULL-SCREEN PROGRAM" COMMANDS SETTINGS ENVIRONMENT FILES "EXIT STATUS" \
  EXAMPLES; do
  grep -qx ".SH $section" "$page" || fail "no section $section"
done

# The lines of one section.
section() { awk -v s=".SH $1" '$0 == s { on = 1; next } /^\.SH / { on = 0 } on' "$page"; }
# The word a .B or .BI line under .TP or .TQ sets, unescaped.
tagged() { awk 'prev ~ /^\.T[PQ]$/ && /^\.BI? / { print $2 } { prev = $0 }' | sed 's/\\-/-/g; s/\\e/\\/g'; }

diff <(section SETTINGS | tagged) <("$kqvcfg" names) >&2 || fail "SETTINGS names differ from 'kqvcfg names'"

# The full-screen program: its keys and the main menu's entries, each a tag
# of its own; the line editor's Ins, the capture's cancel and the size
# notice's Ctrl+C in its text.
screen=$(section "FULL-SCREEN PROGRAM" | sed 's/\\-/-/g')
for tag in Up Down Enter Esc Debugging Screen Colours Keys Directory Defaults Load Save Quit Left Right Home End \
  Backspace Del Ins; do
  grep -qE "^\.(B|BR) (.*[\" ])?$tag(\"|,| |$)" <<<"$screen" || fail "FULL-SCREEN PROGRAM has no tag for $tag"
done
for text in "Enter to abort" "Enter alone" "monochrome" "Ctrl+C" "KQVCFG needs at least 80x24"; do
  grep -qF "$text" <<<"$screen" || fail "FULL-SCREEN PROGRAM does not say '$text'"
done
# Every variable the program reads.
for variable in TERM TERMINFO TERMINFO_DIRS ESCDELAY TMPDIR; do
  section ENVIRONMENT | grep -qE "^\.(B|BR) (.*[\" ])?$variable(\"|,| |$)" || fail "ENVIRONMENT does not name $variable"
done
diff <(section COMMANDS | tagged) <("$kqvcfg" names --commands | cut -d' ' -f1) >&2 ||
  fail "COMMANDS differ from 'kqvcfg names --commands'"

# Whether a setting has named values: its entry in names --json, one a
# line, has "values".
catalogue=$("$kqvcfg" names --json)
named() { [[ $(grep -F "{\"name\": \"$1\"," <<<"$catalogue") == *'"values": '* ]]; }
# The first line of a setting's description, past the names of its group.
# (awk reads to the end: a reader that left early could fail the writer.)
described() {
  section SETTINGS | awk -v n="$1" '{ gsub(/\\-/, "-") }
    found && !done && !/^\.TQ$/ && !/^\.B / { print; done = 1 } $0 == ".B " n { found = 1 }'
}

# A setting with a short list of named values lists exactly those, in order;
# one without names is described as names describes its values, from its
# first line on.
while read -r name; do
  values=$("$kqvcfg" names "$name")
  if ! named "$name"; then
    first=${values%%$'\n'*}
    shown=$(described "$name")
    [ -z "$first" ] || [ "$shown" = "$first" ] || fail "$name: the page says '$shown', the program '$first'"
    continue
  fi
  count=$(printf '%s\n' "$values" | grep -c . || true)
  [ "$count" -gt 0 ] && [ "$count" -le 10 ] || continue
  wanted=$(printf '%s\n' "$values" | paste -sd'\n' | awk 'NR > 1 { printf ", " } { printf "%s", $0 }')
  shown=$(section SETTINGS | awk -v n="$name" '{ gsub(/\\-/, "-") } found && !done { print; done = 1 } $0 == ".B " n { found = 1 }')
  case "$shown" in
    "$wanted"*) ;;
    *) fail "$name: the page says '$shown', the program '$wanted'" ;;
  esac
done < <("$kqvcfg" names)
echo "man page: ok"
