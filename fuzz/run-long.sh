#!/usr/bin/env bash
# Long fuzz runs: each target for SECONDS (default 1800) on a growing corpus of its own in
# fuzz/corpus-TARGET/ (kept between runs, not committed), started from the seeds.
#
#   fuzz/run-long.sh [BUILD_DIR] [SECONDS] [TARGET...]
#
# Targets run one after another; start several copies with different targets to use more
# cores. FUZZ_TIMEOUT (default 10 s) is how long one input may take before it counts as a
# hang; raise it on a machine that is busy with other work. Findings land in fuzz-artifacts/; add each as a regression case under
# fuzz/regressions/TARGET/ once it is fixed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-fuzz}
seconds=${2:-1800}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_store_quiet fuzz_store_reporting fuzz_source fuzz_cli fuzz_wide fuzz_wide_agree fuzz_agree_quiet
    fuzz_agree_reporting fuzz_usfm fuzz_osis fuzz_zefania fuzz_usfx fuzz_sword fuzz_study fuzz_extras fuzz_settings)
artifacts=${FUZZ_ARTIFACTS:-fuzz-artifacts}
mkdir -p "$artifacts"

for target in "${targets[@]}"; do
    # As in run.sh: a memory limit per target, inputs of a few MiB for the command line and
    # the source parser.
    case "$target" in
        fuzz_source) seeds=source dict=source.dict max_len=4194304 memory=1536 ;;
        fuzz_cli) seeds=store dict=qrn.dict max_len=4194304 memory=1024 ;;
        fuzz_wide | fuzz_wide_agree) seeds=wide dict=wide.dict max_len=1048576 memory=1024 ;;
        fuzz_usfm | fuzz_osis | fuzz_zefania | fuzz_usfx)
            seeds=${target#fuzz_} dict=sources.dict max_len=1048576 memory=1024 ;;
        fuzz_sword | fuzz_study)
            seeds=${target#fuzz_} dict=${target#fuzz_}.dict max_len=1048576 memory=1024 ;;
        fuzz_extras) seeds=extras dict=extras.dict max_len=262144 memory=512 ;;
        fuzz_settings) seeds=settings dict=settings.dict max_len=1048576 memory=1024 ;;
        fuzz_marks) seeds=marks dict=marks.dict max_len=65536 memory=1024 ;;
        *) seeds=store dict=qrn.dict max_len=65536 memory=1024 ;;
    esac
    corpus="$here/corpus-$target"
    mkdir -p "$corpus"
    cp -n "$here/corpus/$seeds"/* "$corpus/"
    [ -d "$here/regressions/$target" ] && cp -n "$here/regressions/$target"/* "$corpus/"
    echo "== $target: ${seconds}s, corpus $corpus"
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
        "$build/fuzz/$target" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" -rss_limit_mb="$memory" \
        -malloc_limit_mb="$memory" \
        -max_len="$max_len" -dict="$here/$dict" -artifact_prefix="$artifacts/$target-" \
        -print_final_stats=1 "$corpus" 2>"$artifacts/$target-long.log" || {
        echo "!! $target stopped with a finding; see $artifacts/$target-long.log"
        tail -30 "$artifacts/$target-long.log"
    }
    grep -E "stat::number_of_executed_units|DONE|cov:" "$artifacts/$target-long.log" | tail -2
done
