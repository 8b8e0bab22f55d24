// Study texts: a lexicon keyed by Strong's number ("G26", "H430") or by word, a commentary
// keyed by verse ranges, a topical index keyed by topic with the verses each topic names.
// One file (.qst, docs/format.md "Study texts") holds one of them: its keys in order, its
// entries' text compressed in blocks, every offset checked when it is opened.
#ifndef QRN_STUDY_STUDY_H
#define QRN_STUDY_STUDY_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qrn::study {

enum class Kind : std::uint8_t { kLexicon = 1, kCommentary = 2, kTopics = 3 };

// "lexicon", "commentary", "topical index".
const char* kind_name(Kind kind);

// A run of verses of one book: book is its canonical index (books/canon.h), chapters and
// verses in English numbering.
struct Span {
    std::uint16_t book = 0, chapter = 0, verse = 0, last_chapter = 0, last_verse = 0;
    bool holds(std::uint16_t b, std::uint16_t c, std::uint16_t v) const;
};

struct Entry {
    std::string key;           // a lexicon's or topical index's key; "" in a commentary
    Span span;                 // a commentary's range
    std::string text;          // UTF-8, lines separated by '\n'
    std::vector<Span> verses;  // the verses a topic names
};

struct StudyText {
    Kind kind = Kind::kLexicon;
    std::string name, copyright;
    std::vector<Entry> entries;  // a commentary's in the order of their spans
};

// Strong's number as a key: "G26", "H430" (prefix upper case, no leading zeros, an
// optional letter after the digits); "G0026", "g26", "strong:G0026" give "G26". "" when s is
// none.
std::string strongs_key(std::string_view s);

// The bytes of the file; false with a message when the text cannot be written (no entries,
// an entry or a key too large, entries of a commentary out of order).
bool write_study(const StudyText& text, std::string& bytes, std::string& error);

// A study file's bytes, checked once and read in place.
class StudyView {
  public:
    // False with "what is wrong, at offset N" when the bytes are no sound study file.
    bool open(std::string_view bytes, std::string& error);
    Kind kind() const { return m_kind; }
    const std::string& name() const { return m_name; }
    const std::string& copyright() const { return m_copyright; }
    std::uint32_t size() const { return m_count; }
    std::string_view bytes() const { return m_bytes; }

    std::string_view key(std::uint32_t i) const;
    Span span(std::uint32_t i) const;
    std::vector<Span> verses(std::uint32_t i) const;
    // The entry's text; false with a message when its block does not inflate.
    bool text(std::uint32_t i, std::string& out, std::string& error) const;

    // The entry of a key (case and, for Strong's numbers, leading zeros ignored); size()
    // when there is none.
    std::uint32_t find_key(std::string_view key) const;
    // The commentary's entry whose span holds the verse; size() when none does.
    std::uint32_t find_verse(std::uint16_t book, std::uint16_t chapter, std::uint16_t verse) const;

  private:
    std::string_view m_bytes;
    Kind m_kind = Kind::kLexicon;
    std::string m_name, m_copyright;
    std::uint32_t m_count = 0, m_blocks = 0;
    std::size_t m_keys = 0, m_key_bytes = 0, m_entries = 0, m_block_table = 0, m_refs = 0,
                m_ref_spans = 0;
    std::uint32_t m_ref_count = 0;
    mutable std::uint32_t m_cached_block = ~0u;
    mutable std::string m_cache;
};

}  // namespace qrn::study

#endif
