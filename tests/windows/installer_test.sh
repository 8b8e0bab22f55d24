#!/bin/bash
# installer_test.sh SETUP_EXE DRIVER_EXE WINE WORK: installs SETUP_EXE silently into WORK/Quirn
# (the test's Wine prefix is WINEPREFIX, on a display: on_display.sh), checks the files and the Start-menu entries, runs the
# installed qrn.exe list and starts the installed quirn32.exe (the driver checks its first
# page), then uninstalls silently: the installed files go, the user's %APPDATA%\quirn stays.
set -u
setup=$1 driver=$2 wine=$3 work=$4
unset WINEPATH
export WINEDEBUG=-all
failed=0
check() {  # check WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}
windows_path() { echo "Z:${1//\//\\}"; }

rm -rf "$work"
mkdir -p "$work/empty"
dest=$work/Quirn
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Die Quirn"
appdata=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Roaming)
mkdir -p "$appdata/quirn"
marker=$appdata/quirn/installer-test-kept.txt
echo "the user's own" >"$marker"

"$wine" "$setup" /S "/D=$(windows_path "$dest")"
wineserver -w
for file in quirn32.exe qrn.exe qrn32.dll kjv.qrn rv1909.qrn web.qrw kjv.qrx strongsgreek.qst \
    strongshebrew.qst uninstall.exe; do
    check "installed $file" test -f "$dest/$file"
done
check "Start-menu entries" test -f "$menu/Die Quirn.lnk" -a -f "$menu/Die Quirn entfernen.lnk"
list=$("$wine" "$dest/qrn.exe" list 2>&1)
check "the installed qrn.exe lists the installed texts" \
    grep -q "King James Version" <<<"$list"
first=$("$wine" "$driver" "$(windows_path "$dest/quirn32.exe")" "$(windows_path "$work/empty")" \
    --first-page 2>&1)
echo "$first"
check "the installed quirn32.exe shows its first page" \
    grep -q "reader_driver: all checks passed" <<<"$first"

"$wine" "$dest/uninstall.exe" /S "_?=$(windows_path "$dest")"
wineserver -w
check "uninstalled the programs and texts" \
    test ! -e "$dest/quirn32.exe" -a ! -e "$dest/qrn32.dll" -a ! -e "$dest/kjv.qrn"
check "uninstalled the Start-menu entries" test ! -e "$menu"
check "the user's %APPDATA%\\quirn is left alone" test -f "$marker"
rm -f "$marker"
rm -rf "$work"
if [ "$failed" = 0 ]; then echo "installer: all checks passed"; else exit 1; fi
