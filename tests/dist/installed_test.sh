#!/usr/bin/env bash
# installed_test.sh cmake|deb BUILD_DIR SOURCE_DIR WORK LIBDIR APP_ID
#
# Installs the built project into a throw-away root and runs it from there:
#   cmake  cmake --install with DESTDIR and a prefix holding a blank and a non-ASCII letter;
#          a client is built with the installed CMake package;
#   deb    cpack -G DEB, the package unpacked with dpkg-deb -x, prefix /usr; a client is
#          built with the installed pkg-config file.
# Checks the files, qrn list and read, the user's own texts, a text the administrator adds,
# the reader starting offscreen and a client of the installed library.
set -euo pipefail
mode=$1 build=$2 source=$3 work=$4 libdir=$5 app_id=$6

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
case $mode in
    cmake)
        prefix="/opt/quirn test ü"
        DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" >/dev/null
        root="$work/root$prefix"
        ;;
    deb)
        (cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
        debs=("$work"/package/quirn_*.deb)
        [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
        deb=${debs[0]}
        echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
        depends=$(dpkg-deb -f "$deb" Depends)
        echo "Depends: $depends"
        for dep in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins; do
            [[ $depends == *"$dep"* ]] || fail "Depends lacks $dep"
        done
        outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' | grep -v '^\./$' || true)
        [ -z "$outside" ] || fail "files outside /usr: $outside"
        dpkg-deb -x "$deb" "$work/root"
        root="$work/root/usr"
        ;;
    *) fail "unknown mode $mode" ;;
esac

# A user of our own: the real one's texts and lock stay out of it.
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

dir="$root/$libdir/quirn"
for f in "$dir/qrn" "$dir/quirn32" "$dir/libqrn32.so" "$dir/kjv.qrn" "$dir/web.qrw" \
    "$dir/rv1909.qrn" "$root/include/qrn32/quirnlist.h" "$root/$libdir/pkgconfig/qrn32.pc" \
    "$root/$libdir/cmake/qrn32/qrn32Config.cmake" \
    "$root/share/applications/$app_id.desktop" "$root/share/metainfo/$app_id.metainfo.xml" \
    "$root/share/icons/hicolor/scalable/apps/$app_id.svg" \
    "$root/share/man/man1/qrn.1.gz" "$root/share/man/man1/quirn32.1.gz" \
    "$root/share/bash-completion/completions/qrn" "$root/share/zsh/vendor-completions/_qrn" \
    "$root/share/fish/vendor_completions.d/qrn.fish"; do
    [ -f "$f" ] || fail "not installed: $f"
done
for size in 16 32 48 64 128 256; do
    [ -f "$root/share/icons/hicolor/${size}x$size/apps/$app_id.png" ] || fail "no $size px icon"
done
for program in qrn quirn32; do
    link=$(readlink "$root/bin/$program") || fail "bin/$program is not a link"
    [[ $link != /* ]] || fail "bin/$program links to an absolute path: $link"
done

qrn="$root/bin/qrn"
list=$("$qrn" list) || fail "qrn list failed"
for file in kjv.qrn web.qrw rv1909.qrn; do
    grep -q "^$file " <<<"$list" || fail "qrn list lacks $file: $list"
done
[ "$(wc -l <<<"$list")" -eq 4 ] || fail "qrn list: $list"
verse=$("$qrn" read kjv "John 3:16")
[[ $verse == "John 3:16 For God so loved the world"* ]] || fail "qrn read: $verse"
for key in G26 H430; do  # the bundled Strong's dictionaries, found beside the program
    entry=$("$qrn" lex "$key") || fail "qrn lex $key failed"
    [[ $entry == "$key ("* ]] || fail "qrn lex $key: $entry"
done

# The user's own text, and one the administrator puts beside the programs.
installed=$("$qrn" pack --install "$source/tests/fixtures/probe.tsv")
[ "$installed" = "$XDG_DATA_HOME/quirn/probe.qrn" ] || fail "pack --install wrote $installed"
sed 's/^# name\tProbe$/# name\tAdded/' "$source/tests/fixtures/probe.tsv" >"$work/added.tsv"
"$qrn" pack "$work/added.tsv" "$dir/added.qrn"
list=$("$qrn" list)
grep -q "^$XDG_DATA_HOME/quirn/probe.qrn " <<<"$list" || fail "no user text listed: $list"
grep -q "^added.qrn  *Added " <<<"$list" || fail "no added text listed: $list"
[ "$("$qrn" read --plain probe "Buch 1:1")" = "Am Anfang war Gott." ] || fail "qrn read probe"

# The reader, offscreen, up to its first page.
page=$(QT_QPA_PLATFORM=offscreen QUIRN_FIRST_PAGE=quit QUIRN_BOXES_TO_STDERR=1 \
    timeout 120 "$root/bin/quirn32") || fail "quirn32 failed"
[[ $page == first-page-ns* ]] || fail "quirn32 showed no first page: $page"

# A client of the installed library lists the .qrn texts beside it (not the WEB, a .qrw
# text), the added one included.
if [ "$mode" = deb ]; then
    export PKG_CONFIG_PATH="$root/$libdir/pkgconfig"
    via=ON
else
    via=OFF
fi
cmake -S "$source/tests/consumer" -B "$work/client" -G Ninja -DCMAKE_PREFIX_PATH="$root" \
    -DQRN32_VIA_PKGCONFIG=$via >/dev/null
cmake --build "$work/client" >/dev/null
client=$("$work/client/consumer") || fail "client failed: $client"
grep -q "^texts: 3$" <<<"$client" || fail "client: $client"
grep -q "^King James Version | " <<<"$client" || fail "client: $client"

echo "installed and run from $root"
rm -rf "$work"
