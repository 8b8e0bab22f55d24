// Zefania XML: <XMLBIBLE> with <INFORMATION> (title, rights, language) and
// <BIBLEBOOK bnumber bname> / <CHAPTER cnumber> / <VERS vnumber> holding the text. Notes,
// cross references, captions, prologs and remarks are left out; <STYLE>, <gr> (Strong's
// numbers) and the like keep their words; <BR> is a space.
#include "books/canon.h"
#include "sources/formats.h"
#include "sources/xml.h"
#include "view/bookcodes.h"

namespace qrn::sources {
namespace {

class ZefaniaHandler : public TextHandler {
  public:
    ZefaniaHandler(TextBuilder& builder, SourceMeta& meta) : TextHandler(builder), m_meta(meta) {}

    bool start(std::string_view name, const Attributes& a, Place place,
               std::string& error) override {
        m_e.enter();
        if (m_e.skipping()) {
            return true;
        }
        if (same_name(name, "XMLBIBLE")) {
            m_biblename = std::string(a.get("biblename"));
            m_biblename_place = place;
        } else if (same_name(name, "INFORMATION")) {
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
            m_b.add_cut();
            m_e.skip();
        } else if (same_name(name, "BR")) {
            m_b.add_space();
        }
        return true;
    }

    bool end(std::string_view name, Place, std::string&) override {
        const bool skipped = m_e.skipping();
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
    void set_once(std::string& field, Place& place) {
        if (field.empty()) {
            field = trimmed(m_e.captured());
            place = m_field_place;
        }
    }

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

bool read_zefania(const std::string& path, std::size_t* budget, TextBuilder& builder,
                  SourceMeta& meta, std::string& error) {
    ZefaniaHandler handler(builder, meta);
    return read_xml(path, budget, handler, builder, error);
}

}  // namespace qrn::sources
