// USFX: USFM's markers as XML. <usfx> with <languageCode>; <book id="GEN"> holding <h> and
// <toc level="2"> (the book's names), <c id="1"/> and <v id="1"/> ... <ve/> milestones.
// Notes (<f>, <fe>, <x>), headings (<s>, <d>, <mt>, ...), introductions, remarks and figures
// are left out; character styles (<add>, <nd>, <wj>, <w>, ...) keep their words; paragraphs
// and poetry lines are spaces. Kept beside the text: headings (<s>, <ms>) and psalm titles
// (<d>), notes (<f>, <fe>, <x>; the labels <fr> and <xo> left out, the targets of <xt>), the
// words of Jesus (<wj>), the Strong's numbers and morphology of <w s|strong|lemma m|x-morph>,
// paragraphs (<p>), poetry lines (<q level>) and blank lines (<b>).
#include <algorithm>

#include "books/canon.h"
#include "extras/strong.h"
#include "sources/formats.h"
#include "sources/xml.h"

namespace qrn::sources {
namespace {

// A paragraph whose original marker is a heading or introduction ("mt1", "is", "ip", ...).
bool is_heading_marker(std::string_view sfm) {
    return !sfm.empty() && (sfm[0] == 'i' || sfm.substr(0, 2) == "mt" || sfm.substr(0, 2) == "ms" ||
                            sfm.substr(0, 2) == "mr" || sfm[0] == 's' || sfm == "r" || sfm == "d" ||
                            sfm == "rem" || sfm == "cl" || sfm == "sp");
}

class UsfxHandler : public TextHandler {
  public:
    UsfxHandler(TextBuilder& builder, SourceMeta& meta) : TextHandler(builder), m_meta(meta) {}

    void text(std::string_view text, Place place) override {
        TextHandler::text(text, place);
        m_mark.take(text);
        if (m_in_targets) {
            TextBuilder::append_limited(m_targets, text);
        }
    }

    bool start(std::string_view name, const Attributes& a, Place place,
               std::string& error) override {
        m_e.enter();
        if (m_mark.open()) {
            if (is_one_of(name, {"fr", "xo"})) {
                m_mark.label(m_e.depth());
            } else if (name == "xt") {
                m_in_targets = true;
            } else if (is_one_of(name, {"f", "fe", "ef", "x", "ex"}) && m_b.notes()) {
                m_b.notes()->push_back(m_b.where(place) + "a <" + std::string(name) +
                                       "> inside a note or heading; its text joins the outer one");
            }
        }
        if (m_e.skipping()) {
            return true;
        }
        start_mark(name, a, place);
        if (name == "languageCode") {
            m_field = 3;
            m_e.capture();
        } else if (name == "book") {
            const BookInfo* book = book_by_code(a.get("id"));
            if (!book) {
                // Front matter, glossaries and the like.
                if (m_b.notes()) {
                    m_b.notes()->push_back(m_b.where(place) + "book '" + std::string(a.get("id")) +
                                           "' is not a book of the Bible; left out");
                }
                m_e.skip();
                return true;
            }
            return m_b.begin_book(*book, place, error);
        } else if (name == "h" || (name == "toc" && a.get("level") == "2")) {
            m_field = name == "h" ? 1 : 0;
            m_e.capture();
            m_e.skip();
        } else if (name == "c") {
            std::uint32_t n = 0, last = 0;
            if (!parse_verse_number(a.get("id"), n, last)) {
                error = m_b.where(place) + "<c> without a chapter number (id)";
                return false;
            }
            return m_b.begin_chapter(n, place, error);
        } else if (name == "v") {
            std::uint32_t n = 0, last = 0;
            if (!parse_verse_number(a.get("id"), n, last)) {
                error = m_b.where(place) + "<v> without a verse number (id)";
                return false;
            }
            return m_b.begin_verse(n, last, place, error);
        } else if (name == "ve") {
            m_b.end_verse();
        } else if (is_one_of(name, {"f", "fe", "x", "ef", "ex", "fig", "rem", "ca", "va", "vp",
                                    "cp", "rq"})) {
            m_b.add_cut();
            m_e.skip();
        } else if (is_one_of(name, {"id", "ide", "toc", "s", "d", "mt", "ms", "mr", "r", "sr", "sp",
                                    "cl", "periph", "generated"}) ||
                   (is_one_of(name, {"p", "q"}) && is_heading_marker(a.get("sfm")))) {
            m_e.skip();
        } else if (is_one_of(name, {"p", "q", "b", "li", "tr", "tc", "th", "tcr", "thr", "table",
                                    "qs", "optionalLineBreak"})) {
            m_b.add_space();
        }
        return true;
    }

    bool end(std::string_view name, Place, std::string&) override {
        std::string text;
        if (name == "xt") {
            m_in_targets = false;
        }
        if (m_mark.end(m_e.depth(), text)) {
            end_mark(std::move(text));
        }
        if (name == "wj") {
            m_b.end_jesus();
        } else if (name == "w" && m_e.depth() == m_word_depth) {
            m_word_depth = 0;
            m_b.end_tag();
        }
        const bool skipped = m_e.skipping();
        if (m_e.leave()) {
            if (m_field == 3) {
                m_meta.language = trimmed(m_e.captured());
            } else {
                m_b.offer_book_name(trimmed(m_e.captured()), m_field);
            }
        }
        if (!skipped && is_one_of(name, {"p", "q", "li", "tr", "tc", "th", "tcr", "thr"})) {
            m_b.add_space();
        }
        return true;
    }

  private:
    // Headings, notes, the words of Jesus, tagged words and breaks.
    void start_mark(std::string_view name, const Attributes& a, Place place) {
        // A section's reference range, a speaker's name: no headings, as in USFM.
        const std::string_view sfm = a.get("sfm");
        const bool no_heading = is_one_of(sfm, {"sr", "sp", "sts"});
        if (is_one_of(name, {"s", "ms", "d"}) && !no_heading) {
            m_mark.begin(m_e.depth(), name == "d" ? 1 : 0, place);
        } else if (is_one_of(name, {"p", "q"}) && is_heading_marker(sfm)) {
            if (!no_heading && (sfm[0] == 's' || sfm.substr(0, 2) == "ms" || sfm == "d")) {
                m_mark.begin(m_e.depth(), sfm == "d" ? 1 : 0, place);
            }
        } else if (is_one_of(name, {"f", "fe", "ef", "x", "ex"})) {
            m_targets.clear();
            m_mark.begin(m_e.depth(), name[0] == 'x' || name == "ex" ? 3 : 2, place);
        } else if (name == "wj") {
            m_b.begin_jesus();
        } else if (name == "w") {
            std::string_view strong = a.get("s");
            strong = strong.empty() ? a.get("strong") : strong;
            strong = strong.empty() ? a.get("lemma") : strong;
            std::string_view morph = a.get("m");
            morph = morph.empty() ? a.get("x-morph") : morph;
            m_b.begin_tag(m_b.word_strongs(strong, place), std::string(morph.substr(0, 64)), place);
            m_word_depth = m_e.depth();
        } else if (name == "p") {
            m_b.add_break(extras::Break::kParagraph);
        } else if (name == "q") {
            std::uint32_t level = 1, unused = 0;
            parse_verse_number(a.get("level"), level, unused);
            m_b.add_break(extras::Break::kLine, std::max<std::uint32_t>(level, 1));
        } else if (name == "b") {
            m_b.add_break(extras::Break::kStanza);
        }
    }

    void end_mark(std::string text) {
        if (m_mark.kind() < 2) {
            m_b.add_heading(
                m_mark.kind() == 1 ? extras::Heading::kTitle : extras::Heading::kSection, text,
                m_mark.place(), true);
            return;
        }
        extras::Note note;
        note.kind = m_mark.kind() == 3 ? extras::Note::kCrossReference : extras::Note::kFootnote;
        if (note.kind == extras::Note::kCrossReference &&
            !text_targets(m_targets.empty() ? text : m_targets, m_b.book(), note.targets) &&
            m_b.notes()) {
            m_b.notes()->push_back(m_b.where(m_mark.place()) + "a cross reference to '" +
                                   trimmed(m_targets.empty() ? text : m_targets) +
                                   "', not all of it verses this program knows; kept as text");
        }
        note.text = std::move(text);
        m_b.add_note(std::move(note), m_mark.place());
    }

    MarkText m_mark;  // kind: 0 heading, 1 title, 2 footnote, 3 cross reference
    bool m_in_targets = false;
    std::string m_targets;
    int m_word_depth = 0;
    SourceMeta& m_meta;
    int m_field = 0;  // what the capture is for: 0 toc2, 1 h (ranks of the book's name), 3 language
};

}  // namespace

bool read_usfx(const std::string& path, std::size_t* budget, TextBuilder& builder, SourceMeta& meta,
               std::string& error) {
    UsfxHandler handler(builder, meta);
    return read_xml(path, budget, handler, builder, error);
}

}  // namespace qrn::sources
