# Sourced by the timing scripts, with $work (a scratch directory) and $runs set.
#
# best NAME COMMAND: runs COMMAND (in sh) $runs times, each after $before_each if that is set;
# NAME.wall and NAME.cpu get the best elapsed and CPU seconds (user + system), NAME.rss the
# largest peak memory (KB), NAME.status and NAME.err the last run's exit status and standard
# error.
best() {
    i=0
    : >"$work/$1.walls"
    : >"$work/$1.cpus"
    : >"$work/$1.rsss"
    while [ $i -lt "$runs" ]; do
        [ -z "${before_each:-}" ] || sh -c "$before_each"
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

# ratio A B: the figure in $work/A over the one in $work/B, to a tenth.
ratio() { awk -v a="$(cat "$work/$1")" -v b="$(cat "$work/$2")" 'BEGIN { printf "%.1f", a / b }'; }
