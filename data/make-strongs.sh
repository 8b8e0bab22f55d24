#!/usr/bin/env bash
# Derives the bundled Strong's dictionaries, data/strongs-greek.tsv.gz and
# data/strongs-hebrew.tsv.gz (public domain), from Debian's SWORD modules, once:
#
#   apt-get install -y sword-dict-strongs-greek sword-dict-strongs-hebrew
#   data/make-strongs.sh [BUILD_DIR]        (default build; needs BUILD_DIR/bin/qrn)
#
# qrn reads each module (its entries as plain text, keys 00026 as G26, the Hebrew module's
# UTF-8 read as such although its .conf does not say so, the one key it gives twice kept
# once) and writes the lexicon's tab-separated form (docs/format.md, "Study texts"); the build
# packs each into a study text beside the programs (strongsgreek.qst, strongshebrew.qst).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
qrn=$build/bin/qrn
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for pair in StrongsGreek:greek StrongsHebrew:hebrew; do
    module=${pair%%:*}
    language=${pair#*:}
    "$qrn" pack "$module" "$work/strongs-$language.tsv"
    gzip -9n <"$work/strongs-$language.tsv" >"$here/strongs-$language.tsv.gz"
    "$qrn" pack -v "$here/strongs-$language.tsv.gz" "$work/strongs-$language.qst"
done
ls -l "$here"/strongs-*.tsv.gz
