/*
 * Packs a StudyText into one string of bytes and reads it back in place. write_study() checks
 * sizes and order, builds each section in its own string and joins them behind a header of
 * offsets. StudyView::open() checks the tables and the order of the entries once, so that key(),
 * span(), verses() and text() can follow stored offsets without checking them again, and
 * find_key() and find_verse() can search by halves. Texts lie in zlib blocks, and text() keeps the
 * last one it inflated.
 */
#include "study/study.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "sword/conf.h"

namespace qrn::study {
namespace {

using sword::compare_keys;

// The file's layout (docs/format.md, "Study texts"): a header of kHeader bytes, then the
// name and copyright, the keys, the key bytes, the entries, the topics' verses and the
// blocks, each where the header says.
constexpr char kMagic[8] = {'Q', 'R', 'N', 'S', 'T', 'U', 'D', '1'};
// 8 bytes of magic, then kind, version and 2 zero bytes make 12; three counts make 24; nine
// offsets of 4 bytes make 60.
constexpr std::size_t kHeader = 60;
// A key row is a 10-byte span and 2 zero bytes, or an offset, a length and a zero of 4 bytes each.
// An entry row is block, offset and length; a ref row is first and count; a block row is offset,
// packed size and full size.
constexpr std::size_t kKey = 12, kEntryRow = 12, kRefRow = 8, kSpan = 10, kBlockRow = 12;
// Blocks are cut after this much text; an entry longer than kMaxEntry is refused.
constexpr std::size_t kBlockText = std::size_t(64) << 10;
constexpr std::size_t kMaxEntry = std::size_t(16) << 20;

// Writes the low byte first whatever the machine: 0x1234 in width 2 gives the bytes 34 12. Bits
// above the width are lost.
void put(std::string& out, std::uint32_t v, unsigned width = 4) {
    for (unsigned i = 0; i < width; ++i) {
        out += char((v >> (8 * i)) & 0xFF);
    }
}

// Checks no bounds, so the caller must know that the bytes from at to at + width lie in b. The
// cast to unsigned char keeps a byte of 0x80 or more from spreading its sign over the upper bits.
std::uint32_t get(std::string_view b, std::size_t at, unsigned width = 4) {
    std::uint32_t v = 0;
    for (unsigned i = 0; i < width; ++i) {
        v |= std::uint32_t(static_cast<unsigned char>(b[at + i])) << (8 * i);
    }
    return v;
}

void put_span(std::string& out, const Span& s) {
    put(out, s.book, 2);
    put(out, s.chapter, 2);
    put(out, s.verse, 2);
    put(out, s.last_chapter, 2);
    put(out, s.last_verse, 2);
}

Span get_span(std::string_view b, std::size_t at) {
    return {std::uint16_t(get(b, at, 2)), std::uint16_t(get(b, at + 2, 2)),
            std::uint16_t(get(b, at + 4, 2)), std::uint16_t(get(b, at + 6, 2)),
            std::uint16_t(get(b, at + 8, 2))};
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Looks only at where the spans start. Of two that start at the same verse neither is before the
// other, which the order checks refuse as a repeat.
bool before(const Span& a, const Span& b) {
    return std::make_tuple(a.book, a.chapter, a.verse) <
           std::make_tuple(b.book, b.chapter, b.verse);
}

bool deflate_block(const std::string& raw, std::string& out) {
    uLongf size = compressBound(uLong(raw.size()));
    out.resize(size);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9) != Z_OK) {
        return false;
    }
    out.resize(size);
    return true;
}

}  // namespace

const char* kind_name(Kind kind) {
    switch (kind) {
        case Kind::kLexicon:
            return "lexicon";
        case Kind::kCommentary:
            return "commentary";
        case Kind::kTopics:
            return "topical index";
    }
    return "?";
}

// Pairs compare the chapter first: a span from 25:8 to 26:2 holds 25:40, though 40 is more than 2.
// Both ends are included, and a span lies in a single book.
bool Span::holds(std::uint16_t b, std::uint16_t c, std::uint16_t v) const {
    const auto at = std::make_pair(c, v);
    return b == book && at >= std::make_pair(chapter, verse) &&
           at <= std::make_pair(last_chapter, last_verse);
}

// Gives one spelling per number: "strong:G00026" and "g26" both become "G26", and "H0430a" becomes
// "H430a", the last letter keeping its case. The result is empty for anything not of this form,
// which callers use as the test.
std::string strongs_key(std::string_view s) {
    if (s.substr(0, 7) == "strong:") {
        s.remove_prefix(7);
    }
    if (s.size() < 2 || (upper(s[0]) != 'G' && upper(s[0]) != 'H')) {
        return {};
    }
    std::size_t i = 1;
    while (i < s.size() && s[i] == '0') {
        ++i;
    }
    const std::size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
    }
    // i is still 1 when no digit followed the letter. Leading zeros do not count towards the five
    // digits. One ASCII letter may follow, only as the last character, so "G26ab" is refused.
    if (i == 1 || i - digits > 5 ||
        (i < s.size() &&
         !(i + 1 == s.size() && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z'))))) {
        return {};
    }
    std::string key(1, upper(s[0]));
    key += digits == i ? std::string("0") : std::string(s.substr(digits, i - digits));
    if (i < s.size()) {
        key += s[i];
    }
    return key;
}

bool write_study(const StudyText& text, std::string& bytes, std::string& error) {
    const std::vector<Entry>& entries = text.entries;
    if (entries.empty()) {
        error = "no entries";
        return false;
    }
    const bool by_verse = text.kind == Kind::kCommentary;
    // Order must be strict, with equal neighbours refused too, because find_key() and find_verse()
    // search by halves and open() makes the same test.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].text.size() > kMaxEntry || entries[i].key.size() > 4096) {
            error = "entry " + std::to_string(i) + " is too large";
            return false;
        }
        if (i > 0 && (by_verse ? !before(entries[i - 1].span, entries[i].span)
                               : compare_keys(entries[i - 1].key, entries[i].key) >= 0)) {
            error = "entry " + std::to_string(i) + " is out of order or given twice";
            return false;
        }
    }
    std::string meta, keys, key_bytes, rows, refs, ref_spans, blocks, block_table, raw;
    put(meta, std::uint32_t(text.name.size()));
    meta += text.name;
    put(meta, std::uint32_t(text.copyright.size()));
    meta += text.copyright;
    std::uint32_t block = 0, ref_count = 0;
    // Ends the block in hand: packs raw, adds its row, empties raw and moves block on to the next
    // number. The offset is relative because the place of the first block is not known until all
    // sections are built.
    const auto close_block = [&]() {
        std::string packed;
        if (!deflate_block(raw, packed)) {
            return false;
        }
        put(block_table, std::uint32_t(blocks.size()));  // relative to the blocks' start
        put(block_table, std::uint32_t(packed.size()));
        put(block_table, std::uint32_t(raw.size()));
        blocks += packed;
        raw.clear();
        ++block;
        return true;
    };
    for (const Entry& e : entries) {
        if (by_verse) {
            put_span(keys, e.span);
            put(keys, 0, 2);
        } else {
            put(keys, std::uint32_t(key_bytes.size()));
            put(keys, std::uint32_t(e.key.size()));
            put(keys, 0);
            key_bytes += e.key;
        }
        // Has to run before the entry's row is written, so that block and raw.size() belong to the
        // block the text goes into. With 60000 bytes held, a text of 6000 would make 66000, over
        // 65536, and so goes into the next block. An entry is never split between blocks.
        if (!raw.empty() && raw.size() + e.text.size() > kBlockText && !close_block()) {
            error = "out of memory";
            return false;
        }
        put(rows, block);
        put(rows, std::uint32_t(raw.size()));
        put(rows, std::uint32_t(e.text.size()));
        raw += e.text;
        put(refs, ref_count);
        put(refs, std::uint32_t(e.verses.size()));
        for (const Span& s : e.verses) {
            put_span(ref_spans, s);
        }
        ref_count += std::uint32_t(e.verses.size());
    }
    if (!raw.empty() || block == 0) {
        if (!close_block()) {
            error = "out of memory";
            return false;
        }
    }
    // Block offsets are made absolute once the sections before them are placed.
    std::size_t at = kHeader;
    // Each start is the one before plus that section's length, in the order in which the sections
    // are joined below. With 20 bytes of meta and three entries, keys_at is 80 and key_bytes_at is
    // 80 + 36 = 116.
    const std::size_t meta_at = at, keys_at = (at += meta.size()),
                      key_bytes_at = (at += keys.size()), rows_at = (at += key_bytes.size()),
                      refs_at = (at += rows.size()), ref_spans_at = (at += refs.size()),
                      table_at = (at += ref_spans.size()), blocks_at = (at += block_table.size()),
                      end = at + blocks.size();
    // Offsets are stored in 4 bytes; beyond this limit the casts here and in close_block() would
    // cut them short.
    if (end > 0xFFFFFFFFu) {
        error = "larger than 4 GiB";
        return false;
    }
    for (std::size_t b = 0; b < block; ++b) {
        const std::uint32_t rel = get(block_table, b * kBlockRow);
        std::string fixed;
        put(fixed, std::uint32_t(blocks_at + rel));
        block_table.replace(b * kBlockRow, 4, fixed);
    }
    bytes.assign(kMagic, sizeof kMagic);
    bytes += char(text.kind);
    bytes += char(1);  // version
    put(bytes, 0, 2);
    put(bytes, std::uint32_t(entries.size()));
    put(bytes, block);
    put(bytes, ref_count);
    // The ninth offset is the end of the file, so the length of each section is the next offset
    // less its own.
    for (std::size_t offset : {meta_at, keys_at, key_bytes_at, rows_at, refs_at, ref_spans_at,
                               table_at, blocks_at, end}) {
        put(bytes, std::uint32_t(offset));
    }
    bytes += meta + keys + key_bytes + rows + refs + ref_spans + block_table + blocks;
    return true;
}

bool StudyView::open(std::string_view b, std::string& error) {
    const auto fail = [&](const std::string& what, std::size_t at) {
        error = what + ", at offset " + std::to_string(at);
        return false;
    };
    if (b.size() < kHeader || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0) {
        return fail("not a study text (no QRNSTUD1 header)", 0);
    }
    const unsigned kind = static_cast<unsigned char>(b[8]);
    if (kind < 1 || kind > 3 || b[9] != 1) {
        return fail("a kind or version this program does not know", 8);
    }
    m_kind = Kind(kind);
    m_count = get(b, 12);
    m_blocks = get(b, 16);
    m_ref_count = get(b, 20);
    std::size_t offsets[9];
    for (int i = 0; i < 9; ++i) {
        offsets[i] = get(b, 24 + 4 * std::size_t(i));
        if (offsets[i] > b.size() || (i > 0 && offsets[i] < offsets[i - 1])) {
            return fail("a section out of place", 24 + 4 * std::size_t(i));
        }
    }
    if (offsets[0] != kHeader || offsets[8] != b.size()) {
        return fail("the sections do not fill the file", 24);
    }
    const auto section = [&](int i) { return offsets[i + 1] - offsets[i]; };
    // name and copyright
    std::size_t at = offsets[0];
    for (std::string* field : {&m_name, &m_copyright}) {
        // The first test guards the second: only with 4 bytes left can the length be read, and
        // only then does offsets[1] - at - 4 not wrap below zero.
        if (at + 4 > offsets[1] || get(b, at) > offsets[1] - at - 4) {
            return fail("the name or copyright runs past its section", at);
        }
        field->assign(b.substr(at + 4, get(b, at)));
        at += 4 + field->size();
    }
    // The products are taken in 64 bits, so a large count cannot wrap round to a size that happens
    // to fit.
    if (m_count == 0 || section(1) != std::uint64_t(m_count) * kKey ||
        section(3) != std::uint64_t(m_count) * kEntryRow ||
        section(4) != std::uint64_t(m_count) * kRefRow ||
        section(5) != std::uint64_t(m_ref_count) * kSpan ||
        section(6) != std::uint64_t(m_blocks) * kBlockRow) {
        return fail("a table's size does not match its count", 12);
    }
    m_keys = offsets[1];
    m_key_bytes = offsets[2];
    m_entries = offsets[3];
    m_refs = offsets[4];
    m_ref_spans = offsets[5];
    m_block_table = offsets[6];
    // Set ahead of the loops because span() and key() read through it while the order is checked.
    // After a false return the view is only partly checked and must not be read.
    m_bytes = b;
    for (std::uint32_t k = 0; k < m_blocks; ++k) {
        const std::size_t row = m_block_table + std::size_t(k) * kBlockRow;
        const std::uint64_t start = get(b, row), length = get(b, row + 4);
        if (start < offsets[7] || start + length > b.size() ||
            get(b, row + 8) > kMaxEntry + kBlockText) {
            return fail("block " + std::to_string(k) + " lies outside the blocks", row);
        }
    }
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const std::size_t row = m_entries + std::size_t(i) * kEntryRow;
        const std::uint32_t block = get(b, row);
        // The entry's end is held against the block's full size. text() insists that the inflated
        // bytes have that size, so its copy stays inside the cache.
        if (block >= m_blocks || std::uint64_t(get(b, row + 4)) + get(b, row + 8) >
                                     get(b, m_block_table + std::size_t(block) * kBlockRow + 8)) {
            return fail("entry " + std::to_string(i) + " lies outside its block", row);
        }
        const std::size_t ref = m_refs + std::size_t(i) * kRefRow;
        if (std::uint64_t(get(b, ref)) + get(b, ref + 4) > m_ref_count) {
            return fail("entry " + std::to_string(i) + "'s verses lie outside their table", ref);
        }
        const std::size_t key = m_keys + std::size_t(i) * kKey;
        if (m_kind == Kind::kCommentary) {
            if (i > 0 && !before(span(i - 1), span(i))) {
                return fail("the entries' verses are out of order", key);
            }
        } else {
            // The range of key i is checked before key(i) is read; key(i - 1) passed the same
            // check one round earlier.
            if (std::uint64_t(get(b, key)) + get(b, key + 4) > section(2)) {
                return fail("key " + std::to_string(i) + " lies outside the key bytes", key);
            }
            if (i > 0 && compare_keys(this->key(i - 1), this->key(i)) >= 0) {
                return fail("the keys are out of order", key);
            }
        }
    }
    return true;
}

std::string_view StudyView::key(std::uint32_t i) const {
    if (i >= m_count || m_kind == Kind::kCommentary) {
        return {};
    }
    const std::size_t row = m_keys + std::size_t(i) * kKey;
    return m_bytes.substr(m_key_bytes + get(m_bytes, row), get(m_bytes, row + 4));
}

Span StudyView::span(std::uint32_t i) const {
    if (i >= m_count || m_kind != Kind::kCommentary) {
        return {};
    }
    return get_span(m_bytes, m_keys + std::size_t(i) * kKey);
}

std::vector<Span> StudyView::verses(std::uint32_t i) const {
    std::vector<Span> spans;
    if (i >= m_count) {
        return spans;
    }
    const std::size_t row = m_refs + std::size_t(i) * kRefRow;
    const std::uint32_t first = get(m_bytes, row), count = get(m_bytes, row + 4);
    for (std::uint32_t k = 0; k < count; ++k) {
        spans.push_back(get_span(m_bytes, m_ref_spans + std::size_t(first + k) * kSpan));
    }
    return spans;
}

// Inflates only when the entry lies in another block than the last one read, so going through the
// entries in order costs one inflation per block. The cache changes although the method is const,
// so threads that share a view must take turns. An i past the end gives an empty text and true.
bool StudyView::text(std::uint32_t i, std::string& out, std::string& error) const {
    out.clear();
    if (i >= m_count) {
        return true;
    }
    const std::size_t row = m_entries + std::size_t(i) * kEntryRow;
    const std::uint32_t block = get(m_bytes, row);
    if (block != m_cached_block) {
        const std::size_t b = m_block_table + std::size_t(block) * kBlockRow;
        const std::uint32_t start = get(m_bytes, b), length = get(m_bytes, b + 4);
        m_cache.resize(get(m_bytes, b + 8));
        uLongf size = uLongf(m_cache.size());
        if (uncompress(reinterpret_cast<Bytef*>(m_cache.data()), &size,
                       reinterpret_cast<const Bytef*>(m_bytes.data() + start), length) != Z_OK ||
            size != m_cache.size()) {
            // The cache may be partly overwritten by now, so it is marked as holding no block, and
            // a later call inflates again instead of copying from it.
            m_cached_block = ~0u;
            error = "block " + std::to_string(block) + " does not inflate to its size";
            return false;
        }
        m_cached_block = block;
    }
    out.assign(m_cache, get(m_bytes, row + 4), get(m_bytes, row + 8));
    return true;
}

std::uint32_t StudyView::find_key(std::string_view wanted) const {
    if (m_kind == Kind::kCommentary) {
        return m_count;
    }
    // A wanted "g0026" is looked up as "G26"; what is no Strong's number is searched for as given.
    // A result of m_count means not found.
    const std::string strongs = strongs_key(wanted);
    const std::string_view k = strongs.empty() ? wanted : std::string_view(strongs);
    std::uint32_t lo = 0, hi = m_count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        const int c = compare_keys(key(mid), k);
        if (c == 0) {
            return mid;
        }
        (c < 0 ? lo = mid + 1 : hi = mid);
    }
    return m_count;
}

std::uint32_t StudyView::find_verse(std::uint16_t book, std::uint16_t chapter,
                                    std::uint16_t verse) const {
    if (m_kind != Kind::kCommentary) {
        return m_count;
    }
    // The last entry that starts at or before the verse.
    const Span wanted{book, chapter, verse, chapter, verse};
    // Ends with lo at the first entry that starts after the verse. With entries starting at 1:1,
    // 1:4 and 1:9 and 1:6 wanted, lo ends at 2, and only entry 1 is asked whether it reaches 1:6;
    // if it stops short, the answer is m_count.
    std::uint32_t lo = 0, hi = m_count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        (before(wanted, span(mid)) ? hi = mid : lo = mid + 1);
    }
    return lo > 0 && span(lo - 1).holds(book, chapter, verse) ? lo - 1 : m_count;
}

}  // namespace qrn::study
