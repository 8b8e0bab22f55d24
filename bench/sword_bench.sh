#!/bin/sh
# Times `qrn pack` of each Bible module of Debian's SWORD packages side by side with
# mod2osis (the only export SWORD's own tools offer, Debian package libsword-utils) of the
# same module, and prints the ratios and qrn's peak memory.
#
#   bench/sword_bench.sh [BUILD_DIR] [RUNS]     (default: build, 5)
#
# The modules are those of sword-text-kjv, sword-text-sparv and sword-text-web (setup.sh
# installs them). Builds nothing: build qrn first. Each time is the best of RUNS runs: elapsed
# (qrn reads a module's books on several threads) and CPU seconds (user + system), which the
# machine's other load only ever adds to.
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

# best NAME COMMAND: runs COMMAND $runs times; NAME.wall and NAME.cpu get the best elapsed and
# CPU seconds, NAME.rss the largest peak memory (KB), NAME.status the last exit status.
best() {
    i=0
    : >"$work/$1.walls"
    : >"$work/$1.cpus"
    : >"$work/$1.rsss"
    while [ $i -lt "$runs" ]; do
        status=0
        /usr/bin/time -f "%e %U %S %M" -o "$work/$1.time" sh -c "$2" >/dev/null \
            2>"$work/$1.err" || status=$?
        echo "$status" >"$work/$1.status"
        sed -i '/^Command exited with non-zero status/d' "$work/$1.time"
        read -r wall user sys rss <"$work/$1.time"
        echo "$wall" >>"$work/$1.walls"
        awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f\n", u + s }' >>"$work/$1.cpus"
        echo "$rss" >>"$work/$1.rsss"
        i=$((i + 1))
    done
    sort -n "$work/$1.walls" | head -1 >"$work/$1.wall"
    sort -n "$work/$1.cpus" | head -1 >"$work/$1.cpu"
    sort -n "$work/$1.rsss" | tail -1 >"$work/$1.rss"
}
ratio() { awk -v a="$(cat "$work/$1")" -v b="$(cat "$work/$2")" 'BEGIN { printf "%.1f", a / b }'; }

printf '%-14s %20s %20s %16s %12s\n' "module" "qrn pack wall/CPU s" "mod2osis wall/CPU s" \
    "ratio wall/CPU" "qrn peak KB"
for module in engKJV2006eb spaRV1909eb engWEB2015eb; do
    [ -f "/usr/share/sword/mods.d/$module.conf" ] || continue
    best "qrn-$module" "'$qrn' pack $module '$work/$module.qrn'"
    best "peer-$module" "mod2osis $module >'$work/$module.osis.xml'"
    note=
    if [ "$(cat "$work/qrn-$module.status")" != 0 ]; then
        note="  (qrn: $(sed 's/^qrn: pack: //' "$work/qrn-$module.err" | head -1))"
    fi
    printf '%-14s %20s %20s %16s %12s%s\n' "$module" \
        "$(cat "$work/qrn-$module.wall") / $(cat "$work/qrn-$module.cpu")" \
        "$(cat "$work/peer-$module.wall") / $(cat "$work/peer-$module.cpu")" \
        "$(ratio "peer-$module.wall" "qrn-$module.wall")x / $(ratio "peer-$module.cpu" "qrn-$module.cpu")x" \
        "$(cat "$work/qrn-$module.rss")" "$note"
done
echo "(want ratios >= 10, peaks < 65536 KB)"
