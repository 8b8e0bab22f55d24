/*
 * Converts chapter and verse places between the German and the English numbering.
 * VerseMap::parse() reads a table of "GERMAN = ENGLISH" runs into two sorted lists, one per
 * direction, and collects as probes the places that only one side names. Conversions then search
 * those lists by binary search, and a place without an entry keeps its numbers, so the table needs
 * to list only the differences. german_map() parses the built-in table once and shares the result,
 * which canonical_key() uses to bring any place to its English key.
 */
#include "versify/versify.h"

#include <algorithm>
#include <set>

#include "books/canon.h"

namespace qrn {

// The table of german.vrs, as CMake writes it into a source file of the build.
extern const char kGermanTable[];

namespace {

constexpr std::uint32_t kMaxNumber = 4095;  // chapters and verses fit in 12 bits each

// The book takes the bits above the two 12-bit fields, so packed values sort by book, chapter,
// verse: book 18, 3:1 gives 0x12003001. Nothing is masked here; callers must keep the numbers in
// range.
std::uint32_t pack(std::uint32_t book, ChapterVerse place) {
    return book << 24 | place.chapter << 12 | place.verse;
}

ChapterVerse unpack_place(std::uint32_t packed) {
    return {packed >> 12 & kMaxNumber, packed & kMaxNumber};
}

// "CODE C:V" or "CODE C:V-V" in one run of a table line.
struct Run {
    std::uint32_t book = 0;
    std::uint32_t chapter = 0;
    std::uint32_t first = 0;
    // Inclusive: 3:2-9 has first 2 and last 9, a size of 8. A single verse has last equal to
    // first.
    std::uint32_t last = 0;
    std::uint32_t size() const { return last - first + 1; }
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Takes the leading digits off s and leaves the rest for the caller. False when there are none or
// the number passes 4095; checking after each digit also keeps n from overflowing. Zero is
// accepted.
bool read_number(std::string_view& s, std::uint32_t& n) {
    std::size_t digits = 0;
    n = 0;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') {
        n = n * 10 + std::uint32_t(s[digits] - '0');
        if (n > kMaxNumber) {
            return false;
        }
        ++digits;
    }
    s.remove_prefix(digits);
    return digits > 0;
}

bool read_run(std::string_view s, Run& run, std::string& what) {
    s = trim(s);
    const std::size_t space = s.find(' ');
    const BookInfo* book =
        space == std::string_view::npos ? nullptr : book_by_code(s.substr(0, space));
    if (book == nullptr) {
        what = "expected a book code in '" + std::string(s) + "'";
        return false;
    }
    run.book = std::uint32_t(canonical_index(*book));
    s = trim(s.substr(space));
    bool ok = read_number(s, run.chapter) && !s.empty() && s.front() == ':';
    if (ok) {
        s.remove_prefix(1);
        ok = read_number(s, run.first);
        run.last = run.first;
    }
    if (ok && !s.empty() && s.front() == '-') {
        s.remove_prefix(1);
        ok = read_number(s, run.last) && run.last >= run.first;
    }
    // Anything left over after the numbers is an error too, so a run cannot carry trailing text.
    if (!ok || !s.empty()) {
        what = "expected CHAPTER:VERSE or CHAPTER:VERSE-VERSE after the book code";
        return false;
    }
    return true;
}

}  // namespace

const char* numbering_name(Numbering numbering) {
    return numbering == Numbering::kGerman ? "german" : "english";
}

// The match is exact, case included; an unknown name leaves numbering unchanged.
bool numbering_by_name(std::string_view name, Numbering& numbering) {
    for (Numbering n : {Numbering::kEnglish, Numbering::kGerman}) {
        if (name == numbering_name(n)) {
            numbering = n;
            return true;
        }
    }
    return false;
}

// Clears the earlier content first. A false return comes from the middle of the table and leaves
// the lists partly filled and unsorted, so the map must not be used for lookups after it.
bool VerseMap::parse(std::string_view table, std::string& error) {
    m_to_english.clear();
    m_to_german.clear();
    m_probes.clear();
    std::set<std::uint32_t> german_side, english_side;
    std::size_t line_number = 0;
    while (!table.empty()) {
        ++line_number;
        // find() gives npos on a last line without a newline; the two min() calls clamp it so that
        // this line is read and the loop ends.
        const std::size_t end = std::min(table.find('\n'), table.size());
        std::string_view line = table.substr(0, end);
        table.remove_prefix(std::min(end + 1, table.size()));
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        const std::size_t equals = line.find('=');
        Run german, english;
        std::string what = "expected 'GERMAN = ENGLISH'";
        // With no '=' the default message stands; otherwise the read_run() that fails replaces it.
        if (equals == std::string_view::npos || !read_run(line.substr(0, equals), german, what) ||
            !read_run(line.substr(equals + 1), english, what)) {
            error = "line " + std::to_string(line_number) + ": " + what;
            return false;
        }
        const std::uint32_t gn = german.size(), en = english.size();
        // Runs must be equally long, or one of them a single verse: 1 to 2 passes, 3 to 2 has no
        // clear pairing.
        if (gn != en && gn != 1 && en != 1) {
            error = "line " + std::to_string(line_number) + ": runs of " + std::to_string(gn) +
                    " and " + std::to_string(en) + " verses";
            return false;
        }
        // Verse by verse, or every verse of the longer run to the single one and the single
        // one to the first of the run.
        for (std::uint32_t i = 0; i < gn; ++i) {
            const std::uint32_t g = pack(german.book, {german.chapter, german.first + i});
            const std::uint32_t e =
                pack(english.book, {english.chapter, english.first + (en == 1 ? 0 : i)});
            // The count goes only with a single verse that holds a longer run. For 13:6 = 13:5-6,
            // German 13:6 leads to English 13:5 with count 2, and the loop below leads English
            // 13:5 and 13:6 both to German 13:6 with count 1.
            m_to_english.push_back({g, e, en != 1 && gn == 1 ? en : 1});
            german_side.insert(g);
        }
        for (std::uint32_t i = 0; i < en; ++i) {
            const std::uint32_t e = pack(english.book, {english.chapter, english.first + i});
            const std::uint32_t g =
                pack(german.book, {german.chapter, german.first + (gn == 1 ? 0 : i)});
            m_to_german.push_back({e, g, gn != 1 && en == 1 ? gn : 1});
            english_side.insert(e);
        }
    }
    for (std::vector<Entry>* entries : {&m_to_english, &m_to_german}) {
        // lookup() relies on this order for its binary search. Sorting also brings entries with
        // the same source verse together, so that unique() leaves one for each.
        std::stable_sort(entries->begin(), entries->end());
        entries->erase(std::unique(entries->begin(), entries->end(),
                                   [](const Entry& a, const Entry& b) { return a.from == b.from; }),
                       entries->end());
    }
    // Both sets must be complete before this runs, since a place named on the two sides tells
    // nothing about the numbering. If 3:9 = 3:8 were the whole table, 3:9 would be a German probe
    // and 3:8 an English one. Verse 0 is never a probe.
    auto add_probes = [this](const std::set<std::uint32_t>& side,
                             const std::set<std::uint32_t>& other, Numbering only_in) {
        for (std::uint32_t packed : side) {
            const ChapterVerse place = unpack_place(packed);
            if (place.verse != 0 && other.count(packed) == 0) {
                m_probes.push_back({packed >> 24, place, only_in});
            }
        }
    };
    add_probes(german_side, english_side, Numbering::kGerman);
    add_probes(english_side, german_side, Numbering::kEnglish);
    std::stable_sort(m_probes.begin(), m_probes.end(),
                     [](const Probe& a, const Probe& b) { return a.book < b.book; });
    return true;
}

const VerseMap::Entry* VerseMap::lookup(const std::vector<Entry>& entries, std::uint32_t book,
                                        ChapterVerse place) {
    // Larger numbers would spill into the neighbouring field and find a wrong entry: verse 4096 of
    // chapter 1 would pack like 1:0.
    if (book > 255 || place.chapter > kMaxNumber || place.verse > kMaxNumber) {
        return nullptr;
    }
    const std::uint32_t key = pack(book, place);
    // The 0 only fills the target field; the line below compares the source verse alone.
    const auto it = std::lower_bound(entries.begin(), entries.end(), Entry{key, 0});
    return it != entries.end() && it->from == key ? &*it : nullptr;
}

ChapterVerse VerseMap::to_english(std::uint32_t book, ChapterVerse german) const {
    const Entry* entry = lookup(m_to_english, book, german);
    return entry != nullptr ? unpack_place(entry->to) : german;
}

ChapterVerse VerseMap::to_german(std::uint32_t book, ChapterVerse english) const {
    const Entry* entry = lookup(m_to_german, book, english);
    return entry != nullptr ? unpack_place(entry->to) : english;
}

// Goes with convert(), which gives the first verse held: 13:5 with a count of 2 means 13:5 and
// 13:6. A place without an entry holds one.
std::uint32_t VerseMap::held_count(std::uint32_t book, ChapterVerse place, Numbering from,
                                   Numbering to) const {
    if (from == to) {
        return 1;
    }
    const Entry* entry =
        lookup(to == Numbering::kEnglish ? m_to_english : m_to_german, book, place);
    return entry != nullptr ? entry->count : 1;
}

ChapterVerse VerseMap::convert(std::uint32_t book, ChapterVerse place, Numbering from,
                               Numbering to) const {
    if (from == to) {
        return place;
    }
    return to == Numbering::kEnglish ? to_english(book, place) : to_german(book, place);
}

const VerseMap& german_map() {
    // Built at the first call, once even with several threads, and kept to the end of the program,
    // so callers may hold on to the reference.
    static const VerseMap map = [] {
        VerseMap m;
        std::string error;
        // The table is part of the build and checked by its tests: a fault there is a
        // fault of the build, not of any input.
        if (!m.parse(kGermanTable, error)) {
            // Drops what a failed parse left half filled; the empty map converts every place to
            // itself.
            m = VerseMap();
        }
        return m;
    }();
    return map;
}

// Only the book code is checked, not whether the verse exists. An unknown code leaves key
// untouched.
bool canonical_key(std::string_view code, ChapterVerse place, Numbering numbering, VerseKey& key) {
    const BookInfo* book = book_by_code(code);
    if (book == nullptr) {
        return false;
    }
    key.book = std::uint32_t(canonical_index(*book));
    key.place = german_map().convert(key.book, place, numbering, Numbering::kEnglish);
    return true;
}

bool stored_numbering(const std::vector<std::string_view>& misc, Numbering& numbering) {
    // The first two entries are never looked at. The first later one that begins with the key
    // decides, even when its value is no known name, which gives false.
    for (std::size_t i = 2; i < misc.size(); ++i) {
        if (misc[i].substr(0, kNumberingKey.size()) == kNumberingKey) {
            return numbering_by_name(misc[i].substr(kNumberingKey.size()), numbering);
        }
    }
    return false;
}

}  // namespace qrn
