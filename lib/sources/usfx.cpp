// USFX: USFM's markers as XML. <usfx> with <languageCode>; <book id="GEN"> holding <h> and
// <toc level="2"> (the book's names), <c id="1"/> and <v id="1"/> ... <ve/> milestones.
// Notes (<f>, <fe>, <x>), headings (<s>, <d>, <mt>, ...), introductions, remarks and figures
// are left out; character styles (<add>, <nd>, <wj>, <w>, ...) keep their words; paragraphs
// and poetry lines are spaces.
#include "books/canon.h"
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

    bool start(std::string_view name, const Attributes& a, Place place,
               std::string& error) override {
        m_e.enter();
        if (m_e.skipping()) {
            return true;
        }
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
