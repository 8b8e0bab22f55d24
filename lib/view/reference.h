// Books and verse ranges as a user types them: "John 3:16", "John 3,16", "John 3", "John",
// "John 3:16-18", "John 3-4", "Genesis 1:1-Revelation 22:21", "1 Cor 13", "Gen", "Ps 23".
// A book of one chapter is cited by verse: "Jude 3" and "Jude 1:3" are its verse 3, "Jude
// 1-4" its verses 1 to 4, and "Jude 1", as "Jude", the whole chapter.
#ifndef QRN_VIEW_REFERENCE_H
#define QRN_VIEW_REFERENCE_H

#include <cstdint>
#include <string>

#include "view/opentext.h"

namespace qrn {

// A run of verses by absolute verse number: [first, end).
struct VerseRange {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
};

// The absolute number of the book that `name` names (case, accents, blanks and dots ignored;
// I/II/III = 1/2/3): first the text's own names, exactly, then a unique beginning of one;
// then the names and abbreviations of the three languages (view/bookcodes.h: "John", "Ps",
// "Offb", "Sal") and the book's code ("REV"), by the text's book codes; then a unique
// beginning of a name of those languages ("Offen"). A beginning of several of the text's own
// names that no name or abbreviation resolves is refused with them. False with a one-line
// message ("no book named 'X'", "'Jud' could be Judges, Jude").
bool find_book(const OpenText& text, const std::string& name, std::uint32_t& book,
               std::string& error);

// The verses of one book.
VerseRange book_range(const OpenText& text, std::uint32_t book);

// Resolves a range against the books of `text`. False with a one-line message that names
// what did not match.
bool parse_range(const OpenText& text, const std::string& typed, VerseRange& range,
                 std::string& error);

}  // namespace qrn

#endif
