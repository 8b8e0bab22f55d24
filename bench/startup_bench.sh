#!/usr/bin/env bash
# Start-up of the reader against a bare Qt 6 window with a text pane (the floor), side by
# side in one run: the time from process start to the first page painted, and the resident
# memory (peak RSS) at that moment, with the three bundled texts installed. The reader starts
# twice over: without a settings file (the first text at its first verse), and with the state
# a user left (a settings file in a private XDG_CONFIG_HOME: John 3:16 of the KJV, positions
# in the other texts, its own window place and size, larger type), and with that state and the
# WEB and the Reina-Valera side by side with the KJV (the parallel view restored).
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
fresh=$(mktemp -d)      # XDG_CONFIG_HOME without settings, emptied before each start
restored=$(mktemp -d)   # XDG_CONFIG_HOME with the settings of a user who left off
parallel=$(mktemp -d)   # the same, with two texts beside the shown one
chmod 700 "$runtime"
trap 'rm -rf "$runtime" "$fresh" "$restored" "$parallel"' EXIT
mkdir -p "$restored/quirn"
cat >"$restored/quirn/quirn32.ini" <<'INI'
[reader]
text=King James Version
typeSize=12

[window]
x=40
y=40
width=700
height=500
maximized=false

[positions]
1\text=King James Version
1\verse=26136
2\text=Reina-Valera 1909
2\verse=19000
3\text=World English Bible
3\verse=30000
INI
mkdir -p "$parallel/quirn"
cat "$restored/quirn/quirn32.ini" - >"$parallel/quirn/quirn32.ini" <<'INI'

[parallel]
1=World English Bible
2=Reina-Valera 1909
INI

# One start of program $1 with configuration directory $2 (none: a fresh one): prints
# "<ms from exec to first page> <peak RSS kB>".
measure() {
    local start line ns hwm config=${2:-$fresh}
    [ -n "${2:-}" ] || rm -rf "${fresh:?}"/*
    start=$(date +%s%N)
    line=$(XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$config" QUIRN_FIRST_PAGE=quit \
        QUIRN_BOXES_TO_STDERR=1 "$1" | grep '^first-page-ns')
    ns=$(echo "$line" | awk '{print $2}')
    hwm=$(echo "$line" | awk '{print $6}')
    echo "$(( (ns - start) / 1000 )) $hwm"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}'; }

run_all() {
    local r_times=() s_times=() p_times=() f_times=() r_rss=() s_rss=() p_rss=() f_rss=()
    measure "$reader" >/dev/null  # warm the page cache for all
    measure "$reader" "$restored" >/dev/null
    measure "$reader" "$parallel" >/dev/null
    measure "$floor" >/dev/null
    for _ in $(seq "$runs"); do
        # Alternate, so that load from elsewhere on the machine hits all alike.
        read -r t m < <(measure "$reader"); r_times+=("$t"); r_rss+=("$m")
        read -r t m < <(measure "$reader" "$restored"); s_times+=("$t"); s_rss+=("$m")
        read -r t m < <(measure "$reader" "$parallel"); p_times+=("$t"); p_rss+=("$m")
        read -r t m < <(measure "$floor"); f_times+=("$t"); f_rss+=("$m")
    done
    local rt st pt ft rm sm pm fm
    rt=$(printf '%s\n' "${r_times[@]}" | median)
    st=$(printf '%s\n' "${s_times[@]}" | median)
    pt=$(printf '%s\n' "${p_times[@]}" | median)
    ft=$(printf '%s\n' "${f_times[@]}" | median)
    rm=$(printf '%s\n' "${r_rss[@]}" | median)
    sm=$(printf '%s\n' "${s_rss[@]}" | median)
    pm=$(printf '%s\n' "${p_rss[@]}" | median)
    fm=$(printf '%s\n' "${f_rss[@]}" | median)
    echo "platform: ${QT_QPA_PLATFORM:-default} ($runs runs each, medians)"
    printf '%-32s %14s %14s\n' "" "start->page" "peak RSS"
    awk -v rt="$rt" -v st="$st" -v ft="$ft" -v rm="$rm" -v sm="$sm" -v fm="$fm" \
        -v pt="$pt" -v pm="$pm" 'BEGIN {
        printf "%-32s %11.1f ms %11d kB\n", "quirn32 (3 bundled texts)", rt / 1000, rm
        printf "%-32s %11.1f ms %11d kB\n", "quirn32, restored state", st / 1000, sm
        printf "%-32s %11.1f ms %11d kB\n", "quirn32, restored, 3 columns", pt / 1000, pm
        printf "%-32s %11.1f ms %11d kB\n", "bare Qt window + text pane", ft / 1000, fm
        printf "%-32s %14.2fx %13.2fx   (limits 1.20x, 1.25x)\n", "ratio", rt / ft, rm / fm
        printf "%-32s %14.2fx %13.2fx   (limits 1.20x, 1.25x)\n", "ratio, restored state", st / ft, sm / fm
        printf "%-32s %14.2fx %13.2fx   (limits 1.30x, 1.35x)\n", "ratio, 3 columns", pt / ft, pm / fm
    }'
}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
    run_all
else
    # No display: the same run once more inside a virtual one.
    exec xvfb-run -a -s '-screen 0 1024x768x24' env QT_QPA_PLATFORM=xcb "$self" "$build" "$runs"
fi
