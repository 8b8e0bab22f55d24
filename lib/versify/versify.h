// Verse numbering: the English (King James) numbering of the Bible and the German (Luther)
// one, and the table that maps a verse of one to the other (german.vrs, built into the
// library and parsed once on first use).
//
// Marks and parallel columns key on one numbering, the English one: a verse's canonical key
// is its book's canonical index (books/canon.h), chapter and verse in English numbering.
// German Psalm titles have English verse 0, which no text holds.
#ifndef QRN_VERSIFY_VERSIFY_H
#define QRN_VERSIFY_VERSIFY_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrn {

enum class Numbering : unsigned char { kEnglish, kGerman };

// "english", "german".
const char* numbering_name(Numbering numbering);
// The numbering of a name as numbering_name() gives it; false for any other.
bool numbering_by_name(std::string_view name, Numbering& numbering);

struct ChapterVerse {
    std::uint32_t chapter = 0;
    std::uint32_t verse = 0;
    bool operator==(const ChapterVerse& o) const {
        return chapter == o.chapter && verse == o.verse;
    }
    bool operator!=(const ChapterVerse& o) const { return !(*this == o); }
};

// A verse in the English numbering: book is the canonical index of its book.
struct VerseKey {
    std::uint32_t book = 0;
    ChapterVerse place;
    bool operator==(const VerseKey& o) const { return book == o.book && place == o.place; }
    bool operator!=(const VerseKey& o) const { return !(*this == o); }
};

class VerseMap {
  public:
    // Reads a table of lines "CODE C:V[-V] = CODE C:V[-V]", German on the left, English on
    // the right, "#" starting a comment. Two runs of equal length map verse by verse; a run
    // and a single verse map all of the run to the verse and the verse to the first of the
    // run. When lines name a verse twice, the first line holds. False with "line N: what" on
    // the first line that is not of that form, names an unknown code, a chapter or verse
    // above 4095 or runs of different lengths neither of which is one verse.
    bool parse(std::string_view table, std::string& error);

    // The verse of one numbering in the other; a verse the table does not name keeps its
    // number. Book is a canonical index.
    ChapterVerse to_english(std::uint32_t book, ChapterVerse german) const;
    ChapterVerse to_german(std::uint32_t book, ChapterVerse english) const;
    ChapterVerse convert(std::uint32_t book, ChapterVerse place, Numbering from,
                         Numbering to) const;
    // How many verses of the other numbering a verse holds, from the one convert() gives on:
    // 1, but where a line maps a run to that one verse (German Psalm 13:6 holds English 13:5
    // and 13:6).
    std::uint32_t held_count(std::uint32_t book, ChapterVerse place, Numbering from,
                             Numbering to) const;

    // A verse that only one numbering has, found from the table: it is named on one side
    // and not on the other (verse 0 left out, since no text holds it). A text that holds it
    // numbers that book that way.
    struct Probe {
        std::uint32_t book = 0;
        ChapterVerse place;
        Numbering only_in = Numbering::kEnglish;
    };
    // Sorted by book.
    const std::vector<Probe>& probes() const { return m_probes; }

  private:
    struct Entry {
        std::uint32_t from = 0;  // packed book, chapter, verse
        std::uint32_t to = 0;
        std::uint32_t count = 1;  // the verses from `to` on that `from` holds
        bool operator<(const Entry& o) const { return from < o.from; }
    };
    std::vector<Entry> m_to_english;  // sorted by from, one entry per verse
    std::vector<Entry> m_to_german;
    std::vector<Probe> m_probes;

    // The entry of a verse; null when the table does not name it.
    static const Entry* lookup(const std::vector<Entry>& entries, std::uint32_t book,
                               ChapterVerse place);
};

// The German table of the tree, parsed on first use (thread-safe).
const VerseMap& german_map();

// The canonical key of a verse given by book code ("JOL", case ignored), chapter and verse in
// `numbering`: what marks and columns key on. False for a code that names no book.
bool canonical_key(std::string_view code, ChapterVerse place, Numbering numbering, VerseKey& key);

// What a stored numbering's misc string starts with: "versification=german".
constexpr std::string_view kNumberingKey = "versification=";

// The numbering stored in a misc list: the first string after the copyright that starts with
// kNumberingKey, when what follows is a numbering's name. False when there is none, or
// the first one names none.
bool stored_numbering(const std::vector<std::string_view>& misc, Numbering& numbering);

}  // namespace qrn

#endif
