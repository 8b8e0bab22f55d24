#!/usr/bin/env bash
# Set-up, build and start or test, on a fresh Debian machine (as root or with sudo).
#
#   ./setup.sh run    install what is missing, build, pack the bundled texts, start the reader
#   ./setup.sh test   the same set-up, then every test: plain, ASan+UBSan, TSan and short fuzz runs,
#                     and the Windows part
#   ./setup.sh windows  the Windows part alone: qrn32.dll and qrn.exe for x86_64 and i686,
#                     cross-built with mingw-w64 and tested under Wine
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-run}
jobs=$(nproc 2>/dev/null || echo 2)

packages=(cmake ninja-build g++ pkg-config zlib1g-dev libexpat1-dev libutf8proc-dev libminizip-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          zsh fish
          qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n fonts-dejavu-core xvfb xauth clang
          fonts-sil-ezra fonts-wqy-microhei fonts-freefont-ttf
          libclang-rt-14-dev desktop-file-utils appstream dpkg-dev groff-base
          libsqlite3-dev nlohmann-json3-dev
          sword-text-kjv sword-text-web sword-text-sparv sword-comm-mhcc sword-dict-strongs-greek
          sword-dict-naves libsword-utils)

# The Windows part: the -posix mingw-w64 compilers (the plain ones lack std::thread), zlib for
# them, Wine for 64-bit and (from the i386 architecture) 32-bit programs, NSIS, and tclsh,
# which makes SQLite's one-file source from Debian's.
windows_packages=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
                  wine64 wine32:i386 nsis tcl)

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

# qrn32.dll, qrn.exe and their tests for 64-bit and 32-bit Windows, under Wine, in
# build-windows/: the libraries' sysroots built from Debian's sources, one Wine prefix, one
# build per architecture. The parity test runs the Linux qrn of build/ beside qrn.exe.
windows_part() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
        "${sudo[@]}" apt-get update -qq
    fi
    install_missing "${windows_packages[@]}"
    local dir=$PWD/build-windows
    cmake/windows/sysroot.sh "$dir" x86_64-w64-mingw32 i686-w64-mingw32
    # Made once, before anything runs in it (programs started together on a prefix that is
    # not there yet race to make it, and fail); never with WINEPATH; without the offer to
    # download Mono and Gecko, which nothing here needs.
    unset WINEPATH
    export WINEPREFIX=$dir/wineprefix
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" /usr/lib/wine/wine64 wineboot -i \
            >/dev/null 2>&1
        wineserver -w
    fi
    local arch
    for arch in x86_64 i686; do
        build "$dir/$arch" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows/toolchain-$arch.cmake" \
            -DQRN_WINDOWS_SYSROOT="$dir/sysroot-$arch-w64-mingw32" -DQRN_WINEPREFIX="$WINEPREFIX" \
            -DQRN_LINUX_QRN="$PWD/build/bin/qrn" -DQRN_BENCH=OFF
        (cd "$dir/$arch" && ctest --output-on-failure -j "$jobs")
    done
    wineserver -w
}

install_missing "${packages[@]}"
case "$mode" in
    run)
        build build
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
            exec build/bin/quirn32
        fi
        # No screen to show a window on: prove the reader starts on a virtual display,
        # list the texts it reads, and say how to run it for real.
        echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): starting the reader once"
        echo "on a virtual display (xvfb-run) to check that it comes up, then closing it."
        # A configuration directory of its own, so that the check leaves the user's settings
        # (where the reader was left) as they are.
        probe_config=$(mktemp -d)
        xvfb-run -a -s '-screen 0 1024x768x24' env QT_QPA_PLATFORM=xcb QUIRN_FIRST_PAGE=quit \
            QUIRN_BOXES_TO_STDERR=1 XDG_CONFIG_HOME="$probe_config" build/bin/quirn32 >/dev/null
        rm -rf "$probe_config"
        echo "quirn32 started and showed its first page. The texts it reads:"
        build/bin/qrn list build/bin
        echo
        echo "To use the reader, run it on a desktop:    build/bin/quirn32"
        echo "or over X forwarding (ssh -X) or VNC; the texts are read from build/bin/."
        ;;
    test)
        build build
        # Among them the installed form: desktop entry, metainfo, manual pages, completion,
        # and the .deb installed into a throw-away root and run from there.
        (cd build && ctest --output-on-failure -j "$jobs")
        # The text store, platform layer and writer once more under AddressSanitizer and
        # UndefinedBehaviorSanitizer: any report fails the run.
        build build-asan -DQRN_SANITIZE=ON -DQRN_BENCH=OFF -DQRN_APP=OFF
        (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            ctest --output-on-failure -j "$jobs")
        # Several threads on one text, under ThreadSanitizer.
        cmake -S . -B build-tsan -G Ninja -DQRN_TSAN=ON -DQRN_BENCH=OFF -DQRN_APP=OFF >/dev/null
        cmake --build build-tsan -j "$jobs" --target thread_test platform_test
        (cd build-tsan && TSAN_OPTIONS=halt_on_error=1 \
            ctest --output-on-failure -R '^(thread_test|platform_test)\.')
        # A short run of every fuzz target (clang, libFuzzer, ASan + UBSan) on its seeds.
        CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQRN_FUZZ=ON -DQRN_TESTS=OFF \
            -DQRN_BENCH=OFF -DQRN_APP=OFF >/dev/null
        cmake --build build-fuzz -j "$jobs"
        (cd build-fuzz && ctest --output-on-failure -j "$jobs")
        windows_part
        ;;
    windows)
        build build
        windows_part
        ;;
    *)
        echo "usage: $0 run|test|windows" >&2
        exit 2
        ;;
esac
