// Folding Windows-1252 text for matching what a user types against words and names.
#ifndef QRN_VIEW_FOLD_H
#define QRN_VIEW_FOLD_H

#include <string>
#include <string_view>

namespace qrn {

// The lower-case form of a Windows-1252 letter (other bytes unchanged).
unsigned char fold_case(unsigned char c);
std::string fold_case(std::string_view cp1252);

// How a search compares the bytes of words: in lower case, and with every mark that stands
// for an apostrophe (’ ‘ ` ´) as the typewriter's "'", so that "lord's" typed on a keyboard
// finds "lord’s" and the other way round.
unsigned char fold_for_search(unsigned char c);
std::string fold_for_search(std::string_view cp1252);

// Lower case with the accents taken off ("Génesis" -> "genesis", "Œ" -> "oe", "ß" -> "ss").
std::string fold_accents(std::string_view cp1252);

// Whether a Windows-1252 byte is a letter or a digit.
bool is_alnum_1252(unsigned char c);

// A word without the punctuation around it: "“Yes,”" -> "Yes", "LORD’s" stays. Empty when the
// word holds no letter or digit.
std::string_view word_core(std::string_view cp1252);

// Lower case, accents off, blanks and dots dropped, a leading Roman I, II, III or IV
// written as a figure: "I Corinthians" and "1 cor." both become "1corinthians"/"1cor".
// Input in UTF-8; "" for input that has no Windows-1252 form.
std::string fold_name(const std::string& utf8);
// The same of a name in Windows-1252, as a text holds it.
std::string fold_name_1252(std::string_view cp1252);

}  // namespace qrn

#endif
