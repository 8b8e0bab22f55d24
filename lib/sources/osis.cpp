// OSIS XML: <osisText xml:lang> with a <header> whose first <work> has the <title> and
// <rights>; books as <div type="book">, chapters and verses, each a container or a pair of
// sID/eID milestones (every div, a book's too, may be either, or a container that holds
// the end milestone as well), named by an osisID such as "Gen.1.1" (several for a range).
// Matter outside the text proper (an introduction, a glossary) is left out in both forms. Notes,
// headings (<title>), figures, variant readings and speakers are left out of the verse text;
// <w>, <transChange>, <divineName>, <q> and the like keep their words; paragraphs, lines and
// line groups are spaces. Kept beside the text: headings and psalm titles (<title>), notes
// (<note>, a crossReference one with the targets of its <reference osisRef>), the words of
// Jesus (<q who="Jesus">, a container or sID/eID milestones), the Strong's numbers and
// morphology of <w lemma morph>, paragraphs (<p>, <div type="x-p">), poetry lines (<l level>)
// and the ends of line groups. Malformed markup whose meaning is clear is mended on the way
// (osismend.h).
#include <algorithm>

#include "books/canon.h"
#include "extras/strong.h"
#include "sources/formats.h"
#include "sources/osismend.h"
#include "sources/xml.h"

namespace qrn::sources {
namespace {

// One reference of an osisID: "Gen.1.1", "KJV:Gen.1.1", "Gen.1.1!a".
struct OsisRef {
    std::string_view book;
    std::uint32_t chapter = 0, verse = 0;
};

bool parse_ref(std::string_view id, OsisRef& ref) {
    if (const std::size_t colon = id.find(':'); colon != std::string_view::npos) {
        id.remove_prefix(colon + 1);
    }
    id = id.substr(0, id.find('!'));
    const std::size_t dot1 = id.find('.');
    ref.book = id.substr(0, dot1);
    if (ref.book.empty()) {
        return false;
    }
    if (dot1 == std::string_view::npos) {
        return true;
    }
    std::uint32_t last = 0;
    const std::string_view rest = id.substr(dot1 + 1);
    const std::size_t dot2 = rest.find('.');
    if (!parse_verse_number(rest.substr(0, dot2), ref.chapter, last)) {
        return false;
    }
    return dot2 == std::string_view::npos ||
           parse_verse_number(rest.substr(dot2 + 1), ref.verse, last);
}

class OsisHandler : public TextHandler {
  public:
    OsisHandler(TextBuilder& builder, SourceMeta& meta, std::vector<std::string>* notes)
        : TextHandler(builder), m_meta(meta), m_notes(notes) {}

    bool start(std::string_view name, const Attributes& a, Place place,
               std::string& error) override {
        m_e.enter();
        if (m_mark_depth != 0) {
            start_in_mark(name, a, place);
        }
        if (m_in_header) {
            if (name == "work") {
                ++m_works;
            } else if (m_works == 1 && (name == "title" || name == "rights") && !m_e.capturing()) {
                m_field = std::string(name);
                m_field_place = place;
                m_e.capture();
            }
            return true;
        }
        if (m_e.skipping_to_milestone_end()) {
            if (name == "div" && a.get("eID") == m_skip_until) {
                m_e.end_milestone_skip();
            }
            return true;
        }
        if (m_e.skipping()) {
            return true;
        }
        if (name == "w" && m_split_depth == 0 &&
            (a.get("lemma").find('/') != std::string_view::npos ||
             a.get("morph").find('/') != std::string_view::npos)) {
            m_split_depth = m_e.depth();
        }
        if (name == "osisText") {
            const std::string_view lang = a.get("lang");
            if (lang != "und") {
                m_meta.language = std::string(lang);
                m_meta.language_set = true;
            }
        } else if (name == "header") {
            m_in_header = true;
            m_e.skip();
        } else if (name == "div") {
            if ((a.get("type") == "x-p" || a.get("type") == "paragraph") && a.get("eID").empty()) {
                m_b.add_break(extras::Break::kParagraph);
            }
            return start_div(a, place, error);
        } else if (name == "chapter") {
            if (!a.get("eID").empty()) {
                m_b.end_verse();  // text after the end of a chapter is in no verse
            } else {
                const std::string_view id =
                    a.get("osisID").empty() ? a.get("sID") : a.get("osisID");
                OsisRef ref;
                if (!parse_ref(id, ref) || ref.chapter == 0) {
                    error = m_b.where(place) + "chapter osisID '" + std::string(id) +
                            "' is not BOOK.CHAPTER";
                    return false;
                }
                return to_book(ref, place, error) && m_b.begin_chapter(ref.chapter, place, error);
            }
        } else if (name == "verse") {
            return start_verse(a, place, error);
        } else if (name == "title") {
            // A title before the book's first chapter names the book; all titles are
            // headings and left out of the text.
            if (m_b.in_book() && m_b.chapter() == 0 && a.get("type") == "main" &&
                (a.get("level").empty() || a.get("level") == "1")) {
                m_b.offer_book_name(a.get("short"), 1);
                m_e.capture();
                m_field = "book";
            } else if (m_b.chapter() != 0 && a.get("eID").empty()) {
                begin_mark(
                    a.get("type") == "psalm" || a.get("canonical") == "true" ? kTitle : kHeading,
                    place);
            }
            m_e.skip();
        } else if (name == "milestone") {
            if (a.get("type") == "x-usfm-toc2") {
                m_b.offer_book_name(a.get("n"), 0);
            } else if (a.get("type") == "x-usfm-h") {
                m_b.offer_book_name(a.get("n"), 1);
            }
            if (a.get("type") == "x-p" || a.get("type") == "paragraph") {
                m_b.add_break(extras::Break::kParagraph);
            }
        } else if (is_one_of(name, {"note", "figure", "rdg", "speaker", "head", "catchWord"})) {
            if (name == "note") {
                m_note_targets.clear();
                begin_mark(a.get("type") == "crossReference" ? kCrossReference : kNote, place);
            }
            m_b.add_cut();
            m_e.skip();
        } else if (is_one_of(name, {"p", "l", "lg", "lb", "item", "list", "row", "cell"})) {
            if (a.get("eID").empty()) {
                if (name == "p") {
                    m_b.add_break(extras::Break::kParagraph);
                } else if (name == "l") {
                    std::uint32_t level = 1, unused = 0;
                    parse_verse_number(a.get("level"), level, unused);
                    m_b.add_break(extras::Break::kLine, std::max<std::uint32_t>(level, 1));
                }
            } else if (name == "lg") {
                m_b.add_break(extras::Break::kStanza);
            }
            m_b.add_space();
        } else if (name == "w") {
            start_word(a, place);
        } else if (name == "q") {
            start_quote(a);
        }
        return true;
    }

    // Within a word whose lemma or morphology is split into morphemes ("b/7225",
    // "HNcmsc/Sp3ms"), its text is split the same way ("בְּ/רֵאשִׁית"): the '/' is markup, not text.
    void text(std::string_view text, Place place) override {
        std::string joined;
        if (m_split_depth != 0 && text.find('/') != std::string_view::npos) {
            joined = text;
            joined.erase(std::remove(joined.begin(), joined.end(), '/'), joined.end());
            text = joined;
        }
        TextHandler::text(text, place);
        if (m_mark_depth != 0 && m_label_depth == 0) {
            TextBuilder::append_limited(m_mark.text, text);
        }
    }

    bool end(std::string_view name, Place, std::string&) override {
        const int depth = m_e.depth();
        if (depth == m_split_depth) {
            m_split_depth = 0;
        }
        const bool skipped = m_e.skipping();
        if (depth == m_label_depth) {
            m_label_depth = 0;
        }
        if (depth == m_heading_word_depth) {
            m_heading_word_depth = 0;
            m_heading_tags.back().count =
                std::uint32_t(m_mark.text.size()) - m_heading_tags.back().first;
        }
        if (depth == m_mark_depth) {
            end_mark();
        }
        if (depth == m_word_depth) {
            m_word_depth = 0;
            m_b.end_tag();
        }
        if (depth == m_quote_depth) {
            m_quote_depth = 0;
            m_b.end_jesus();
        }
        if (m_e.leave()) {
            const std::string text = trimmed(m_e.captured());
            if (m_field == "book") {
                m_b.offer_book_name(text, 2);
            } else if (m_field == "title" && m_meta.name.empty()) {
                m_meta.name = text;
                m_meta.name_place = m_field_place;
            } else if (m_field == "rights" && m_meta.copyright.empty()) {
                m_meta.copyright = text;
                m_meta.copyright_place = m_field_place;
            }
        }
        if (name == "header" && m_in_header && !m_e.skipping()) {
            m_in_header = false;
        }
        if (depth == m_verse_depth && name == "verse") {
            m_verse_depth = 0;
            m_b.end_verse();
        }
        if (depth == m_book_depth && name == "div") {
            m_book_depth = 0;
            m_b.end_verse();
        }
        if (skipped) {
            return true;
        }
        if (name == "div") {
            m_b.add_space();
        } else if (is_one_of(name, {"p", "l", "lg", "item", "list", "row", "cell"})) {
            if (name == "lg") {
                m_b.add_break(extras::Break::kStanza);
            }
            m_b.add_space();
        }
        return true;
    }

  private:
    enum MarkKind { kHeading, kTitle, kNote, kCrossReference };

    // A heading or note starts: its text is gathered to its end.
    void begin_mark(MarkKind kind, Place place) {
        if (m_mark_depth != 0) {
            return;  // inside another: start_in_mark() said so
        }
        m_mark_depth = m_e.depth();
        m_mark_kind = kind;
        m_mark_place = place;
        m_mark.text.clear();
    }

    // An element inside a heading or note.
    void start_in_mark(std::string_view name, const Attributes& a, Place place) {
        if (name == "reference") {
            if (a.get("type") == "annotateRef" || a.get("type") == "source") {
                // The verse the note is on, as a label: not the note's text.
                if (m_label_depth == 0) {
                    m_label_depth = m_e.depth();
                }
            } else if (!a.get("osisRef").empty() &&
                       !osis_targets(a.get("osisRef"), m_note_targets) && m_b.notes()) {
                m_b.notes()->push_back(m_b.where(place) + "a reference to '" +
                                       std::string(a.get("osisRef")) +
                                       "', no verse this program knows; kept as text");
            }
        } else if (name == "w" && (m_mark_kind == kHeading || m_mark_kind == kTitle) &&
                   m_heading_word_depth == 0 && m_heading_tags.size() < extras::kMaxItemsPerVerse) {
            // A word of a heading: its places are bytes of the heading's text until its end.
            m_heading_tags.push_back({std::uint32_t(m_mark.text.size()), 0,
                                      m_b.word_strongs(a.get("lemma"), place),
                                      std::string(a.get("morph").substr(0, 64))});
            m_heading_word_depth = m_e.depth();
        } else if (name == "note" || name == "title") {
            TextBuilder::append_limited(m_mark.text, " ");
            if (m_b.notes()) {
                m_b.notes()->push_back(m_b.where(place) + "a <" + std::string(name) +
                                       "> inside a note or heading; its text joins the outer one");
            }
        }
    }

    void end_mark() {
        m_mark_depth = 0;
        m_label_depth = 0;
        switch (m_mark_kind) {
            case kHeading:
            case kTitle:
                m_b.add_heading(
                    m_mark_kind == kTitle ? extras::Heading::kTitle : extras::Heading::kSection,
                    m_mark.text, m_mark_place, false, std::move(m_heading_tags));
                m_heading_tags.clear();
                m_heading_word_depth = 0;
                break;
            case kNote:
            case kCrossReference:
                m_mark.kind = m_mark_kind == kNote && m_note_targets.empty()
                                  ? extras::Note::kFootnote
                                  : extras::Note::kCrossReference;
                // A cross reference without osisRef names its targets in its text.
                if (m_mark_kind == kCrossReference && m_note_targets.empty() &&
                    !text_targets(m_mark.text, m_b.book(), m_note_targets) && m_b.notes()) {
                    m_b.notes()->push_back(m_b.where(m_mark_place) + "a cross reference to '" +
                                           trimmed(m_mark.text) +
                                           "', not all of it verses this program knows; kept "
                                           "as text");
                }
                m_mark.targets = std::move(m_note_targets);
                m_note_targets.clear();
                m_b.add_note(std::move(m_mark), m_mark_place);
                break;
        }
        m_mark = extras::Note{};
    }

    void start_word(const Attributes& a, Place place) {
        const std::string_view lemma = a.get("lemma");
        const std::string_view morph = a.get("morph");
        if (lemma.empty() && morph.empty()) {
            return;
        }
        std::string code(morph.substr(0, 64));
        m_b.begin_tag(m_b.word_strongs(lemma, place), std::move(code), place);
        m_word_depth = m_e.depth();
    }

    void start_quote(const Attributes& a) {
        if (!a.get("eID").empty()) {
            if (a.get("eID") == m_quote_id) {
                m_quote_id.clear();
                m_b.end_jesus();
            }
            return;
        }
        if (a.get("who") != "Jesus") {
            return;
        }
        m_b.begin_jesus();
        if (!a.get("sID").empty()) {
            m_quote_id = std::string(a.get("sID"));
        } else {
            m_quote_depth = m_e.depth();
        }
    }

    int m_mark_depth = 0;   // of the heading or note being gathered
    int m_label_depth = 0;  // of the note's label inside it, left out
    MarkKind m_mark_kind = kNote;
    Place m_mark_place;
    extras::Note m_mark;  // its text (and a note's kind and targets)
    std::vector<extras::Target> m_note_targets;
    int m_word_depth = 0;
    std::vector<extras::Tag> m_heading_tags;  // of the heading being gathered
    int m_heading_word_depth = 0;
    int m_quote_depth = 0;
    std::string m_quote_id;  // the sID of an open milestone of the words of Jesus

    bool start_div(const Attributes& a, Place place, std::string& error) {
        const std::string_view type = a.get("type");
        const std::string_view end_id = a.get("eID");
        const bool milestone = !end_id.empty() || !a.get("sID").empty();
        m_b.add_space();
        if (!end_id.empty()) {
            if (type == "book") {
                m_b.end_verse();  // text after the end of a book is in no verse
            }
            return true;
        }
        if (type == "book") {
            const BookInfo* book = book_by_any_name(a.get("osisID"));
            if (!book) {
                if (m_notes) {
                    m_notes->push_back(m_b.where(place) + "book '" + std::string(a.get("osisID")) +
                                       "' is not a book of the Bible this program knows; left out");
                }
                skip(a, milestone);
                return true;
            }
            if (!milestone) {
                m_book_depth = m_e.depth();
            }
            return m_b.begin_book(*book, place, error);
        }
        // Matter outside the text proper.
        if (is_one_of(type,
                      {"introduction", "preface", "front", "back", "glossary", "titlePage",
                       "coverPage", "colophon", "index", "acknowledgement", "bibliography"})) {
            skip(a, milestone);
        }
        return true;
    }

    // Leaves out the div just started: a container to its end, a start milestone to its
    // end milestone.
    void skip(const Attributes& a, bool milestone) {
        m_b.end_verse();
        if (milestone) {
            m_skip_until = std::string(a.get("sID"));
            m_e.skip_to_milestone_end();
        } else {
            m_e.skip();
        }
    }

    // Moves to the book of ref if the text is not in it yet.
    bool to_book(const OsisRef& ref, Place place, std::string& error) {
        if (m_b.book() && ref.book == m_b.book()->osis) {
            return true;  // the usual case, without a search of the table
        }
        const BookInfo* book = book_by_any_name(ref.book);
        if (!book) {
            error = m_b.where(place) + "'" + std::string(ref.book) +
                    "' is not a book of the Bible this program knows";
            return false;
        }
        return book == m_b.book() || m_b.begin_book(*book, place, error);
    }

    bool start_verse(const Attributes& a, Place place, std::string& error) {
        if (!a.get("eID").empty()) {
            m_b.end_verse();
            return true;
        }
        std::string_view ids = a.get("osisID").empty() ? a.get("sID") : a.get("osisID");
        ids = ids.substr(0, ids.find_last_not_of(' ') + 1);
        ids.remove_prefix(std::min(ids.size(), ids.find_first_not_of(' ')));
        OsisRef first, last;
        if (!parse_ref(ids.substr(0, ids.find(' ')), first) || first.chapter == 0 ||
            first.verse == 0) {
            error = m_b.where(place) + "verse osisID '" + std::string(ids) +
                    "' is not BOOK.CHAPTER.VERSE";
            return false;
        }
        // "Gen.1.1 Gen.1.2": a range, whose text is the first verse's.
        if (!parse_ref(ids.substr(ids.rfind(' ') + 1), last) || last.chapter != first.chapter ||
            last.verse < first.verse) {
            last = first;
        }
        if (!to_book(first, place, error)) {
            return false;
        }
        if (first.chapter != m_b.chapter() && !m_b.begin_chapter(first.chapter, place, error)) {
            return false;
        }
        if (a.get("sID").empty()) {
            m_verse_depth = m_e.depth();
        }
        return m_b.begin_verse(first.verse, last.verse, place, error);
    }

    SourceMeta& m_meta;
    std::vector<std::string>* m_notes;
    bool m_in_header = false;
    int m_works = 0;
    int m_verse_depth = 0;
    int m_book_depth = 0;
    int m_split_depth = 0;     // of the <w> whose morphemes are split by '/'
    std::string m_skip_until;  // the sID of the milestone whose matter is being left out
    std::string m_field;
    Place m_field_place;
};

}  // namespace

bool read_osis(const std::string& path, std::size_t* budget, TextBuilder& builder, SourceMeta& meta,
               std::string& error) {
    OsisHandler handler(builder, meta, builder.notes());
    OsisMender mender(builder);
    return read_xml(path, budget, handler, builder, error, &mender);
}

bool read_osis_bytes(std::string_view bytes, TextBuilder& builder, SourceMeta& meta,
                     std::string& error) {
    OsisHandler handler(builder, meta, builder.notes());
    OsisMender mender(builder);
    return read_xml_bytes(bytes, handler, builder, error, &mender);
}

bool read_osis_stream(
    const std::function<bool(const std::function<bool(std::string_view)>&)>& produce,
    TextBuilder& builder, SourceMeta& meta, std::string& error) {
    OsisHandler handler(builder, meta, builder.notes());
    OsisMender mender(builder);
    return read_xml_stream(produce, handler, builder, error, &mender);
}

}  // namespace qrn::sources
