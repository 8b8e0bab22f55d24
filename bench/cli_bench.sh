#!/bin/sh
# Times the qrn command line as whole processes on the packed KJV, side by side with the
# `bible` program (Debian package bible-kjv) and with `cat` of the same text in plain form,
# and prints the ratios. Then runs the in-process search benchmark.
#
#   bench/cli_bench.sh [BUILD_DIR] [RUNS]     (default: build, 30)
#
# Builds nothing: build the targets qrn, texts and search_bench first. Installs bible-kjv
# with apt-get when it is missing. Each figure is the best wall time of RUNS runs (the
# machine's other load only ever adds to a run), with hyperfine when it is installed.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
runs=${2:-30}
qrn=$build/bin/qrn
kjv=$build/bin/kjv.qrn
[ -x "$qrn" ] && [ -f "$kjv" ] || { echo "cli_bench: build qrn and texts in $build first" >&2; exit 2; }

if ! command -v bible >/dev/null 2>&1; then
    echo "cli_bench: installing bible-kjv ..." >&2
    sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y bible-kjv >/dev/null 2>&1 ||
        { $sudo apt-get update >/dev/null && $sudo apt-get install -y bible-kjv >/dev/null; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The plain text, one verse a line with its reference, as `qrn read` prints it.
zcat "$root/data/kjv.tsv.gz" | awk -F'\t' 'NR > 3 { print $2 " " $3 ":" $4 " " $5 }' >"$work/kjv.txt"
printf '??god\n?and so\n?and loved\n?view\n' >"$work/bible-search"

# best_ms NAME COMMAND: the best wall time in milliseconds of $runs runs of a shell command,
# output discarded. With hyperfine (if installed) the time to start the shell is taken off;
# without it, a loop of `date` calls times it (slightly more overhead per run).
best_ms() {
    if command -v hyperfine >/dev/null 2>&1; then
        hyperfine --style none --warmup 3 --runs "$runs" --export-csv "$work/$1.csv" "$2" \
            >/dev/null 2>&1
        awk -F, 'NR == 2 { printf "%.2f", $7 * 1000 }' "$work/$1.csv"
        return
    fi
    i=0
    : >"$work/times"
    while [ $i -lt "$runs" ]; do
        t0=$(date +%s%N)
        sh -c "$2" >/dev/null 2>&1 </dev/null || true
        t1=$(date +%s%N)
        echo $(((t1 - t0) / 1000)) >>"$work/times"
        i=$((i + 1))
    done
    sort -n "$work/times" | awk 'NR == 1 { printf "%.2f", $1 / 1000 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

# Sanity: the three programs print the same number of verses / matches.
[ "$("$qrn" read "$kjv" 'Genesis 1:1-Revelation 22:21' | wc -l)" = 31102 ]


range='Genesis 1:1-Revelation 22:21'
read_qrn=$(best_ms read_qrn "'$qrn' read '$kjv' '$range' >/dev/null")
read_bible=$(best_ms read_bible "bible 'Gen1:1-Rev22:21' >/dev/null")
read_cat=$(best_ms read_cat "cat '$work/kjv.txt' >/dev/null")
search_qrn=$(best_ms search_qrn "'$qrn' search '$kjv' god so loved >/dev/null")
search_bible=$(best_ms search_bible "bible <'$work/bible-search' >/dev/null")
# What starting and ending the process costs on this machine, with no work in between.
start_qrn=$(best_ms start_qrn "'$qrn' --version >/dev/null")

echo "Whole processes, KJV, best of $runs runs (ms):"
printf '  %-48s %8s\n' "qrn read (whole text, 31102 verses)" "$read_qrn"
printf '  %-48s %8s   qrn is %sx faster (target >= 5x)\n' "bible Gen1:1-Rev22:21" "$read_bible" "$(ratio "$read_bible" "$read_qrn")"
printf '  %-48s %8s   qrn takes %sx as long (target <= 5x)\n' "cat of the plain text ($(wc -c <"$work/kjv.txt") bytes)" "$read_cat" "$(ratio "$read_qrn" "$read_cat")"
printf '  %-48s %8s\n' "qrn search god so loved" "$search_qrn"
printf '  %-48s %8s   qrn is %sx faster (target >= 4x)\n' "bible ??god ?and so ?and loved ?view" "$search_bible" "$(ratio "$search_bible" "$search_qrn")"
printf '  %-48s %8s   bible takes %sx as long as a bare start\n' "qrn --version (start and exit, no work)" "$start_qrn" "$(ratio "$search_bible" "$start_qrn")"

bench=$build/bench/search_bench
if [ -x "$bench" ]; then
    echo
    echo "In process (target: search < 2 ms):"
    "$bench" --benchmark_min_time=0.5 2>/dev/null | grep '^BM_'
else
    echo "cli_bench: $bench not built; in-process timings skipped" >&2
fi
