#!/bin/sh
# Times `qrn pack` of each Bible module of Debian's SWORD packages side by side with
# mod2osis (the only export SWORD's own tools offer, Debian package libsword-utils) of the
# same module, and prints the ratios and qrn's peak memory.
#
#   bench/sword_bench.sh [BUILD_DIR] [RUNS]     (default: build, 5)
#
# The modules are those of sword-text-kjv, sword-text-sparv and sword-text-web (setup.sh
# installs them). Builds nothing: build qrn first. Each figure is the best of RUNS runs in
# CPU seconds (user + system): the machine's other load only ever adds.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
runs=${2:-5}
qrn=$build/bin/qrn
[ -x "$qrn" ] || { echo "sword_bench: build qrn in $build first" >&2; exit 2; }
command -v mod2osis >/dev/null 2>&1 || { echo "sword_bench: mod2osis missing (libsword-utils)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# best NAME COMMAND: the best CPU time (s) of $runs runs; the peak memory (KB) of the last
# goes to $work/NAME.rss, its exit status to $work/NAME.status.
best() {
    i=0
    : >"$work/$1.times"
    while [ $i -lt "$runs" ]; do
        bash -c 'TIMEFORMAT="%3U %3S"
            { time /usr/bin/time -f "%M" -o "$1.rss" sh -c "$2" >/dev/null 2>"$1.err";
              echo $? >"$1.status"; } 2>"$1.cpu"' _ "$work/$1" "$2"
        awk '{ printf "%.3f\n", $1 + $2 }' "$work/$1.cpu" >>"$work/$1.times"
        i=$((i + 1))
    done
    sort -n "$work/$1.times" | head -1
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

printf '%-16s %12s %12s %8s %14s\n' "module" "qrn pack s" "mod2osis s" "ratio" "qrn peak KB"
for module in engKJV2006eb spaRV1909eb engWEB2015eb; do
    [ -f "/usr/share/sword/mods.d/$module.conf" ] || continue
    ours=$(best "qrn-$module" "'$qrn' pack $module '$work/$module.qrn'")
    peer=$(best "peer-$module" "mod2osis $module >'$work/$module.osis.xml'")
    note=
    if [ "$(cat "$work/qrn-$module.status")" != 0 ]; then
        note="  (qrn: $(sed 's/^qrn: pack: //' "$work/qrn-$module.err" | head -1))"
    fi
    printf '%-16s %12s %12s %7sx %14s%s\n' "$module" "$ours" "$peer" "$(ratio "$peer" "$ours")" \
        "$(tail -1 "$work/qrn-$module.rss")" "$note"
done
