#!/usr/bin/env bash
# Every qrn command, run by the Linux qrn and by qrn.exe under Wine on the same texts: the
# same standard output, standard error and exit status, paths aside.
#
#   parity.sh LINUX_QRN WINDOWS_QRN DATA_DIR WINE...
#
# LINUX_QRN and WINDOWS_QRN each lie beside the bundled texts. The user's texts and marks are
# in a fresh $XDG_DATA_HOME for the one and in the Wine prefix's %APPDATA% for the other.
set -uo pipefail

linux_qrn=$(realpath "$1")
windows_qrn=$(realpath "$2")
data=$(realpath "$3")
shift 3
wine=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/linux-data
mkdir -p "$XDG_DATA_HOME"
appdata=$("${wine[@]}" cmd /c echo %APPDATA% | tr -d '\r')
appdata_unix=$("${wine[@]}" winepath -u "$appdata" 2>/dev/null | tr -d '\r')
if [ -z "$appdata_unix" ] || [ ! -d "$appdata_unix" ]; then
    echo "parity: no %APPDATA% in the Wine prefix ($appdata)"
    exit 1
fi
windows_user=$appdata_unix/quirn
rm -rf "$windows_user"
linux_dir=$(dirname "$(realpath "$linux_qrn")")
windows_dir=$(dirname "$(realpath "$windows_qrn")")
windows_dir_win=$("${wine[@]}" winepath -w "$windows_dir" 2>/dev/null | tr -d '\r')

cp "$data/kjv.tsv.gz" "$work/mine.tsv.gz"
cat >"$work/marks.csv" <<'EOF'
book,chapter,verse,reference,bookmark,labels,highlight,note,bookmark created,highlight modified,note modified
JHN,3,16,John 3:16,yes,"Gospel
Love",yellow,For God so loved,2026-01-02T03:04:05Z,2026-01-02T03:04:05Z,2026-01-02T03:04:05Z
PSA,23,1,Psalms 23:1,,,green,,,2026-01-02T03:04:05Z,
EOF

# Paths to the programs' directories and to the user's directory spelt alike, and the runs of
# blanks that pad a column of paths squeezed.
windows_pattern() {
    printf '%s' "$1" | sed 's/\\/\\\\/g'
}
normalise() {
    sed -e "s|$linux_dir|<PROGRAM>|g" -e "s|$XDG_DATA_HOME/quirn|<USER>|g" -e "s|$work|<WORK>|g" \
        -e "s|$(windows_pattern "$windows_dir_win")|<PROGRAM>|g" \
        -e "s|$(windows_pattern "$appdata")[\\/]quirn|<USER>|g" \
        -e 's|\(<PROGRAM>\|<USER>\)\\|\1/|g' -e 's/  */ /g'
}

failures=0
cases=0
run_case() {
    local linux_out windows_out
    cases=$((cases + 1))
    linux_out=$(cd "$work" && "$linux_qrn" "$@" 2>"$work/linux.err"; echo "status $?")
    windows_out=$(cd "$work" && "${wine[@]}" "$windows_qrn" "$@" 2>"$work/windows.err"; echo "status $?")
    local a b
    a=$(printf '%s\n' "$linux_out" | normalise; echo "stderr:"; normalise <"$work/linux.err")
    b=$(printf '%s\n' "$windows_out" | normalise; echo "stderr:"; normalise <"$work/windows.err")
    if [ "$a" != "$b" ]; then
        failures=$((failures + 1))
        echo "DIFFERS: qrn $*"
        diff <(printf '%s\n' "$a") <(printf '%s\n' "$b") | head -20
    fi
}

run_case --version
run_case --help
for command in list info read search pack check notes; do
    run_case "$command" --help
done
run_case list
run_case list --names
run_case info kjv
run_case info --books web
run_case info rv1909
run_case read kjv "John 3:16-18" "1 Cor 13:13" "Genesis 50:26-Exodus 1:1"
run_case read --plain rv1909 "Genesis 1"
run_case read kjv,web,rv1909 "John 3:16-18"
run_case read rv1909 "Ps 23" "Offb 22:21" "Jude 3"
run_case read kjv "Genesis 1:1-Revelation 22:21"
run_case read web "Tobit 1-3"
run_case read kjv "Jud 1"
run_case read kjv "John 3:16-"
run_case read nosuchtext "John 1"
run_case search kjv god so loved
run_case search rv1909 corazon
run_case search --exact rv1909 corazon
run_case search kjv "faith hope"
run_case search --count --book John kjv "believe*"
run_case search kjv zzzzzz
run_case check "$linux_dir/kjv.qrn"
run_case pack "$data/web.tsv.gz" out.qrn
# The bundled WEB is .qrw (with its Greek Esther); its .qrn-fitting source packed by Linux's qrn.
"$linux_qrn" pack "$data/web.tsv.gz" "$work/linux-web.qrn" 2>/dev/null
if ! cmp -s "$work/out.qrn" "$work/linux-web.qrn"; then
    failures=$((failures + 1))
    echo "DIFFERS: the text packed by the last program run is not what Linux's qrn packs"
fi
run_case pack nosuchfile.tsv out2.qrn
run_case check out.qrn
# The user's texts: installed beside the user's marks, listed with their path.
run_case notes export
mkdir -p "$windows_user"
run_case pack --install mine.tsv.gz --name "My Bible"
run_case list
run_case read "My Bible" "John 11:35"
run_case notes import marks.csv
run_case notes import marks.csv
run_case notes export --format csv
run_case notes export --format json
# A closed pipe ends the command quietly, with its normal status.
for program in linux windows; do
    if [ $program = linux ]; then
        status=$( ("$linux_qrn" read kjv "Genesis 1:1-Revelation 22:21" 2>"$work/pipe.err"; echo $? >"$work/pipe.status") | head -c 10 >/dev/null; cat "$work/pipe.status")
    else
        status=$( ("${wine[@]}" "$windows_qrn" read kjv "Genesis 1:1-Revelation 22:21" 2>"$work/pipe.err"; echo $? >"$work/pipe.status") | head -c 10 >/dev/null; cat "$work/pipe.status")
    fi
    cases=$((cases + 1))
    if [ "$status" != 0 ] || [ -s "$work/pipe.err" ]; then
        failures=$((failures + 1))
        echo "DIFFERS: $program qrn into a closed pipe: status $status, $(cat "$work/pipe.err")"
    fi
done
rm -rf "$windows_user"
echo "parity: $((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
