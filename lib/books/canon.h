// The books of the Bible as translations publish them: each book's canonical code (the
// three-letter codes of USFM, deuterocanonical books included), its OSIS name, the part it
// belongs to and its usual name in English, German and Spanish. The table is in canonical
// order (Old Testament, deuterocanonical books, New Testament); parsers put books into this
// order, the writer stores the codes, and the parallel view and the user's marks key on them.
#ifndef QRN_BOOKS_CANON_H
#define QRN_BOOKS_CANON_H

#include <cstddef>
#include <string_view>

namespace qrn {

enum class Testament { Old, Deutero, New };

struct BookInfo {
    const char* code;  // "GEN", "1SA", "TOB", "MAT": upper case, three characters
    const char* osis;  // "Gen", "1Sam", "Tob", "Matt"
    Testament part;
    const char* english;  // UTF-8
    const char* german;   // UTF-8
    const char* spanish;  // UTF-8
};

// Every book in canonical order.
const BookInfo* canon_begin();
const BookInfo* canon_end();
std::size_t canon_size();

// The book with this code or OSIS name (case ignored), or nullptr.
const BookInfo* book_by_code(std::string_view code);
const BookInfo* book_by_osis(std::string_view osis);

// The book a source names in some other common way: an older or alternative OSIS name
// ("Pss", "Sirach"), a USFM code in another case, or an English, German or Spanish name of
// the table ("Genesis", "1. Mose"). For files whose book elements carry only a name.
const BookInfo* book_by_any_name(std::string_view name);

// The book with this number in the numbering of Zefania XML (1-39 the Old Testament, 40-66
// the New), or nullptr; that numbering has no fixed numbers for the deuterocanonical books.
const BookInfo* book_by_zefania_number(unsigned number);

// The position of a book of the table in canonical order (0 = Genesis).
std::size_t canonical_index(const BookInfo& book);

// The book's name in a language given as a tag ("en", "de-DE", "es", "deu", "spa"); English for
// any other language.
const char* book_name(const BookInfo& book, std::string_view language);

// The name of a part in that language: "Old Testament", "Altes Testament", "Antiguo
// Testamento", ...
const char* part_name(Testament part, std::string_view language);

}  // namespace qrn

#endif
