// Splitting verse texts into the words of a .qrw file, each with the spacing its
// dictionary entry stores (format/wideformat.h), so that reading gives the text back exactly.
//
// A text is split at its spaces into pieces. Within a piece every character of a script
// written without spaces between words (Han, kana, bopomofo, the CJK and full-width marks) and
// every joining mark (the Hebrew maqaf) is a word of its own, spaced neither before nor after;
// of what lies between them, every opening mark at the front and every closing mark at the end
// is a word of its own (an opening mark spaced before only, a closing mark after only), and
// what is left in the middle is one word, spaced on both sides. Where the rule would leave out
// a space that the text has (before a closing mark, between two Chinese characters), the word
// of one space stands for it.
//
// Closing marks: ! ) , . : ; ? ] } and the middle dot (the Greek ano teleia after NFC), the
// Hebrew sof pasuq, the Armenian full stop and comma, the Devanagari danda and double danda,
// the Arabic comma, semicolon, question mark and full stop. Opening marks: ( [ { ¡ ¿.
#ifndef QRN_WRITER_WIDETOKENIZE_H
#define QRN_WRITER_WIDETOKENIZE_H

#include <string>
#include <string_view>
#include <vector>

namespace qrn {

// How a word of the .qrw dictionary is spaced (format::kSpaceBefore | format::kSpaceAfter),
// from its characters as tokenize_wide() makes words.
unsigned wide_spacing(std::string_view word);

// Appends the words of a UTF-8 text to words; the views point into text, or at a static
// " " for the word of one space.
void tokenize_wide(std::string_view text, std::vector<std::string_view>& words);

// Joins words as reading a .qrw text does.
std::string join_wide(const std::vector<std::string_view>& words);

}  // namespace qrn

#endif
