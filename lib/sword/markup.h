// A module's entry as a well-formed piece of OSIS, for the OSIS reader: OSIS entries as they
// are, without the milestones of books, chapters and verses (the reader gives those), and
// with what would not parse mended (an unknown entity, a stray '&', an end tag that closes
// nothing, an element left open); ThML and GBF entries with their notes, headings and line
// breaks made OSIS and their other markup dropped; plain text escaped. One line: line breaks
// become spaces.
#ifndef QRN_SWORD_MARKUP_H
#define QRN_SWORD_MARKUP_H

#include <string>
#include <string_view>
#include <vector>

#include "sword/module.h"

namespace qrn::sword {

// Appends the entry (UTF-8) to out; mended is set when its markup had to be mended.
void append_as_osis(std::string_view entry, Markup markup, std::string& out, bool& mended);

// The text of an entry without its markup (OSIS, TEI, ThML, GBF): references decoded, line
// breaks, paragraphs and the ends of divisions as '\n', other white space as one space.
std::string plain_text(std::string_view entry);

// The osisRef values of an entry's <ref> and <reference> elements ("Prov.17.14",
// "Prov.25.8-Prov.25.10"), in their order.
std::vector<std::string> osis_references(std::string_view entry);

}  // namespace qrn::sword

#endif
