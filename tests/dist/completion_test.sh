#!/usr/bin/env bash
# completion_test.sh QRN SOURCE_DIR WORK
# Drives the bash completion of qrn as bash would, against the built qrn with one text of the
# user's own whose file name holds a blank; checks the zsh and fish files with their shells
# when these are installed. Each shell offers exactly the long options of each command's help.
set -euo pipefail
qrn=$1 source=$2 work=$3
rm -rf "$work"
mkdir -p "$work/data/quirn"
export XDG_DATA_HOME="$work/data"
cp "$source/tests/fixtures/example.qrn" "$work/data/quirn/my text.qrn"

# shellcheck source=/dev/null
source "$source/dist/completion/qrn.bash"
failures=0
# expect "WORDS..." -- wanted... : the current word is the last of WORDS.
expect() {
    local words=() wanted=()
    while [ "$1" != "--" ]; do
        words+=("$1")
        shift
    done
    shift
    wanted=("$@")
    COMP_WORDS=("$qrn" "${words[@]}")
    COMP_CWORD=${#words[@]}
    COMPREPLY=()
    _qrn
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
    local want
    want=$(printf '%s\n' "${wanted[@]}" | sed '/^$/d' | sort)
    if [ "$got" != "$want" ]; then
        echo "FAIL: qrn ${words[*]}<TAB>: got [${got//$'\n'/, }], wanted [${want//$'\n'/, }]"
        failures=$((failures + 1))
    fi
}

mkdir "$work/empty"
cd "$work/empty"  # no files here to be offered beside the texts
expect "" -- list info read search pack check notes lex comment topic help --help --version
expect se -- search
expect read "" -- kjv web rv1909 "my text"
expect read my -- "my text"
expect info k -- kjv
expect read kjv "" --
expect read kjv,w -- kjv,web
expect read kjv,web,r -- kjv,web,rv1909
expect pack --versification "" -- english german
expect pack --v -- --verbose --versification
expect search --book John "" -- kjv web rv1909 "my text"
expect search --max "" --
expect search --c -- --count
expect search --e -- --exact
expect pack --i -- --install
expect list --n -- --names
expect help re -- read
expect notes "" -- export import
expect notes export --f -- --format
expect notes export --format "" -- json csv
expect pack --format "" -- tsv usfm osis zefania usfx sword
expect pack --name Mine --language "" -- en de es
expect pack --copyright frei --format usfm "" --

# Every long option of a command's help, as the program parses it (with --help), is what
# completion offers for it: "CMD [WORDS...]" as the words before the option.
help_options() {
    { "$qrn" help "$1" | grep -oE '^ +(-[a-zA-Z], )?--[a-z][a-z-]*' | grep -oE -- '--[a-z][a-z-]*'
      echo --help; } | sort -u
}
same_options() {  # SHELL TYPED GOT WANTED
    local shell=$1 typed=$2 got=$3 want=$4
    if [ "$got" != "$want" ]; then
        echo "FAIL: $shell: qrn $typed --<TAB>: got [${got//$'\n'/ }], wanted [${want//$'\n'/ }]"
        failures=$((failures + 1))
    fi
}
# The commands of the program's overview; the words typed before an option (notes takes it
# after export).
commands=$("$qrn" --help | awk '/^commands:/ { f = 1; next } f && /^  [a-z]/ { print $1 } f && /^$/ { exit }')
[ -n "$commands" ] || {
    echo "FAIL: no commands in qrn --help"
    failures=$((failures + 1))
}
typed_before() { if [ "$1" = notes ]; then echo notes export; else echo "$1"; fi; }
for command in $commands; do
    read -ra words <<<"$(typed_before "$command")"
    COMP_WORDS=("$qrn" "${words[@]}" --)
    COMP_CWORD=$((${#words[@]} + 1))
    COMPREPLY=()
    _qrn
    same_options bash "${words[*]}" "$(printf '%s\n' "${COMPREPLY[@]}" | sort -u)" \
        "$(help_options "$command")"
done

if command -v zsh >/dev/null; then
    zsh -n "$source/dist/completion/_qrn" || failures=$((failures + 1))
    # The options each command's branch of the zsh file names.
    for command in $commands; do
        got=$(sed -n "/^        $command)/,/;;/p" "$source/dist/completion/_qrn" |
            grep -oE -- '--[a-z][a-z-]*' | sort -u)
        same_options zsh "$command" "$got" "$(help_options "$command")"
    done
fi
if command -v fish >/dev/null; then
    fish --no-execute "$source/dist/completion/qrn.fish" || failures=$((failures + 1))
    # The texts as fish offers them.
    got=$(HOME="$work" fish --no-config -c "source '$source/dist/completion/qrn.fish'
        complete -C '$qrn read '" | cut -f1 | sort | tr '\n' ' ')
    [ "$got" = "kjv my text rv1909 web " ] || {
        echo "FAIL: fish: qrn read <TAB>: $got"
        failures=$((failures + 1))
    }
    fish_offers() {
        HOME="$work" fish --no-config -c "source '$source/dist/completion/qrn.fish'
            complete -C '$qrn $1'" | cut -f1 | sort -u
    }
    for command in $commands; do
        typed=$(typed_before "$command")
        same_options fish "$typed" "$(fish_offers "$typed --")" "$(help_options "$command")"
    done
    got=$(fish_offers "pack --format " | tr '\n' ' ')
    [ "$got" = "osis sword tsv usfm usfx zefania " ] || {
        echo "FAIL: fish: qrn pack --format <TAB>: $got"
        failures=$((failures + 1))
    }
fi
rm -rf "$work"
[ "$failures" -eq 0 ]
