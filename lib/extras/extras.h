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
#include <string>
#include <string_view>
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

// The extras of a whole text: one entry per verse of the text, in its order.
struct TextExtras {
    std::vector<VerseExtras> verses;
    bool empty() const;
};

// What a text holds, counted.
struct Counts {
    std::uint64_t headings = 0, titles = 0, footnotes = 0, cross_references = 0, jesus_verses = 0,
                  tagged_words = 0, strongs = 0, morphs = 0, paragraphs = 0, lines = 0;
    void add(const VerseExtras& v);
    bool any() const;
};

// The most a source may put into one piece of the extras; more is cut off (and said).
constexpr std::size_t kMaxTextBytes = 16 * 1024;  // a heading's or a note's text
constexpr std::size_t kMaxStrongsPerTag = 16;     // Strong's numbers of one word
constexpr std::size_t kMaxTargets = 256;          // targets of one cross reference
constexpr std::size_t kMaxItemsPerVerse = 4096;   // marks of one kind in one verse

}  // namespace qrn::extras

#endif
