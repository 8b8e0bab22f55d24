// The source form of a text: a UTF-8, tab-separated file, plain or gzip-compressed.
//
//   # name<TAB>King James Version
//   # copyright<TAB>Public domain
//   part<TAB>book<TAB>chapter<TAB>verse<TAB>text
//   Old Testament<TAB>Genesis<TAB>1<TAB>1<TAB>In the beginning God created ...
//
// Metadata lines ("# key<TAB>value", keys name and copyright, each exactly once) come first,
// then the header line exactly as above, then one line per verse in text order. A header
// that ends in "<TAB>code" adds a sixth field to every verse: the book's canonical code
// (books/canon.h), the same on every line of the book, or empty to let the writer take it
// from the book's name. Lines end in
// LF or CR LF; a UTF-8 byte order mark at the very start is skipped; the last line may lack
// its line end. A verse text may be empty.
#ifndef QRN_WRITER_SOURCE_H
#define QRN_WRITER_SOURCE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "extras/extras.h"
#include "versify/versify.h"

namespace qrn {

struct SourceVerse {
    std::string part;  // part name, e.g. "Old Testament" (UTF-8)
    std::string book;  // book name, e.g. "Genesis" (UTF-8)
    std::uint32_t chapter = 0;
    std::uint32_t verse = 0;
    std::string text;        // the verse text (UTF-8), possibly empty
    std::uint32_t line = 0;  // its line in the source, counted from 1; 0 if not from a file
};

struct SourceText {
    std::string source_name;  // the file name used in messages
    std::string name;         // UTF-8
    std::string copyright;    // UTF-8
    std::uint32_t name_line = 0;
    std::uint32_t copyright_line = 0;
    std::vector<SourceVerse> verses;
    // The canonical code of each book ("GEN", "MAT"; see books/canon.h) in the order the
    // books first appear in verses, or empty when the source names no codes.
    std::vector<std::string> book_codes;
    // The verse numbering the text follows, stored in the file when given; without it a
    // reader recognises the numbering from the text's counts (versify/align.h).
    std::optional<Numbering> numbering;
    // Why the text has no Windows-1252 form ("FILE:LINE:COLUMN: character U+05D0 ..."), as
    // the reader of its source found; empty when it has one or its reader does not check.
    std::string cp1252_problem;
    // Whether every verse text is in NFC already (the readers of the published forms compose
    // them), so that a writer need not compose it again.
    bool composed = false;
    // What the text holds beside its verses, one entry per verse; empty when it holds none.
    extras::TextExtras extras;
    // The text's language as a tag ("he", "en-US"), which a .qrw file stores; empty when it
    // is not known.
    std::string language;
};

// How the verses of a chapter must follow each other: 1, 2, 3 ... (Strict), or in any order
// (WithinChapter: a chapter still follows the one before it and a book starts with chapter
// 1; sources/order.h then puts the verses in order).
enum class VerseOrderRule { Strict, WithinChapter };

// Parses the source form held in bytes. display_name is what messages call the source.
// Checks the syntax and the order of the verses (see validate_source()); does not check
// what the .qrn format can hold, which build_qrn() does. On failure returns false with a
// one-line message "DISPLAY_NAME:LINE: what is wrong" in error; text is then unspecified.
bool parse_source(std::string_view bytes, std::string_view display_name, SourceText& text,
                  std::string& error);

// The most bytes a source may hold once decompressed; a larger one is refused, however well
// it compresses.
constexpr std::size_t kMaxSourceBytes = std::size_t(512) << 20;

// The most bytes of source text one verse may have (a verse given several times counted
// whole); far more than any verse that packs.
constexpr std::size_t kMaxVerseSourceBytes = std::size_t(1) << 20;

// Reads a source file, gzip-compressed or plain, and parses it with the path as its name,
// line by line as it is decompressed: the first fault ends the reading. Refuses a source of
// more than max_bytes once decompressed.
bool read_source_file(const std::string& path, SourceText& text, std::string& error,
                      std::size_t max_bytes = kMaxSourceBytes,
                      VerseOrderRule rule = VerseOrderRule::Strict);

// Checks what makes a text well-formed apart from the limits of the format: a non-empty
// name, at least one verse, non-empty part and book names, chapters counted 1, 2, 3 ...
// within each book and verses 1, 2, 3 ... within each chapter, and parts and books that
// are contiguous: a part or book name that shows up again after another one is an error.
// parse_source() applies it; build_qrn() applies it again for texts made in memory.
bool validate_source(const SourceText& text, std::string& error);

// "Genesis 1:3"
std::string verse_reference(const SourceVerse& v);

// "SOURCE:LINE: " (or "SOURCE: " when line is 0): the start of every message about a source.
std::string source_location(const SourceText& text, std::uint32_t line);

}  // namespace qrn

#endif
