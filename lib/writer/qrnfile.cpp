/*
 * Turns a source text into the bytes of a packed file in two passes. layout_qrn() converts, groups
 * and numbers the text into a QrnLayout; encode_qrn() then checks that layout's totals and size
 * and appends its sections in a fixed order. Final word numbers depend on use counts over the
 * whole text, so verses are first coded with temporary ids that are translated afterwards. The 255
 * limits are checked in both passes: in the layout to name a source line, in the encoder because
 * it takes layouts from any caller.
 */
#include "writer/qrnfile.h"

#include <algorithm>
#include <deque>
#include <cstdio>
#include <numeric>
#include <set>
#include <unordered_map>

#include "charset/cp1252.h"
#include "view/bookcodes.h"
#include "writer/tokenize.h"

#include "writer/guard.h"

namespace qrn {
namespace {

// Appends the number of strings, the number of bytes including terminators, then the strings:
// {"a", "bc"} gives 2, 5 and a, 0, b, c, 0. A zero byte inside a string would read as its
// terminator and shift all later strings, so it is refused. The checks come before the first
// append, so a refused list adds nothing to out.
bool put_string_list(std::string& out, const std::vector<std::string>& list, const char* what,
                     std::string& error) {
    std::uint64_t len = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].find('\0') != std::string::npos) {
            error = std::string(what) + ": string " + std::to_string(i) + " holds a zero byte";
            return false;
        }
        len += list[i].size() + 1;
    }
    if (list.empty()) {
        error = std::string(what) + " is empty";
        return false;
    }
    if (len > 0xFFFFFFFFu) {
        error = std::string(what) + " is too long";
        return false;
    }
    format::append_u32(out, std::uint32_t(list.size()));
    format::append_u32(out, std::uint32_t(len));
    for (const std::string& s : list) {
        out += s;
        out += '\0';
    }
    return true;
}

// The index bytes of items of the given sizes: 0, then the sizes of all items but the last.
template <class Size>
bool put_index(std::string& out, const std::vector<Size>& sizes, const char* item, const char* unit,
               std::string& error) {
    // Each byte is the step from the item before, so sizes {3, 5, 2} give 0, 3, 5 and the final 2
    // is not stored. That is why the last item alone may exceed a byte.
    out += '\0';
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
        if (sizes[i] > format::kMaxIndexStep) {
            error = std::string(item) + " " + std::to_string(i) + " (counted from 0) has " +
                    std::to_string(sizes[i]) + " " + unit +
                    "; only the last may have more than 255";
            return false;
        }
        out += char(sizes[i]);
    }
    return true;
}

// The 64-bit start value makes accumulate add in 64 bits; in 32 bits a sum could wrap and match a
// wrong total.
bool sums_to(const std::vector<std::uint32_t>& sizes, std::size_t total) {
    return std::accumulate(sizes.begin(), sizes.end(), std::uint64_t{0}) == total;
}

// The first control character of s (bytes 00-1F, 7F and the unassigned 81 8D 8F 90 9D, which
// read as C1 controls), or npos.
std::size_t find_control(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (is_cp1252_control(static_cast<unsigned char>(s[i]))) {
            return i;
        }
    }
    return std::string_view::npos;
}

// A Windows-1252 string for a one-line UTF-8 message, control characters shown as \xNN.
std::string printable(std::string_view cp1252) {
    std::string s;
    for (char c : cp1252) {
        const std::size_t at = find_control(std::string_view(&c, 1));
        if (at == std::string_view::npos) {
            s += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", unsigned(static_cast<unsigned char>(c)));
            s += buf;
        }
    }
    return cp1252_to_utf8(s);
}

std::string control_name(unsigned char b) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(cp1252_code_point(b)));
    return buf;
}

// Kept for each distinct word under its temporary id: uses decides the final number, first_verse
// locates the word in a message when there are too many.
struct WordInfo {
    std::uint32_t uses = 0;
    std::uint32_t first_verse = 0;  // index into SourceText::verses
};

}  // namespace

bool stored_codes_string(const SourceText& text, const std::vector<std::size_t>& book_first,
                         std::string& stored, std::string& error) {
    const std::vector<std::string>& given = text.book_codes;
    // The source gives either no codes at all or one entry for each book, an empty entry meaning
    // none given.
    if (!given.empty() && given.size() != book_first.size()) {
        error = source_location(text, 0) + "the source names " + std::to_string(given.size()) +
                " book codes for " + std::to_string(book_first.size()) + " books";
        return false;
    }
    std::vector<std::string> names;
    for (std::size_t first : book_first) {
        names.push_back(text.verses[first].book);
    }
    std::vector<std::string> codes = derive_book_codes(names);
    // Holds the given codes of all books before any derived code is judged, so a derived code
    // yields to a given one even when that belongs to a later book. If the name of book 0 gives
    // code X and book 1 was given X, book 0 ends up with none.
    std::set<std::string> taken;
    for (std::size_t b = 0; b < given.size(); ++b) {
        const SourceVerse& v = text.verses[book_first[b]];
        const BookInfo* book = given[b].empty() ? nullptr : book_by_code(given[b]);
        if (!given[b].empty() && book == nullptr) {
            error = source_location(text, v.line) + "book '" + utf8_for_display(v.book) + "': '" +
                    utf8_for_display(given[b]) + "' is no book code";
            return false;
        }
        // insert() tells whether the code was new. The code compared is the one from the book
        // found, not the source's spelling.
        if (book != nullptr && !taken.insert(book->code).second) {
            error = source_location(text, v.line) + "book '" + utf8_for_display(v.book) +
                    "': the code " + book->code + " is given to an earlier book too";
            return false;
        }
    }
    for (std::size_t b = 0; b < codes.size(); ++b) {
        if (b < given.size() && !given[b].empty()) {
            codes[b] = book_by_code(given[b])->code;
        } else if (taken.count(codes[b]) != 0) {
            codes[b].clear();
        }
    }
    stored = book_codes_string(codes);
    return true;
}

// Bytes of a string list: its two counts and every string with its terminator.
std::uint64_t list_bytes(const std::vector<std::string>& list) {
    // Two 32-bit counts make 8 bytes. The sum must match what put_string_list() appends, since the
    // size check relies on it.
    std::uint64_t bytes = 8;
    for (const std::string& s : list) {
        bytes += s.size() + 1;
    }
    return bytes;
}

// The checks build on each other: equal list lengths, then totals, then word numbers. When
// put_string_list() or put_index() fails, out may hold a partial image, which encode_qrn() clears.
static bool encode_qrn_impl(const QrnLayout& l, std::string& out, std::string& error,
                            std::uint64_t max_size) {
    out.clear();
    if (l.parts.empty() || l.books.empty() || l.chapter_verses.empty() || l.verse_words.empty()) {
        error = "a text needs at least one part, book, chapter and verse";
        return false;
    }
    if (l.part_books.size() != l.parts.size() || l.book_chapters.size() != l.books.size()) {
        error = "the number of sizes differs from the number of names of parts or books";
        return false;
    }
    // Each level must cover the one below exactly: book_chapters {2, 1} needs three entries in
    // chapter_verses. The last of these sums also keeps the walk over codes further down within
    // bounds.
    if (!sums_to(l.part_books, l.books.size()) ||
        !sums_to(l.book_chapters, l.chapter_verses.size()) ||
        !sums_to(l.chapter_verses, l.verse_words.size()) ||
        !sums_to(l.verse_words, l.codes.size())) {
        error = "the sizes of parts, books, chapters or verses do not add up";
        return false;
    }
    if (l.words.size() > format::kMaxWords) {
        error = "the word list has " + std::to_string(l.words.size()) + " words; at most 32768 fit";
        return false;
    }
    for (std::uint16_t n : l.codes) {
        if (n >= l.words.size()) {
            error = "word number " + std::to_string(n) + " is not in the word list";
            return false;
        }
    }
    // Sizes are summed in 64 bits and the whole file checked before anything is written:
    // every offset of the file is 32 bits.
    std::vector<std::uint64_t> verse_bytes(l.verse_words.size());
    std::uint64_t code_bytes = 0;
    std::size_t at = 0;
    // The position at runs on across verses, so each verse takes the next verse_words[v] codes.
    // The index needs bytes, not words, and a code's length depends on its number.
    for (std::size_t v = 0; v < l.verse_words.size(); ++v) {
        std::uint64_t bytes = 0;
        for (std::uint32_t k = 0; k < l.verse_words[v]; ++k) {
            bytes += format::code_length(l.codes[at++]);
        }
        verse_bytes[v] = bytes;
        code_bytes += bytes;
    }
    // Mirrors the sections written below, where each verse, chapter, book and part takes one index
    // byte and the verse and chapter indexes have a 32-bit count in front. A section added there
    // must be added here too.
    const std::uint64_t file_size = list_bytes(l.misc) + list_bytes(l.words) + 4 +
                                    l.verse_words.size() + 4 + l.chapter_verses.size() +
                                    list_bytes(l.books) + l.book_chapters.size() +
                                    list_bytes(l.parts) + l.part_books.size() + code_bytes;
    if (file_size > max_size) {
        error = "the file would be " + std::to_string(file_size) +
                " bytes; a .qrn file holds at most " + std::to_string(max_size);
        return false;
    }

    out.reserve(l.codes.size() * 2 + l.words.size() * 8 + l.verse_words.size() + 4096);
    if (!put_string_list(out, l.misc, "the misc list", error) ||
        !put_string_list(out, l.words, "the word list", error)) {
        return false;
    }
    format::append_u32(out, std::uint32_t(verse_bytes.size()));
    if (!put_index(out, verse_bytes, "verse", "bytes of codes", error)) {
        return false;
    }
    format::append_u32(out, std::uint32_t(l.chapter_verses.size()));
    // The book and part indexes need no count of their own, since the string list before each
    // already starts with it.
    if (!put_index(out, l.chapter_verses, "chapter", "verses", error) ||
        !put_string_list(out, l.books, "the book list", error) ||
        !put_index(out, l.book_chapters, "book", "chapters", error) ||
        !put_string_list(out, l.parts, "the part list", error) ||
        !put_index(out, l.part_books, "part", "books", error)) {
        return false;
    }
    // Nothing separates the verses here. Their bounds come from the verse index, and the last
    // verse, whose size is not stored, runs to the end of the output.
    for (std::uint16_t n : l.codes) {
        format::append_code(out, n);
    }
    return true;
}

// Clearing at this level covers failed checks, partly written images and exceptions alike.
bool encode_qrn(const QrnLayout& l, std::string& out, std::string& error, std::uint64_t max_size) {
    if (detail::guarded(error, [&] { return encode_qrn_impl(l, out, error, max_size); })) {
        return true;
    }
    out.clear();
    return false;
}

// One walk over the verses groups them and hands out temporary ids; later steps renumber the
// words, check the limits and add the further misc strings. On failure l may be left partly filled
// and must not be used.
static bool layout_qrn_impl(const SourceText& text, QrnLayout& l, std::string& error) {
    // The lists below grow by appending, so leftovers from an earlier use would end up in the
    // result.
    l = QrnLayout{};
    if (!text.cp1252_problem.empty()) {
        error = text.cp1252_problem;
        return false;
    }
    if (!validate_source(text, error)) {
        return false;
    }
    const std::vector<SourceVerse>& verses = text.verses;
    auto fail = [&](std::uint32_t line, const std::string& where, const std::string& what) {
        error = source_location(text, line) + (where.empty() ? "" : where + ": ") + what;
        return false;
    };

    // A name in Windows-1252, without control characters.
    CharsetError cerr;
    auto convert_name = [&](const std::string& utf8, std::uint32_t line, const char* what,
                            std::string& out) {
        if (!utf8_to_cp1252(utf8, out, &cerr)) {
            return fail(line, "", std::string(what) + ": " + cerr.message());
        }
        std::size_t c = find_control(out);
        if (c != std::string::npos) {
            return fail(line, "",
                        std::string(what) + " '" + printable(out) + "' holds control character " +
                            control_name(static_cast<unsigned char>(out[c])));
        }
        return true;
    };

    l.misc.resize(2);
    if (!convert_name(text.name, text.name_line, "the name", l.misc[0]) ||
        !convert_name(text.copyright, text.copyright_line, "the copyright", l.misc[1])) {
        return false;
    }

    // Group the verses and number the words in order of first use.
    std::vector<std::size_t> chapter_first, book_first, part_first;  // index of first verse
    // Each word once, in order of first use; the map's keys point into these strings, which a
    // deque never moves.
    std::unordered_map<std::string_view, std::uint32_t> ids;
    std::deque<std::string> id_words;
    std::vector<WordInfo> info;
    std::vector<std::uint32_t> id_codes;
    std::vector<std::string_view> words;
    std::string cp;
    ids.reserve(1 << 16);
    id_codes.reserve(verses.size() * 32);
    l.verse_words.reserve(verses.size());
    for (std::size_t i = 0; i < verses.size(); ++i) {
        const SourceVerse& v = verses[i];
        const SourceVerse* prev = i ? &verses[i - 1] : nullptr;
        // A new part forces a new book and a new book a new chapter, so chapter 1 of one book does
        // not merge with chapter 1 of the next. On the first verse prev is null, and the short
        // circuit keeps it from being read.
        const bool new_part = !prev || v.part != prev->part;
        const bool new_book = new_part || v.book != prev->book;
        const bool new_chapter = new_book || v.chapter != prev->chapter;
        // Opening a group appends a zero count and, below the part level, raises the count one
        // level up. Verses A 1:1, A 1:2, A 2:1 and B 1:1 in one part give chapter_verses {2, 1,
        // 1}, book_chapters {2, 1} and part_books {2}.
        if (new_part) {
            l.parts.emplace_back();
            if (!convert_name(v.part, v.line, "the part name", l.parts.back())) {
                return false;
            }
            l.part_books.push_back(0);
            part_first.push_back(i);
        }
        if (new_book) {
            l.books.emplace_back();
            if (!convert_name(v.book, v.line, "the book name", l.books.back())) {
                return false;
            }
            l.book_chapters.push_back(0);
            ++l.part_books.back();
            book_first.push_back(i);
        }
        if (new_chapter) {
            l.chapter_verses.push_back(0);
            ++l.book_chapters.back();
            chapter_first.push_back(i);
        }
        ++l.chapter_verses.back();

        if (!utf8_to_cp1252(v.text, cp, &cerr)) {
            return fail(v.line, verse_reference(v), cerr.message());
        }
        words.clear();
        tokenize(cp, words);
        for (std::string_view w : words) {
            std::size_t c = find_control(w);
            if (c != std::string::npos) {
                return fail(v.line, verse_reference(v),
                            "word '" + printable(w) + "' holds control character " +
                                control_name(static_cast<unsigned char>(w[c])));
            }
            auto it = ids.find(w);
            if (it == ids.end()) {
                const std::uint32_t id = std::uint32_t(id_words.size());
                // The key is made from the stored copy, not from w, whose bytes do not outlast
                // this verse because cp is reused.
                it = ids.emplace(id_words.emplace_back(w), id).first;
                info.push_back(WordInfo{0, std::uint32_t(i)});
            }
            ++info[it->second].uses;
            // Temporary ids are 32 bits wide, since the limit on distinct words is checked only
            // after the whole text is read.
            id_codes.push_back(it->second);
        }
        l.verse_words.push_back(std::uint32_t(words.size()));
    }

    // Number the words by descending use; a stable sort keeps the order of first use.
    const std::size_t word_count = id_words.size();
    if (word_count == 0) {
        return fail(0, "", "the text has no words; every verse is empty");
    }
    // order[n] is the temporary id of the word that gets number n. For the words a b b c the ids
    // are 0, 1, 1, 2, the order becomes {1, 0, 2}, the word list b, a, c and the codes 1, 0, 0, 2.
    std::vector<std::uint32_t> order(word_count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return info[a].uses > info[b].uses; });
    // Checked after sorting, so that the word named is the first one left without a number, and
    // before the casts to 16 bits below, which could cut larger numbers short.
    if (word_count > format::kMaxWords) {
        const std::uint32_t w = order[format::kMaxWords];
        const SourceVerse& v = verses[info[w].first_verse];
        return fail(v.line, verse_reference(v),
                    "the text has " + std::to_string(word_count) +
                        " distinct words and at most 32768 fit; the least used ones, such as '" +
                        printable(id_words[w]) + "' first used here, have no word number");
    }
    std::vector<std::uint16_t> number(word_count);
    l.words.resize(word_count);
    for (std::size_t n = 0; n < word_count; ++n) {
        number[order[n]] = std::uint16_t(n);
        // Moving the strings out spoils the keys of ids, so no lookup may follow this loop.
        l.words[n] = std::move(id_words[order[n]]);
    }
    l.codes.resize(id_codes.size());
    for (std::size_t k = 0; k < id_codes.size(); ++k) {
        l.codes[k] = number[id_codes[k]];
    }

    // Every item but the text's last must fit its index byte.
    std::size_t at = 0;
    // Measured only now because a code's length depends on the final number. encode_qrn() repeats
    // the check but knows just the verse's index, not its source line.
    for (std::size_t i = 0; i < verses.size(); ++i) {
        std::uint32_t bytes = 0;
        for (std::uint32_t k = 0; k < l.verse_words[i]; ++k) {
            bytes += format::code_length(l.codes[at++]);
        }
        if (bytes > format::kMaxIndexStep && i + 1 < verses.size()) {
            return fail(verses[i].line, verse_reference(verses[i]),
                        "the verse needs " + std::to_string(bytes) +
                            " bytes of word codes; at most 255 fit in any verse but the "
                            "text's last");
        }
    }
    for (std::size_t c = 0; c + 1 < l.chapter_verses.size(); ++c) {
        if (l.chapter_verses[c] > format::kMaxIndexStep) {
            // Points at the first verse too many: a chapter that starts at verse index 1000 and
            // has 260 verses is reported at index 1255, its 256th verse.
            const SourceVerse& v = verses[chapter_first[c] + format::kMaxIndexStep];
            return fail(v.line, verse_reference(v),
                        "chapter " + utf8_for_display(v.book) + " " + std::to_string(v.chapter) +
                            " has " + std::to_string(l.chapter_verses[c]) +
                            " verses; at most 255 fit in any chapter but the text's last");
        }
    }
    for (std::size_t b = 0; b + 1 < l.book_chapters.size(); ++b) {
        if (l.book_chapters[b] > format::kMaxIndexStep) {
            // A book's first verse also opens a chapter, so the search in the ascending list finds
            // book_first[b] exactly and gives the index of the book's first chapter. Adding 255
            // reaches its 256th.
            const std::size_t first_chapter = std::size_t(
                std::lower_bound(chapter_first.begin(), chapter_first.end(), book_first[b]) -
                chapter_first.begin());
            const SourceVerse& v = verses[chapter_first[first_chapter + format::kMaxIndexStep]];
            return fail(v.line, verse_reference(v),
                        "book '" + utf8_for_display(v.book) + "' has " +
                            std::to_string(l.book_chapters[b]) +
                            " chapters; at most 255 fit in any book but the text's last");
        }
    }
    for (std::size_t p = 0; p + 1 < l.part_books.size(); ++p) {
        if (l.part_books[p] > format::kMaxIndexStep) {
            // The same search one level up, as a part's first verse also opens a book.
            const std::size_t first_book =
                std::size_t(std::lower_bound(book_first.begin(), book_first.end(), part_first[p]) -
                            book_first.begin());
            const SourceVerse& v = verses[book_first[first_book + format::kMaxIndexStep]];
            return fail(v.line, verse_reference(v),
                        "part '" + utf8_for_display(v.part) + "' has " +
                            std::to_string(l.part_books[p]) +
                            " books; at most 255 fit in any part but the text's last");
        }
    }
    std::string stored;
    if (!stored_codes_string(text, book_first, stored, error)) {
        return false;
    }
    // Without codes no string is added, so the numbering string lands at index 2 or 3 and has to
    // be recognised by its key.
    if (!stored.empty()) {
        l.misc.push_back(stored);
    }
    // After the codes, as a further misc string that readers which do not know it ignore.
    if (text.numbering) {
        l.misc.push_back(std::string(kNumberingKey) + numbering_name(*text.numbering));
    }
    return true;
}

bool layout_qrn(const SourceText& text, QrnLayout& l, std::string& error) {
    return detail::guarded(error, [&] { return layout_qrn_impl(text, l, error); });
}

static bool build_qrn_impl(const SourceText& text, std::string& out, std::string& error,
                           BuildStats* stats) {
    QrnLayout l;
    out.clear();
    if (!layout_qrn(text, l, error)) {
        return false;
    }
    if (!encode_qrn(l, out, error)) {
        // encode_qrn() knows nothing of the source, so its message, such as the one for an
        // oversized file, gets the location here.
        error = source_location(text, 0) + error;
        out.clear();
        return false;
    }
    if (stats) {
        *stats = BuildStats{};
        stats->parts = std::uint32_t(l.parts.size());
        stats->books = std::uint32_t(l.books.size());
        stats->chapters = std::uint32_t(l.chapter_verses.size());
        stats->verses = std::uint32_t(l.verse_words.size());
        stats->distinct_words = std::uint32_t(l.words.size());
        stats->running_words = std::uint32_t(l.codes.size());
        // Counts the text's last verse too, so the figure can exceed 255.
        std::size_t at = 0;
        for (std::uint32_t n : l.verse_words) {
            std::uint32_t bytes = 0;
            for (std::uint32_t k = 0; k < n; ++k) {
                bytes += format::code_length(l.codes[at++]);
            }
            stats->longest_verse = std::max(stats->longest_verse, bytes);
        }
        stats->file_size = out.size();
    }
    return true;
}

// Both passes guard themselves; this guard catches what is thrown around them, such as a failed
// allocation while a message is extended.
bool build_qrn(const SourceText& text, std::string& out, std::string& error, BuildStats* stats) {
    return detail::guarded(error, [&] { return build_qrn_impl(text, out, error, stats); });
}

}  // namespace qrn
