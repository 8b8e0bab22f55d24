// The numberings (versifications) that modules name in their .conf, as far as this program
// knows them: each gives the books of the two testaments in their order with the verses of
// each chapter, which fixes where a verse's entry lies in a module's index.
//
// A testament's index has entry 0 for the module's heading, 1 for the testament's, then per
// book one for its heading and per chapter one for the chapter's heading (verse 0) followed
// by one per verse.
#ifndef QRN_SWORD_VERSIFICATION_H
#define QRN_SWORD_VERSIFICATION_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "books/canon.h"

namespace qrn::sword {

struct BookLayout {
    const BookInfo* book = nullptr;
    std::vector<std::uint16_t> verses;           // per chapter
    std::uint32_t heading = 0;                   // the index of the book's heading
    std::vector<std::uint32_t> chapter_heading;  // per chapter, the index of its heading
};

struct Testament {
    std::vector<BookLayout> books;
    std::uint32_t entries = 0;  // the entries of its index
};

struct Versification {
    std::string name;
    Testament testaments[2];  // old, new

    // Where the verse chapter:verse (verse 0: the chapter's heading) of book lies: its
    // testament (0 or 1) and index. False when the numbering lacks it.
    bool locate(const BookInfo& book, std::uint32_t chapter, std::uint32_t verse, int& testament,
                std::uint32_t& index) const;
    // The verse at index of a testament; chapter and verse 0 for a heading (of a book or a
    // chapter); null for the module's and the testament's headings and beyond the end.
    const BookLayout* place_of(int testament, std::uint32_t index, std::uint32_t& chapter,
                               std::uint32_t& verse) const;
};

// The numbering of a .conf's Versification value ("" is KJV), case ignored; null when this
// program does not know it.
const Versification* versification_by_name(std::string_view name);

// The names of the numberings known, for a message: "KJV, NRSV, NRSVA".
const char* known_versifications();

}  // namespace qrn::sword

#endif
