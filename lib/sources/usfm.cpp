// USFM: one book per file, "\id CODE" first, then markers and text. What is kept: the text
// of verses (\v) in chapters (\c), with character styles (\add, \nd, \wj, \w ...; their
// attributes after '|' dropped). What is left out: notes (\f, \fe, \x), headings (\s, \ms,
// \mt, \r, \d, \sp, ...), introductions (\i...), remarks, figures, alternate and published
// numbers (\ca, \va, \vp). Paragraph and poetry marks are spaces. The book's name is \toc2,
// else \h. Kept beside the text: headings (\s#, \ms#) and psalm titles (\d), notes
// (\f, \fe, \x; a cross reference with the targets of its \xt, the labels \fr and \xo
// left out), the words of Jesus (\wj), the Strong's numbers and morphology of \w (strong=,
// lemma=, x-morph=), paragraphs (\p, \m, \pi#, ...), poetry lines (\q#) and blank lines (\b).
#include <cctype>
#include <cstring>

#include "books/canon.h"
#include "charset/cp1252.h"
#include "extras/strong.h"
#include "sources/formats.h"
#include "sources/xml.h"

namespace qrn::sources {
namespace {

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Markers whose content runs to a closing marker "\NAME*" and is left out.
bool is_note_marker(std::string_view m) {
    for (const char* n : {"f", "fe", "ef", "x", "ex", "fig", "ca", "va", "vp", "rq", "esb"}) {
        if (m == n) {
            return true;
        }
    }
    return false;
}

// Paragraph markers whose line is left out: headings, titles, introductions, remarks, the
// book's running heads and tables of contents.
bool is_heading_marker(std::string_view m) {
    if (m.empty()) {
        return false;
    }
    for (const char* p :
         {"mt",   "ms", "mr",  "toc", "imt", "is",  "ip",  "io",  "iq", "ili", "im",     "ie",
          "iex",  "ib", "ipr", "ipi", "iot", "rem", "sts", "ide", "cl", "cp",  "periph", "restore",
          "usfm", "h",  "sr",  "sp",  "lit", "cd",  "qa",  "qd",  "d",  "r",   "s"}) {
        if (starts_with(m, p) && (m.size() == std::strlen(p) ||
                                  (m[std::strlen(p)] >= '0' && m[std::strlen(p)] <= '9'))) {
            return true;
        }
    }
    return false;
}

// Character markers: they keep their words without adding a space.
bool is_character_marker(std::string_view m) {
    for (const char* n : {"add", "bk",  "dc",  "k",  "nd",  "ord", "pn",  "png",  "addpn", "qt",
                          "sig", "sls", "tl",  "wj", "em",  "bd",  "it",  "bdit", "no",    "sc",
                          "sup", "w",   "wg",  "wh", "wa",  "rb",  "pro", "jmp",  "xt",    "lik",
                          "liv", "fw",  "qac", "qs", "ndx", "ior", "iqt"}) {
        if (m == n) {
            return true;
        }
    }
    return false;
}

class UsfmReader {
  public:
    UsfmReader(std::string_view bytes, bool skip_unknown, TextBuilder& b)
        : m_s(bytes), m_skip_unknown(skip_unknown), m_b(b) {}

    bool read(std::string& error);

  private:
    Place place_of(std::size_t pos) const {
        std::uint32_t column = 1;
        for (std::size_t i = m_line_start; i < pos; ++i) {
            column += (static_cast<unsigned char>(m_s[i]) & 0xC0) != 0x80;
        }
        return {m_line, column};
    }
    // Moves to pos, counting lines.
    void advance(std::size_t pos) {
        for (; m_pos < pos; ++m_pos) {
            if (m_s[m_pos] == '\n') {
                ++m_line;
                m_line_start = m_pos + 1;
            }
        }
    }
    // The next word after the marker (a number, a code), and moves past it.
    std::string_view word() {
        std::size_t p = m_pos;
        while (p < m_s.size() && (m_s[p] == ' ' || m_s[p] == '\t')) {
            ++p;
        }
        std::size_t end = p;
        while (end < m_s.size() && m_s[end] != ' ' && m_s[end] != '\t' && m_s[end] != '\r' &&
               m_s[end] != '\n' && m_s[end] != '\\') {
            ++end;
        }
        advance(end);
        return m_s.substr(p, end - p);
    }
    // The rest of the line, and moves past it.
    std::string_view rest_of_line() {
        std::size_t end = m_s.find('\n', m_pos);
        if (end == std::string_view::npos) {
            end = m_s.size();
        }
        const std::string_view line = m_s.substr(m_pos, end - m_pos);
        advance(end);
        return line;
    }
    bool marker(std::string_view name, bool closing, std::size_t at, std::string& error);
    void text(std::size_t from, std::size_t to);
    // Marks beside the text: a note's or heading's text, a word's attributes.
    void mark_text(std::string_view t);
    void end_note(bool closed);
    void end_heading();
    void word_attributes();

    std::string_view m_s;
    bool m_skip_unknown;
    TextBuilder& m_b;
    std::size_t m_pos = 0, m_line_start = 0;
    std::uint32_t m_line = 1;
    bool m_seen_id = false;
    bool m_book_skipped = false;
    std::string m_skip_to;  // the closing marker that ends left-out content
    // Left-out paragraph (a heading, an introduction): its content, wrapped over any number
    // of lines, runs to the next marker that is not a character style.
    bool m_skip_paragraph = false;
    bool m_in_attributes = false;  // after '|' in a character marker: to the next marker
    // The note being read (its marker, its text without labels) and the heading.
    std::string m_note_marker, m_note_part, m_note_text, m_targets_text;
    Place m_note_place;
    bool m_heading_open = false;
    extras::Heading::Kind m_heading_kind = extras::Heading::kSection;
    std::string m_heading_text;
    Place m_heading_place;
    Place m_word_place;      // of the \w being read
    bool m_in_word = false;  // in \w: its attributes after '|' are gathered
    std::string m_attributes;
};

// The value of key="value" in a USFM attribute list, or "".
std::string_view attribute(std::string_view list, std::string_view key) {
    for (std::size_t at = list.find(key); at != std::string_view::npos;
         at = list.find(key, at + 1)) {
        const std::size_t eq = at + key.size();
        if ((at == 0 || list[at - 1] == ' ') && eq + 1 < list.size() && list[eq] == '=' &&
            list[eq + 1] == '"') {
            const std::size_t end = list.find('"', eq + 2);
            return list.substr(eq + 2,
                               (end == std::string_view::npos ? list.size() : end) - eq - 2);
        }
    }
    return {};
}

void UsfmReader::mark_text(std::string_view t) {
    if (!m_note_marker.empty()) {
        if (m_note_part != "fr" && m_note_part != "xo") {
            TextBuilder::append_limited(m_note_text, t);
        }
        if (m_note_part == "xt") {
            TextBuilder::append_limited(m_targets_text, t);
        }
    } else if (m_heading_open) {
        TextBuilder::append_limited(m_heading_text, t);
    }
}

void UsfmReader::end_note(bool closed) {
    if (m_note_marker.empty()) {
        return;
    }
    if (!closed && m_b.notes()) {
        m_b.notes()->push_back(m_b.where(m_note_place) + "a note \\" + m_note_marker +
                               " without its closing marker \\" + m_note_marker +
                               "*; ended at the next verse or chapter");
    }
    extras::Note note;
    note.kind = m_note_marker[0] == 'x' || m_note_marker == "ex" ? extras::Note::kCrossReference
                                                                 : extras::Note::kFootnote;
    if (note.kind == extras::Note::kCrossReference) {
        const std::string targets = m_targets_text.empty() ? m_note_text : m_targets_text;
        if (!text_targets(targets, m_b.book(), note.targets) && m_b.notes()) {
            m_b.notes()->push_back(m_b.where(m_note_place) + "a cross reference to '" +
                                   utf8_for_display(trimmed(targets)) +
                                   "', not all of it verses this program knows; kept as text");
        }
    }
    note.text = std::move(m_note_text);
    m_b.add_note(std::move(note), m_note_place);
    m_note_marker.clear();
    m_note_part.clear();
    m_note_text.clear();
    m_targets_text.clear();
}

void UsfmReader::end_heading() {
    if (m_heading_open) {
        m_heading_open = false;
        m_b.add_heading(m_heading_kind, m_heading_text, m_heading_place, true);
        m_heading_text.clear();
    }
}

void UsfmReader::word_attributes() {
    if (!m_in_word) {
        return;
    }
    m_in_word = false;
    std::string_view strong = attribute(m_attributes, "strong");
    if (strong.empty()) {
        strong = attribute(m_attributes, "lemma");
    }
    std::vector<std::string> numbers = m_b.word_strongs(strong, m_word_place);
    std::string morph(attribute(m_attributes, "x-morph").substr(0, 64));
    m_b.set_tag(std::move(numbers), std::move(morph));
    m_b.end_tag();
    m_attributes.clear();
}

void UsfmReader::text(std::size_t from, std::size_t to) {
    if (from < to && !m_in_attributes && (!m_skip_to.empty() || m_skip_paragraph)) {
        // A character style's attributes after '|' are no text of a note or heading.
        std::string_view t = m_s.substr(from, to - from);
        const std::size_t bar = t.find('|');
        mark_text(t.substr(0, bar));
        if (bar != std::string_view::npos) {
            m_in_attributes = true;
        }
    }
    if (!m_skip_to.empty() || m_skip_paragraph || from >= to) {
        return;
    }
    std::string_view t = m_s.substr(from, to - from);
    if (m_in_attributes) {
        if (m_in_word && m_attributes.size() < 64 * 1024) {
            m_attributes.append(t);
        }
        return;
    }
    const std::size_t bar = t.find('|');
    if (bar != std::string_view::npos) {
        m_in_attributes = true;
        if (m_in_word) {
            m_attributes.assign(t.substr(bar + 1).substr(0, 64 * 1024));
        }
        t = t.substr(0, bar);
    }
    m_b.add_text(t, place_of(from));
}

bool UsfmReader::marker(std::string_view name, bool closing, std::size_t at, std::string& error) {
    m_in_attributes = false;
    if (!name.empty() && name[0] == '+') {
        name.remove_prefix(1);  // a character style nested in another
    }
    const Place place = place_of(at);
    if (!m_skip_to.empty()) {
        if (closing && name == m_skip_to) {
            m_skip_to.clear();
            end_note(true);
            m_b.add_cut();
            return true;
        }
        // A note left open ends at the next verse or chapter.
        if (closing || (name != "v" && name != "c")) {
            if (!closing && !m_note_marker.empty()) {
                if (is_note_marker(name)) {
                    if (m_b.notes()) {
                        m_b.notes()->push_back(m_b.where(place) + "\\" + std::string(name) +
                                               " inside a note; its text joins the note");
                    }
                    word();  // its caller
                }
                m_note_part = std::string(name);
            } else if (closing && !m_note_marker.empty() && name == m_note_part) {
                m_note_part = "ft";  // a label's end: the note's text goes on
            }
            return true;
        }
        m_skip_to.clear();
        end_note(false);
    }
    if (closing) {
        if (name == "wj") {
            m_b.end_jesus();
        } else if (name == "w") {
            word_attributes();
            m_b.end_tag();
        }
        return true;
    }
    if (m_heading_open && !is_character_marker(name)) {
        end_heading();
    }
    if (name == "id") {
        if (m_seen_id) {
            error = m_b.where(place) + "a second \\id; a USFM file holds one book";
            return false;
        }
        m_seen_id = true;
        const std::string_view code = word();
        rest_of_line();
        const BookInfo* book = book_by_code(code);
        if (!book) {
            if (m_skip_unknown) {
                if (m_b.notes()) {
                    m_b.notes()->push_back(m_b.where(place) + "\\id " + utf8_for_display(code) +
                                           " is not a book of the Bible; left out");
                }
                m_book_skipped = true;
                return true;
            }
            error = m_b.where(place) + "\\id " + utf8_for_display(code) +
                    " is not a book of the Bible this program knows";
            return false;
        }
        return m_b.begin_book(*book, place, error);
    }
    if (!m_seen_id) {
        error = m_b.where(place) + "\\" + utf8_for_display(name) +
                " before \\id; a USFM book starts with \\id CODE";
        return false;
    }
    if (name == "c" || name == "v") {
        const std::string_view number = word();
        std::uint32_t first = 0, last = 0;
        if (!parse_verse_number(number, first, last)) {
            error = m_b.where(place) + "\\" + std::string(name) + " without a number";
            return false;
        }
        m_skip_paragraph = false;
        return name == "c" ? m_b.begin_chapter(first, place, error)
                           : m_b.begin_verse(first, last, place, error);
    }
    if (name == "toc2" || name == "h") {
        m_b.offer_book_name(rest_of_line(), name == "h");
        return true;
    }
    if (is_note_marker(name)) {
        m_skip_to = std::string(name);
        if (name == "f" || name == "fe" || name == "ef" || name == "x" || name == "ex") {
            m_note_marker = std::string(name);
            m_note_part = "ft";
            m_note_place = place;
            // The caller ("+", "-", "a") is no text of the note.
            word();
        }
        return true;
    }
    if (name.size() > 2 &&
        (name.substr(name.size() - 2) == "-s" || name.substr(name.size() - 2) == "-e")) {
        // A milestone: its attributes run to "\*".
        m_skip_to = "";
        m_in_attributes = true;
        return true;
    }
    if (is_heading_marker(name)) {
        m_skip_paragraph = true;
        const bool section = name[0] == 's' && name != "sr" && name != "sp" && name != "sts";
        if (section || starts_with(name, "ms") || name == "d" || name == "qa") {
            m_heading_open = true;
            m_heading_kind = name == "d" ? extras::Heading::kTitle : extras::Heading::kSection;
            m_heading_place = place;
            m_heading_text.clear();
        }
        return true;
    }
    if (is_character_marker(name)) {
        if (name == "wj") {
            m_b.begin_jesus();
        } else if (name == "w" && !m_skip_paragraph) {
            m_in_word = true;
            m_word_place = place;
            m_attributes.clear();
            m_b.begin_tag({}, {}, place);
        }
        return true;
    }
    // Paragraphs, poetry, lists, tables, and whatever else: a break between words.
    if (name == "b") {
        m_b.add_break(extras::Break::kStanza);
    } else if (name[0] == 'q' &&
               (name.size() == 1 || std::isdigit(static_cast<unsigned char>(name[1])))) {
        m_b.add_break(extras::Break::kLine, name.size() > 1 ? unsigned(name[1] - '0') : 1);
    } else if (name == "p" || name == "m" || name == "nb" || starts_with(name, "pi") ||
               name == "pm" || name == "pmo" || name == "po" || name == "mi" || name == "pc") {
        m_b.add_break(extras::Break::kParagraph);
    }
    m_skip_paragraph = false;
    m_b.add_space();
    return true;
}

bool UsfmReader::read(std::string& error) {
    if (starts_with(m_s, "\xEF\xBB\xBF")) {
        m_pos = m_line_start = 3;
    }
    while (m_pos < m_s.size() && !m_book_skipped) {
        const std::size_t slash = m_s.find('\\', m_pos);
        const std::size_t text_end = slash == std::string_view::npos ? m_s.size() : slash;
        // Text up to the marker, line by line, so that each line's place is known.
        while (m_pos < text_end) {
            const std::size_t nl = m_s.find('\n', m_pos);
            const std::size_t end =
                nl == std::string_view::npos || nl >= text_end ? text_end : nl + 1;
            text(m_pos, end);
            advance(end);
        }
        if (slash == std::string_view::npos) {
            break;
        }
        std::size_t end = slash + 1;
        while (end < m_s.size() && (std::isalnum(static_cast<unsigned char>(m_s[end])) ||
                                    m_s[end] == '+' || m_s[end] == '-' || m_s[end] == '_')) {
            ++end;
        }
        const std::string_view name = m_s.substr(slash + 1, end - slash - 1);
        const bool closing = end < m_s.size() && m_s[end] == '*';
        if (closing) {
            ++end;
        } else if (end < m_s.size() && (m_s[end] == ' ' || m_s[end] == '\t')) {
            ++end;  // the space after a marker belongs to it
        }
        advance(end);
        if (name.empty() && closing) {
            m_in_attributes = false;  // "\*" ends a milestone
            continue;
        }
        if (name.empty()) {
            text(slash, end);  // a lone backslash is text
            continue;
        }
        if (!marker(name, closing, slash, error)) {
            return false;
        }
    }
    if (!m_seen_id) {
        error = m_b.where({}) + "no \\id line; a USFM book starts with \\id CODE";
        return false;
    }
    end_note(false);
    end_heading();
    m_b.end_verse();
    return true;
}

}  // namespace

bool read_usfm_book(std::string_view bytes, bool skip_unknown, TextBuilder& builder,
                    std::string& error) {
    UsfmReader reader(bytes, skip_unknown, builder);
    return reader.read(error);
}

}  // namespace qrn::sources
