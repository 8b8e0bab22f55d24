#!/bin/sh
# Times `qrn pack` side by side with osis2mod (the SWORD module converter, Debian package
# libsword-utils) on the same text, and prints the ratios and the peak memory:
#
#   1. the Westminster Leningrad Codex: `qrn pack wlc-osis.zip` (39 books, one OSIS file each)
#      against osis2mod on the same books joined into one OSIS file (zText, the Leningrad
#      numbering, as a WLC module is made);
#   2. the KJV as one whole-Bible OSIS file (made from data/kjv.tsv.gz by bench/tsv2osis.py,
#      verses as milestones in paragraphs, as published OSIS files have them) against
#      osis2mod, and against `qrn pack` of the same text in our tab-separated form;
#   3. the peak memory of `qrn pack` of every whole Bible at hand (the samples, the bundled
#      texts, Debian's SWORD Bible modules).
#
#   bench/pack_bench.sh [BUILD_DIR] [RUNS] [SAMPLES]   (default: build, 5, the samples beside
#                                                       the checkout as CMake finds them)
#
# Builds nothing: build qrn first. Installs libsword-utils with apt-get when osis2mod is
# missing. Each time is the best of RUNS runs: elapsed (qrn reads the books of a text on
# several threads) and CPU seconds (user + system), which the machine's other load only ever
# adds to. Peak memory is the largest resident size of the runs.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
runs=${2:-5}
samples=${3:-}
if [ -z "$samples" ]; then
    for dir in "$root/../shared/data/samples" "$root/../../shared/data/samples"; do
        if [ -z "$samples" ] && [ -f "$dir/wlc-osis.zip" ]; then
            samples=$(cd "$dir" && pwd)
        fi
    done
fi
qrn=$build/bin/qrn
[ -x "$qrn" ] || { echo "pack_bench: build qrn in $build first" >&2; exit 2; }

if ! command -v osis2mod >/dev/null 2>&1; then
    echo "pack_bench: installing libsword-utils ..." >&2
    sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get install -y libsword-utils >/dev/null 2>&1 ||
        { $sudo apt-get update >/dev/null && $sudo apt-get install -y libsword-utils >/dev/null; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A run of pack or osis2mod starts from an empty module directory.
before_each="rm -rf '$work/mod' && mkdir '$work/mod'"
. "$here/best_of.sh"
row() { printf '%-44s %8s %8s %10s\n' "$1" "$(cat "$work/$2.wall")" "$(cat "$work/$2.cpu")" \
    "$(cat "$work/$2.rss")"; }
header() { printf '%-44s %8s %8s %10s\n' "$1" "wall s" "CPU s" "peak KB"; }

if [ -n "$samples" ] && [ -f "$samples/wlc-osis.zip" ]; then
    # The books in the order of the Hebrew Bible's canon, joined: the first book's header,
    # every book's <div>, the closing tags.
    python3 - "$samples/wlc-osis.zip" "$work/wlc.osis.xml" <<'EOF'
import sys, zipfile
order = ("Gen Exod Lev Num Deut Josh Judg Ruth 1Sam 2Sam 1Kgs 2Kgs 1Chr 2Chr Ezra Neh Esth Job "
         "Ps Prov Eccl Song Isa Jer Lam Ezek Dan Hos Joel Amos Obad Jonah Mic Nah Hab Zeph Hag "
         "Zech Mal").split()
with zipfile.ZipFile(sys.argv[1]) as z:
    books = {name.rsplit("/", 1)[-1][:-4]: z.read(name).decode("utf-8")
             for name in z.namelist() if name.endswith(".xml")}
text = ""
for name in order:
    book = books[name]
    div, end = book.index('<div type="book"'), book.rindex("</osisText>")
    text += (book[:div] if not text else "") + book[div:end]
open(sys.argv[2], "w", encoding="utf-8").write(text + "</osisText>\n</osis>\n")
EOF
    best wlc "'$qrn' pack '$samples/wlc-osis.zip' '$work/wlc.qrw'"
    best wlc-peer "osis2mod '$work/mod' '$work/wlc.osis.xml' -z -v Leningrad"
    header "Westminster Leningrad Codex (39 books)"
    row "qrn pack wlc-osis.zip" wlc
    row "osis2mod, the books as one OSIS file" wlc-peer
    echo "osis2mod / qrn pack:               $(ratio wlc-peer.wall wlc.wall)x elapsed," \
        "$(ratio wlc-peer.cpu wlc.cpu)x CPU  (want >= 10)"
    echo
fi

python3 "$here/tsv2osis.py" "$root/data/kjv.tsv.gz" "$work/kjv.osis.xml"
zcat "$root/data/kjv.tsv.gz" >"$work/kjv.tsv"
best osis "'$qrn' pack '$work/kjv.osis.xml' '$work/osis.qrn'"
best tsv "'$qrn' pack '$work/kjv.tsv' '$work/tsv.qrn'"
best peer "osis2mod '$work/mod' '$work/kjv.osis.xml'"
# The two packed files hold the same text.
cmp -s "$work/osis.qrn" "$work/tsv.qrn" || echo "pack_bench: note: the two .qrn files differ" >&2
header "whole-Bible KJV (31102 verses)"
row "qrn pack, OSIS" osis
row "qrn pack, tab-separated" tsv
row "osis2mod, OSIS" peer
echo "osis2mod / qrn pack OSIS:          $(ratio peer.wall osis.wall)x elapsed," \
    "$(ratio peer.cpu osis.cpu)x CPU  (want >= 10)"
echo "qrn pack OSIS / qrn pack tsv:      $(ratio osis.cpu tsv.cpu)x CPU  (want <= 2)"
echo

header "peak memory of qrn pack, whole Bibles"
for source in "$samples/wlc-osis.zip" "$samples/sblgnt.osis.xml.gz" \
    "$samples/chi-cuv.usfx.xml.gz" "$root/data/web.tsv.gz" "$root/data/kjv.tsv.gz" \
    engKJV2006eb engWEB2015eb spaRV1909eb; do
    case $source in
        /*) [ -f "$source" ] || continue ;;
        *) [ -f "/usr/share/sword/mods.d/$source.conf" ] || continue ;;
    esac
    best mem "'$qrn' pack '$source' '$work/mem.qrn'"
    row "$(basename "$source")" mem
done
echo "(want every peak < 65536 KB)"
