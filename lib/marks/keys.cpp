// valid_key() of marks.h on its own: what keys a verse needs nothing of the rest (its Unicode
// tables among it).
#include "books/canon.h"
#include "marks/marks.h"

namespace qrn::marks {

bool valid_key(const VerseKey& key) {
    const BookInfo* book = book_by_code(key.book);
    return book && key.book == book->code && key.chapter >= 1 && key.chapter <= kMaxNumber &&
           key.verse >= 1 && key.verse <= kMaxNumber;
}

}  // namespace qrn::marks
