#!/usr/bin/env bash
# Derives data/kjv.qrx, what the bundled King James Version holds beside its verse text
# (Strong's numbers, footnotes, psalm titles, the words of Jesus, paragraphs), from Debian's
# SWORD module of the KJV (public domain), once:
#
#   apt-get install -y sword-text-kjv libsword-utils
#   data/make-kjv-extras.sh [BUILD_DIR]        (default build; needs BUILD_DIR/bin/qrn)
#
# The module's OSIS export is not well-formed in 51 places, where USFM's \nd ... \+nd* (the
# divine name) was left in the markup: qrn pack reads those as <divineName>. Its verse text
# carries the pilcrows of the printed KJV, which the bundled text (data/kjv.tsv.gz) does not:
# they are dropped, the paragraphs being marked apart. The script then packs the export and
# checks that its verse text equals that of data/kjv.tsv.gz verse for verse, so that the
# extras' word places fit the bundled text; `qrn pack data/kjv.tsv.gz` takes them from
# data/kjv.qrx.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
qrn=$build/bin/qrn
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

module=$(grep -l '^Abbreviation=KJV$' /usr/share/sword/mods.d/*.conf | head -n1)
module=$(sed -n 's/^\[\(.*\)\]$/\1/p' "$module" | head -n1)
mod2osis "$module" 2>/dev/null >"$work/kjv.osis"
sed -e 's/¶ \?//g' "$work/kjv.osis" >"$work/kjv-fixed.osis"
"$qrn" pack "$work/kjv-fixed.osis" "$work/module.qrn"
cp "$here/kjv.tsv.gz" "$work/bundled.tsv.gz"  # without the kjv.qrx of an earlier run
"$qrn" pack "$work/bundled.tsv.gz" "$work/bundled.qrn"
"$qrn" read --plain "$work/module.qrn" "Gen 1:1-Rev 22:21" >"$work/module.txt"
"$qrn" read --plain "$work/bundled.qrn" "Gen 1:1-Rev 22:21" >"$work/bundled.txt"
if ! cmp -s "$work/module.txt" "$work/bundled.txt"; then
    echo "make-kjv-extras: the module's verse text differs from data/kjv.tsv.gz:" >&2
    diff "$work/bundled.txt" "$work/module.txt" | head -n 20 >&2
    exit 1
fi
cp "$work/module.qrx" "$here/kjv.qrx"
"$qrn" info "$work/module.qrn" | sed -n '/^headings:/,$p'
ls -l "$here/kjv.qrx"
