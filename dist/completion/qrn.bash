# bash completion for qrn: commands, options, and the names of the installed texts for TEXT.
_qrn_texts() {
    "${COMP_WORDS[0]}" list --names 2>/dev/null
}

_qrn() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands="list info read search pack check notes lex comment topic help"
    if [ "$COMP_CWORD" -eq 1 ]; then
        mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
        return
    fi
    local command=${COMP_WORDS[1]} options="" operand=0 i
    # The position of the current word among the operands (options and their values skipped).
    for ((i = 2; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -m | --max | -b | --book | --format | --name | --copyright | --language | --versification | --in)
                i=$((i + 1))
                ;;
            -*) ;;
            *) operand=$((operand + 1)) ;;
        esac
    done
    case $command in
        list) options="--names --sword --help" ;;
        info) options="--books --help" ;;
        read) options="--plain --headings --notes --strong --morph --jesus --extras --help" ;;
        search) options="--count --max --book --exact --headings --notes --plain --headwords --help" ;;
        pack)
            options="--verbose --install --format --name --copyright --language --versification --wide --help"
            ;;
        check | comment | topic) options="--help" ;;
        lex) options="--in --help" ;;
        notes) [ "${COMP_WORDS[2]:-}" = export ] && options="--format --help" || options="--help" ;;
        help)
            [ "$COMP_CWORD" -eq 2 ] && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
            return
            ;;
    esac
    case $prev in
        --format)
            # pack reads these forms; notes export writes those.
            local formats="json csv"
            [ "$command" = pack ] && formats="tsv usfm osis zefania usfx sword"
            mapfile -t COMPREPLY < <(compgen -W "$formats" -- "$cur")
            return
            ;;
        --language)
            mapfile -t COMPREPLY < <(compgen -W "en de es" -- "$cur")
            return
            ;;
        -m | --max | -b | --book | --name | --copyright) return ;;
        --in)
            compopt -o filenames 2>/dev/null || true
            mapfile -t COMPREPLY < <(compgen -f -X '!*.qst' -- "$cur")
            return
            ;;
        --versification)
            mapfile -t COMPREPLY < <(compgen -W "english german" -- "$cur")
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    case $command in
        info | read | search)
            if [ "$operand" -eq 0 ]; then
                # TEXT: an installed text's name, or the path of a .qrn or .qrw file. One name a
                # line, blanks and all.
                local IFS=$'\n'
                compopt -o filenames 2>/dev/null || true
                if [ "$command" = read ] && [[ $cur == *,* ]]; then
                    # read takes several texts, separated by commas: the last is completed.
                    local head=${cur%,*},
                    mapfile -t COMPREPLY < <(compgen -P "$head" -W "$(_qrn_texts)" -- "${cur##*,}")
                    return
                fi
                mapfile -t COMPREPLY < <(compgen -W "$(_qrn_texts)" -- "$cur")
                mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -X '!*.qrn' -- "$cur")
                mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -f -X '!*.qrw' -- "$cur")
                mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -d -- "$cur")
            fi
            ;;
        list) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
        pack | check) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
        comment | topic)
            if [ "$operand" -eq 0 ]; then
                compopt -o filenames 2>/dev/null || true
                mapfile -t COMPREPLY < <(compgen -f -X '!*.qst' -- "$cur")
            fi
            ;;
        notes)
            if [ "$operand" -eq 0 ]; then
                mapfile -t COMPREPLY < <(compgen -W "export import" -- "$cur")
            else
                compopt -o filenames 2>/dev/null || true
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            fi
            ;;
    esac
}

complete -F _qrn qrn
