// Which verses the English numbering has: a key of a mark must name one of them.
#ifndef QRN_VERSIFY_ENGLISHVERSES_H
#define QRN_VERSIFY_ENGLISHVERSES_H

#include <string_view>

namespace qrn {

// Whether the English numbering has chapter:verse in the book of this code (case ignored).
// True for any verse of a book it does not know (one none of the bundled texts holds), so
// that marks on such a book are never refused.
bool english_has_verse(std::string_view code, int chapter, int verse);

}  // namespace qrn

#endif
