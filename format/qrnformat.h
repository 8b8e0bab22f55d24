// The small pieces of the .qrn format that every reader and the writer share: little-endian
// fields, word codes, the marks that steer spacing, the limits and the default names.
//
// Header-only and free of the platform layer and of Qt, so that the text store, the checked
// view, the search, the command line, the writer, the fuzz targets and the tests all take
// these rules from one place. docs/format.md describes the format in full.
#ifndef QRN_FORMAT_QRNFORMAT_H
#define QRN_FORMAT_QRNFORMAT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace qrn::format {

// ---- Limits ------------------------------------------------------------------------------

// Word numbers have 15 bits.
constexpr std::uint32_t kMaxWords = 32768;
// An index byte holds the size of every item but the text's last one.
constexpr std::uint32_t kMaxIndexStep = 255;
// Offsets and sizes are 32 bits: no file is larger.
constexpr std::uint64_t kMaxFileSize = 0xFFFFFFFFu;
// The first word number that needs a two-byte code.
constexpr std::uint32_t kFirstTwoByteWord = 128;

// What a reader shows for a text whose misc list holds no name, or no copyright line.
constexpr const char* kNoName = "No Name";
constexpr const char* kNoCopyright = "No Copyright";

// ---- Fields ------------------------------------------------------------------------------

inline std::uint32_t read_u32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

inline std::uint32_t read_u32(const char* p) {
    return read_u32(reinterpret_cast<const unsigned char*>(p));
}

inline void append_u32(std::string& out, std::uint32_t value) {
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF),
                           char((value >> 16) & 0xFF), char(value >> 24)};
    out.append(bytes, 4);
}

// ---- Word codes --------------------------------------------------------------------------
//
// Word n < 128 is the byte 2n; any word n < 32768 may be the two bytes ((n & 127) << 1) | 1,
// n >> 7. Bit 0 of the first byte tells the length.

// The length in bytes of the shortest code of word.
inline std::uint32_t code_length(std::uint32_t word) {
    return word < kFirstTwoByteWord ? 1 : 2;
}

// Appends the shortest code of word (< kMaxWords).
inline void append_code(std::string& out, std::uint32_t word) {
    if (word < kFirstTwoByteWord) {
        out += char(word << 1);
    } else {
        out += char(((word & 0x7F) << 1) | 1);
        out += char(word >> 7);
    }
}

// The word number of the code at p and its length (1 or 2); 0 when a two-byte code is cut
// off by end. Never reads at or past end (p < end).
inline unsigned decode_code(const unsigned char* p, const unsigned char* end, std::uint32_t& word) {
    const std::uint32_t first = p[0];
    if (!(first & 1)) {
        word = first >> 1;
        return 1;
    }
    if (end - p < 2) {
        return 0;
    }
    word = (first >> 1) | (std::uint32_t(p[1]) << 7);
    return 2;
}

// How a walk over codes ended.
struct CodeWalk {
    const unsigned char* stop;  // end, the code that visit refused, or the code cut off
    bool cut_off;               // stop is a two-byte code that end cuts in half
};

// Calls visit(word, at) for each code of [p, end) in order, `at` pointing at the code, until
// visit returns false. Never reads at or past end. The loop is branch-free on the code
// length (the second byte is read always and masked off for a one-byte code): it runs over
// every byte of a text that is read, searched or checked.
template <typename Visit>
inline CodeWalk walk_codes(const unsigned char* p, const unsigned char* end, Visit&& visit) {
    while (end - p > 1) {
        const std::uint32_t first = p[0];
        const std::uint32_t odd = first & 1;
        const std::uint32_t word = (first >> 1) | ((std::uint32_t(p[1]) << 7) & (0u - odd));
        if (!visit(word, p)) {
            return {p, false};
        }
        p += 1 + odd;
    }
    if (p < end) {  // one byte left: a one-byte code, or a two-byte code cut off
        std::uint32_t word = 0;
        if (decode_code(p, end, word) == 0) {
            return {p, true};
        }
        if (!visit(word, p)) {
            return {p, false};
        }
        ++p;
    }
    return {p, false};
}

// ---- Spacing -----------------------------------------------------------------------------
//
// Reading writes the words of a run of verses with one space between them, except before a
// closing mark, after an opening mark and before the first word. Only one-character words
// are marks.

inline bool is_opening_mark(char c) {
    return c == '(' || c == '{';
}

inline bool is_closing_mark(char c) {
    switch (c) {
        case '!':
        case ')':
        case ',':
        case '.':
        case ':':
        case ';':
        case '?':
        case '}':
            return true;
        default:
            return false;
    }
}

// How one word is spaced: kSpaceBefore unless it is a closing mark, kSpaceAfter unless it is
// an opening mark.
enum Spacing : unsigned { kSpaceBefore = 1, kSpaceAfter = 2 };

inline unsigned spacing_of(const char* word, std::size_t size) {
    if (size != 1) {
        return kSpaceBefore | kSpaceAfter;
    }
    return (is_closing_mark(word[0]) ? 0u : unsigned(kSpaceBefore)) |
           (is_opening_mark(word[0]) ? 0u : unsigned(kSpaceAfter));
}

// Tells, word after word, whether a space goes before the next one.
class Spacer {
  public:
    // True when a space goes before a word spaced as `spacing` (see spacing_of()).
    bool space_before(unsigned spacing) {
        const bool space = (m_after & spacing & kSpaceBefore) != 0;
        m_after = (spacing >> 1) & 1;
        return space;
    }

  private:
    unsigned m_after = 0;  // none before the first word
};

}  // namespace qrn::format

#endif
