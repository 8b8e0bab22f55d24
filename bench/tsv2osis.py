#!/usr/bin/env python3
"""Writes a tab-separated source (plain or .gz) as an OSIS file, verses as milestones inside
paragraphs, as the translations' own OSIS files do: a whole-Bible OSIS source for the
packing benchmark, from the one whole Bible we have in source form.

    bench/tsv2osis.py data/kjv.tsv.gz kjv.osis.xml
"""
import gzip
import sys
from xml.sax.saxutils import escape, quoteattr

# OSIS names of the books of the Protestant canon, in order.
OSIS = ("Gen Exod Lev Num Deut Josh Judg Ruth 1Sam 2Sam 1Kgs 2Kgs 1Chr 2Chr Ezra Neh Esth Job "
        "Ps Prov Eccl Song Isa Jer Lam Ezek Dan Hos Joel Amos Obad Jonah Mic Nah Hab Zeph Hag "
        "Zech Mal Matt Mark Luke John Acts Rom 1Cor 2Cor Gal Eph Phil Col 1Thess 2Thess 1Tim "
        "2Tim Titus Phlm Heb Jas 1Pet 2Pet 1John 2John 3John Jude Rev").split()


def main(source, target):
    opener = gzip.open if source.endswith(".gz") else open
    meta, books = {}, []
    with opener(source, "rt", encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("# "):
                key, value = line[2:].split("\t", 1)
                meta[key] = value
            elif line.startswith("part\t"):
                continue
            else:
                part, book, chapter, verse, text = line.split("\t")
                if not books or books[-1][0] != book:
                    books.append((book, []))
                books[-1][1].append((int(chapter), int(verse), text))
    if len(books) != len(OSIS):
        sys.exit("tsv2osis: expected the 66 books of the Protestant canon")
    with open(target, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<osis xmlns="http://www.bibletechnologies.net/2003/OSIS/namespace">\n'
                  '<osisText osisIDWork="Bench" osisRefWork="Bible" xml:lang="en">\n'
                  '<header><work osisWork="Bench"><title>%s</title><rights>%s</rights>'
                  '</work></header>\n' % (escape(meta["name"]), escape(meta["copyright"])))
        for osis, (name, verses) in zip(OSIS, books):
            out.write('<div type="book" osisID="%s"><title type="main">%s</title>\n'
                      % (osis, escape(name)))
            chapter = 0
            for c, v, text in verses:
                if c != chapter:
                    if chapter:
                        out.write('</p>\n<chapter eID="%s.%d"/>\n' % (osis, chapter))
                    chapter = c
                    out.write('<chapter sID="%s.%d" osisID="%s.%d"/>\n<p>\n'
                              % (osis, c, osis, c))
                ref = "%s.%d.%d" % (osis, c, v)
                out.write('<verse sID=%s osisID=%s/>%s<verse eID=%s/>\n'
                          % (quoteattr(ref), quoteattr(ref), escape(text), quoteattr(ref)))
            out.write('</p>\n<chapter eID="%s.%d"/>\n</div>\n' % (osis, chapter))
        out.write("</osisText>\n</osis>\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
