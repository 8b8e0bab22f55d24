// Gathers the verses of a published source as its parser finds them, and turns them into a
// SourceText: books in canonical order with their codes, names from the source or the table
// of books, parts named in the text's language, text composed to NFC and checked against
// Windows-1252, and numbering kept true (a missing verse or chapter stays as an empty one).
#ifndef QRN_SOURCES_BUILDER_H
#define QRN_SOURCES_BUILDER_H

#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "books/canon.h"
#include "extras/extras.h"
#include "sources/markup.h"
#include "writer/source.h"

namespace qrn::sources {

// A place in a source file; line and column count from 1 (0: unknown).
struct Place {
    std::uint32_t line = 0, column = 0;
};

// The highest chapter or verse number taken: gaps are filled with empty verses, so a wild
// number must not make millions of them.
constexpr std::uint32_t kMaxNumber = 1000;
// The most verses a text may have, those kept empty included: a whole Bible with the
// deuterocanonical books has about 41,000.
constexpr std::uint64_t kMaxVerses = 200000;
// The most bytes of source text one verse may have; far more than any verse that packs.
constexpr std::size_t kMaxVerseBytes = kMaxVerseSourceBytes;

// What starts a note (after its place) that is a warning, shown without -v as well.
constexpr std::string_view kWarning = "warning: ";

// A chapter or verse number as sources write it: "12", a range "1-2", a part "12a" (taken
// as 12). Sets first and last (last == first when not a range); false if s does not start
// with a number.
bool parse_verse_number(std::string_view s, std::uint32_t& first, std::uint32_t& last);

// What a source says about itself (empty when it does not say).
struct SourceMeta {
    std::string name, copyright, language;
    Place name_place, copyright_place;
    bool language_set = false;  // language given by the source (an OSIS text's xml:lang)
};

class TextBuilder {
  public:
    // notes (may be null) receives one line per gap and per thing left out, for -v.
    explicit TextBuilder(std::vector<std::string>* notes);
    ~TextBuilder();
    TextBuilder(const TextBuilder&) = delete;
    TextBuilder& operator=(const TextBuilder&) = delete;

    // The file that places refer to from now on (a source may span several files).
    void set_file(std::string file);
    const std::string& file() const { return m_file; }
    std::vector<std::string>* notes() const { return m_notes; }

    // "FILE:LINE:COLUMN: " for a message.
    std::string where(Place place) const;

    // Starts a book; fails if the book was started before.
    bool begin_book(const BookInfo& book, Place place, std::string& error);
    // Offers a name for the current book from the source; the lowest rank wins (rank 0 is
    // the source's short name, higher ranks are weaker guesses).
    void offer_book_name(std::string_view name, int rank);
    bool in_book() const;
    const BookInfo* book() const;   // the current book, or nullptr
    std::uint32_t chapter() const;  // its current chapter, 0 before the first

    // Starts chapter n of the current book; chapters skipped are kept as empty ones.
    bool begin_chapter(std::uint32_t n, Place place, std::string& error);
    // Starts verse n (to `last` for a range such as 1-2, else last == n) of the current
    // chapter; verses skipped are kept empty, and the rest of a range too. A verse that comes
    // after a later one of its chapter goes to its number (a note says so); one given again
    // keeps both texts, joined (a warning says so, unless it follows itself directly).
    bool begin_verse(std::uint32_t n, std::uint32_t last, Place place, std::string& error);
    // Text after this belongs to no verse until the next begin_verse().
    void end_verse();
    bool in_verse() const { return m_in_verse; }

    // Appends source text (UTF-8) to the open verse; outside a verse it is dropped.
    void add_text(std::string_view text, Place place);
    // A paragraph or line mark: the words on both sides stay apart.
    void add_space();
    // Something was cut out here (a note): if the text goes on right after it with a word,
    // a space keeps the words on both sides apart, but punctuation still follows directly.
    void add_cut();

    // What the source holds beside the text (extras/extras.h), each at the current end of
    // the open verse's text. A heading outside a verse goes before the next verse, and so
    // does the text of a verse 0 (a psalm's title), and a paragraph or line that starts
    // outside a verse or at the end of one is the next verse's; a note's or heading's text is cut
    // off at extras::kMaxTextBytes, a verse's marks of one kind at kMaxItemsPerVerse (-v says so).
    // A source whose verses have no end (USFM) gives its headings to the next verse.
    // Its tags' places are bytes of text (resolve_tags()).
    void add_heading(extras::Heading::Kind kind, std::string_view text, Place place,
                     bool next_verse = false, std::vector<extras::Tag> tags = {});
    void add_note(extras::Note note, Place place);
    void add_break(extras::Break::Kind kind, unsigned level = 0);
    // The words of Jesus and a tagged word run from begin to end (an end without a begin is
    // ignored; one left open at the verse's end goes on in the next verse, a tag does not).
    void begin_jesus();
    void end_jesus();
    void begin_tag(std::vector<std::string> strongs, std::string morph, Place place);
    // Gives the open tag its numbers (USFM writes them after the word); a tag left without
    // numbers and code is dropped at its end.
    void set_tag(std::vector<std::string> strongs, std::string morph);
    void end_tag();
    // Documents read side by side (documents.h), each into a builder of its own, are joined
    // in order. Whether this builder, at the end of its document, left nothing that the next
    // document would have taken up had one builder read them all: no verse, title, heading,
    // break or words of Jesus open, and no mark given before its first book.
    bool ends_cleanly() const;
    std::uint64_t verse_count() const { return m_verse_count; }
    // The books begun, in order.
    std::vector<const BookInfo*> books() const;
    // Moves what other read after what this holds, as if this had read it on (its last
    // chapter is closed, in notes that name next_file, the document read after it). Both
    // must end cleanly, other must hold none of these books, and the verses must fit. With
    // `copy`, what other holds is copied into this thread's heap (and other emptied), so that
    // the heap of the thread that read it can take the next document into the same memory.
    void absorb(TextBuilder& other, const std::string& next_file, bool copy);

    // A text for a note or heading: characters of the source's text up to the limit.
    static void append_limited(std::string& to, std::string_view text);
    // The Strong's numbers of a word's attribute in the current book (extras/strong.h); more
    // than extras::kMaxStrongsPerTag are left out (-v says so).
    std::vector<std::string> word_strongs(std::string_view attribute, Place place);

    // The text, for a source in language (a tag such as "de" or "eng"; "" for English).
    // Fails on a source without verses, invalid UTF-8 and a verse too long to keep; a text
    // with characters that Windows-1252 cannot hold says so in out.cp1252_problem.
    bool finish(std::string_view language, SourceText& out, std::string& error);

  private:
    struct Book;
    void close_verse();
    void close_range();
    void keep_text(std::string text);
    void close_chapter();
    void note(Place place, const std::string& what);
    void warn(Place place, const std::string& what);
    void note_missing_verses();
    std::string reference(std::uint32_t chapter, std::uint32_t verse) const;
    void check_characters(const std::string& composed);
    Place place_in_raw(std::size_t pos) const;
    bool room_for(std::uint64_t verses, Place place, std::string& error) const;
    void flush_title();
    void drop_targets_to_nowhere(const std::vector<Book*>& books);
    bool room_for_mark(std::size_t count, Place place, const char* what);

    std::vector<std::string>* m_notes;
    std::string m_file;
    std::vector<std::unique_ptr<Book>> m_books;
    Book* m_book = nullptr;
    std::uint64_t m_verse_count = 0;
    bool m_in_verse = false;
    std::size_t m_open = 0;  // the open verse, in m_book->verses
    bool m_cut = false;
    // The raw text of the open verse and where its pieces came from.
    std::string m_raw;
    std::vector<std::pair<std::size_t, Place>> m_anchors;
    Place m_verse_place;
    // The first character that has no Windows-1252 byte, and how many more there are.
    std::string m_charset_error;
    std::uint64_t m_charset_more = 0;
    // The first text that cannot be packed at all: invalid UTF-8, a verse too long to keep.
    std::string m_fatal_error;
    // The marks of the open verse, and those waiting for the next verse.
    VerseMarkup m_markup;
    std::vector<extras::Heading> m_pending_headings;
    std::vector<extras::Break> m_pending_breaks;
    bool m_title_open = false;  // in a verse 0: its text is a title
    std::string m_title;
    Place m_title_place;
    bool m_jesus_open = false;
    std::size_t m_open_tag = SIZE_MAX;
    bool m_any_extras = false;
    // What the verses hold beside their text, in the order they were first given.
    extras::TextExtras m_extras;
    bool m_bookless_marks = false;  // a book name or break offered before any book
};

}  // namespace qrn::sources

#endif
