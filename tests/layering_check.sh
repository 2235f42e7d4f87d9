#!/usr/bin/env bash
# Dependencies point one way: platform, core, screen and windows, program.
# Fails when a file of a lower layer includes a header of a higher one.
set -u
src=$(cd "$(dirname "$0")/../src" && pwd)
status=0

# check LAYER FORBIDDEN-PATTERN FILE...
check() {
    local layer=$1 forbidden=$2
    shift 2
    local f
    for f in "$@"; do
        [ -f "$f" ] || continue
        if grep -HnE "#include \"($forbidden)" "$f"; then
            echo "  ^ $layer file includes a higher layer"
            status=1
        fi
    done
}

upper_of_platform='ui/|pages/|shell/|cli/|config/|keys/|files/'
upper_of_core='ui/|pages/|shell/|cli/|platform/terminal/'

platform_files=$(ls "$src"/platform/*.h "$src"/platform/*.cpp)
core_files="$src/config/record.h $src/config/record.cpp $src/config/options.h
    $src/config/settings.h $src/config/settings.cpp $src/config/fixed_text.h
    $src/keys/key_names.h $src/keys/key_names.cpp $src/keys/command_key_names.h
    $src/keys/command_key_names.cpp $src/keys/capture_decoder.h $src/keys/capture_decoder.cpp
    $src/files/file_access.h $src/files/file_access.cpp $src/files/byte_reader.h
    $src/files/byte_reader.cpp $src/files/record_files.h $src/files/record_files.cpp
    $src/files/crc16.h"
# shellcheck disable=SC2086
check platform "$upper_of_platform" $platform_files
# shellcheck disable=SC2086
check core "$upper_of_core" $core_files
check "command line" 'ui/|pages/|shell/|platform/terminal/' "$src"/cli/*
# Only the terminal backend knows ncurses.
for f in $(grep -rlE '#include <(n?curses|term)\.h>' "$src"); do
    case $f in
        "$src"/platform/terminal/*) ;;
        *) echo "$f: includes curses outside the terminal backend"; status=1 ;;
    esac
done
[ "$status" = 0 ] && echo "layering: ok"
exit "$status"
