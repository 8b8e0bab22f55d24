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

. "$here/best_of.sh"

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
