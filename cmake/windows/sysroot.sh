#!/usr/bin/env bash
# Builds the libraries qrn links (expat, utf8proc, minizip, SQLite) and GoogleTest for Windows
# with mingw-w64, from the sources of the very Debian packages the Linux build links.
#
#   cmake/windows/sysroot.sh DIR TRIPLET...      e.g. DIR=build-windows x86_64-w64-mingw32
#
# The sources are fetched once into DIR/sources through a sources list and state directory of
# their own, made from the machine's own entries (the same mirror serves the deb-src index):
# the machine's apt configuration is read, never changed. Each TRIPLET's headers and static
# archives go to DIR/sysroot-TRIPLET (zlib comes with Debian's libz-mingw-w64-dev). A sysroot
# that is complete is left as it is.
set -euo pipefail

dir=$(realpath -m "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
packages=(libexpat1-dev libutf8proc-dev libminizip-dev libsqlite3-dev)
# SQLite for the marks store (lib/marks) alone: without what it never asks for (extensions,
# UTF-16, shared cache, JSON, triggers, views, virtual tables, window functions, common table
# expressions, ALTER TABLE, ANALYZE, the date functions, the deprecated and tracing
# interfaces, ...), its parser and keywords generated without them. A schema step of the
# store that needs one of these takes it out of this list.
sqlite_options=(-DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0
                -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_UTF16
                -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_JSON -DSQLITE_OMIT_PROGRESS_CALLBACK
                -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_GET_TABLE
                -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_DESERIALIZE -DSQLITE_OMIT_AUTHORIZATION
                -DSQLITE_OMIT_INTROSPECTION_PRAGMAS -DSQLITE_OMIT_TCL_VARIABLE
                -DSQLITE_OMIT_TRIGGER -DSQLITE_OMIT_VIEW -DSQLITE_OMIT_VIRTUALTABLE
                -DSQLITE_OMIT_WINDOWFUNC -DSQLITE_OMIT_CTE -DSQLITE_OMIT_ALTERTABLE
                -DSQLITE_OMIT_ANALYZE -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_GENERATED_COLUMNS
                -DSQLITE_OMIT_EXPLAIN
                -DSQLITE_OMIT_DATETIME_FUNCS -DSQLITE_OMIT_LOCALTIME -DSQLITE_OMIT_AUTOVACUUM
                -DSQLITE_OMIT_AUTOINCREMENT -DSQLITE_OMIT_INCRBLOB
                -DSQLITE_OMIT_COMPILEOPTION_DIAGS -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
                -DSQLITE_MAX_EXPR_DEPTH=0 -DSQLITE_UNTESTABLE)
# A source or sysroot made by another recipe is made again.
recipe="sqlite -Os ${sqlite_options[*]}"

fetch_sources() {
    local src=$dir/sources apt=$dir/sources/apt
    [ -f "$src/.complete" ] && return 0
    rm -rf "$src"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
    # deb-src entries for every deb entry of the machine, in both formats apt reads.
    : >"$apt/sources.list"
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt/sources.list"
    fi
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        sed 's/^Types:.*\bdeb\b.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done
    for f in /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] || continue
        sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done
    local opts=(-o "Dir::Etc::SourceList=$apt/sources.list"
                -o "Dir::Etc::SourceParts=$apt/sources.list.d"
                -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
                -o APT::Sandbox::User=root -qq)
    apt-get "${opts[@]}" update
    (cd "$src" && apt-get "${opts[@]}" source "${packages[@]}" >/dev/null)
    touch "$src/.complete"
}

# SQLite's Debian source is its whole tree: the one-file form is generated from it with the
# host's compiler and tclsh, the parser and keywords without what sqlite_options leave out.
make_sqlite_source() {
    local out=$dir/sources/sqlite-marks sqlite
    [ -f "$out/.complete" ] && [ "$(cat "$out/.complete")" = "$recipe" ] && return 0
    rm -rf "$out"
    mkdir -p "$out"
    sqlite=$(echo "$dir"/sources/sqlite3-*/)
    (cd "$out" && "$sqlite/configure" --disable-tcl -q >/dev/null &&
        make -j "$jobs" OPTS="${sqlite_options[*]}" sqlite3.c >/dev/null)
    echo "$recipe" >"$out/.complete"
}

build_sysroot() {
    local triplet=$1 root=$dir/sysroot-$1 src=$dir/sources work=$dir/sysroot-$1/work
    [ -f "$root/.complete" ] && [ "$(cat "$root/.complete")" = "$recipe" ] && return 0
    rm -rf "$root"
    mkdir -p "$root/include/minizip" "$root/lib" "$work"
    local cc=$triplet-gcc-posix ar=$triplet-ar
    local cflags=(-O2 -g0)
    local toolchain=$here/toolchain-${triplet%%-*}.cmake

    # expat and GoogleTest with their own CMake builds, static.
    cmake -S "$(echo "$src"/expat-*/expat)" -B "$work/expat" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQRN_NO_EMULATOR=ON -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$root" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
        -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
        -DEXPAT_BUILD_PKGCONFIG=OFF >/dev/null
    # Debian's patches test the switch's value (#if XML_DTD == 1), which the autotools build
    # Debian uses defines as 1; the CMake build defines it empty.
    sed -i 's/^#define XML_DTD$/#define XML_DTD 1/' "$work/expat/expat_config.h"
    cmake --build "$work/expat" -j "$jobs" --target install >/dev/null
    cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQRN_NO_EMULATOR=ON -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$root" -Dgtest_disable_pthreads=OFF >/dev/null
    cmake --build "$work/googletest" -j "$jobs" --target install >/dev/null

    # utf8proc, the zip reader of minizip and SQLite are plain C files.
    local utf8proc minizip
    utf8proc=$(echo "$src"/utf8proc-*/)
    minizip=$(echo "$src"/minizip-*/)
    "$cc" "${cflags[@]}" -DUTF8PROC_STATIC -c "$utf8proc/utf8proc.c" -o "$work/utf8proc.o"
    "$ar" rcs "$root/lib/libutf8proc.a" "$work/utf8proc.o"
    cp "$utf8proc/utf8proc.h" "$root/include/"
    for f in ioapi unzip zip iowin32; do
        "$cc" "${cflags[@]}" -w -c "$minizip/$f.c" -o "$work/minizip-$f.o"
    done
    "$ar" rcs "$root/lib/libminizip.a" "$work"/minizip-*.o
    cp "$minizip"/{ioapi,unzip,zip,iowin32,crypt}.h "$root/include/minizip/"
    # C frames that no exception crosses: on i686 without the unwind tables (a quarter of its
    # size there), on x86_64 with them, which Windows' stack walk reads.
    local sqlite_tables=()
    [ "${triplet%%-*}" = i686 ] && sqlite_tables=(-fno-asynchronous-unwind-tables)
    "$cc" -Os -g0 "${sqlite_tables[@]}" "${sqlite_options[@]}" \
        -c "$src/sqlite-marks/sqlite3.c" -o "$work/sqlite3.o"
    "$ar" rcs "$root/lib/libsqlite3.a" "$work/sqlite3.o"
    cp "$src/sqlite-marks/sqlite3.h" "$src/sqlite-marks/sqlite3ext.h" \
        "$root/include/"
    # nlohmann's JSON is headers alone: the Linux package's serve.
    mkdir -p "$root/share/cmake"
    cp -r /usr/include/nlohmann "$root/include/"
    cp -r /usr/share/cmake/nlohmann_json "$root/share/cmake/"
    rm -rf "$work"
    echo "$recipe" >"$root/.complete"
}

fetch_sources
make_sqlite_source
for triplet in "$@"; do
    build_sysroot "$triplet"
done
