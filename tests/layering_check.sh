#!/usr/bin/env bash
# Dependencies point one way, and the folders under src/ are the layers:
#
#   platform   the host seam          uses nothing else
#   core       record, keys, files    uses platform
#   screen     the full-screen program uses core, platform
#   cli        the command line       uses core, platform
#   terminal   the ncursesw backend   uses platform
#   winconsole the Windows console backend uses platform
#
# Inside a layer, subject folders are ordered too: a subject uses only those
# listed before it (and itself). main.cpp and main_windows.cpp may use everything.
# Fails when any include breaks the order, or when a file sits outside it.
set -u
src=$(cd "$(dirname "$0")/../src" && pwd)
status=0

declare -A uses=(
    [platform]="platform"
    [core]="core platform"
    [screen]="screen core platform"
    [cli]="cli core platform"
    [terminal]="terminal platform"
    [winconsole]="winconsole platform"
)
declare -A subjects=(
    [platform]="host output input"
    [core]="text record keys files"
    [screen]="ui items keys pages files shell"
)

# Position of a subject in its layer's order; the layers without subject
# folders have one.
rank() {
    local layer=$1 subject=$2 i=0 s
    [ -n "${subjects[$layer]:-}" ] || { echo 0; return; }
    for s in ${subjects[$layer]}; do
        [ "$s" = "$subject" ] && { echo "$i"; return; }
        i=$((i + 1))
    done
    echo -1
}

while IFS= read -r file; do
    rel=${file#"$src"/}
    case $rel in main.cpp | main_windows.cpp) continue ;; esac
    layer=${rel%%/*}
    if [ -z "${uses[$layer]:-}" ]; then
        echo "$rel: not in a layer's folder"
        status=1
        continue
    fi
    subject=$(echo "$rel" | cut -d/ -f2)
    own=$(rank "$layer" "$subject")
    if [ "$own" = -1 ]; then
        echo "$rel: not in a subject folder of $layer (${subjects[$layer]})"
        status=1
        continue
    fi
    while IFS= read -r target; do
        tlayer=${target%%/*}
        case " ${uses[$layer]} " in
            *" $tlayer "*) ;;
            *) echo "$rel: $layer includes $target"; status=1; continue ;;
        esac
        if [ "$tlayer" = "$layer" ]; then
            tsubject=$(echo "$target" | cut -d/ -f2)
            theirs=$(rank "$layer" "$tsubject")
            if [ "$theirs" -gt "$own" ] || [ "$theirs" = -1 ]; then
                echo "$rel: $layer/$subject includes $target, a subject above it"
                status=1
            fi
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# Only the platform and the backends call the system: the layers above
# them include no system header (files, processes, terminals, Windows).
for f in $(grep -rlE '#include <(sys/[^>]*|unistd|fcntl|dirent|termios|signal|poll|io|windows)\.h>' \
    "$src/core" "$src/screen" "$src/cli"); do
    echo "$f: includes a system header above the platform"
    status=1
done

# Only the terminal backend knows curses.
for f in $(grep -rlE '#include <(n?curses|term)\.h>' "$src"); do
    case $f in
        "$src"/terminal/*) ;;
        *) echo "$f: includes curses outside the terminal backend"; status=1 ;;
    esac
done
[ "$status" = 0 ] && echo "layering: ok"
exit "$status"
