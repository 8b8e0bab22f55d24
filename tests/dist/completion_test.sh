#!/usr/bin/env bash
# completion_test.sh QRN SOURCE_DIR WORK
# Drives the bash completion of qrn as bash would, against the built qrn with one text of the
# user's own whose file name holds a blank; checks the zsh and fish files with their shells
# when these are installed.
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
expect "" -- list info read search pack check notes help --help --version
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

if command -v zsh >/dev/null; then
    zsh -n "$source/dist/completion/_qrn" || failures=$((failures + 1))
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
fi
rm -rf "$work"
[ "$failures" -eq 0 ]
