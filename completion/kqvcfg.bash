# Completion for kqvcfg: commands, options, file names, setting names and
# their values. The names come from the program itself (kqvcfg names).
# bash: source this file (installed, bash-completion loads it by itself).
# zsh:  autoload -U +X bashcompinit && bashcompinit && source this file.

_kqvcfg_unquote() {
    # The word as typed ($1) as the shell would read it: backslashes and
    # quotes taken away ('Keypad\ ' is "Keypad "). A backslash at the end
    # stays, as the start of the "\\" that stands for a backslash.
    local word=$1 out="" quote="" c i
    for ((i = 0; i < ${#word}; i++)); do
        c=${word:$i:1}
        if [[ $quote == "'" ]]; then
            [[ $c == "'" ]] && quote="" || out+=$c
        elif [[ $c == "\\" ]]; then
            if ((i + 1 < ${#word})); then
                i=$((i + 1))
                c=${word:$i:1}
                # Inside double quotes a backslash escapes only these.
                [[ $quote == '"' && $c != ['"$`\\'] ]] && out+="\\"
            fi
            out+=$c
        elif [[ $c == '"' ]]; then
            [[ $quote == '"' ]] && quote="" || quote='"'
        elif [[ $c == "'" && -z $quote ]]; then
            quote="'"
        else
            out+=$c
        fi
    done
    printf '%s' "$out"
}

_kqvcfg_add() {
    # Adds each line of $2 that starts with the word $1 (as typed, quoted
    # or not), quoted for the shell as it would be typed: "Keypad *" as
    # Keypad\ \*, "Ctrl+\" as Ctrl+\\.
    local prefix line
    prefix=$(_kqvcfg_unquote "$1")
    while IFS= read -r line; do
        if [[ -n $line && $line == "$prefix"* ]]; then
            COMPREPLY+=("$(printf '%q' "$line")")
        fi
    done <<<"$2"
    return 0
}

_kqvcfg_files() {
    local IFS=$'\n'
    if type compopt >/dev/null 2>&1; then
        compopt -o filenames 2>/dev/null || true
    fi
    # zsh's compgen (bashcompinit) may give every file; keep those that fit.
    local file
    for file in $(compgen -f -- "$1" || true); do
        if [[ $file == "$1"* ]]; then
            COMPREPLY+=("$file")
        fi
    done
    return 0
}

_kqvcfg() {
    COMPREPLY=()
    local prog=${COMP_WORDS[0]} cword=$COMP_CWORD
    local cur=${COMP_WORDS[cword]} prev=${COMP_WORDS[cword - 1]}
    local commands
    commands=$("$prog" names --commands 2>/dev/null) || return 0

    local command="" line
    while IFS= read -r line; do
        if [[ ${line%% *} == "${COMP_WORDS[1]}" ]]; then
            command=$line
        fi
    done <<<"$commands"

    if [[ $prev == --exe ]]; then
        _kqvcfg_files "$cur"
        return 0
    fi
    if [[ $cur == -* ]]; then
        local options=$'--help\n--version\n--'
        if [[ -n $command ]]; then
            local word
            for word in ${command#* }; do
                if [[ $word == -* ]]; then
                    options+=$'\n'$word
                fi
            done
        else
            options+=$'\n--exe\n--no-mouse'
        fi
        _kqvcfg_add "$cur" "$options"
        return 0
    fi
    if ((cword == 1)); then
        _kqvcfg_add "$cur" "$(cut -d' ' -f1 <<<"$commands")"
        _kqvcfg_files "$cur"
        return 0
    fi

    case ${command%% *} in
    set)
        # The first operand is the file; then NAME=VALUE. Bash splits
        # "NAME=VALUE" at the '=' unless COMP_WORDBREAKS says otherwise.
        local name="" value=""
        if [[ $cur == "=" ]]; then
            name=$prev
        elif [[ $prev == "=" ]] && ((cword >= 3)); then
            name=${COMP_WORDS[cword - 2]}
            value=$cur
        elif [[ $cur == *=* ]]; then
            name=${cur%%=*}
            value=${cur#*=}
        fi
        if [[ -n $name ]]; then
            # Only named values are offered: names prints the form of the
            # others (a number, the directory), which is nothing to type.
            local entry values
            entry=$("$prog" names --json 2>/dev/null | grep -F "{\"name\": \"$name\",")
            [[ $entry == *'"values": '* ]] || return 0
            values=$("$prog" names "$name" 2>/dev/null) || return 0
            if [[ $cur == *=* && $cur != "=" ]]; then
                _kqvcfg_add "$name=$value" "$(sed "s|^|$name=|" <<<"$values")"
            else
                _kqvcfg_add "$value" "$values"
            fi
            return 0
        fi
        if ((cword == 2)); then
            _kqvcfg_files "$cur"
            return 0
        fi
        _kqvcfg_add "$cur" "$("$prog" names | sed 's/$/=/')"
        if type compopt >/dev/null 2>&1; then
            compopt -o nospace 2>/dev/null || true
        fi
        ;;
    names)
        _kqvcfg_add "$cur" "$("$prog" names)"
        ;;
    *)
        _kqvcfg_files "$cur"
        ;;
    esac
    return 0
}

complete -F _kqvcfg kqvcfg
