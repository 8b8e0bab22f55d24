#include "sources/builder.h"

#include <utf8proc.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <unordered_map>

#include "charset/cp1252.h"
#include "extras/strong.h"
#include "sources/order.h"
#include "writer/tokenize.h"

namespace qrn::sources {

struct TextBuilder::Book {
    const BookInfo* info;
    std::string name;
    int name_rank = 1 << 30;
    std::string file;
    Place place;
    struct Verse {
        std::uint32_t chapter, verse, line;
        std::string text;
        std::uint32_t column = 0;
        // False for a verse kept empty because a later one came first (a gap or a verse
        // moved); line and column are then those of that later one.
        bool given = true;
    };
    // In the order of their numbers: every number of the current chapter up to `verse` is
    // there, at chapter_start + number - 1.
    std::vector<Verse> verses;
    std::size_t chapter_start = 0;
    std::uint32_t chapter = 0, verse = 0;  // the last begun, the highest verse number so far
    std::uint32_t range_last = 0;          // the last number of the open verse's range
    // What the source holds beside the text of a verse: by its index in verses, the verse of
    // the builder's extras that holds it.
    std::unordered_map<std::size_t, std::size_t> extras;
};

namespace {

// Characters that separate words in a source: they all become one space.
bool is_space(std::int32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' ||
           (c < 0x20 && c >= 0) || c == 0x7F || c == 0x85 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Invisible format characters that sources scatter in text; they are dropped.
bool is_invisible(std::int32_t c) {
    return (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF ||
           (c >= 0x202A && c <= 0x202E);
}

// Whether text starts with something a word could be made of (a letter or digit, ASCII or
// not), as opposed to punctuation or space.
bool starts_word(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    std::int32_t c = 0;
    utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                     utf8proc_ssize_t(std::min<std::size_t>(text.size(), 4)), &c);
    if (c < 0) {
        return false;
    }
    const utf8proc_category_t cat = utf8proc_category(c);
    return (cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_LO) ||
           (cat >= UTF8PROC_CATEGORY_ND && cat <= UTF8PROC_CATEGORY_NO);
}

// The text of a verse with its spaces made single, when it holds only characters that are
// already composed and all have a Windows-1252 byte: ASCII, U+00A0-U+00FF, and the
// typographic dashes, quotes and ellipsis. Most verses of most texts are so, and skip the
// normaliser. False (out unspecified) for any other text.
bool plain_text(std::string_view raw, std::string& out) {
    out.clear();
    out.reserve(raw.size());
    bool space = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        if (c < 0x80) {
            if (c <= 0x20 || c == 0x7F) {
                space = !out.empty();
                continue;
            }
            if (space) {
                out += ' ';
            }
            space = false;
            // The run of printable ASCII that starts here, in one piece.
            std::size_t end = i + 1;
            while (end < raw.size() && static_cast<unsigned char>(raw[end]) > 0x20 &&
                   static_cast<unsigned char>(raw[end]) < 0x7F) {
                ++end;
            }
            out.append(raw.substr(i, end - i));
            i = end - 1;
            continue;
        }
        std::size_t len = 0;
        if ((c == 0xC2 || c == 0xC3) && i + 1 < raw.size()) {
            const unsigned char c2 = static_cast<unsigned char>(raw[i + 1]);
            len = (c2 >= (c == 0xC2 ? 0xA0 : 0x80) && c2 <= 0xBF) ? 2 : 0;
        } else if (c == 0xE2 && i + 2 < raw.size() && raw[i + 1] == '\x80') {
            const unsigned char c3 = static_cast<unsigned char>(raw[i + 2]);
            len = (c3 == 0x93 || c3 == 0x94 || c3 == 0x98 || c3 == 0x99 || c3 == 0x9A ||
                   c3 == 0x9C || c3 == 0x9D || c3 == 0x9E || c3 == 0xA6)
                      ? 3
                      : 0;
        }
        if (len == 0) {
            return false;
        }
        if (space) {
            out += ' ';
        }
        space = false;
        out.append(raw.substr(i, len));
        i += len - 1;
    }
    return true;
}

// Whether raw is printable ASCII words with single spaces between them: the text as it
// stands, and most verses of most sources.
bool clean_ascii(std::string_view raw) {
    // Without branches in the loop: a space at the start counts as one after a space.
    bool bad = false, space = true;
    for (const char ch : raw) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool is_space = c == ' ';
        bad |= (c < 0x20) | (c >= 0x7F) | (is_space & space);
        space = is_space;
    }
    return !bad && !space;
}

std::string code_point_name(std::int32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

// Leading decimal digits, at most kMaxNumber + 1 (so that larger ones are refused as such).
std::size_t leading_number(std::string_view s, std::uint32_t& value) {
    std::size_t i = 0;
    value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        value = std::min<std::uint32_t>(value * 10 + std::uint32_t(s[i] - '0'), kMaxNumber + 1);
        ++i;
    }
    return i;
}

}  // namespace

bool parse_verse_number(std::string_view s, std::uint32_t& first, std::uint32_t& last) {
    std::size_t i = leading_number(s, first);
    if (i == 0) {
        return false;
    }
    last = first;
    while (i < s.size() && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z'))) {
        ++i;
    }
    if (i < s.size() && (s[i] == '-' || s[i] == ',')) {
        std::uint32_t end = 0;
        if (leading_number(s.substr(i + 1), end) > 0 && end > first) {
            last = end;
        }
    }
    return true;
}

TextBuilder::TextBuilder(std::vector<std::string>* notes) : m_notes(notes) {}
TextBuilder::~TextBuilder() = default;

void TextBuilder::set_file(std::string file) {
    m_file = std::move(file);
}

std::string TextBuilder::where(Place place) const {
    std::string s = utf8_for_display(m_file);
    if (place.line != 0) {
        s += ":" + std::to_string(place.line);
        if (place.column != 0) {
            s += ":" + std::to_string(place.column);
        }
    }
    return s + ": ";
}

void TextBuilder::note(Place place, const std::string& what) {
    if (m_notes) {
        m_notes->push_back(where(place) + what);
    }
}

void TextBuilder::warn(Place place, const std::string& what) {
    if (m_notes) {
        m_notes->push_back(where(place) + std::string(kWarning) + what);
    }
}

std::string TextBuilder::reference(std::uint32_t chapter, std::uint32_t verse) const {
    std::string s = m_book ? m_book->info->code : "?";
    s += " " + std::to_string(chapter);
    if (verse != 0) {
        s += ":" + std::to_string(verse);
    }
    return s;
}

bool TextBuilder::in_book() const {
    return m_book != nullptr;
}

const BookInfo* TextBuilder::book() const {
    return m_book ? m_book->info : nullptr;
}

std::uint32_t TextBuilder::chapter() const {
    return m_book ? m_book->chapter : 0;
}

bool TextBuilder::begin_book(const BookInfo& book, Place place, std::string& error) {
    for (const auto& b : m_books) {
        if (b->info == &book) {
            error = where(place) + "book " + book.code + " appears a second time (first at " +
                    utf8_for_display(b->file) + ":" + std::to_string(b->place.line) + ")";
            return false;
        }
    }
    close_chapter();
    m_books.push_back(std::make_unique<Book>());
    m_book = m_books.back().get();
    m_book->info = &book;
    m_book->file = m_file;
    m_book->place = place;
    return true;
}

void TextBuilder::offer_book_name(std::string_view name, int rank) {
    m_bookless_marks |= !m_book;
    if (!m_book || rank >= m_book->name_rank) {
        return;
    }
    // Names are one line of plain words.
    std::string clean;
    bool space = false;
    for (char c : name) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !clean.empty();
        } else {
            if (space) {
                clean += ' ';
            }
            space = false;
            clean += c;
        }
    }
    if (!clean.empty()) {
        m_book->name = std::move(clean);
        m_book->name_rank = rank;
    }
}

bool TextBuilder::room_for(std::uint64_t verses, Place place, std::string& error) const {
    if (m_verse_count + verses <= kMaxVerses) {
        return true;
    }
    error = where(place) + "more than " + std::to_string(kMaxVerses) +
            " verses (counting those kept empty); no text has so many";
    return false;
}

bool TextBuilder::begin_chapter(std::uint32_t n, Place place, std::string& error) {
    if (!m_book) {
        error = where(place) + "chapter " + std::to_string(n) + " comes before any book";
        return false;
    }
    if (n == 0 || n > kMaxNumber) {
        error = where(place) + m_book->info->code + ": chapter number out of range (1 to " +
                std::to_string(kMaxNumber) + ")";
        return false;
    }
    if (n <= m_book->chapter) {
        error = where(place) + "chapter " + std::to_string(n) + " follows chapter " +
                std::to_string(m_book->chapter) + " of " + m_book->info->code +
                "; chapters must go up";
        return false;
    }
    if (!room_for(n - m_book->chapter, place, error)) {
        return false;
    }
    close_chapter();
    if (n > m_book->chapter + 1) {
        note(place, "chapter" + std::string(n > m_book->chapter + 2 ? "s " : " ") +
                        reference(m_book->chapter + 1, 0) +
                        (n > m_book->chapter + 2 ? "-" + std::to_string(n - 1) : "") +
                        " missing; kept as empty");
        for (std::uint32_t c = m_book->chapter + 1; c < n; ++c) {
            m_book->verses.push_back({c, 1, place.line, {}});
            ++m_verse_count;
        }
    }
    m_book->chapter = n;
    m_book->verse = 0;
    m_book->chapter_start = m_book->verses.size();
    return true;
}

bool TextBuilder::begin_verse(std::uint32_t n, std::uint32_t last, Place place,
                              std::string& error) {
    if (!m_book) {
        error = where(place) + "verse " + std::to_string(n) + " comes before any book";
        return false;
    }
    if (m_book->chapter == 0) {
        note(place,
             std::string(m_book->info->code) + ": a verse before any chapter; taken as chapter 1");
        if (!begin_chapter(1, place, error)) {
            return false;
        }
    }
    close_verse();
    flush_title();
    if (n == 0) {
        // A verse 0 holds a heading (a psalm's title, say): the next verse's.
        m_title_open = true;
        m_title_place = place;
        return true;
    }
    if (n > kMaxNumber || last < n || last > kMaxNumber) {
        error = where(place) + reference(m_book->chapter, 0) +
                ": verse number out of range (1 to " + std::to_string(kMaxNumber) + ")";
        return false;
    }
    Book& b = *m_book;
    if (last > b.verse && !room_for(last - b.verse, place, error)) {
        return false;
    }
    m_raw.clear();
    m_anchors.clear();
    m_markup.clear();
    m_markup.marks().headings = std::move(m_pending_headings);
    m_pending_headings.clear();
    m_markup.marks().breaks = std::move(m_pending_breaks);
    m_pending_breaks.clear();
    if (m_jesus_open) {
        m_markup.marks().jesus.push_back({0, 0});
    }
    m_in_verse = true;
    m_cut = false;
    m_verse_place = place;
    b.range_last = last;
    if (n <= b.verse) {
        // A verse that was there before (split by a heading or a paragraph, given twice) or
        // that comes after a later one: it goes to its number.
        m_open = b.chapter_start + n - 1;
        if (m_open >= b.verses.size() || b.verses[m_open].verse != n) {
            m_in_verse = false;
            error = where(place) + reference(b.chapter, n) + ": lost count of the verses";
            return false;
        }
        Book::Verse& slot = b.verses[m_open];
        if (slot.given) {
            if (n != b.verse || last != n) {
                warn(place, twice_warning(reference(b.chapter, n), slot.line));
            }
            // Its text so far stays where it is; what follows is added (keep_text()).
        } else {
            note(place, moved_note(reference(b.chapter, n), reference(b.chapter, b.verse)));
            slot.line = place.line;
            slot.column = place.column;
            slot.given = true;
        }
        return true;
    }
    // Verses skipped are kept empty; -v names those still missing when the chapter ends.
    for (std::uint32_t v = b.verse + 1; v < n; ++v) {
        b.verses.push_back({b.chapter, v, place.line, {}, place.column, false});
        ++m_verse_count;
    }
    b.verses.push_back({b.chapter, n, place.line, {}, place.column, true});
    ++m_verse_count;
    m_open = b.verses.size() - 1;
    b.verse = n;
    return true;
}

void TextBuilder::end_verse() {
    close_verse();
    flush_title();
}

void TextBuilder::add_text(std::string_view text, Place place) {
    if (m_title_open && !m_in_verse) {
        append_limited(m_title, text);
    }
    if (!m_in_verse || text.empty()) {
        return;
    }
    if (m_cut && !m_raw.empty()) {
        const bool space_before = std::isspace(static_cast<unsigned char>(m_raw.back())) != 0;
        if (!space_before && starts_word(text)) {
            m_raw += ' ';
        } else if (space_before && std::strchr(",.;:!?)]", text[0]) != nullptr) {
            // "out <note/>, but": the space was the note's; the comma goes back to its word.
            while (!m_raw.empty() && std::isspace(static_cast<unsigned char>(m_raw.back()))) {
                m_raw.pop_back();
            }
            while (!m_anchors.empty() && m_anchors.back().first > m_raw.size()) {
                m_anchors.pop_back();
            }
            m_markup.clamp(m_raw.size());
        }
    }
    m_cut = false;
    if (m_book->verses[m_open].text.size() + m_raw.size() + text.size() > kMaxVerseBytes) {
        // No verse this long can be packed; its text is not kept growing.
        if (m_fatal_error.empty()) {
            m_fatal_error =
                where(m_verse_place) + reference(m_book->chapter, m_book->verses[m_open].verse) +
                ": the verse is longer than " + std::to_string(kMaxVerseBytes) + " bytes";
        }
        return;
    }
    m_anchors.push_back({m_raw.size(), place});
    m_raw.append(text);
}

void TextBuilder::add_space() {
    if (m_in_verse) {
        m_raw += ' ';
    }
}

void TextBuilder::add_cut() {
    m_cut = true;
}

void TextBuilder::close_verse() {
    if (!m_in_verse) {
        return;
    }
    m_in_verse = false;
    if (!m_markup.empty()) {
        // The marks' places become word numbers, after the words the verse holds already.
        auto& kept = m_book->verses[m_open];
        if (m_open_tag != SIZE_MAX) {
            m_in_verse = true;
            end_tag();
            m_in_verse = false;
        }
        if (m_jesus_open && !m_markup.marks().jesus.empty()) {
            auto& s = m_markup.marks().jesus.back();
            s.count = std::uint32_t(m_raw.size()) - s.first;
        }
        std::uint32_t base = 0;
        if (!kept.text.empty()) {
            std::vector<std::string_view> words;
            tokenize(kept.text, words);
            base = std::uint32_t(words.size());
        }
        const auto [slot, added] = m_book->extras.try_emplace(m_open, m_extras.size());
        if (added) {
            m_extras.resize(m_extras.size() + 1);
        }
        extras::VerseExtras marks;
        const std::uint32_t words = m_markup.resolve(m_raw, base, marks);
        m_extras.add(slot->second, std::move(marks));
        // A paragraph or line that starts after the verse's last word starts the next verse.
        std::vector<extras::Break>& breaks = m_extras.breaks(slot->second);
        while (!breaks.empty() && breaks.back().after >= words &&
               breaks.back().kind != extras::Break::kStanza) {
            m_pending_breaks.insert(m_pending_breaks.begin(), breaks.back());
            m_pending_breaks.front().after = 0;
            breaks.pop_back();
        }
        m_any_extras = true;
    }
    if (clean_ascii(m_raw)) {
        keep_text(std::move(m_raw));
        m_raw = std::string();
        close_range();
        return;
    }
    std::string text;
    if (plain_text(m_raw, text)) {
        keep_text(std::move(text));
        close_range();
        return;
    }
    text.clear();
    // Composed to NFC first: "e" and a combining accent become "é", which Windows-1252 has.
    utf8proc_uint8_t* composed = nullptr;
    const utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(m_raw.data()),
                                            utf8proc_ssize_t(m_raw.size()), &composed,
                                            utf8proc_option_t(UTF8PROC_COMPOSE | UTF8PROC_STABLE));
    if (n < 0) {
        // Not UTF-8: name the first byte that does not start a character.
        std::size_t at = 0;
        while (at < m_raw.size()) {
            std::int32_t c;
            const utf8proc_ssize_t len =
                utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(m_raw.data() + at),
                                 utf8proc_ssize_t(m_raw.size() - at), &c);
            if (len <= 0) {
                break;
            }
            at += std::size_t(len);
        }
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%02X",
                      unsigned(static_cast<unsigned char>(at < m_raw.size() ? m_raw[at] : 0)));
        if (m_fatal_error.empty()) {
            m_fatal_error = where(place_in_raw(at)) + "invalid UTF-8: byte " + buf +
                            " does not start a character";
        }
    } else {
        std::string_view in(reinterpret_cast<const char*>(composed), std::size_t(n));
        bool space = false;
        for (std::size_t at = 0; at < in.size();) {
            std::int32_t c;
            const utf8proc_ssize_t len =
                utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(in.data() + at),
                                 utf8proc_ssize_t(in.size() - at), &c);
            const std::string_view piece = in.substr(at, std::size_t(len));
            at += std::size_t(len);
            if (is_space(c)) {
                space = !text.empty();
            } else if (!is_invisible(c)) {
                if (space) {
                    text += ' ';
                }
                space = false;
                text.append(piece);
            }
        }
        check_characters(text);
    }
    std::free(composed);
    keep_text(std::move(text));
    close_range();
}

// The open verse's text, after what it held before when it is given again (one space
// between): appended in place, so that a verse given many times costs no more than its text.
void TextBuilder::keep_text(std::string text) {
    std::string& kept = m_book->verses[m_open].text;
    if (kept.empty()) {
        kept = std::move(text);
    } else if (!text.empty()) {
        kept += ' ';
        kept += text;
    }
}

// A range (1-2) keeps its text at its first number; the others stay empty.
void TextBuilder::close_range() {
    Book& b = *m_book;
    for (std::uint32_t v = b.verses[m_open].verse + 1; v <= b.range_last; ++v) {
        if (v <= b.verse) {
            b.verses[b.chapter_start + v - 1].given = true;
        } else {
            b.verses.push_back({b.chapter, v, m_verse_place.line, {}, m_verse_place.column});
            ++m_verse_count;
        }
    }
    b.verse = std::max(b.verse, b.range_last);
}

// Names each run of verses of the current chapter that the source never gave.
void TextBuilder::note_missing_verses() {
    const Book& b = *m_book;
    for (std::size_t i = b.chapter_start; i < b.verses.size(); ++i) {
        if (b.verses[i].given) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < b.verses.size() && !b.verses[end].given) {
            ++end;
        }
        const bool several = end - i > 1;
        note({b.verses[i].line, b.verses[i].column},
             "verse" + std::string(several ? "s " : " ") + reference(b.chapter, b.verses[i].verse) +
                 (several ? "-" + std::to_string(b.verses[end - 1].verse) : "") +
                 " missing; kept as empty");
        i = end - 1;
    }
}

// Counts the characters of a verse that Windows-1252 cannot hold and places the first one
// of the text in the source.
void TextBuilder::check_characters(const std::string& composed) {
    std::int32_t bad = -1;
    for (std::size_t at = 0; at < composed.size();) {
        std::int32_t c;
        at += std::size_t(
            utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(composed.data() + at),
                             utf8proc_ssize_t(composed.size() - at), &c));
        if (cp1252_byte(char32_t(c)) < 0) {
            if (bad < 0 && m_charset_error.empty()) {
                bad = c;
            } else {
                ++m_charset_more;
            }
        }
    }
    if (bad < 0) {
        return;
    }
    // Where the character is in the raw text: itself if it was there, else the first
    // character that did not convert (it composed into the one named).
    std::size_t pos = 0;
    utf8proc_uint8_t enc[4];
    const auto len = utf8proc_encode_char(bad, enc);
    const std::string_view bad_utf8(reinterpret_cast<const char*>(enc), std::size_t(len));
    const std::size_t found = m_raw.find(bad_utf8);
    if (found != std::string::npos) {
        pos = found;
    } else {
        for (std::size_t at = 0; at < m_raw.size();) {
            std::int32_t c;
            const auto step =
                utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(m_raw.data() + at),
                                 utf8proc_ssize_t(m_raw.size() - at), &c);
            if (step <= 0 || cp1252_byte(char32_t(c)) < 0) {
                pos = at;
                break;
            }
            at += std::size_t(step);
        }
    }
    m_charset_error = where(place_in_raw(pos)) + "character " + code_point_name(bad) + " '" +
                      utf8_for_display(bad_utf8) + "' has no Windows-1252 byte";
}

// The place in the source of byte pos of the open verse's raw text.
Place TextBuilder::place_in_raw(std::size_t pos) const {
    Place place = m_verse_place;
    std::size_t from = 0;
    for (const auto& [offset, anchor] : m_anchors) {
        if (offset > pos) {
            break;
        }
        from = offset;
        place = anchor;
    }
    for (std::size_t at = from; at < pos && at < m_raw.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(m_raw[at]);
        if (c == '\n') {
            ++place.line;
            place.column = 1;
        } else if ((c & 0xC0) != 0x80 && place.column != 0) {
            ++place.column;
        }
    }
    return place;
}
void TextBuilder::close_chapter() {
    close_verse();
    if (m_book && m_book->chapter != 0) {
        note_missing_verses();
    }
    if (m_book && m_book->chapter != 0 && m_book->verse == 0) {
        note({m_book->verses.empty() ? m_book->place.line : m_book->verses.back().line, 0},
             "chapter " + reference(m_book->chapter, 0) + " has no verses; kept as empty");
        m_book->verses.push_back({m_book->chapter, 1, 0, {}});
        ++m_verse_count;
        m_book->verse = 1;
    }
}

void TextBuilder::append_limited(std::string& to, std::string_view text) {
    if (to.size() < extras::kMaxTextBytes) {
        to.append(text.substr(0, extras::kMaxTextBytes - to.size()));
    }
}

void TextBuilder::flush_title() {
    if (!m_title_open) {
        return;
    }
    m_title_open = false;
    add_heading(extras::Heading::kTitle, m_title, m_title_place);
    m_title.clear();
}

bool TextBuilder::room_for_mark(std::size_t count, Place place, const char* what) {
    if (count < extras::kMaxItemsPerVerse) {
        return true;
    }
    if (count == extras::kMaxItemsPerVerse) {
        note(place, std::string("more than ") + std::to_string(extras::kMaxItemsPerVerse) + " " +
                        what + " in one verse; the rest left out");
    }
    return false;
}

// A text for a heading or note: its spaces made single, trimmed, cut to its limit.
static std::string plain_mark_text(std::string_view text) {
    std::string out;
    bool space = false;
    for (const char ch : text) {
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
            space = !out.empty();
            continue;
        }
        if (space) {
            out += ' ';
        }
        space = false;
        out += ch;
    }
    return out;
}

void TextBuilder::add_heading(extras::Heading::Kind kind, std::string_view text, Place place,
                              bool next_verse, std::vector<extras::Tag> tags) {
    std::string plain = plain_mark_text(text);
    if (plain.empty()) {
        return;
    }
    if (text.size() >= extras::kMaxTextBytes) {
        note(place, "a heading longer than " + std::to_string(extras::kMaxTextBytes) +
                        " bytes; cut off there");
    }
    auto& headings = m_in_verse && !next_verse ? m_markup.marks().headings : m_pending_headings;
    if (room_for_mark(headings.size(), place, "headings")) {
        resolve_tags(text, tags);
        headings.push_back({kind, std::move(plain), std::move(tags)});
    }
}

std::vector<std::string> TextBuilder::word_strongs(std::string_view attribute, Place place) {
    bool more = false;
    std::vector<std::string> numbers =
        extras::strongs_of(attribute, testament_letter(book()), extras::kMaxStrongsPerTag, more);
    if (more) {
        note(place, "more than " + std::to_string(extras::kMaxStrongsPerTag) +
                        " Strong's numbers on one word; the rest left out");
    }
    return numbers;
}

void TextBuilder::add_note(extras::Note n, Place place) {
    if (!m_in_verse) {
        note(place, "a note outside any verse; left out");
        return;
    }
    if (n.text.size() >= extras::kMaxTextBytes) {
        note(place, "a note longer than " + std::to_string(extras::kMaxTextBytes) +
                        " bytes; cut off there");
    }
    n.text = plain_mark_text(n.text);
    if (n.text.empty() && n.targets.empty()) {
        return;
    }
    if (room_for_mark(m_markup.marks().notes.size(), place, "notes")) {
        n.after = std::uint32_t(m_raw.size());
        m_markup.marks().notes.push_back(std::move(n));
    }
}

void TextBuilder::add_break(extras::Break::Kind kind, unsigned level) {
    m_bookless_marks |= !m_book;
    const extras::Break b{kind, std::uint8_t(std::min(level, 63u)), std::uint32_t(m_raw.size())};
    if (m_in_verse && m_markup.marks().breaks.size() < extras::kMaxItemsPerVerse) {
        m_markup.marks().breaks.push_back(b);
    } else if (!m_in_verse && kind != extras::Break::kStanza && m_book != nullptr) {
        // Before the next verse: one paragraph or line, the last given.
        m_pending_breaks.assign(1, {kind, b.level, 0});
    }
}

void TextBuilder::begin_jesus() {
    if (m_jesus_open) {
        return;
    }
    m_jesus_open = true;
    if (m_in_verse && m_markup.marks().jesus.size() < extras::kMaxItemsPerVerse) {
        m_markup.marks().jesus.push_back({std::uint32_t(m_raw.size()), 0});
    }
}

void TextBuilder::end_jesus() {
    if (!m_jesus_open) {
        return;
    }
    m_jesus_open = false;
    if (m_in_verse && !m_markup.marks().jesus.empty()) {
        auto& s = m_markup.marks().jesus.back();
        s.count = std::uint32_t(m_raw.size()) - s.first;
    }
}

void TextBuilder::begin_tag(std::vector<std::string> strongs, std::string morph, Place place) {
    end_tag();
    if (!m_in_verse || !room_for_mark(m_markup.marks().tags.size(), place, "tagged words")) {
        return;
    }
    m_open_tag = m_markup.marks().tags.size();
    m_markup.marks().tags.push_back(
        {std::uint32_t(m_raw.size()), 0, std::move(strongs), std::move(morph)});
}

void TextBuilder::end_tag() {
    if (m_open_tag == SIZE_MAX || !m_in_verse) {
        m_open_tag = SIZE_MAX;
        return;
    }
    auto& tags = m_markup.marks().tags;
    tags[m_open_tag].count = std::uint32_t(m_raw.size()) - tags[m_open_tag].first;
    if (tags[m_open_tag].strongs.empty() && tags[m_open_tag].morph.empty()) {
        tags.erase(tags.begin() + std::ptrdiff_t(m_open_tag));
    }
    m_open_tag = SIZE_MAX;
}

void TextBuilder::set_tag(std::vector<std::string> strongs, std::string morph) {
    if (m_open_tag != SIZE_MAX && m_in_verse) {
        m_markup.marks().tags[m_open_tag].strongs = std::move(strongs);
        m_markup.marks().tags[m_open_tag].morph = std::move(morph);
    }
}

// A cross reference to a chapter or verse that a book of the text does not hold points nowhere:
// its target is dropped (its text stays), and -v says so.
void TextBuilder::drop_targets_to_nowhere(const std::vector<Book*>& books) {
    // Per book of the text (by its place in the table of books): the verses of each chapter.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> held;
    for (const Book* b : books) {
        std::vector<std::uint32_t>& chapters = held[std::uint32_t(canonical_index(*b->info) + 1)];
        for (const Book::Verse& v : b->verses) {
            chapters.resize(std::max<std::size_t>(chapters.size(), v.chapter));
            chapters[v.chapter - 1] = std::max(chapters[v.chapter - 1], v.verse);
        }
    }
    const auto holds = [&](std::uint32_t book, std::uint32_t chapter, std::uint32_t verse) {
        const auto it = held.find(book);
        if (it == held.end()) {
            return true;  // a book the text lacks: the target is still a verse of the Bible
        }
        return chapter >= 1 && chapter <= it->second.size() && verse <= it->second[chapter - 1];
    };
    for (Book* b : books) {
        for (const auto& [index, slot] : b->extras) {
            const extras::VerseExtras* marks = m_extras.marks_of(slot);
            if (!marks || marks->notes.empty()) {
                continue;
            }
            for (extras::Note& n : m_extras.notes(slot)) {
                auto& targets = n.targets;
                for (std::size_t t = 0; t < targets.size();) {
                    const extras::Target& target = targets[t];
                    if (holds(target.book, target.chapter, target.verse) &&
                        holds(target.book, target.end_chapter, target.end_verse)) {
                        ++t;
                        continue;
                    }
                    note({b->verses[index].line, 0},
                         "a cross reference to " +
                             std::string(canon_begin()[target.book - 1].code) + " " +
                             std::to_string(target.chapter) + ":" + std::to_string(target.verse) +
                             ", which the text does not hold; kept as text");
                    targets.erase(targets.begin() + std::ptrdiff_t(t));
                }
            }
        }
    }
}

bool TextBuilder::ends_cleanly() const {
    return !m_in_verse && !m_title_open && m_pending_headings.empty() && m_pending_breaks.empty() &&
           !m_jesus_open && !m_bookless_marks;
}

std::vector<const BookInfo*> TextBuilder::books() const {
    std::vector<const BookInfo*> out;
    for (const auto& b : m_books) {
        out.push_back(b->info);
    }
    return out;
}

void TextBuilder::absorb(TextBuilder& other, const std::string& next_file, bool copy) {
    // As the next document's first book would: the last chapter closed.
    other.m_file = next_file;
    other.close_chapter();
    if (m_notes && other.m_notes) {
        m_notes->insert(m_notes->end(), std::make_move_iterator(other.m_notes->begin()),
                        std::make_move_iterator(other.m_notes->end()));
        other.m_notes->clear();
    }
    const std::size_t first_slot =
        copy ? m_extras.append(other.m_extras) : m_extras.append(std::move(other.m_extras));
    other.m_extras = extras::TextExtras{};
    for (auto& b : other.m_books) {
        for (auto& slot : b->extras) {
            slot.second += first_slot;
        }
        if (copy) {
            b = std::make_unique<Book>(*b);
        }
        m_books.push_back(std::move(b));
    }
    other.m_books.clear();
    m_book = nullptr;
    m_verse_count += other.m_verse_count;
    if (m_charset_error.empty()) {
        m_charset_error = std::move(other.m_charset_error);
        m_charset_more += other.m_charset_more;
    } else {
        m_charset_more += other.m_charset_more + (other.m_charset_error.empty() ? 0 : 1);
    }
    if (m_fatal_error.empty()) {
        m_fatal_error = std::move(other.m_fatal_error);
    }
    m_any_extras |= other.m_any_extras;
    m_file = next_file;
}

bool TextBuilder::finish(std::string_view language, SourceText& out, std::string& error) {
    close_chapter();
    if (!m_fatal_error.empty()) {
        error = m_fatal_error;
        return false;
    }
    // A text that Windows-1252 cannot hold is read all the same: the .qrw format holds it,
    // and the .qrn writer refuses it with this message.
    out.cp1252_problem = m_charset_error;
    out.composed = true;
    if (m_charset_more > 0) {
        out.cp1252_problem +=
            " (and " + std::to_string(m_charset_more) + " more that cannot be written)";
    }
    std::vector<Book*> books;
    for (const auto& b : m_books) {
        if (b->verses.empty()) {
            note(b->place, std::string("book ") + b->info->code + " has no chapters; left out");
        } else {
            books.push_back(b.get());
        }
    }
    if (books.empty()) {
        error = where({}) + "no verses found";
        return false;
    }
    std::stable_sort(books.begin(), books.end(), [](const Book* a, const Book* b) {
        return canonical_index(*a->info) < canonical_index(*b->info);
    });
    flush_title();
    if (!m_pending_headings.empty()) {
        note(m_title_place, "a heading after the last verse of a book; left out");
    }
    out.verses.clear();
    out.verses.reserve(std::size_t(m_verse_count));
    out.book_codes.clear();
    out.extras = extras::TextExtras{};
    if (m_any_extras) {
        drop_targets_to_nowhere(books);
    }
    // Where each verse of the builder's extras goes in the text (nowhere: past its end).
    std::vector<std::size_t> places(m_extras.size(), SIZE_MAX);
    for (Book* b : books) {
        const std::string part = part_name(b->info->part, language);
        const std::string name = b->name.empty() ? book_name(*b->info, language) : b->name;
        out.book_codes.push_back(b->info->code);
        for (const auto& [index, slot] : b->extras) {
            places[slot] = out.verses.size() + index;
        }
        for (Book::Verse& v : b->verses) {
            out.verses.push_back({part, name, v.chapter, v.verse, std::move(v.text), v.line});
        }
        b->verses = {};
    }
    if (m_any_extras) {
        m_extras.arrange(places, std::size_t(m_verse_count));
        out.extras = std::move(m_extras);
    }
    return true;
}

}  // namespace qrn::sources
