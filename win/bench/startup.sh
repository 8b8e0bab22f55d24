#!/bin/bash
# startup.sh BUILD_DIR [RUNS [TEXT]]: quirn32.exe of a Windows build (build-windows/x86_64 or
# build-windows/i686) from its start to its first page under Wine, and its peak working set,
# beside the floor (a bare window with an EDIT control showing one page), measured in turn in
# one run on a virtual display; then the size of quirn32.exe. Without TEXT the reader starts
# without settings (the KJV); with it, it starts at the text of that name ("World English
# Bible", a .qrw text), as its settings file says.
set -eu
build=$(cd "$1" && pwd)
runs=${2:-15}
prefix=${WINEPREFIX:-$build/../wineprefix}
case "$(basename "$build")" in
    i686) wine=/usr/lib/wine/wine ;;
    *) wine=/usr/lib/wine/wine64 ;;
esac
windows_path() { echo "Z:${1//\//\\}"; }
# The reader's settings in a directory of their own: none, or the shown text TEXT.
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
if [ -n "${3:-}" ]; then
    mkdir "$settings/quirn"
    printf '[reader]\r\ntext=%s\r\n' "$3" >"$settings/quirn/quirn32.ini"
fi
# Nothing else may run in the prefix meanwhile: Wine's desktop follows the display of the
# program that started the prefix's server. Its programs end before the display does.
env -u WINEPATH WINEPREFIX="$prefix" WINEDEBUG=-all \
    xvfb-run -a -s '-screen 0 1024x768x24' bash -c '"$@"; status=$?; wineserver -w; exit $status' \
    startup "$wine" "$build/bin/startup_bench.exe" "--appdata=$(windows_path "$settings")" "$runs" \
    "$(windows_path "$build/bin/quirn32.exe")" DieQuirn \
    "$(windows_path "$build/bin/quirn32_floor.exe")" QuirnFloor 2>&1 | grep -v '^X connection'
echo "quirn32.exe: $(stat -c %s "$build/bin/quirn32.exe") bytes"
