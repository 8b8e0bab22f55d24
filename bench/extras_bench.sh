#!/bin/sh
# Times `qrn read` of the whole bundled KJV with its extras beside it (build/bin/kjv.qrx) and
# without them (the same kjv.qrn alone in a directory), side by side, and prints the ratio;
# then `qrn read --headings --notes --strong`, the sizes against the SWORD module's, and the
# in-process benchmark.
#
#   bench/extras_bench.sh [BUILD_DIR] [RUNS]     (default: build, 20)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-20}
qrn=$build/bin/qrn
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/bin/kjv.qrn" "$work/kjv.qrn"

# best_ms COMMAND...: the best wall time of $runs runs, output discarded.
best_ms() {
    best=
    i=0
    while [ $i -lt "$runs" ]; do
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        t=$(( (end - start) / 1000 ))
        if [ -z "$best" ] || [ $t -lt $best ]; then best=$t; fi
        i=$((i + 1))
    done
    echo "$best"
}
range="Gen 1:1-Rev 22:21"
with=$(best_ms "$qrn" read "$build/bin/kjv.qrn" "$range")
without=$(best_ms "$qrn" read "$work/kjv.qrn" "$range")
marked=$(best_ms "$qrn" read --headings --notes --strong "$build/bin/kjv.qrn" "$range")
awk -v w="$with" -v wo="$without" -v m="$marked" 'BEGIN {
    printf "qrn read, whole KJV, with kjv.qrx beside it:   %8.2f ms\n", w / 1000
    printf "qrn read, whole KJV, without it:               %8.2f ms\n", wo / 1000
    printf "ratio with / without:                          %8.3f\n", w / wo
    printf "qrn read --headings --notes --strong, whole:   %8.2f ms\n", m / 1000 }'
module=/usr/share/sword/modules/texts/ztext/engKJV2006eb
if [ -d "$module" ]; then
    sizes=$(stat -c %s "$build/bin/kjv.qrn" "$build/bin/kjv.qrx" | paste -sd+ | bc)
    sword=$(du -sb "$module" | cut -f1)
    awk -v s="$sizes" -v m="$sword" 'BEGIN {
        printf "kjv.qrn + kjv.qrx: %d bytes, SWORD module: %d bytes, ratio %.3f\n", s, m, s / m }'
fi
"$build/bench/extras_bench" --benchmark_min_time=0.2
