#!/usr/bin/env bash
# Start-up of the reader against a bare Qt 6 window with a text pane (the floor), side by
# side in one run: the time from process start to the first page painted, and the resident
# memory (peak RSS) at that moment, with the three bundled texts installed. The reader starts
# twice over: without a settings file (the first text at its first verse), and with the state
# a user left (a settings file in a private XDG_CONFIG_HOME: John 3:16 of the KJV, positions
# in the other texts, its own window place and size, larger type), and with that state and the
# WEB and the Reina-Valera side by side with the KJV (the parallel view restored), and with
# that state and the study pane open (the bundled Strong's dictionaries in it). Two more
# starts have the KJV packed as .qrw among the user's texts (a private XDG_DATA_HOME): listed
# beside the bundled texts on a fresh start, and shown (the restored state naming it).
#
#   bench/startup_bench.sh [--compare OTHER_BUILD_DIR] [BUILD_DIR] [RUNS]
#                                                  (default: build, 15 runs each)
#
# Builds quirn32, the texts and the floor program in BUILD_DIR first. With --compare, the
# quirn32 of OTHER_BUILD_DIR (a build of another commit, built beforehand, e.g. with
# `git worktree add ../old COMMIT`) starts in the same rounds, fresh, restored and with three
# columns, so that a change's cost is one command. All programs take turns round by round, so
# that load from elsewhere on the machine hits all alike; the figures are medians. Runs on the current
# display, or under xvfb-run when there is none. The programs print
# "first-page-ns <wall clock ns> rss-kb <n> hwm-kb <n>" once the first page is on screen.
#
# The budget: the reader starts within 1.15x of the floor without settings and 1.20x with a
# restored state, 1.30x with three columns restored; peak RSS within 1.25x (1.35x with three
# columns).
set -euo pipefail
self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
other=""
if [ "${1:-}" = --compare ]; then
    [ $# -ge 2 ] || { echo "usage: $0 [--compare OTHER_BUILD_DIR] [BUILD_DIR] [RUNS]" >&2; exit 2; }
    other=$(cd "$2" && pwd)
    shift 2
fi
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
if [ -n "$other" ] && [ ! -x "$other/bin/quirn32" ]; then
    echo "$0: no $other/bin/quirn32 (build it first: cmake --build $other --target quirn32 texts)" >&2
    exit 2
fi

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target quirn32 texts qt_floor qrn >/dev/null

reader="$build/bin/quirn32"
floor="$build/bench/qt_floor"
runtime=$(mktemp -d)
fresh=$(mktemp -d)      # XDG_CONFIG_HOME without settings, emptied before each start
restored=$(mktemp -d)   # XDG_CONFIG_HOME with the settings of a user who left off
left_off=$(mktemp)      # those settings, copied in before each start (the reader rewrites them)
parallel=$(mktemp -d)   # the same with two texts beside the shown one, whose keys are in beside
beside=$(mktemp)
study=$(mktemp -d)      # the same with the study pane open, whose key is in study_on
study_on=$(mktemp)
wide_data=$(mktemp -d)  # XDG_DATA_HOME with the KJV as .qrw among the user's texts
wide_fresh=$(mktemp -d) # XDG_CONFIG_HOME without settings, with wide_data
wide=$(mktemp -d)       # XDG_CONFIG_HOME with settings that show the .qrw text, with wide_data
chmod 700 "$runtime"
trap 'rm -rf "$runtime" "$fresh" "$restored" "$left_off" "$parallel" "$beside" "$study" "$study_on" "$wide_data" "$wide_fresh" "$wide"' EXIT
mkdir -p "$restored/quirn" "$parallel/quirn" "$study/quirn" "$wide/quirn" "$wide_data/quirn"
"$build/bin/qrn" pack --wide --name "King James Version (.qrw)" data/kjv.tsv.gz \
    "$wide_data/quirn/kjv.qrw" 2>/dev/null
printf '[parallel]\n1=World English Bible\n2=Reina-Valera 1909\n' >"$beside"
printf '[study]\nshown=true\n' >"$study_on"
cat >"$left_off" <<'INI'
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

# One start of program $1 with configuration directory $2 (none: a fresh one): prints
# "<us from exec to first page> <peak RSS kB> <CPU ms, user + system, of the whole run>".
# The CPU time holds up under load from elsewhere on the machine, where the wall clock does
# not; it includes the few instructions of closing after the first page.
measure() {
    local start line ns hwm user sys config=${2:-$fresh}
    local data=${XDG_DATA_HOME:-$HOME/.local/share}
    if [ "$config" = "$wide_fresh" ]; then
        rm -rf "${wide_fresh:?}"/*
    elif [ -n "${2:-}" ]; then
        cat "$left_off" $([ "$config" != "$parallel" ] || echo "$beside") \
            $([ "$config" != "$study" ] || echo "$study_on") >"$config/quirn/quirn32.ini"
        [ "$config" != "$wide" ] || sed -i 's/=King James Version$/=King James Version (.qrw)/' \
            "$config/quirn/quirn32.ini"
    else
        rm -rf "${fresh:?}"/*
    fi
    if [ "$config" = "$wide" ] || [ "$config" = "$wide_fresh" ]; then
        data=$wide_data
    fi
    local TIMEFORMAT='%3U %3S'
    start=$(date +%s%N)
    { time XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$data" \
        QUIRN_FIRST_PAGE=quit \
        QUIRN_BOXES_TO_STDERR=1 "$1" >"$runtime/out" 2>"$runtime/err"; } 2>"$runtime/cpu"
    line=$(grep '^first-page-ns' "$runtime/out") || {
        echo "$0: $1 showed no first page:" >&2
        cat "$runtime/err" >&2
        exit 1
    }
    ns=$(echo "$line" | awk '{print $2}')
    hwm=$(echo "$line" | awk '{print $6}')
    read -r user sys <"$runtime/cpu"
    echo "$(( (ns - start) / 1000 )) $hwm $(awk -v u="$user" -v s="$sys" 'BEGIN {print int((u + s) * 1000 + 0.5)}')"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : int((a[NR/2]+a[NR/2+1])/2)}'; }

# The programs of a round, in turn: "label|program|configuration directory" (none: fresh).
cases=("quirn32 (3 bundled texts)|$reader|" "quirn32, restored state|$reader|$restored"
       "quirn32, restored, 3 columns|$reader|$parallel"
       "quirn32, restored, study pane|$reader|$study"
       "quirn32, .qrw text listed|$reader|$wide_fresh" "quirn32, .qrw text shown|$reader|$wide")
if [ -n "$other" ]; then
    cases+=("other quirn32|$other/bin/quirn32|" "other quirn32, restored|$other/bin/quirn32|$restored"
            "other quirn32, 3 columns|$other/bin/quirn32|$parallel"
            "other quirn32, study pane|$other/bin/quirn32|$study")
fi
cases+=("bare Qt window + text pane|$floor|")

run_all() {
    local i label program config t m c
    local -a times rss cpu
    for i in "${!cases[@]}"; do  # warm the page cache for all
        IFS='|' read -r label program config <<<"${cases[$i]}"
        measure "$program" "$config" >/dev/null
        times[i]=""
        rss[i]=""
        cpu[i]=""
    done
    echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) CPUs)"
    for _ in $(seq "$runs"); do
        for i in "${!cases[@]}"; do
            IFS='|' read -r label program config <<<"${cases[$i]}"
            read -r t m c < <(measure "$program" "$config")
            times[i]+="$t "
            rss[i]+="$m "
            cpu[i]+="$c "
        done
    done
    echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
    local floor_i=$((${#cases[@]} - 1)) ft fm fc
    ft=$(printf '%s\n' ${times[floor_i]} | median)
    fm=$(printf '%s\n' ${rss[floor_i]} | median)
    fc=$(printf '%s\n' ${cpu[floor_i]} | median)
    echo "platform: ${QT_QPA_PLATFORM:-default} ($runs rounds, medians; ratios to the floor)"
    printf '%-30s %11s %7s %10s %7s %8s %7s\n' "" "start->page" "ratio" "CPU time" "ratio" \
        "peak RSS" "ratio"
    for i in "${!cases[@]}"; do
        IFS='|' read -r label program config <<<"${cases[$i]}"
        t=$(printf '%s\n' ${times[i]} | median)
        m=$(printf '%s\n' ${rss[i]} | median)
        c=$(printf '%s\n' ${cpu[i]} | median)
        awk -v l="$label" -v t="$t" -v m="$m" -v c="$c" -v ft="$ft" -v fm="$fm" -v fc="$fc" \
            'BEGIN { printf "%-30s %8.1f ms %6.3fx %7d ms %6.3fx %6.1f MB %6.3fx\n",
                     l, t / 1000, t / ft, c, c / fc, m / 1024, m / fm }'
    done
    [ -z "$other" ] || echo "other: $other"
    echo "budget: 1.15x fresh, 1.20x restored, 1.30x 3 columns (start->page); 1.25x, 1.35x (peak RSS)"
}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
    run_all
else
    # No display: the same run once more inside a virtual one.
    exec xvfb-run -a -s '-screen 0 1024x768x24' env QT_QPA_PLATFORM=xcb "$self" \
        ${other:+--compare "$other"} "$build" "$runs"
fi
