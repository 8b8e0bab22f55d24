#include "view/opentext.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "charset/cp1252.h"
#include "format/qrnformat.h"
#include "view/bookcodes.h"

namespace qrn {
namespace {

// Per word: a space before it and a space after it (format::Spacing), and whether it is
// written byte by byte through the UTF-8 forms (it holds a character beyond ASCII, or lies
// too near the end of the file for a wide copy) rather than copied as it lies in the file.
enum : unsigned char { kConvert = 4 };
static_assert(format::kSpaceBefore == 1 && format::kSpaceAfter == 2, "spacing bits");

}  // namespace

bool OpenText::open(const std::string& path, std::string& error, Codes codes) {
    m_path = path;
    if (!m_file.open(m_path, error)) {
        return false;
    }
    m_view = parse_text(m_file.bytes(), 1, codes);
    if (const Finding* fault = m_view.first_layout_fault()) {
        error = damage(*fault);
        m_unsound = true;
        return false;
    }
    m_books.reserve(m_view.book_names.size());
    for (std::string_view name : m_view.book_names) {
        m_books.push_back(m_view.wide ? utf8_for_display(name) : cp1252_to_display(name));
        m_book_room = std::max(m_book_room, m_books.back().size());
    }
    m_codes = qrn::book_codes(m_view.misc, m_books);
    // The words are copied from where they lie in the file. The few that hold a character
    // beyond ASCII or a control character are converted to their UTF-8 display form as they
    // are written: a converted copy of the whole dictionary would cost more to set up than a
    // whole read spends on them.
    const StringList& words = m_view.words;
    const char* const chars = words.chars();
    const std::uint32_t* const starts = words.starts();
    const auto count = static_cast<std::uint32_t>(words.size());
    m_kinds.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t size = starts[i + 1] - starts[i] - 1;
        // A .qrw word is UTF-8 already and stores its spacing in its terminator.
        m_kinds[i] = static_cast<unsigned char>(
            m_view.wide ? chars[starts[i + 1] - 1] & (format::kSpaceBefore | format::kSpaceAfter)
                        : format::spacing_of(chars + starts[i], size));
        m_longest = std::max<std::size_t>(m_longest, size);
    }
    // The words that need converting, found from their characters.
    const Utf8Form* const forms = cp1252_display_forms();
    // Only the strings the word list counts: bytes past them are no word.
    const std::size_t dictionary_size = count > 0 && !m_view.wide ? starts[count] : 0;
    for (std::size_t at = next_not_plain(chars, 0, dictionary_size); at < dictionary_size;) {
        const auto word = static_cast<std::uint32_t>(
            std::upper_bound(starts, starts + count + 1, at) - starts - 1);
        m_kinds[word] |= kConvert;
        std::size_t utf8_size = 0;
        for (const char c : words[word]) {
            utf8_size += forms[static_cast<unsigned char>(c)].len;
        }
        m_longest = std::max(m_longest, utf8_size);
        at = next_not_plain(chars, starts[word + 1], dictionary_size);
    }
    // A wide copy must not read past the end of the file (such a word of a .qrw file is
    // copied as long as it is).
    const std::size_t readable = words.readable();
    for (std::uint32_t i = count; i > 0 && starts[i - 1] + kWide > readable; --i) {
        m_kinds[i - 1] |= kConvert;
    }
    return true;
}

char* OpenText::write_reference(std::uint32_t verse, char* out, Place& place) const {
    // The place of the verse before is kept when it still holds, or moved on by one: a read
    // runs through the verses in order.
    const std::vector<std::uint32_t>& chapters = m_view.chapter_start;
    std::uint32_t chapter = place.chapter;
    if (chapter + 1 >= chapters.size() || verse < chapters[chapter] ||
        verse >= chapters[chapter + 1]) {
        chapter = chapter + 2 < chapters.size() && verse >= chapters[chapter + 1] &&
                          verse < chapters[chapter + 2]
                      ? chapter + 1
                      : m_view.chapter_of_verse(verse);
    }
    const std::vector<std::uint32_t>& books = m_view.book_start;
    std::uint32_t book = place.book;
    if (book + 1 >= books.size() || chapter < books[book] || chapter >= books[book + 1]) {
        book = book + 2 < books.size() && chapter >= books[book + 1] && chapter < books[book + 2]
                   ? book + 1
                   : m_view.book_of_chapter(chapter);
    }
    place = Place{chapter, book};
    const std::string& name = m_books[book];
    std::memcpy(out, name.data(), name.size());
    out += name.size();
    *out++ = ' ';
    out = std::to_chars(out, out + 10, chapter - books[book] + 1).ptr;
    *out++ = ':';
    out = std::to_chars(out, out + 10, verse - chapters[chapter] + 1).ptr;
    *out++ = ' ';
    return out;
}

OpenText::VerseCursor OpenText::start_verse(std::uint32_t verse) const {
    VerseCursor cursor;
    cursor.verse = verse;
    cursor.next = m_view.verse_start[verse];
    cursor.end = m_view.verse_start[verse + 1];
    return cursor;  // no space before the first word
}

bool OpenText::codes_sound(const VerseCursor& cursor) const {
    const auto* data = reinterpret_cast<const unsigned char*>(m_view.word_data.data());
    const auto count = static_cast<std::uint32_t>(m_view.words.size());
    const format::CodeWalk walk = walk_view_codes(
        m_view, data + cursor.next, data + cursor.end,
        [count](std::uint32_t number, const unsigned char*) { return number < count; });
    return !walk.cut_off && walk.stop == data + cursor.end;
}

char* OpenText::write_verse(VerseCursor& cursor, char* out, char* limit) const {
    // Every code byte gives at most one word and one space, and a word is copied kWide
    // bytes at a time: when the rest of the verse fits that bound, it is written in one
    // go without counting the room.
    const std::size_t left = cursor.end - cursor.next;
    if (left * (m_longest + 1) + kWide <= static_cast<std::size_t>(limit - out)) {
        return m_view.wide ? write_words<false, true>(cursor, out, limit)
                           : write_words<false, false>(cursor, out, limit);
    }
    // A verse written in pieces is checked whole first, so that none of a damaged verse
    // is written.
    if (cursor.next == m_view.verse_start[cursor.verse] && !codes_sound(cursor)) {
        return nullptr;
    }
    return m_view.wide ? write_words<true, true>(cursor, out, limit)
                       : write_words<true, false>(cursor, out, limit);
}

template <bool kBounded, bool kWideCodes>
char* OpenText::write_words(VerseCursor& cursor, char* o, char* limit) const {
    const auto* data = reinterpret_cast<const unsigned char*>(m_view.word_data.data());
    const std::uint32_t* const starts = m_view.words.starts();
    const char* const text = m_view.words.chars();
    const unsigned char* const kinds = m_kinds.data();
    const Utf8Form* const forms = cp1252_display_forms();
    const auto count = static_cast<std::uint32_t>(m_view.words.size());
    const std::size_t piece = piece_room();
    unsigned space = cursor.space;
    bool full = false;
    auto put = [&](std::uint32_t number) {
        const std::uint32_t start = starts[number];
        const std::uint32_t size = starts[number + 1] - start - 1;
        const unsigned kind = kinds[number];
        *o = ' ';
        o += space & kind;        // format::kSpaceBefore
        space = (kind >> 1) & 1;  // format::kSpaceAfter
        if (kind & kConvert) {
            if (kWideCodes) {
                std::memcpy(o, text + start, size);
                o += size;
                return;
            }
            // Three bytes are stored for every character; the room given is padded for it.
            for (std::uint32_t k = 0; k < size; ++k) {
                const Utf8Form& form = forms[static_cast<unsigned char>(text[start + k])];
                std::memcpy(o, form.bytes, 3);
                o += form.len;
            }
            return;
        }
        // Most words fit one wide copy; the room given is padded for it, and a word too near
        // the end of the file to read kWide bytes from is converted instead.
        std::memcpy(o, text + start, kWide);
        if (size > kWide) {
            std::memcpy(o + kWide, text + start + kWide, size - kWide);
        }
        o += size;
    };
    // The codes are checked here, as the text was opened without walking them: a word past
    // the dictionary or a two-byte code cut off by the verse end is damage.
    auto visit = [&](std::uint32_t number, const unsigned char*) {
        if (kBounded && static_cast<std::size_t>(limit - o) < piece) {
            full = true;
            return false;
        }
        if (number >= count) {
            return false;
        }
        put(number);
        return true;
    };
    // One walk of the one code form, so that the words are put inline.
    format::CodeWalk walk{};
    if constexpr (kWideCodes) {
        walk = wide::walk_codes(data + cursor.next, data + cursor.end, visit);
    } else {
        walk = format::walk_codes(data + cursor.next, data + cursor.end, visit);
    }
    const auto stop = static_cast<std::uint32_t>(walk.stop - data);
    if (walk.cut_off || (stop != cursor.end && !full)) {
        return nullptr;
    }
    cursor.next = stop;
    cursor.space = space;
    return o;
}

OpenText::Whole OpenText::verse_text(std::uint32_t verse, std::string& out,
                                     std::size_t max_size) const {
    out.clear();
    VerseCursor cursor = start_verse(verse);
    std::size_t used = 0;
    do {
        if (used > max_size) {
            return Whole::kTooLong;
        }
        out.resize(used + std::max<std::size_t>(piece_room(), 4096));
        char* const begin = &out[0];
        char* const end = write_verse(cursor, begin + used, begin + out.size());
        if (!end) {
            out.clear();
            return Whole::kDamaged;
        }
        used = static_cast<std::size_t>(end - begin);
    } while (!cursor.done());
    out.resize(used);
    return used > max_size ? Whole::kTooLong : Whole::kWritten;
}

std::string OpenText::damage(std::uint32_t verse) const {
    Finding fault;
    if (!verse_fault(m_view, verse, fault)) {
        fault = Finding{m_view.word_data_offset + m_view.verse_start[verse],
                        "verse " + std::to_string(verse) + ": damaged"};
    }
    return damage(fault);
}

std::string OpenText::damage(const Finding& fault) const {
    return m_path +
           (m_view.wide ? ": not a readable .qrw text: " : ": not a readable .qrn text: ") +
           describe(fault) + " ('qrn check' lists every fault)";
}

}  // namespace qrn
