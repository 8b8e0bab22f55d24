#!/usr/bin/env bash
# Set-up, build and start or test, on a fresh Debian machine (as root or with sudo).
#
#   ./setup.sh run    install what is missing, build, pack the bundled texts, start the reader
#   ./setup.sh test   the same set-up, then every test (and the sanitizer build of the store)
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-run}
jobs=$(nproc 2>/dev/null || echo 2)

packages=(cmake ninja-build g++ pkg-config zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

install_missing
case "$mode" in
    run)
        build build
        exec build/bin/qrn list build/bin
        ;;
    test)
        build build
        (cd build && ctest --output-on-failure -j "$jobs")
        # The text store, platform layer and writer once more under AddressSanitizer and
        # UndefinedBehaviorSanitizer: any report fails the run.
        build build-asan -DQRN_SANITIZE=ON -DQRN_BENCH=OFF
        (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            ctest --output-on-failure -j "$jobs")
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
