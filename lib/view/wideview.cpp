// The checked view of a .qrw file (docs/format.md, "The .qrw format"): the header and the
// table of sections, then the four sections a text has, each checked against the bytes it
// holds before anything is sized by it.
#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "view/qrnview.h"
#include "view/findings.h"

namespace qrn {
namespace {

// Parses the bytes of a .qrw file into a QrnView, refusing any count or size the bytes cannot
// back. run() drives it: read_table() fills m_view.sections, section() looks up the four needed
// entries, and read_meta(), read_words() and read_index() each decode one of them. The order
// matters, since the readers trust the bounds read_table() has checked, and the code check at the
// end needs the verse starts from read_index(). Problems are reported through fault() and accept()
// of the base class, and a step whose result the next one depends on returns false or null to stop
// the run.
class WideParser : public ViewParser {
  public:
    WideParser(std::string_view bytes, std::size_t max_findings, Codes codes, Words words,
               QrnView& view)
        : ViewParser(bytes, max_findings, codes, words, view) {
        // Set before run(), so the view is marked wide even when parsing stops at the header.
        m_view.wide = true;
    }

    void run();

  private:
    bool read_table();
    const WideSection* section(std::uint32_t id);
    void read_meta(const WideSection& s);
    void read_words(const WideSection& s);
    bool read_index(const WideSection& s);
};

// False when the header is unusable or some entry is bad; run() then reads no section at all.
bool WideParser::read_table() {
    // Must come first: the magic number and the two u32 after it are read without further bounds
    // checks.
    if (m_size < wide::kHeaderSize) {
        fault(0, "file ends inside the header (" + std::to_string(m_size) + " of " +
                     std::to_string(wide::kHeaderSize) + " bytes)");
        return false;
    }
    if (!wide::has_magic(m_view.bytes)) {
        fault(0, "no .qrw magic number");
        return false;
    }
    const std::uint32_t version = format::read_u32(m_data + wide::kMagicSize);
    if (version != wide::kVersion) {
        fault(wide::kMagicSize, "version " + std::to_string(version) +
                                    "; this program reads version " +
                                    std::to_string(wide::kVersion));
        return false;
    }
    const std::uint32_t count = format::read_u32(m_data + wide::kMagicSize + 4);
    // Worked out in 64 bits, because a large count times the entry size would wrap in 32 and pass
    // the comparison with m_size.
    const std::uint64_t table_end = wide::kHeaderSize + std::uint64_t(count) * wide::kEntrySize;
    if (count > wide::kMaxSections || table_end > m_size) {
        fault(wide::kMagicSize + 4, "table of sections: " + std::to_string(count) +
                                        " sections run past the end of the file or exceed " +
                                        std::to_string(wide::kMaxSections));
        return false;
    }
    bool sound = true;
    // A bad entry does not end the loop, so one pass can report several of them.
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* e = m_data + wide::kHeaderSize + std::size_t(i) * wide::kEntrySize;
        const WideSection s{format::read_u32(e), format::read_u32(e + 4), format::read_u32(e + 8)};
        const std::uint64_t at = wide::kHeaderSize + std::uint64_t(i) * wide::kEntrySize;
        const std::string name = "section " + wide::section_name(s.id);
        // The sum needs 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 and look as
        // if it lay inside the file. What passes here is what lets the section readers form
        // pointers from offset and size unchecked.
        if (s.offset < table_end || std::uint64_t(s.offset) + s.size > m_size) {
            fault(at + 4, name + ": bytes " + std::to_string(s.offset) + " to " +
                              std::to_string(std::uint64_t(s.offset) + s.size) +
                              " lie outside the " + std::to_string(m_size - table_end) +
                              " bytes after the table");
            sound = false;
            continue;
        }
        for (const WideSection& other : m_view.sections) {
            if (other.id == s.id) {
                fault(at, name + ": listed twice");
                sound = false;
            }
        }
        m_view.sections.push_back(s);
    }
    return sound;
}

// Gives the entry with this id, or reports its absence and gives null. The pointer goes into
// m_view.sections, so it holds only as long as nothing is added there; run() asks once the table
// is complete.
const WideSection* WideParser::section(std::uint32_t id) {
    for (const WideSection& s : m_view.sections) {
        if (s.id == id) {
            return &s;
        }
    }
    fault(wide::kMagicSize + 4, "table of sections: no " + wide::section_name(id) + " section");
    return nullptr;
}

// Strings back to back, each ended by a zero byte.
void WideParser::read_meta(const WideSection& s) {
    const char* p = reinterpret_cast<const char*>(m_data + s.offset);
    const char* const end = p + s.size;
    // With the last byte known to be zero, the memchr below finds one for every p before end and
    // needs no null check. An empty section passes and yields no strings.
    if (s.size > 0 && end[-1] != '\0') {
        fault(s.offset + s.size - 1, "META: the last string has no terminating zero");
        return;
    }
    while (p < end) {
        const char* zero = static_cast<const char*>(std::memchr(p, 0, std::size_t(end - p)));
        m_view.misc.emplace_back(p, std::size_t(zero - p));
        p = zero + 1;
    }
}

// A u32 count, a u32 size (0: the words follow as they are; else they follow deflated and
// this is their size inflated), then that many words, each ended by its spacing byte
// (00 ... 03).
void WideParser::read_words(const WideSection& s) {
    if (s.size < 8) {
        fault(s.offset, "WORD: " + std::to_string(s.size) + " bytes, too short for its header");
        return;
    }
    const std::uint32_t count = format::read_u32(m_data + s.offset);
    const std::uint32_t inflated = format::read_u32(m_data + s.offset + 4);
    // Cannot wrap, as the section has at least 8 bytes. From here on size is the length of the
    // words at begin: the stored bytes first, the inflated ones once they replace them.
    std::uint32_t size = s.size - 8;
    const std::size_t chars = s.offset + 8;
    StringList& words = m_view.words;
    const unsigned char* begin = m_data + chars;
    words.reset(reinterpret_cast<const char*>(begin), m_size - chars, 0);
    if (inflated != 0) {
        // zlib inflates no byte to more than 1032: a larger size is no deflated stream's.
        if (inflated > 1032 * std::uint64_t(size) + 64) {
            fault(s.offset + 4, "WORD: " + std::to_string(inflated) +
                                    " bytes inflated, more than its " + std::to_string(size) +
                                    " deflated bytes can give");
            return;
        }
        // Inflated for the layout too: whether the words inflate decides whether the file
        // opens.
        std::vector<char> out(inflated);
        // In and out: uncompress takes the room available from it and leaves the number of bytes
        // written. A stream that ends early can still give Z_OK, hence the comparison with
        // inflated as well.
        uLongf got = inflated;
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &got, begin, size) != Z_OK ||
            got != inflated) {
            fault(chars, "WORD: the deflated words do not inflate to " + std::to_string(inflated) +
                             " bytes");
            return;
        }
        words.own(std::move(out));
        // begin still points at the deflated bytes in the file; the scan below must run over the
        // inflated ones that words now owns.
        begin = reinterpret_cast<const unsigned char*>(words.chars());
        size = inflated;
    }
    m_view.words_bytes = size;
    // Each word takes at least its spacing byte, so this bounds the reserve() below by bytes that
    // are really there.
    if (count > size) {
        fault(s.offset, "WORD: " + std::to_string(count) + " words, more than its " +
                            std::to_string(size) + " bytes can hold");
        return;
    }
    const bool keep = m_words == Words::kRead;
    // Ensures that no letters are left over after the last counted word, so start equals size when
    // the loop ends.
    if (size > 0 && !wide::is_terminator(begin[size - 1])) {
        fault(chars + size - 1, "WORD: the last word has no terminating byte");
        return;
    }
    if (keep) {
        words.reserve(count);
    }
    std::uint32_t held = 0;
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i < size; ++i) {
        if (wide::is_terminator(begin[i])) {
            // Words past the count are still counted for the message but not stored, so a wrong
            // count never stores more starts than were reserved.
            if (keep && held < count) {
                words.push_start(start);
            }
            ++held;
            start = i + 1;
        }
    }
    if (held != count) {
        fault(s.offset, "WORD: count says " + std::to_string(count) + " words, its " +
                            std::to_string(size) + " bytes hold " + std::to_string(held));
        return;
    }
    // One start more than there are words, so that the last word has an end too. The bytes "a" 00
    // "bc" 01 give the starts 0, 2 and 5.
    if (keep && count > 0) {
        words.push_start(start);
    }
    if (count > wide::kMaxWords) {
        accept(s.offset, "WORD: " + std::to_string(count) + " words, at most " +
                             std::to_string(wide::kMaxWords) + " can be numbered");
    }
}

// P, B, K, V as u32, the P part names and B book names, then the counts of books of each part,
// chapters of each book, verses of each chapter and bytes of codes of each verse.
bool WideParser::read_index(const WideSection& s) {
    const unsigned char* p = m_data + s.offset;
    const unsigned char* const end = p + s.size;
    if (s.size < 16) {
        fault(s.offset, "INDX: " + std::to_string(s.size) + " bytes, too short for its counts");
        return false;
    }
    const char* kWhat[4] = {"parts", "books", "chapters", "verses"};
    std::uint32_t counts[4];
    std::uint64_t all = 0;
    for (int i = 0; i < 4; ++i) {
        counts[i] = format::read_u32(p + 4 * i);
        if (counts[i] == 0) {
            fault(s.offset + 4 * i,
                  std::string("INDX: ") + kWhat[i] + " count is 0; a text needs at least one");
            return false;
        }
        all += counts[i];
    }
    p += 16;
    // Every name and every count takes at least one byte: no list is sized past what is there.
    if (all + counts[0] + counts[1] > std::uint64_t(end - p)) {
        fault(s.offset, "INDX: the counts say more names and sizes than its " +
                            std::to_string(s.size) + " bytes can hold");
        return false;
    }
    for (int list = 0; list < 2; ++list) {
        std::vector<std::string_view>& names = list == 0 ? m_view.part_names : m_view.book_names;
        names.reserve(counts[list]);
        for (std::uint32_t n = 0; n < counts[list]; ++n) {
            const void* zero = std::memchr(p, 0, std::size_t(end - p));
            // Unlike in META, a zero may be missing here: sizes follow the names, so the section's
            // last byte proves nothing. The search is limited to the bytes left, and with none
            // left it finds nothing.
            if (!zero) {
                fault(std::uint64_t(p - m_data),
                      std::string("INDX: ") + (list == 0 ? "part" : "book") + " name " +
                          std::to_string(n) + " has no terminating zero");
                return false;
            }
            const auto* z = static_cast<const unsigned char*>(zero);
            names.emplace_back(reinterpret_cast<const char*>(p), std::size_t(z - p));
            p = z + 1;
        }
    }
    std::string_view text;
    m_view.find_section(wide::kTextSection, text);
    // The levels nest: the sizes of one level add up to the count of the next, and those of the
    // verses to the bytes of the text section.
    const std::uint64_t totals[4] = {counts[1], counts[2], counts[3], text.size()};
    const char* kUnit[4] = {"books", "chapters", "verses", "bytes of codes"};
    const char* kItem[4] = {"part", "book", "chapter", "verse"};
    std::vector<std::uint32_t>* lists[4] = {&m_view.part_start, &m_view.book_start,
                                            &m_view.chapter_start, &m_view.verse_start};
    bool sound = true;
    for (int level = 0; level < 4; ++level) {
        std::vector<std::uint32_t>& out = *lists[level];
        out.resize(std::size_t(counts[level]) + 1);
        std::uint64_t sum = 0;
        for (std::uint32_t n = 0; n < counts[level]; ++n) {
            std::uint32_t size = 0;
            const unsigned length = wide::read_count(p, end, size);
            if (length == 0) {
                fault(std::uint64_t(p - m_data), std::string("INDX: the size of ") + kItem[level] +
                                                     " " + std::to_string(n) +
                                                     " is cut off or too large");
                return false;
            }
            p += length;
            // Sizes become running starts, capped at the total so that they never decrease or
            // point past the end. For a total of 5, sizes 3 and 2 give 0, 3, 5; sizes 4, 4, 1 give
            // 0, 4, 5, 5 and a fault for the sum of 9.
            out[n] = static_cast<std::uint32_t>(std::min(sum, totals[level]));
            sum += size;
        }
        // The closing entry is the total itself, not the sum, so the last range ends at the real
        // end even when the sizes add up to less.
        out[counts[level]] = static_cast<std::uint32_t>(totals[level]);
        if (sum != totals[level]) {
            fault(s.offset, std::string("INDX: the ") + kItem[level] + " sizes add up to " +
                                std::to_string(sum) + " " + kUnit[level] + ", there are " +
                                std::to_string(totals[level]));
            // The remaining levels are still read, since p stands at the next list whatever the
            // sum was.
            sound = false;
        }
    }
    if (p != end) {
        accept(std::uint64_t(p - m_data),
               "INDX: " + std::to_string(end - p) + " bytes after the sizes");
    }
    return sound;
}

void WideParser::run() {
    // Offsets and starts are kept in 32 bits, so a larger file is turned away before any are read.
    if (m_size > format::kMaxFileSize) {
        fault(0, "file larger than 4 GiB");
        return;
    }
    if (!read_table()) {
        return;
    }
    const WideSection* meta = section(wide::kMetaSection);
    const WideSection* words = section(wide::kWordsSection);
    const WideSection* index = section(wide::kIndexSection);
    const WideSection* text = section(wide::kTextSection);
    // Tested only after all four lookups, so that each missing section gets its own message.
    if (!meta || !words || !index || !text) {
        return;
    }
    read_meta(*meta);
    // Returns no result: the index is read even after a fault in the words, and its faults are
    // reported as well.
    read_words(*words);
    m_view.word_data_offset = text->offset;
    m_view.word_data = m_view.bytes.substr(text->offset, text->size);
    if (!read_index(*index)) {
        return;
    }
    std::uint32_t longest = 0;
    // The starts never decrease, so the unsigned difference cannot wrap. The v + 1 form also copes
    // with an empty list.
    for (std::size_t v = 0; v + 1 < m_view.verse_start.size(); ++v) {
        longest = std::max(longest, m_view.verse_start[v + 1] - m_view.verse_start[v]);
    }
    m_view.longest_verse = longest;
    // Walking the codes relies on the tables filled above, so it is left out when the view does
    // not open or the caller asked for Codes::kLater.
    if (m_codes == Codes::kCheck && m_view.opens()) {
        check_codes();
    }
}

}  // namespace

QrnView parse_qrw(std::string_view bytes, std::size_t max_findings, Codes codes) {
    return parsed<WideParser>(bytes, max_findings, codes, Words::kRead);
}

// Leaves out the word starts and the check of the codes. The words are still inflated and counted,
// so a fault in them is found here too.
QrnView parse_qrw_layout(std::string_view bytes, std::size_t max_findings) {
    return parsed<WideParser>(bytes, max_findings, Codes::kLater, Words::kSkip);
}

}  // namespace qrn
