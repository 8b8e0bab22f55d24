/*
 * Builds the bytes of a .qrw file in memory from a SourceText. One pass over the verses composes
 * the text, splits it into words, gives each distinct word a number by first use and counts words,
 * verses, chapters and books. The words are then renumbered by how often they occur, and the
 * sections are made in order: metadata, dictionary, verse codes, index, extra sections. The
 * dictionary is deflated meanwhile and put in last, because whether it is stored that way depends
 * on the size of the others. Header, table of offsets and section bodies go to out only when the
 * sizes are known.
 */
#include "writer/widefile.h"

#include <utf8proc.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <numeric>
#include <unordered_map>

#include "charset/cp1252.h"
#include "format/wideformat.h"
#include "view/bookcodes.h"
#include "writer/guard.h"
#include "writer/widetokenize.h"

namespace qrn {
namespace {

// text in NFC; false for text that is not UTF-8. ASCII, and text composed already, are left
// as they are.
bool compose(std::string_view text, std::string& out, bool in_nfc) {
    if (in_nfc || std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
        out.assign(text);
        return true;
    }
    utf8proc_uint8_t* composed = nullptr;
    // Allocates the result with malloc(), so it has to be copied and freed; a negative count is an
    // error, such as a malformed sequence.
    const utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                            utf8proc_ssize_t(text.size()), &composed,
                                            utf8proc_option_t(UTF8PROC_COMPOSE | UTF8PROC_STABLE));
    if (n < 0) {
        return false;
    }
    out.assign(reinterpret_cast<const char*>(composed), std::size_t(n));
    std::free(composed);
    return true;
}

// The first control character of UTF-8 text (C0, DEL, C1), or -1.
std::int32_t find_control(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::int32_t c = 0;
        const utf8proc_ssize_t n =
            utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                             utf8proc_ssize_t(text.size() - at), &c);
        if (n <= 0) {
            // Malformed bytes end the search, since there is no length to step by; the -1 then
            // tells nothing about the rest of the text.
            return -1;
        }
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            return c;
        }
        at += std::size_t(n);
    }
    return -1;
}

std::string code_point(std::int32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

// Strong letters written right to left, against those written left to right.
void count_direction(std::string_view text, std::uint64_t& rtl, std::uint64_t& ltr) {
    for (std::size_t at = 0; at < text.size();) {
        const auto b = static_cast<unsigned char>(text[at]);
        if (b < 0x80) {
            // Setting bit 0x20 folds capitals to small letters, 'A' (0x41) to 'a' (0x61), so one
            // range test covers both; ASCII digits, spaces and marks add nothing.
            ltr += (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
            ++at;
            continue;
        }
        std::int32_t c = 0;
        const utf8proc_ssize_t n =
            utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                             utf8proc_ssize_t(text.size() - at), &c);
        if (n <= 0) {
            return;
        }
        const auto bidi = utf8proc_get_property(c)->bidi_class;
        rtl += bidi == UTF8PROC_BIDI_CLASS_R || bidi == UTF8PROC_BIDI_CLASS_AL;
        ltr += bidi == UTF8PROC_BIDI_CLASS_L;
        at += std::size_t(n);
    }
}

// Each string ends in a zero byte, so none may hold one; the names have passed find_control(),
// which reports it.
void put_strings(std::string& out, const std::vector<std::string>& list) {
    for (const std::string& s : list) {
        out += s;
        out += '\0';
    }
}

// How hard the dictionary is deflated: level 5 makes the Hebrew Bible's words 8% larger than
// level 9 does, in a seventh of the time, the better part of a whole pack at 9.
constexpr int kWordsLevel = 5;

// The dictionary's section: the count, then the words, deflated when that makes the whole
// file (`rest` bytes besides the words) a tenth smaller or more: inflating them costs a text
// as large as the KJV, whose words deflate by a twentieth of its file, a third of its time
// to open.
// The dictionary deflated, or empty when deflate fails.
std::string deflated_words(const std::string& words) {
    uLongf size = compressBound(uLong(words.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &size,
                  reinterpret_cast<const Bytef*>(words.data()), uLong(words.size()),
                  kWordsLevel) != Z_OK) {
        // put_words() takes an empty string as a failure and stores the words plain; deflated data
        // itself is never empty.
        return {};
    }
    packed.resize(size);
    return packed;
}

void put_words(std::string& out, std::uint32_t count, const std::string& words,
               const std::string& packed, std::uint64_t rest) {
    format::append_u32(out, count);
    // The saving is what deflating takes off, less 4 bytes; the min keeps it at 0 instead of
    // wrapping when packed is the larger. Words of 1000000 bytes packed to 400000 save 599996, so
    // they are stored deflated as long as rest is at most 4999960.
    if (!packed.empty() &&
        10 * (words.size() - std::min<std::uint64_t>(words.size(), packed.size() + 4)) >=
            words.size() + rest) {
        format::append_u32(out, std::uint32_t(words.size()));
        out += packed;
    } else {
        // A size of 0 marks plain words; it can't be mistaken for a deflated dictionary, as a text
        // without words was refused.
        format::append_u32(out, 0);
        out += words;
    }
}

struct Section {
    std::uint32_t id;
    std::string bytes;
};

}  // namespace

static bool build_wide_impl(const SourceText& text, std::string& out, std::string& error,
                            BuildStats* stats, const ExtraSections& extra_sections) {
    out.clear();
    const std::vector<SourceVerse>& verses = text.verses;
    // "SOURCE:LINE: REFERENCE: what", of a verse or (null) of the whole text.
    auto fail = [&](const SourceVerse* v, const std::string& what) {
        error =
            source_location(text, v ? v->line : 0) + (v ? verse_reference(*v) + ": " : "") + what;
        return false;
    };
    // What follows leans on this check: parts and books are contiguous, so comparing a verse with
    // the one before it finds each start, and numbers run from 1, so counts alone are enough for
    // the index.
    if (!validate_source(text, error)) {
        return false;
    }
    auto name = [&](const std::string& utf8, std::uint32_t line, const char* what,
                    std::string& kept) {
        std::string problem;
        if (!compose(utf8, kept, false)) {
            problem = std::string(what) + ": invalid UTF-8";
        } else if (const std::int32_t c = find_control(kept); c >= 0) {
            problem = std::string(what) + " '" + utf8_for_display(kept) +
                      "' holds control character " + code_point(c);
        }
        error = problem.empty() ? "" : source_location(text, line) + problem;
        return problem.empty();
    };
    std::vector<std::string> misc(2);
    if (!name(text.name, text.name_line, "the name", misc[0]) ||
        !name(text.copyright, text.copyright_line, "the copyright", misc[1])) {
        return false;
    }

    std::vector<std::string> parts, books;
    // Each list counts the members of one level: books per part, chapters per book, verses per
    // chapter, words per verse. The last entry belongs to the one being read.
    std::vector<std::uint32_t> part_books, book_chapters, chapter_verses, verse_words;
    std::vector<std::size_t> book_first;
    // Each word once, in order of first use: in the verse text where it stands as it is
    // written, else in a string of its own (which a deque never moves).
    std::vector<std::string_view> id_words;
    std::deque<std::string> own_words;
    std::unordered_map<std::string_view, std::uint32_t> ids;
    ids.reserve(1 << 16);
    std::vector<std::uint32_t> uses, first_verse, id_codes;
    std::vector<std::string_view> words;
    std::string composed;
    std::uint64_t rtl = 0, ltr = 0;
    id_codes.reserve(verses.size() * 32);
    for (std::size_t i = 0; i < verses.size(); ++i) {
        const SourceVerse& v = verses[i];
        const SourceVerse* prev = i ? &verses[i - 1] : nullptr;
        const bool new_part = !prev || v.part != prev->part;
        const bool new_book = new_part || v.book != prev->book;
        if (new_part) {
            parts.emplace_back();
            if (!name(v.part, v.line, "the part name", parts.back())) {
                return false;
            }
            part_books.push_back(0);
        }
        if (new_book) {
            books.emplace_back();
            if (!name(v.book, v.line, "the book name", books.back())) {
                return false;
            }
            book_chapters.push_back(0);
            ++part_books.back();
            book_first.push_back(i);
        }
        if (new_book || v.chapter != prev->chapter) {
            chapter_verses.push_back(0);
            ++book_chapters.back();
        }
        // An empty verse counts too, with 0 words below, or the verses after it would shift by
        // one.
        ++chapter_verses.back();
        // Text in NFC already is taken where it is, and its words point into it.
        const bool as_it_is = text.composed || std::all_of(v.text.begin(), v.text.end(),
                                                           [](char c) { return (c & 0x80) == 0; });
        if (!as_it_is && !compose(v.text, composed, false)) {
            return fail(&v, "invalid UTF-8");
        }
        const std::string_view verse_text = as_it_is ? std::string_view(v.text) : composed;
        count_direction(verse_text, rtl, ltr);
        words.clear();
        tokenize_wide(verse_text, words);
        for (std::string_view w : words) {
            const std::int32_t c = find_control(w);
            if (c >= 0) {
                return fail(&v, "word '" + utf8_for_display(w) + "' holds control character " +
                                    code_point(c));
            }
            auto it = ids.find(w);
            if (it == ids.end()) {
                // composed is overwritten by a later verse, so a new word from it gets its own
                // copy; a word in v.text lasts as long as the caller's text. The key below views
                // the lasting bytes, not w.
                id_words.push_back(as_it_is ? w : std::string_view(own_words.emplace_back(w)));
                it = ids.emplace(id_words.back(), std::uint32_t(id_words.size() - 1)).first;
                uses.push_back(0);
                first_verse.push_back(std::uint32_t(i));
            }
            ++uses[it->second];
            id_codes.push_back(it->second);
        }
        verse_words.push_back(std::uint32_t(words.size()));
    }
    // What is done with goes at once, so that what follows takes its memory.
    decltype(ids)().swap(ids);
    const std::size_t word_count = id_words.size();
    if (word_count == 0) {
        return fail(nullptr, "the text has no words; every verse is empty");
    }
    if (word_count > wide::kMaxWords) {
        return fail(&verses[first_verse[wide::kMaxWords]],
                    "the text has " + std::to_string(word_count) + " distinct words; at most " +
                        std::to_string(wide::kMaxWords) + " fit");
    }
    std::vector<std::uint32_t> order(word_count);
    std::iota(order.begin(), order.end(), 0);
    // The most used words get the lowest numbers, and stable sorting leaves ties in order of first
    // use. With uses 2, 1, 5 order becomes 2, 0, 1 and number, its inverse, becomes 1, 2, 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return uses[a] > uses[b]; });
    std::vector<std::uint32_t> number(word_count);
    for (std::uint32_t n = 0; n < word_count; ++n) {
        number[order[n]] = n;
    }

    std::string stored;
    if (!stored_codes_string(text, book_first, stored, error)) {
        return false;
    }
    if (!stored.empty()) {
        misc.push_back(stored);
    }
    if (text.numbering) {
        misc.push_back(std::string(kNumberingKey) + numbering_name(*text.numbering));
    }
    // A tie, as in a text with no strong letters, counts as left to right.
    misc.push_back(rtl > ltr ? "direction=rtl" : "direction=ltr");
    if (!text.language.empty()) {
        if (!wide::is_language_tag(text.language)) {
            return fail(nullptr, "the language '" + utf8_for_display(text.language) +
                                     "' is no language tag");
        }
        misc.push_back(std::string(wide::kLanguageKey) + text.language);
    }

    std::vector<Section> sections;
    sections.push_back({wide::kMetaSection, {}});
    put_strings(sections.back().bytes, misc);

    std::string words_bytes;
    std::size_t words_size = word_count;
    for (const std::string_view w : id_words) {
        words_size += w.size();
    }
    words_bytes.reserve(words_size);
    for (std::uint32_t n = 0; n < word_count; ++n) {
        const std::string_view w = id_words[order[n]];
        words_bytes += w;
        words_bytes += char(wide_spacing(w));
    }
    // Swapping with an empty container gives the memory back, which clear() need not do. The words
    // are copied into words_bytes by now, so no view is needed any more.
    std::vector<std::string_view>().swap(id_words);
    std::deque<std::string>().swap(own_words);
    // Deflated meanwhile (on a thread of its own when one is to be had).
    std::future<std::string> packing;
    // The task reads words_bytes by reference, so the string must not change until get(). If an
    // error returns early, packing is destroyed first, as it was declared later, and its
    // destructor waits for the thread. When no thread can start, async() throws and the work is
    // put off until get().
    try {
        packing = std::async(std::launch::async, deflated_words, std::cref(words_bytes));
    } catch (const std::exception&) {
        packing = std::async(std::launch::deferred, deflated_words, std::cref(words_bytes));
    }
    sections.push_back({wide::kWordsSection, {}});  // filled when the others are known

    sections.push_back({wide::kTextSection, {}});
    // This reference lasts until the next push_back() to sections, which may move them; the codes
    // must be complete by then.
    std::string& codes = sections.back().bytes;
    codes.reserve(id_codes.size() * 2);
    std::vector<std::uint32_t> verse_bytes(verse_words.size());
    std::uint32_t longest = 0;
    std::size_t at = 0;
    for (std::size_t v = 0; v < verse_words.size(); ++v) {
        const std::size_t begin = codes.size();
        for (std::uint32_t k = 0; k < verse_words[v]; ++k) {
            wide::append_code(codes, number[id_codes[at++]]);
        }
        // Kept in bytes, not words, so that a verse can be found by adding up the lengths before
        // it.
        verse_bytes[v] = std::uint32_t(codes.size() - begin);
        longest = std::max(longest, verse_bytes[v]);
    }
    const std::size_t running_words = id_codes.size();
    std::vector<std::uint32_t>().swap(id_codes);

    sections.push_back({wide::kIndexSection, {}});
    std::string& index = sections.back().bytes;
    // The counts come first because the lists after them carry no length of their own; the lists
    // follow in the same order, from parts down to verses.
    for (std::size_t count :
         {parts.size(), books.size(), chapter_verses.size(), verse_words.size()}) {
        format::append_u32(index, std::uint32_t(count));
    }
    put_strings(index, parts);
    put_strings(index, books);
    for (const std::vector<std::uint32_t>* counts :
         {&part_books, &book_chapters, &chapter_verses, &verse_bytes}) {
        for (std::uint32_t n : *counts) {
            wide::append_count(index, n);
        }
    }
    // Called once, after the text and index are built, so a text refused above never gets this
    // far. Each id is tested against the extra sections added before it too, so two extras can't
    // share one.
    for (const ExtraSection& s : extra_sections()) {
        for (const Section& known : sections) {
            if (known.id == s.id) {
                error = "section " + wide::section_name(s.id) + " is there already";
                return false;
            }
        }
        sections.push_back({s.id, s.bytes});
    }
    std::uint64_t rest = 0;
    for (const Section& s : sections) {
        rest += s.bytes.size();
    }
    // Index 1 is the dictionary's section, pushed second above; a change of that order has to
    // change this too. get() waits for the deflating, or does it now if it was put off.
    put_words(sections[1].bytes, std::uint32_t(word_count), words_bytes, packing.get(), rest);

    std::uint64_t size = wide::kHeaderSize + wide::kEntrySize * sections.size();
    for (const Section& s : sections) {
        size += s.bytes.size();
    }
    // The size is added up in 64 bits and tested before the offsets below are cut to 32.
    if (size > format::kMaxFileSize) {
        return fail(nullptr, "the file would be " + std::to_string(size) +
                                 " bytes; a .qrw file holds at most " +
                                 std::to_string(format::kMaxFileSize));
    }
    out.reserve(std::size_t(size));
    out.append(wide::kMagic, wide::kMagicSize);
    format::append_u32(out, wide::kVersion);
    format::append_u32(out, std::uint32_t(sections.size()));
    // Offsets count from the start of the file, so the first section begins right after the table.
    // With sections of 100 and 40 bytes the second starts 100 bytes after the first and a third
    // 140; the bodies must be written in the same order as the table.
    std::uint32_t offset = std::uint32_t(wide::kHeaderSize + wide::kEntrySize * sections.size());
    for (const Section& s : sections) {
        format::append_u32(out, s.id);
        format::append_u32(out, offset);
        format::append_u32(out, std::uint32_t(s.bytes.size()));
        offset += std::uint32_t(s.bytes.size());
    }
    for (const Section& s : sections) {
        out += s.bytes;
    }
    if (stats) {
        *stats = BuildStats{};
        stats->parts = std::uint32_t(parts.size());
        stats->books = std::uint32_t(books.size());
        stats->chapters = std::uint32_t(chapter_verses.size());
        stats->verses = std::uint32_t(verse_words.size());
        stats->distinct_words = std::uint32_t(word_count);
        stats->running_words = std::uint32_t(running_words);
        stats->longest_verse = longest;
        stats->file_size = out.size();
    }
    return true;
}

// A failure may leave out partly written, so it is emptied here, whatever ended the build.
bool build_wide_with(const SourceText& text, std::string& out, std::string& error,
                     BuildStats* stats, const ExtraSections& extra) {
    if (detail::guarded(error, [&] { return build_wide_impl(text, out, error, stats, extra); })) {
        return true;
    }
    out.clear();
    return false;
}

bool build_wide(const SourceText& text, std::string& out, std::string& error, BuildStats* stats,
                const std::vector<ExtraSection>& extra) {
    return build_wide_with(text, out, error, stats,
                           [&]() -> const std::vector<ExtraSection>& { return extra; });
}

}  // namespace qrn
