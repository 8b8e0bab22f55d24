// What people and published texts call the books beside the names of the canon table
// (books/canon.h): other names and spellings ("Hohelied", "Psalter", "Canticles", "Kohelet")
// and the usual abbreviations in English, German and Spanish ("Ps", "1 Kor", "Offb", "Sal").
#ifndef QRN_BOOKS_ALIASES_H
#define QRN_BOOKS_ALIASES_H

namespace qrn {

// A name or abbreviation as written (UTF-8) and the code of its book. A leading '#' in both
// stands for each figure the family has: "# Kor" with "#CO" gives "1 Kor" (1CO) and "2 Kor"
// (2CO); a figure whose code names no book gives nothing.
struct BookAlias {
    const char* written;
    const char* code;
};

// Other full names of books, in no particular order.
const BookAlias* other_names_begin();
const BookAlias* other_names_end();

// Abbreviations of the three languages. None stands for two books, and none that readers of
// one language would take for another book than readers of the other ("Jud" is Judges to
// some, Jude to others; "Ez" Ezra or Ezekiel): those are left to the names' beginnings.
const BookAlias* abbreviations_begin();
const BookAlias* abbreviations_end();

}  // namespace qrn

#endif
