/*
 * Turns references and inline marks of source texts into the form the extras hold. osis_targets()
 * and text_targets() parse cross-references, the first in OSIS notation and the second as people
 * write them, into ranges of book, chapter and verse. VerseMarkup collects marks at byte offsets
 * of a verse's raw text, and resolve() changes these into word positions using the bounds from
 * word_bounds(). That works only as long as word_bounds() splits a text exactly as the builder
 * does, so the two must change together.
 */
#include "sources/markup.h"

#include <utf8proc.h>

#include <algorithm>
#include <cctype>

#include "format/qrnformat.h"
#include "view/bookcodes.h"

namespace qrn::sources {
namespace {

// As the builder takes them: characters that separate words, and those it drops.
bool separates(std::int32_t c) {
    // A no-break space (0xA0) is not listed and so does not part words. The -1 of an undecodable
    // byte is neither here nor in dropped(), so it counts as a visible character.
    return (c >= 0 && c <= 0x20) || c == 0x7F || c == 0x85 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool dropped(std::int32_t c) {
    return (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF ||
           (c >= 0x202A && c <= 0x202E);
}

std::uint32_t book_number(const BookInfo& b) {
    return std::uint32_t(canonical_index(b) + 1);
}

// "12" at the start of s, moved past; 0 if none.
std::uint32_t take_number(std::string_view& s) {
    std::uint32_t n = 0;
    std::size_t i = 0;
    // The bound on n stops after six significant digits, well before 32 bits overflow: "1234567"
    // gives 123456 and leaves "7", which the callers then refuse as trailing text.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 100000) {
        n = n * 10 + std::uint32_t(s[i++] - '0');
    }
    s.remove_prefix(i);
    return n;
}

// "Gen.1.1" (a part "!a" and a work "KJV:" ignored) into book, chapter, verse.
bool osis_point(std::string_view id, const BookInfo*& book, std::uint32_t& chapter,
                std::uint32_t& verse) {
    if (const std::size_t colon = id.find(':'); colon != std::string_view::npos) {
        id.remove_prefix(colon + 1);
    }
    id = id.substr(0, id.find('!'));
    const std::size_t dot = id.find('.');
    book = book_by_any_name(id.substr(0, dot));
    chapter = verse = 0;
    if (!book) {
        return false;
    }
    // A zero stands for "not given": "Gen" yields chapter 0 and verse 0, "Gen.1" yields chapter 1
    // and verse 0. Text left after the verse, as in "Gen.1.1.2", refuses the whole point.
    if (dot == std::string_view::npos) {
        return true;
    }
    std::string_view rest = id.substr(dot + 1);
    chapter = take_number(rest);
    if (!rest.empty() && rest[0] == '.') {
        rest.remove_prefix(1);
        verse = take_number(rest);
    }
    return chapter != 0 && rest.empty();
}

}  // namespace

char testament_letter(const BookInfo* book) {
    // A null book falls to 'H' as the Old Testament's books do.
    return book && book->part == Testament::New ? 'G' : 'H';
}

// A false result does not mean that targets is empty: pieces that cannot be read are left out and
// the good ones are still appended. Once targets holds kMaxTargets the rest is not looked at and
// does not affect the result.
bool osis_targets(std::string_view osis_ref, std::vector<extras::Target>& targets) {
    bool all = true;
    std::size_t at = 0;
    while (at < osis_ref.size() && targets.size() < extras::kMaxTargets) {
        const std::size_t end = std::min(osis_ref.find(' ', at), osis_ref.size());
        const std::string_view one = osis_ref.substr(at, end - at);
        at = end + 1;
        if (one.empty()) {
            continue;
        }
        const std::size_t dash = one.find('-');
        const BookInfo *first = nullptr, *last = nullptr;
        extras::Target t;
        if (!osis_point(one.substr(0, dash), first, t.chapter, t.verse)) {
            all = false;
            continue;
        }
        // A single verse is a range that ends where it starts; the end is overwritten below when
        // there is a dash.
        t.end_chapter = t.chapter;
        t.end_verse = t.verse;
        // A range must stay in one book, since a target has a single book field: "Gen.1.1-Gen.1.3"
        // is taken and "Gen.50.1-Exod.1.1" is not.
        if (dash != std::string_view::npos &&
            (!osis_point(one.substr(dash + 1), last, t.end_chapter, t.end_verse) ||
             last != first)) {
            all = false;
            continue;
        }
        t.book = book_number(*first);
        targets.push_back(t);
    }
    return all;
}

// A reference as texts write it, made plain for text_targets(): an en dash is a dash, and in
// a piece with a chapter and verse ("3:16,18") a comma separates verses as a semicolon does.
std::string plain_reference(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\xE2\x80\x93") == 0) {
            out += '-';
            i += 2;
        } else {
            out += text[i];
        }
    }
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = std::min(out.find(';', start), out.size());
        // Without a colon the comma is kept, because in "3,16" it parts chapter from verse. The
        // replacement is byte for byte, so end stays valid.
        if (out.substr(start, end - start).find(':') != std::string::npos) {
            std::replace(out.begin() + std::ptrdiff_t(start), out.begin() + std::ptrdiff_t(end),
                         ',', ';');
        }
        start = end + 1;
    }
    return out;
}

// Book and chapter carry over from piece to piece, starting with the book passed in. "John
// 3:16,18" becomes "John 3:16;18": the first piece sets John and chapter 3, and the bare "18" is
// then read as John 3:18. As in osis_targets(), false can come with targets appended.
bool text_targets(std::string_view typed, const BookInfo* book,
                  std::vector<extras::Target>& targets) {
    const std::string text = plain_reference(typed);
    bool all = true;
    std::uint32_t chapter = 0;
    std::size_t at = 0;
    while (at < text.size() && targets.size() < extras::kMaxTargets) {
        const std::size_t end = std::min(text.find(';', at), text.size());
        std::string_view one = std::string_view(text).substr(at, end - at);
        at = end + 1;
        while (!one.empty() && (one.front() == ' ' || one.front() == '\t')) {
            one.remove_prefix(1);
        }
        // "See Job 9:8", "cf. Ps 23", "Deut 32:43 LXX": the reference alone.
        for (std::string_view lead : {"See ", "see ", "Cf. ", "cf. ", "vgl. ", "Vgl. "}) {
            if (one.substr(0, lead.size()) == lead) {
                one.remove_prefix(lead.size());
            }
        }
        const std::size_t last_digit = one.find_last_of("0123456789");
        // A piece without a digit is kept whole, so that it fails in point() and is reported,
        // where an empty piece is passed over silently.
        one = one.substr(0, last_digit == std::string_view::npos ? one.size() : last_digit + 1);
        if (one.empty()) {
            continue;
        }
        // The book: everything before the last blank that is followed by a number.
        const std::size_t blank = one.find_last_of(' ');
        // Taking the last blank keeps numbered books whole: "1 John 2:3" splits into "1 John" and
        // "2:3".
        if (blank != std::string_view::npos && blank + 1 < one.size() &&
            std::isdigit(static_cast<unsigned char>(one[blank + 1]))) {
            const BookInfo* named = book_for_name(std::string(one.substr(0, blank)));
            if (!named) {
                all = false;
                continue;
            }
            book = named;
            // Forgets the chapter of the book before, or the "23" of "Ps 23" would be taken for a
            // verse in it.
            chapter = 0;
            one.remove_prefix(blank + 1);
        }
        if (!book) {
            all = false;
            continue;
        }
        // "C:V-V", "C.V", "C,V", "V" (after a chapter), "C:V-C:V"
        const auto point = [&](std::string_view s, std::uint32_t& c, std::uint32_t& v) {
            const std::uint32_t n = take_number(s);
            if (n == 0) {
                return false;
            }
            if (!s.empty() && (s[0] == ':' || s[0] == '.' || s[0] == ',')) {
                s.remove_prefix(1);
                c = n;
                v = take_number(s);
                return v != 0 && s.empty();
            }
            // A lone number is a verse once a chapter is known and a chapter otherwise. The lambda
            // sees chapter by reference, so its answer changes after the start of a range has been
            // read.
            if (chapter != 0) {
                c = chapter;
                v = n;
            } else {
                c = n;
                v = 0;
            }
            return s.empty();
        };
        extras::Target t;
        if (!point(one.substr(0, std::min(one.find('-'), one.size())), t.chapter, t.verse)) {
            all = false;
            continue;
        }
        // Must come before the end of the range is parsed: in "3:16-18" it makes the "18" verse 18
        // of chapter 3.
        chapter = t.chapter;
        t.end_chapter = t.chapter;
        t.end_verse = t.verse;
        if (const std::size_t d = one.find('-'); d != std::string_view::npos) {
            if (!point(one.substr(d + 1), t.end_chapter, t.end_verse)) {
                all = false;
                continue;
            }
        }
        t.book = book_number(*book);
        targets.push_back(t);
    }
    return all;
}

// Fills words with byte ranges of raw, in text order and without overlap, which the binary
// searches in resolve() rely on. Marks at the edges of a piece are words of their own: with "(" as
// an opening and ")" as a closing mark, "(go)" gives 0-1, 1-3 and 3-4.
void word_bounds(std::string_view raw, std::vector<std::pair<std::size_t, std::size_t>>& words) {
    words.clear();
    // The visible characters of the piece being read: their first byte and length.
    std::vector<std::pair<std::size_t, std::size_t>> piece;
    const auto flush = [&] {
        std::size_t begin = 0, end = piece.size();
        const auto mark = [&](std::size_t i, bool (*is)(char)) {
            // Only a character of one byte can be a mark; one that a combining character was added
            // to is longer and stays in the word.
            return piece[i].second == 1 && is(raw[piece[i].first]);
        };
        while (begin < end && mark(begin, format::is_opening_mark)) {
            words.push_back({piece[begin].first, piece[begin].first + 1});
            ++begin;
        }
        // A piece made of marks alone ends with core_end equal to begin, and no core word is
        // added.
        std::size_t core_end = end;
        while (core_end > begin && mark(core_end - 1, format::is_closing_mark)) {
            --core_end;
        }
        if (core_end > begin) {
            words.push_back(
                {piece[begin].first, piece[core_end - 1].first + piece[core_end - 1].second});
        }
        for (std::size_t k = core_end; k < end; ++k) {
            words.push_back({piece[k].first, piece[k].first + 1});
        }
        piece.clear();
    };
    for (std::size_t at = 0; at < raw.size();) {
        std::int32_t c = -1;
        utf8proc_ssize_t len =
            utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(raw.data() + at),
                             utf8proc_ssize_t(raw.size() - at), &c);
        // Moving on by one byte keeps the loop from standing still on input that cannot be
        // decoded.
        if (len <= 0) {
            len = 1;  // not UTF-8: the builder refuses the text anyway
        }
        if (separates(c)) {
            flush();
        } else if (!dropped(c)) {
            // A combining mark composes with the character before it.
            const bool combining =
                c >= 0 && !piece.empty() && utf8proc_get_property(c)->combining_class != 0;
            if (combining) {
                piece.back().second += std::size_t(len);
            } else {
                piece.push_back({at, std::size_t(len)});
            }
        }
        at += std::size_t(len);
    }
    // The last piece has no separator after it to flush it.
    flush();
}

// Rewrites tags from byte offsets to word positions through a temporary VerseMarkup with base 0.
// Tags that cover no word are gone afterwards.
void resolve_tags(std::string_view raw, std::vector<extras::Tag>& tags) {
    VerseMarkup markup;
    markup.marks().tags = std::move(tags);
    extras::VerseExtras resolved;
    markup.resolve(raw, 0, resolved);
    tags = std::move(resolved.tags);
}

// Pulls marks that point past the text back to its end, where resolve() places them after the last
// word: with size 10, an offset of 12 becomes 10. Spans are not touched.
void VerseMarkup::clamp(std::size_t size) {
    for (auto& n : m_marks.notes) {
        n.after = std::min<std::uint32_t>(n.after, std::uint32_t(size));
    }
    for (auto& b : m_marks.breaks) {
        b.after = std::min<std::uint32_t>(b.after, std::uint32_t(size));
    }
}

// base is the number of words that come before raw, and the result is the base for the text after
// it: base 10 and three words give 13. The marks are moved out and cleared, so a second call adds
// nothing.
std::uint32_t VerseMarkup::resolve(std::string_view raw, std::uint32_t base,
                                   extras::VerseExtras& into) {
    std::vector<std::pair<std::size_t, std::size_t>> words;
    word_bounds(raw, words);
    // Words that start before byte p: a mark there stands after them.
    const auto before = [&](std::size_t p) {
        return std::uint32_t(
            std::lower_bound(words.begin(), words.end(), p,
                             [](const auto& w, std::size_t at) { return w.first < at; }) -
            words.begin());
    };
    // Words that end at or before byte p.
    const auto ended = [&](std::size_t p) {
        return std::uint32_t(
            std::upper_bound(words.begin(), words.end(), p,
                             [](std::size_t at, const auto& w) { return at < w.second; }) -
            words.begin());
    };
    for (auto& h : m_marks.headings) {
        into.headings.push_back(std::move(h));
    }
    for (auto& b : m_marks.breaks) {
        b.after = base + before(b.after);
        into.breaks.push_back(b);
    }
    for (auto& n : m_marks.notes) {
        n.after = base + before(n.after);
        into.notes.push_back(std::move(n));
    }
    const auto span = [&](std::uint32_t& first, std::uint32_t& count) {
        // The start rounds down and the end up, so a word touched in part is covered whole. In "In
        // the beginning", first 4 and count 1 give ended(4) = 1 and before(5) = 2, the word "the";
        // the blank at 2 gives 1 and 1, and the span is dropped.
        const std::uint32_t from = ended(first), to = before(first + count);
        first = base + from;
        count = to > from ? to - from : 0;
        return count > 0;
    };
    for (auto& s : m_marks.jesus) {
        if (span(s.first, s.count)) {
            into.jesus.push_back(s);
        }
    }
    for (auto& t : m_marks.tags) {
        if (span(t.first, t.count)) {
            into.tags.push_back(std::move(t));
        }
    }
    clear();
    return base + std::uint32_t(words.size());
}

}  // namespace qrn::sources
