// Texts read side by side: each verse of a text found by its canonical key (versify.h), and a
// range of one text laid out in rows, mostly one verse of the English numbering per row, with
// the verse of every text that has it.
//
// A text is described by its layout alone (book codes, where each book's chapters and each
// chapter's verses start), so the command line's view and the reader's store can both use
// it. Books are matched by code, never by position: a text without a book, or with a book
// that has no code, gives empty cells there.
#ifndef QRN_VERSIFY_ALIGN_H
#define QRN_VERSIFY_ALIGN_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "versify/versify.h"

namespace qrn {

// The absolute verses of a text that hold one canonical verse: mostly one, two where the
// text splits what the English numbering holds in one (3 John 14 in German numbering), none
// where it lacks the verse. One verse may hold more than one canonical verse (German Psalm
// 13:6 holds English 13:5 and 13:6): it is found by each.
struct VerseRun {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool empty() const { return count == 0; }
    bool operator==(const VerseRun& o) const { return first == o.first && count == o.count; }
};

class NumberedText {
  public:
    // codes: the canonical code of each book ("" for none); book_start: the first absolute
    // chapter of each book and the chapter count at the end (B + 1 entries); chapter_start:
    // the first absolute verse of each chapter and the verse count at the end (K + 1). The
    // entries must not decrease. The numbering of each book is `numbering` when given, else
    // recognised from the verses the text holds (recognise()); `holds_text`, when given,
    // tells a verse left empty (a place kept for a verse another numbering has) from one
    // with words, and only the latter count. Built once per text and kept.
    NumberedText(const std::vector<std::string>& codes, std::vector<std::uint32_t> book_start,
                 std::vector<std::uint32_t> chapter_start,
                 std::optional<Numbering> numbering = std::nullopt,
                 const std::function<bool(std::uint32_t verse)>& holds_text = {},
                 const VerseMap& map = german_map());

    // The numbering of a book of the text (its position in the text).
    Numbering numbering(std::uint32_t book) const { return m_books[book].numbering; }
    // The numbering most of the text's books were recognised in (or the one given).
    Numbering numbering() const { return m_numbering; }

    // The canonical key of an absolute verse; false when its book has no code or the verse
    // is past the text. A verse that holds several canonical verses has the first one's key,
    // and `count` says how many it holds (those that follow in the key's chapter).
    bool key(std::uint32_t verse, VerseKey& key) const;
    bool key(std::uint32_t verse, VerseKey& key, std::uint32_t& count) const;
    // The verses of the text that hold the canonical verse `key`.
    VerseRun find(const VerseKey& key) const;
    // The absolute verse of (chapter, verse) of a book given by canonical index, in the
    // text's own numbering; nullopt when the text does not have it.
    std::optional<std::uint32_t> locate(std::uint32_t canonical_book, ChapterVerse place) const;

    std::uint32_t verse_count() const {
        return m_chapter_start.empty() ? 0 : m_chapter_start.back();
    }
    // False for a verse the text keeps empty (as `holds_text` told), true for every other.
    bool holds_text(std::uint32_t verse) const;

  private:
    struct Book {
        std::uint32_t canonical = kNoBook;  // canonical index, kNoBook without a code
        Numbering numbering = Numbering::kEnglish;
    };
    static constexpr std::uint32_t kNoBook = 0xFFFFFFFF;
    const VerseMap* m_map;
    std::vector<Book> m_books;
    std::vector<std::uint32_t> m_by_canonical;  // canonical index -> book, kNoBook if absent
    std::vector<std::uint32_t> m_book_start;
    std::vector<std::uint32_t> m_chapter_start;
    std::vector<std::uint32_t> m_empty;  // the verses kept empty, in order
    Numbering m_numbering = Numbering::kEnglish;

    void recognise(std::optional<Numbering> given);
    std::uint32_t chapters(std::uint32_t book) const;
    std::uint32_t verses(std::uint32_t chapter) const;
};

// One row of texts side by side: the canonical verses key to key + key_count - 1 of one
// chapter and, per text, the verses that hold them.
struct AlignedRow {
    VerseKey key;
    std::uint32_t key_count = 1;
    bool keyed = false;           // false for a verse whose book has no code: key means nothing
    std::vector<VerseRun> cells;  // one per text, in the order of the texts
};

// The rows of the absolute verses [first, end) of texts[0], in order. A row holds the verses
// of every text that hold one of its canonical verses, and grows while a verse of one text
// holds a canonical verse that the next verse of texts[0] holds too: verses of texts[0] that
// share a key share a row (German Revelation 12:18 and 13:1), and so do English Psalm 13:5
// and 13:6 beside the German 13:6 that holds both. A verse of another text that texts[0]
// lacks (a German Psalm title) is a row of its own, with an empty cell for texts[0], between
// the rows it stands between in its text: the rows of the range hold those of their chapters.
// A verse of texts[0] without a key (its book has no code) has a row of its own with empty
// cells for the other texts.
std::vector<AlignedRow> align_rows(const std::vector<const NumberedText*>& texts,
                                   std::uint32_t first, std::uint32_t end);

}  // namespace qrn

#endif
