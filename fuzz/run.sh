#!/usr/bin/env bash
# Runs every fuzz target for a while on a copy of its seed corpus.
#
#   fuzz/run.sh [BUILD_DIR] [SECONDS_PER_TARGET] [TARGET...]
#
# BUILD_DIR is a build configured with CC=clang CXX=clang++ -DQRN_FUZZ=ON (default
# build-fuzz). A crash, leak, hang (10 s for one input) or sanitizer report fails the run; the
# input that caused it is left in fuzz-artifacts/ to be added as a regression case.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-fuzz}
seconds=${2:-60}
shift $(( $# > 2 ? 2 : $# ))
only=("$@")
artifacts=${FUZZ_ARTIFACTS:-fuzz-artifacts}
mkdir -p "$artifacts"

# target  seed corpus  dictionary  largest input  memory limit (MB)
# A blow-up of memory is a finding: every target runs under -rss_limit_mb and
# -malloc_limit_mb. The command line and the source parser take inputs of a few MiB, as
# their faults of memory lie in long verses, long words and large sources.
targets=(
    "fuzz_store_quiet store qrn.dict 65536 1024"
    "fuzz_store_reporting store qrn.dict 65536 1024"
    "fuzz_source source source.dict 4194304 1536"
    "fuzz_marks marks marks.dict 65536 1024"
    "fuzz_settings settings settings.dict 1048576 1024"
    "fuzz_extras extras extras.dict 262144 512"
    "fuzz_usfm usfm sources.dict 1048576 1024"
    "fuzz_osis osis sources.dict 1048576 1024"
    "fuzz_zefania zefania sources.dict 1048576 1024"
    "fuzz_usfx usfx sources.dict 1048576 1024"
    "fuzz_sword sword sword.dict 1048576 1024"
    "fuzz_study study study.dict 1048576 1024"
)
if [ -x "$build/fuzz/fuzz_cli" ]; then
    targets+=("fuzz_cli store qrn.dict 4194304 1024")
fi
if [ -x "$build/fuzz/fuzz_wide" ]; then
    targets+=("fuzz_wide wide wide.dict 1048576 1024")
fi
if [ -x "$build/fuzz/fuzz_wide_agree" ]; then
    targets+=("fuzz_wide_agree wide wide.dict 1048576 1024")
fi
for build_kind in quiet reporting; do
    if [ -x "$build/fuzz/fuzz_agree_$build_kind" ]; then
        targets+=("fuzz_agree_$build_kind store qrn.dict 65536 1024")
    fi
done

status=0
for entry in "${targets[@]}"; do
    read -r target corpus dict max_len memory <<<"$entry"
    if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $target "* ]]; then
        continue
    fi
    work=$(mktemp -d)
    cp "$here/corpus/$corpus"/* "$work/"
    # Inputs that once failed run first, then libFuzzer goes on from the seeds.
    if [ -d "$here/regressions/$target" ]; then
        cp "$here/regressions/$target"/* "$work/" 2>/dev/null || true
    fi
    echo "== $target: ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
        "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb="$memory" \
        -malloc_limit_mb="$memory" -max_len="$max_len" -dict="$here/$dict" -artifact_prefix="$artifacts/$target-" \
        -print_final_stats=1 "$work" 2>"$artifacts/$target.log"; then
        echo "!! $target failed; see $artifacts/$target.log"
        tail -40 "$artifacts/$target.log"
        status=1
    fi
    grep -E "stat::number_of_executed_units|cov:" "$artifacts/$target.log" | tail -2 || true
    rm -rf "$work"
done
exit $status
