#!/usr/bin/env bash
# Start-up of the reader against a bare Qt 6 window with a text pane (the floor), side by
# side in one run: the time from process start to the first page painted, and the resident
# memory (peak RSS) at that moment, with the three bundled texts installed.
#
#   bench/startup_bench.sh [BUILD_DIR] [RUNS]      (default: build, 15 runs each)
#
# Builds quirn32, the texts and the floor program in BUILD_DIR first. Runs on the current
# display, or under xvfb-run when there is none. Both programs print
# "first-page-ns <wall clock ns> rss-kb <n> hwm-kb <n>" once the first page is on screen.
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target quirn32 texts qt_floor >/dev/null

reader="$build/bin/quirn32"
floor="$build/bench/qt_floor"
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT

# One start: prints "<ms from exec to first page> <peak RSS kB>".
measure() {
    local start line ns hwm
    start=$(date +%s%N)
    line=$(XDG_RUNTIME_DIR="$runtime" QUIRN_FIRST_PAGE=quit QUIRN_BOXES_TO_STDERR=1 "$1" | grep '^first-page-ns')
    ns=$(echo "$line" | awk '{print $2}')
    hwm=$(echo "$line" | awk '{print $6}')
    echo "$(( (ns - start) / 1000 )) $hwm"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}'; }

run_all() {
    local r_times=() f_times=() r_rss=() f_rss=()
    measure "$reader" >/dev/null  # warm the page cache for both
    measure "$floor" >/dev/null
    for _ in $(seq "$runs"); do
        # Alternate, so that load from elsewhere on the machine hits both alike.
        read -r t m < <(measure "$reader"); r_times+=("$t"); r_rss+=("$m")
        read -r t m < <(measure "$floor"); f_times+=("$t"); f_rss+=("$m")
    done
    local rt ft rm fm
    rt=$(printf '%s\n' "${r_times[@]}" | median)
    ft=$(printf '%s\n' "${f_times[@]}" | median)
    rm=$(printf '%s\n' "${r_rss[@]}" | median)
    fm=$(printf '%s\n' "${f_rss[@]}" | median)
    echo "platform: ${QT_QPA_PLATFORM:-default} ($runs runs each, medians)"
    printf '%-28s %14s %14s\n' "" "start->page" "peak RSS"
    awk -v rt="$rt" -v ft="$ft" -v rm="$rm" -v fm="$fm" 'BEGIN {
        printf "%-28s %11.1f ms %11d kB\n", "quirn32 (3 bundled texts)", rt / 1000, rm
        printf "%-28s %11.1f ms %11d kB\n", "bare Qt window + text pane", ft / 1000, fm
        printf "%-28s %14.2fx %13.2fx   (limits 1.20x, 1.25x)\n", "ratio", rt / ft, rm / fm
    }'
}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
    run_all
else
    # No display: the same run once more inside a virtual one.
    exec xvfb-run -a -s '-screen 0 1024x768x24' env QT_QPA_PLATFORM=xcb "$self" "$build" "$runs"
fi
