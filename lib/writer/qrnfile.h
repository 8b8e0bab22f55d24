// Building the bytes of a .qrn file.
//
// Two levels:
//   - encode_qrn() lays out a QrnLayout, a text whose words are already numbered, byte for
//     byte; it decides nothing and only checks that the layout is consistent and fits.
//   - build_qrn() turns a SourceText into a layout: converts it to Windows-1252, splits the
//     verses into words (tokenize.h), numbers the words and refuses, with a message that
//     names the source line, whatever the format cannot hold.
// Neither touches the file system; pack.h writes the result.
#ifndef QRN_WRITER_QRNFILE_H
#define QRN_WRITER_QRNFILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "format/qrnformat.h"
#include "writer/source.h"

namespace qrn {

// A text with numbered words, all strings in Windows-1252.
struct QrnLayout {
    std::vector<std::string> misc;              // name, copyright, further strings
    std::vector<std::string> words;             // the word list, word n at index n
    std::vector<std::uint16_t> codes;           // word numbers of all verses, back to back
    std::vector<std::uint32_t> verse_words;     // number of words of each verse
    std::vector<std::uint32_t> chapter_verses;  // number of verses of each chapter
    std::vector<std::string> books;             // book names, in text order
    std::vector<std::uint32_t> book_chapters;   // number of chapters of each book
    std::vector<std::string> parts;             // part names, in text order
    std::vector<std::uint32_t> part_books;      // number of books of each part
};

// Replaces out with the file image of layout. Fails, with out empty and a message, when the
// counts do not add up (books over parts, chapters over books, verses over chapters, words
// over verses), a list is empty, a string holds a zero byte, a word number is not in the
// word list, or a verse, chapter, book or part other than the last of the whole text exceeds
// 255 (bytes of codes, verses, chapters, books), or the file would be larger than max_size
// (the format's 4 GiB; smaller in tests).
bool encode_qrn(const QrnLayout& layout, std::string& out, std::string& error,
                std::uint64_t max_size = format::kMaxFileSize);

// Figures about a built text.
struct BuildStats {
    std::uint32_t parts = 0, books = 0, chapters = 0, verses = 0;
    std::uint32_t distinct_words = 0;  // size of the word list
    std::uint32_t running_words = 0;   // number of codes in the text
    std::uint32_t longest_verse = 0;   // most code bytes of one verse
    std::size_t file_size = 0;
};

// Lays out a whole text: the misc list holds the name and the copyright; the words are
// numbered by descending number of uses, words used equally often in the order of their
// first use, so that the 128 most used words take one-byte codes. Fails with a one-line
// message "SOURCE:LINE: REFERENCE: what is wrong" on anything validate_source() refuses,
// on a string that is not valid UTF-8 or holds a character without a Windows-1252 byte, a
// control character (bytes 00-1F, 7F and the C1 controls 81 8D 8F 90 9D) in a name or word,
// a text without any word, more than 32768 distinct words, and any verse, chapter, book or
// part other than the text's last that exceeds 255 (code bytes, verses, chapters, books).
bool build_qrn(const SourceText& text, std::string& out, std::string& error,
               BuildStats* stats = nullptr);

// The misc string of the books' codes (view/bookcodes.h): the codes the source gives, and
// for a book it gives none the code its name gives, unless another book has that code
// already; "" for a text without any code. book_first holds the index of the first verse of
// each book. False with a message for a code that is no book's or is given twice.
bool stored_codes_string(const SourceText& text, const std::vector<std::size_t>& book_first,
                         std::string& stored, std::string& error);

// build_qrn() up to the layout, for callers that want to look at it.
bool layout_qrn(const SourceText& text, QrnLayout& layout, std::string& error);

}  // namespace qrn

#endif
