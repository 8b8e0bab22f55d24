// Verses that a source gives out of order: published texts move a verse behind the one that
// follows it, or give one twice. Each goes to its number, and one given twice keeps both
// texts, joined in the order of the source.
#ifndef QRN_SOURCES_ORDER_H
#define QRN_SOURCES_ORDER_H

#include <string>
#include <vector>

#include "writer/source.h"

namespace qrn::sources {

// What -v says of a verse REF that the source gives after LATER: "REF follows LATER; packed
// at its number".
std::string moved_note(const std::string& ref, const std::string& later);
// The warning for a verse REF given again, first on line first_line (after the place and
// kWarning): "REF is given a second time (first at line N); both texts are kept, joined".
std::string twice_warning(const std::string& ref, std::uint32_t first_line);

// Puts the verses of each chapter of text (read with VerseOrderRule::WithinChapter) in the
// order of their numbers and joins those given twice (one space between). notes receives a
// note per verse moved and a warning per verse joined.
void put_verses_in_order(SourceText& text, std::vector<std::string>& notes);

}  // namespace qrn::sources

#endif
