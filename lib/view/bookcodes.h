// The canonical code of every book of a text ("GEN", "1SA", "MAT"; see books/canon.h).
//
// A text stores its codes as one string of its misc list after the name and the copyright:
// "codes=" and one code per book in book order, separated by single spaces, "-" for a book
// without one. Readers that do not know it ignore it as any further misc string. A text
// without that string, or with one that does not fit its books, gets its codes from its book
// names: full names in English, German or Spanish, the other names and abbreviations of
// books/aliases.h ("Hohelied", "Psalter", "Additional Psalm", "Offb"), a unique beginning of
// a name ("Wisdom"), a name followed by more ("Revelation of John", "Prediger Salomo") and
// titles around a name ("Das erste Buch Mose", "Römerbrief"). A book the stored string gives
// no code ("-") gets the one its name gives, unless another book has that one.
#ifndef QRN_VIEW_BOOKCODES_H
#define QRN_VIEW_BOOKCODES_H

#include <string>
#include <string_view>
#include <vector>

#include "books/canon.h"

namespace qrn {

// What the misc string of the codes starts with.
constexpr std::string_view kBookCodesKey = "codes=";

// The book a name (UTF-8) stands for, or nullptr when it names none or could name several.
const BookInfo* book_for_name(const std::string& utf8_name);

// The book that a folded key (fold_name()) is exactly in the tables: a name of the canon table
// in English, German or Spanish, another name or an abbreviation (books/aliases.h); nullptr
// for none.
const BookInfo* book_named(const std::string& folded);
// Every book with a name of the canon table, in any of its languages, that begins with a
// folded key, each once, in canonical order.
std::vector<const BookInfo*> books_named_beginning(const std::string& folded);

// The code of each name, "" where book_for_name() finds none.
std::vector<std::string> derive_book_codes(const std::vector<std::string>& utf8_names);

// The misc string that stores codes ("" for a book without one), or "" when no book has one.
std::string book_codes_string(const std::vector<std::string>& codes);

// The codes stored in a misc list for a text of `books` books: the first string after the
// copyright that starts with kBookCodesKey, when it holds exactly `books` known codes or "-"
// with no code twice. False, leaving codes alone, when there is no such string or it does
// not fit.
bool stored_book_codes(const std::vector<std::string_view>& misc, std::size_t books,
                       std::vector<std::string>& codes);

// The stored codes when they fit, with the derived code for a book stored without one where
// no other book has it; else the derived ones.
std::vector<std::string> book_codes(const std::vector<std::string_view>& misc,
                                    const std::vector<std::string>& utf8_names);

}  // namespace qrn

#endif
