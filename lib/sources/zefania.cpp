// Zefania XML: <XMLBIBLE> with <INFORMATION> (title, rights, language) and
// <BIBLEBOOK bnumber bname> / <CHAPTER cnumber> / <VERS vnumber> holding the text. Notes,
// cross references, captions, prologs and remarks are left out; <STYLE>, <gr> (Strong's
// numbers) and the like keep their words; <BR> is a space. Kept beside the text: captions
// (<CAPTION>) as headings, notes (<NOTE>), cross references (<XREF mscope="BOOK;C;V-V"> or
// fscope), the Strong's numbers and morphology of <gr str rmac>, the words of Jesus (<STYLE
// css="color:#FF0000">, or fs="red"), paragraphs and lines (<BR art="x-p"|"x-nl">).
#include <algorithm>
#include <cctype>

#include "books/canon.h"
#include "extras/strong.h"
#include "sources/formats.h"
#include "sources/xml.h"
#include "view/bookcodes.h"

namespace qrn::sources {
namespace {

// Turns the XML reader's events into calls on the builder. Open elements are remembered by their
// depth in m_e, so end() recognises the close of a mark, a tagged word or a red passage by
// comparing depths, not names; 0 means none is open, which works because the depth is at least 1
// while an element ends.
class ZefaniaHandler : public TextHandler {
  public:
    ZefaniaHandler(TextBuilder& builder, SourceMeta& meta) : TextHandler(builder), m_meta(meta) {}

    void text(std::string_view text, Place place) override {
        TextHandler::text(text, place);
        // The mark gets the text even while m_e is skipping: a note's words must stay out of the
        // verse but still make up the note. Without an open mark take() drops them.
        m_mark.take(text);
    }

    bool start(std::string_view name, const Attributes& a, Place place,
               std::string& error) override {
        // Comes before any return, since end() leaves once for each element, skipped ones
        // included; a missed enter() would shift every depth compared later.
        m_e.enter();
        if (m_e.skipping()) {
            if (m_mark.open() && (same_name(name, "NOTE") || same_name(name, "XREF"))) {
                // Keeps the words of the inner note from running into those of the outer one.
                m_mark.take(" ");
            }
            if (m_mark.open() && (same_name(name, "NOTE") || same_name(name, "XREF")) &&
                m_b.notes()) {
                m_b.notes()->push_back(m_b.where(place) + "a <" + std::string(name) +
                                       "> inside a note; its text joins the note");
            }
            return true;
        }
        // Must run before the branches below: a NOTE, XREF or CAPTION has to open its mark at this
        // depth before skip() hides its content from the verse.
        start_mark(name, a, place);
        if (same_name(name, "XMLBIBLE")) {
            m_biblename = std::string(a.get("biblename"));
            m_biblename_place = place;
        } else if (same_name(name, "INFORMATION")) {
            // Until INFORMATION ends, the next branch takes every element, so just the three known
            // fields have an effect beyond start_mark().
            m_in_information = true;
        } else if (m_in_information) {
            if (same_name(name, "title") || same_name(name, "rights") ||
                same_name(name, "language")) {
                m_field = std::string(name);
                m_field_place = place;
                m_e.capture();
            }
        } else if (same_name(name, "BIBLEBOOK")) {
            return start_book(a, place, error);
        } else if (same_name(name, "CHAPTER")) {
            std::uint32_t n = 0, last = 0;
            // The number in last is not used for a chapter, while VERS passes both, so that one
            // element can hold a range of verses.
            if (!parse_verse_number(a.get("cnumber"), n, last)) {
                error = m_b.where(place) + "CHAPTER without a number (cnumber)";
                return false;
            }
            return m_b.begin_chapter(n, place, error);
        } else if (same_name(name, "VERS")) {
            std::uint32_t n = 0, last = 0;
            if (!parse_verse_number(a.get("vnumber"), n, last)) {
                error = m_b.where(place) + "VERS without a number (vnumber)";
                return false;
            }
            return m_b.begin_verse(n, last, place, error);
        } else if (same_name(name, "NOTE") || same_name(name, "XREF") ||
                   same_name(name, "CAPTION") || same_name(name, "PROLOG") ||
                   same_name(name, "REMARK") || same_name(name, "MEDIA")) {
            // PROLOG, REMARK and MEDIA open no mark in start_mark(), so their text is dropped,
            // while that of the other three lives on in m_mark.
            m_b.add_cut();
            m_e.skip();
        } else if (same_name(name, "BR")) {
            m_b.add_space();
        }
        return true;
    }

    bool end(std::string_view name, Place, std::string&) override {
        std::string text;
        // The depth is still that of the ending element here, so the mark and the two depth checks
        // below have to come before leave(), which lowers it.
        if (m_mark.end(m_e.depth(), text)) {
            end_mark(std::move(text));
        }
        if (m_e.depth() == m_style_depth) {
            m_style_depth = 0;
            m_b.end_jesus();
        } else if (m_e.depth() == m_word_depth) {
            m_word_depth = 0;
            m_b.end_tag();
        }
        // Read before leave(), which clears the skip at the end of the very element that set it.
        const bool skipped = m_e.skipping();
        // True just when a captured INFORMATION field ends; m_field, set at its start, tells which
        // one. A field already filled keeps its first value.
        if (m_e.leave()) {
            if (same_name(m_field, "title")) {
                set_once(m_meta.name, m_meta.name_place);
            } else if (same_name(m_field, "rights")) {
                set_once(m_meta.copyright, m_meta.copyright_place);
            } else if (m_meta.language.empty()) {
                m_meta.language = trimmed(m_e.captured());
            }
        }
        if (skipped) {
            return true;
        }
        if (same_name(name, "INFORMATION")) {
            m_in_information = false;
        } else if (same_name(name, "VERS")) {
            m_b.end_verse();
        } else if (same_name(name, "XMLBIBLE") && m_meta.name.empty()) {
            m_meta.name = m_biblename;
            m_meta.name_place = m_biblename_place;
        }
        return true;
    }

  private:
    // Captions, notes, cross references, tagged words, the words of Jesus and breaks.
    void start_mark(std::string_view name, const Attributes& a, Place place) {
        if (same_name(name, "CAPTION")) {
            m_mark.begin(m_e.depth(), 0, place);
        } else if (same_name(name, "NOTE")) {
            // Targets belong to one mark, so any left from before must not reach this note.
            m_targets.clear();
            m_mark.begin(m_e.depth(), 2, place);
        } else if (same_name(name, "XREF")) {
            m_targets.clear();
            const std::string_view scope =
                a.get("mscope").empty() ? a.get("fscope") : a.get("mscope");
            m_unparsed_scope.clear();
            // An empty scope counts as parsed and leaves no message. One that parsed in part keeps
            // its good targets and is also held as text, for end_mark() to use if the element
            // itself has no words.
            if (!scope_targets(scope)) {
                m_unparsed_scope = std::string(scope.substr(0, extras::kMaxTextBytes));
            }
            if (!m_unparsed_scope.empty() && m_b.notes()) {
                m_b.notes()->push_back(m_b.where(place) + "a cross reference to '" +
                                       std::string(scope) +
                                       "', not all of it verses this program knows; kept as text");
            }
            m_mark.begin(m_e.depth(), 3, place);
        } else if (same_name(name, "gr")) {
            m_b.begin_tag(m_b.word_strongs(a.get("str"), place),
                          std::string(a.get("rmac").substr(0, 64)), place);
            m_word_depth = m_e.depth();
        } else if (same_name(name, "STYLE")) {
            // The space keeps the end of css from joining the start of fs into a false match.
            // Lower case lets "color:#FF0000" match "#ff0000".
            std::string style = std::string(a.get("css")) + " " + std::string(a.get("fs"));
            for (char& c : style) {
                // The cast matters: std::tolower is undefined for a negative char, which bytes
                // outside ASCII can be.
                c = char(std::tolower(static_cast<unsigned char>(c)));
            }
            // Only the outermost red STYLE opens the passage; one nested in it changes nothing, so
            // begin_jesus() and end_jesus() stay paired.
            if (m_style_depth == 0 && (style.find("#ff0000") != std::string::npos ||
                                       style.find("red") != std::string::npos)) {
                m_style_depth = m_e.depth();
                m_b.begin_jesus();
            }
        } else if (same_name(name, "BR")) {
            // The break is given here, and start() then adds its space as for any other BR. The
            // values of art are compared with case, unlike element names.
            if (a.get("art") == "x-p") {
                m_b.add_break(extras::Break::kParagraph);
            } else if (a.get("art") == "x-nl") {
                m_b.add_break(extras::Break::kLine, 1);
            }
        }
    }

    // "1;1;1-3 43;3;16": book numbers as in <BIBLEBOOK bnumber>, chapter, verse or verses.
    bool scope_targets(std::string_view scope) {
        // For "1;1;1-3 43;3;16" the first space is at 7, giving "1;1;1-3" and a restart at 8; the
        // second search finds none, so min() takes the size, 15, and the loop ends. It also ends
        // once kMaxTargets are held.
        bool all = true;
        std::size_t at = 0;
        while (at < scope.size() && m_targets.size() < extras::kMaxTargets) {
            const std::size_t end = std::min(scope.find(' ', at), scope.size());
            const std::string_view one = scope.substr(at, end - at);
            at = end + 1;
            if (one.empty()) {
                continue;
            }
            const std::size_t s1 = one.find(';');
            // Stays npos when the first semicolon is missing, so the one test of s2 below covers
            // both.
            const std::size_t s2 = s1 == std::string_view::npos ? s1 : one.find(';', s1 + 1);
            std::uint32_t book = 0, chapter = 0, verse = 0, last = 0, unused = 0;
            const BookInfo* info = nullptr;
            if (s2 == std::string_view::npos ||
                !parse_verse_number(one.substr(0, s1), book, unused) ||
                !(info = book_by_zefania_number(book)) ||
                !parse_verse_number(one.substr(s1 + 1, s2 - s1 - 1), chapter, unused) ||
                !parse_verse_number(one.substr(s2 + 1), verse, last)) {
                // A bad entry spoils the result but not its neighbours, which are still read.
                all = false;
                continue;
            }
            // The chapter stands twice because a range stays within one chapter: "1;1;1-3" runs
            // from 1:1 to 1:3. The stored book number is the canonical index plus one.
            m_targets.push_back(
                {std::uint32_t(canonical_index(*info) + 1), chapter, verse, chapter, last});
        }
        return all;
    }

    // MarkText::end() has closed the mark by now but leaves its kind and place readable, and both
    // are used here.
    void end_mark(std::string text) {
        if (m_mark.kind() == 0) {
            m_b.add_heading(extras::Heading::kSection, text, m_mark.place());
            return;
        }
        extras::Note note;
        note.kind = m_mark.kind() == 3 ? extras::Note::kCrossReference : extras::Note::kFootnote;
        note.text = std::move(text);
        // An empty cross reference whose scope did not parse: the scope is its text.
        if (note.kind == extras::Note::kCrossReference && trimmed(note.text).empty()) {
            note.text = std::move(m_unparsed_scope);
        }
        m_unparsed_scope.clear();
        note.targets = std::move(m_targets);
        // A vector moved from is valid but in no promised state; clearing it makes it surely empty
        // for the next mark.
        m_targets.clear();
        m_b.add_note(std::move(note), m_mark.place());
    }

    MarkText m_mark;  // kind: 0 caption, 2 note, 3 cross reference
    std::vector<extras::Target> m_targets;
    std::string m_unparsed_scope;  // of the cross reference being read, when not all verses
    int m_word_depth = 0;
    int m_style_depth = 0;

    // The first non-empty value wins. The place is that of the element's start, kept in
    // m_field_place.
    void set_once(std::string& field, Place& place) {
        if (field.empty()) {
            field = trimmed(m_e.captured());
            place = m_field_place;
        }
    }

    // Tries the number first, then the names, each step only while no book is found. A book that
    // stays unknown is no error: it is skipped whole, and the reading goes on with the next.
    bool start_book(const Attributes& a, Place place, std::string& error) {
        std::uint32_t number = 0, last = 0;
        const BookInfo* book = nullptr;
        if (parse_verse_number(a.get("bnumber"), number, last)) {
            book = book_by_zefania_number(number);
        }
        // The deuterocanonical books have no agreed numbers: their names tell them.
        for (const char* key : {"bsname", "bname"}) {
            if (!book && !a.get(key).empty()) {
                book = book_by_any_name(a.get(key));
            }
        }
        // Then the names and spellings of the Bibles of three languages ("Hohelied").
        for (const char* key : {"bname", "bsname"}) {
            if (!book && !a.get(key).empty()) {
                book = book_for_name(std::string(a.get(key)));
            }
        }
        if (!book) {
            // A book outside the table (a Bible's appendix, say) has no code: left out.
            if (m_b.notes()) {
                m_b.notes()->push_back(m_b.where(place) + "BIBLEBOOK " +
                                       std::string(a.get("bnumber")) + " '" +
                                       std::string(a.get("bname")) +
                                       "' is not a book of the Bible this program knows; left out");
            }
            // Hides the book's chapters and verses too; otherwise they would reach the builder
            // without a begin_book() of their own.
            m_e.skip();
            return true;
        }
        if (!m_b.begin_book(*book, place, error)) {
            return false;
        }
        m_b.offer_book_name(a.get("bname"), 0);
        return true;
    }

    SourceMeta& m_meta;
    bool m_in_information = false;
    std::string m_field;
    Place m_field_place;
    std::string m_biblename;
    Place m_biblename_place;
};

}  // namespace

// The builder serves twice: the handler fills it, and read_xml() uses it to word the places in
// messages.
bool read_zefania(const std::string& path, std::size_t* budget, TextBuilder& builder,
                  SourceMeta& meta, std::string& error) {
    ZefaniaHandler handler(builder, meta);
    return read_xml(path, budget, handler, builder, error);
}

}  // namespace qrn::sources
