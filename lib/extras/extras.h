// What a text holds beside its verse text: headings, footnotes and cross references, the words
// of Jesus, Strong's numbers and morphology codes per word, paragraph and poetry breaks.
//
// Places in a verse are word numbers as the writer counts words (writer/tokenize.h): a mark
// "after n words" stands after the verse's n-th word (0: before the first); a span is a run of
// words [first, first + count). The writer's words are what both formats keep of a verse,
// whatever spacing the text reads back with, so a place means the same in every format.
#ifndef QRN_EXTRAS_EXTRAS_H
#define QRN_EXTRAS_EXTRAS_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qrn::extras {

// A verse or a run of verses another passage points to, by canonical book (the index of the
// book in books/canon.h plus 1; 0: none) and numbers; a target that did not parse has book 0
// and its text in the note.
struct Target {
    std::uint32_t book = 0;
    std::uint32_t chapter = 0, verse = 0;          // verse 0: the whole chapter
    std::uint32_t end_chapter = 0, end_verse = 0;  // the last verse (== the first if one)

    bool operator==(const Target& o) const {
        return book == o.book && chapter == o.chapter && verse == o.verse &&
               end_chapter == o.end_chapter && end_verse == o.end_verse;
    }
};

// Strong's numbers and a morphology code of a run of words (mostly one word).
struct Tag {
    std::uint32_t first = 0, count = 0;
    std::vector<std::string> strongs;  // normalised (strong.h): "H430", "G26", "H4427a"
    std::string morph;                 // as the source writes it ("robinson:V-AAI-3S"), or ""

    bool operator==(const Tag& o) const {
        return first == o.first && count == o.count && strongs == o.strongs && morph == o.morph;
    }
};

struct Heading {
    enum Kind : std::uint8_t { kSection = 0, kTitle = 1 };  // a section's heading, a psalm's title
    Kind kind = kSection;
    std::string text;       // UTF-8, plain
    std::vector<Tag> tags;  // of the heading's words, by their word numbers in text

    bool operator==(const Heading& o) const {
        return kind == o.kind && text == o.text && tags == o.tags;
    }
};

struct Note {
    enum Kind : std::uint8_t { kFootnote = 0, kCrossReference = 1 };
    Kind kind = kFootnote;
    std::uint32_t after = 0;      // the marker stands after this many words
    std::string text;             // UTF-8, plain (a cross reference's as the source writes it)
    std::vector<Target> targets;  // a cross reference's targets, those that parsed

    bool operator==(const Note& o) const {
        return kind == o.kind && after == o.after && text == o.text && targets == o.targets;
    }
};

struct Break {
    // A paragraph starts, a poetry line starts (indented `level` steps, 1 or more), a stanza ends.
    enum Kind : std::uint8_t { kParagraph = 0, kLine = 1, kStanza = 2 };
    Kind kind = kParagraph;
    std::uint8_t level = 0;
    std::uint32_t after = 0;  // the break comes after this many words

    bool operator==(const Break& o) const {
        return kind == o.kind && level == o.level && after == o.after;
    }
};

struct Span {
    std::uint32_t first = 0, count = 0;
    bool operator==(const Span& o) const { return first == o.first && count == o.count; }
};

struct VerseExtras {
    std::vector<Heading> headings;  // before the verse, in order
    std::vector<Break> breaks;      // in word order
    std::vector<Note> notes;        // in word order
    std::vector<Span> jesus;        // the words of Jesus, in word order
    std::vector<Tag> tags;          // in word order

    bool empty() const {
        return headings.empty() && breaks.empty() && notes.empty() && jesus.empty() && tags.empty();
    }
    bool operator==(const VerseExtras& o) const {
        return headings == o.headings && breaks == o.breaks && notes == o.notes &&
               jesus == o.jesus && tags == o.tags;
    }
};

// What a text holds, counted.
struct Counts {
    std::uint64_t headings = 0, titles = 0, footnotes = 0, cross_references = 0, jesus_verses = 0,
                  tagged_words = 0, strongs = 0, morphs = 0, paragraphs = 0, lines = 0;
    void add(const VerseExtras& v);
    bool any() const;
};

// The extras of a whole text: one entry per verse of the text, in its order. A tagged Bible
// has a few hundred thousand tagged words but only some thousands of distinct Strong's numbers
// and morphology codes: each of those strings is kept once per text, and a verse's tags name
// them by number (16 bytes a word), so that a whole tagged Bible is held in a few megabytes.
class TextExtras {
  public:
    // A tag of a verse's word in the compact form: its strings by their numbers.
    struct WordTag {
        std::uint32_t first = 0, count = 0;
        std::uint32_t strongs = 0;  // a list of Strong's numbers: list(strongs)
        std::uint32_t morph = 0;    // the code: string(morph); 0 is ""
    };

    std::size_t size() const { return m_verses.size(); }
    void resize(std::size_t verses) { m_verses.resize(verses); }
    bool empty() const;

    // Verse v's extras, its tags with their strings.
    VerseExtras verse(std::size_t v) const;
    // Adds x's marks after those verse v holds.
    void add(std::size_t v, VerseExtras x);
    // Verse v's breaks and notes, to change in place.
    std::vector<Break>& breaks(std::size_t v) { return marks(v).breaks; }
    std::vector<Note>& notes(std::size_t v) { return marks(v).notes; }
    // Verse v's marks but its word tags (which are tags(v)); null when it has none but tags.
    const VerseExtras* marks_of(std::size_t v) const { return m_verses[v].marks.get(); }
    const std::vector<WordTag>& tags(std::size_t v) const { return m_verses[v].tags; }
    // The number of words verse v must have for its marks: the end of its last.
    std::uint64_t reach(std::size_t v) const;

    // The strings, each once: string(0) is "".
    std::size_t string_count() const { return m_strings.size(); }
    const std::string& string(std::uint32_t n) const { return m_strings[n]; }
    // The number of s among the strings (those of word tags and of headings' tags), or -1.
    std::int64_t find(std::string_view s) const;
    // A list of Strong's numbers of a word, by the numbers of their strings.
    const std::vector<std::uint32_t>& list(std::uint32_t n) const { return m_lists[n]; }

    // Adds other's verses after these, its strings numbered as these; the number of the first
    // of them.
    std::size_t append(const TextExtras& other);
    std::size_t append(TextExtras&& other);
    // Moves verse i to to[i] (dropped when that is verses or more) of a text of `verses`.
    void arrange(const std::vector<std::size_t>& to, std::size_t verses);

    Counts counts() const;
    // The same extras, verse for verse, whatever numbers their strings have.
    bool operator==(const TextExtras& o) const;
    bool operator!=(const TextExtras& o) const { return !(*this == o); }

  private:
    struct Stored {
        std::unique_ptr<VerseExtras> marks;  // null while it holds none but word tags
        std::vector<WordTag> tags;
        Stored() = default;
        Stored(Stored&&) = default;
        Stored& operator=(Stored&&) = default;
        Stored(const Stored& o)
            : marks(o.marks ? std::make_unique<VerseExtras>(*o.marks) : nullptr), tags(o.tags) {}
        Stored& operator=(const Stored& o) {
            if (this != &o) {
                *this = Stored(o);
            }
            return *this;
        }
    };
    std::uint32_t intern(std::string_view s);
    // The numbers here of other's strings and lists.
    void number_as_here(const TextExtras& other, std::vector<std::uint32_t>& strings,
                        std::vector<std::uint32_t>& lists);
    // A list by the bytes of its strings' numbers.
    std::uint32_t intern_list(const std::string& key);
    VerseExtras& marks(std::size_t v);
    std::vector<Stored> m_verses;
    std::vector<std::string> m_strings{std::string()};
    std::unordered_map<std::string, std::uint32_t> m_string_numbers{{std::string(), 0}};
    std::vector<std::vector<std::uint32_t>> m_lists;
    std::unordered_map<std::string, std::uint32_t> m_list_numbers;  // by the bytes of a list
};

// The most a source may put into one piece of the extras; more is cut off (and said).
constexpr std::size_t kMaxTextBytes = 16 * 1024;  // a heading's or a note's text
constexpr std::size_t kMaxStrongsPerTag = 16;     // Strong's numbers of one word
constexpr std::size_t kMaxTargets = 256;          // targets of one cross reference
constexpr std::size_t kMaxItemsPerVerse = 4096;   // marks of one kind in one verse

}  // namespace qrn::extras

#endif
