#!/bin/sh
# Times `qrn pack` of a whole-Bible OSIS file side by side with osis2mod (the SWORD module
# converter, Debian package libsword-utils) on the same file, and with `qrn pack` of the
# same text in our tab-separated form, and prints the ratios and qrn's peak memory.
#
#   bench/pack_bench.sh [BUILD_DIR] [RUNS]     (default: build, 5)
#
# The OSIS file is made from data/kjv.tsv.gz by bench/tsv2osis.py (verses as milestones
# in paragraphs, as published OSIS files have them). Builds nothing: build qrn first.
# Installs libsword-utils with apt-get when osis2mod is missing. Each figure is the best
# of RUNS runs in CPU seconds (user + system): the machine's other load only ever adds.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
runs=${2:-5}
qrn=$build/bin/qrn
[ -x "$qrn" ] || { echo "pack_bench: build qrn in $build first" >&2; exit 2; }

if ! command -v osis2mod >/dev/null 2>&1; then
    echo "pack_bench: installing libsword-utils ..." >&2
    sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y libsword-utils >/dev/null 2>&1 ||
        { $sudo apt-get update >/dev/null && $sudo apt-get install -y libsword-utils >/dev/null; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/tsv2osis.py" "$root/data/kjv.tsv.gz" "$work/kjv.osis.xml"
zcat "$root/data/kjv.tsv.gz" >"$work/kjv.tsv"

# best NAME COMMAND: the best CPU time (s) of $runs runs; the peak memory (KB) of the last
# goes to $work/NAME.rss.
best() {
    i=0
    : >"$work/$1.times"
    while [ $i -lt "$runs" ]; do
        rm -rf "$work/mod" && mkdir "$work/mod"
        # CPU time to the millisecond from bash's time (time(1) rounds to 10 ms, a twentieth
        # of qrn's time); the peak memory from time(1).
        bash -c 'TIMEFORMAT="%3U %3S"
            { time /usr/bin/time -f "%M" -o "$1.rss" sh -c "$2" >/dev/null 2>&1; } 2>"$1.cpu"' \
            _ "$work/$1" "$2"
        awk '{ printf "%.3f\n", $1 + $2 }' "$work/$1.cpu" >>"$work/$1.times"
        i=$((i + 1))
    done
    sort -n "$work/$1.times" | head -1
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

osis=$(best osis "'$qrn' pack '$work/kjv.osis.xml' '$work/osis.qrn'")
tsv=$(best tsv "'$qrn' pack '$work/kjv.tsv' '$work/tsv.qrn'")
peer=$(best peer "osis2mod '$work/mod' '$work/kjv.osis.xml'")
# The two packed files hold the same text.
cmp -s "$work/osis.qrn" "$work/tsv.qrn" || echo "pack_bench: note: the two .qrn files differ" >&2

printf '%-40s %8s %10s\n' "whole-Bible KJV (31102 verses)" "CPU s" "peak KB"
printf '%-40s %8s %10s\n' "qrn pack, OSIS" "$osis" "$(cat "$work/osis.rss")"
printf '%-40s %8s %10s\n' "qrn pack, tab-separated" "$tsv" "$(cat "$work/tsv.rss")"
printf '%-40s %8s %10s\n' "osis2mod, OSIS" "$peer" "$(cat "$work/peer.rss")"
echo "osis2mod / qrn pack OSIS:          $(ratio "$peer" "$osis")x  (want >= 10)"
echo "qrn pack OSIS / qrn pack tsv:      $(ratio "$osis" "$tsv")x  (want <= 2)"
