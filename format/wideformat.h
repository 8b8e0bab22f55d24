// The small pieces of the .qrw format (the text format for every script) that its readers and
// its writer share: the header, the table of sections, the section ids, the word codes of up
// to three bytes, the spacing a word's terminator gives and the variable-length counts.
//
// Header-only, like qrnformat.h. docs/format.md ("The .qrw format") describes the format.
#ifndef QRN_FORMAT_WIDEFORMAT_H
#define QRN_FORMAT_WIDEFORMAT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "format/qrnformat.h"

namespace qrn::wide {

// ---- Header and sections -----------------------------------------------------------------

// The first eight bytes of every .qrw file.
constexpr char kMagic[8] = {'\x89', 'Q', 'R', 'W', '\r', '\n', '\x1A', '\n'};
constexpr std::size_t kMagicSize = 8;
constexpr std::uint32_t kVersion = 1;
// magic, version, section count
constexpr std::size_t kHeaderSize = kMagicSize + 8;
// id, offset, size
constexpr std::size_t kEntrySize = 12;
// The most sections a file may list; a reader refuses a table that claims more.
constexpr std::uint32_t kMaxSections = 1024;

// The extension of .qrw files, and what a file name ends in.
constexpr const char* kExtension = ".qrw";

// A section id: four ASCII characters, stored as a little-endian u32.
constexpr std::uint32_t section_id(const char (&name)[5]) {
    return std::uint32_t(static_cast<unsigned char>(name[0])) |
           std::uint32_t(static_cast<unsigned char>(name[1])) << 8 |
           std::uint32_t(static_cast<unsigned char>(name[2])) << 16 |
           std::uint32_t(static_cast<unsigned char>(name[3])) << 24;
}

// The four sections every text has.
constexpr std::uint32_t kMetaSection = section_id("META");   // name, copyright, key=value
constexpr std::uint32_t kWordsSection = section_id("WORD");  // the dictionary
constexpr std::uint32_t kIndexSection = section_id("INDX");  // parts, books, chapters, verses
constexpr std::uint32_t kTextSection = section_id("TEXT");   // the word codes

// What a text holds beside its verses, when it holds anything: the bytes a .qrn text keeps in
// its .qrx file beside it (docs/format.md, "The extras of a text").
constexpr std::uint32_t kExtrasSection = section_id("XTRA");

// "META" -> "META"; ids that are not printable ASCII as "0x...".
inline std::string section_name(std::uint32_t id) {
    std::string name;
    for (int i = 0; i < 4; ++i) {
        const char c = char((id >> (8 * i)) & 0xFF);
        if (c < 0x20 || c > 0x7E) {
            char hex[16];
            static const char kDigits[] = "0123456789abcdef";
            hex[0] = '0';
            hex[1] = 'x';
            for (int k = 0; k < 8; ++k) {
                hex[2 + k] = kDigits[(id >> (28 - 4 * k)) & 0xF];
            }
            return std::string(hex, 10);
        }
        name += c;
    }
    return name;
}

// Whether bytes start like a .qrw file (its magic).
inline bool has_magic(std::string_view bytes) {
    return bytes.size() >= kMagicSize && bytes.compare(0, kMagicSize, {kMagic, kMagicSize}) == 0;
}

// The misc string that names the text's language: "language=" and a language tag ("he",
// "en-US", "grc"). A file without it says nothing of its language.
constexpr std::string_view kLanguageKey = "language=";
// The longest tag stored.
constexpr std::size_t kMaxLanguageTag = 35;

// Whether tag has the form of a language tag: subtags of ASCII letters and digits joined by
// hyphens, the first of letters, at most kMaxLanguageTag characters in all.
inline bool is_language_tag(std::string_view tag) {
    if (tag.empty() || tag.size() > kMaxLanguageTag) {
        return false;
    }
    bool first = true;
    std::size_t run = 0;
    for (const char c : tag) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (c == '-') {
            if (run == 0) {
                return false;
            }
            first = false;
            run = 0;
        } else if (letter || (digit && !first)) {
            ++run;
        } else {
            return false;
        }
    }
    return run > 0;
}

// ---- Limits ------------------------------------------------------------------------------

constexpr std::uint32_t kFirstTwoByteWord = 192;
constexpr std::uint32_t kFirstThreeByteWord = kFirstTwoByteWord + 60 * 256;
constexpr std::uint32_t kFirstFourByteWord = kFirstThreeByteWord + 3 * 65536;
constexpr std::uint32_t kMaxWords = kFirstFourByteWord + (1u << 24);

// ---- Word codes --------------------------------------------------------------------------
//
// The first byte f of a code tells its length:
//   f < 192          one byte:    word f                                      (0 ... 191)
//   192 <= f < 252   two bytes:   word 192 + (f - 192) * 256 + b1             (... 15551)
//   252 <= f < 255   three bytes: word 15552 + (f - 252) * 65536 + b1 + 256 b2 (... 212159)
//   f = 255          four bytes:  word 212160 + b1 + 256 b2 + 65536 b3        (... 16989375)
// Half as many words again as .qrn's 128 take one byte, which makes the codes of a Bible some
// 4% shorter; only the rarest words of the largest dictionaries take three.

inline std::uint32_t code_length(std::uint32_t word) {
    return word < kFirstTwoByteWord     ? 1
           : word < kFirstThreeByteWord ? 2
           : word < kFirstFourByteWord  ? 3
                                        : 4;
}

inline void append_code(std::string& out, std::uint32_t word) {
    if (word < kFirstTwoByteWord) {
        out += char(word);
    } else if (word < kFirstThreeByteWord) {
        const std::uint32_t m = word - kFirstTwoByteWord;
        out += char(kFirstTwoByteWord + (m >> 8));
        out += char(m & 0xFF);
    } else if (word < kFirstFourByteWord) {
        const std::uint32_t m = word - kFirstThreeByteWord;
        out += char(252 + (m >> 16));
        out += char(m & 0xFF);
        out += char((m >> 8) & 0xFF);
    } else {
        const std::uint32_t m = word - kFirstFourByteWord;
        out += char(255);
        out += char(m & 0xFF);
        out += char((m >> 8) & 0xFF);
        out += char((m >> 16) & 0xFF);
    }
}

// The length of the code whose first byte is f.
inline unsigned code_length_of(std::uint32_t f) {
    return f < kFirstTwoByteWord ? 1 : f < 252 ? 2 : f < 255 ? 3 : 4;
}

// Calls visit(word, at) for each code of [p, end) in order until visit returns false, as
// format::walk_codes() does for .qrn codes: stop is the code refused or cut off by end. Never
// reads at or past end.
template <typename Visit>
inline format::CodeWalk walk_codes(const unsigned char* p, const unsigned char* end,
                                   Visit&& visit) {
    // A code of one or two bytes, nearly every code of a text, is decoded without a branch on
    // its length (the second byte is read always and masked off for a one-byte code), as
    // format::walk_codes() does.
    while (end - p > 1) {
        const std::uint32_t f = p[0];
        if (f < 252) {
            const std::uint32_t two = (f + 64) >> 8;  // f >= 192
            const std::uint32_t mask = 0u - two;
            const std::uint32_t word =
                (f & ~mask) | ((kFirstTwoByteWord + ((f - kFirstTwoByteWord) << 8 | p[1])) & mask);
            if (!visit(word, p)) {
                return {p, false};
            }
            p += 1 + two;
            continue;
        }
        const unsigned length = f < 255 ? 3 : 4;
        if (end - p < std::ptrdiff_t(length)) {
            return {p, true};
        }
        const std::uint32_t word =
            length == 3 ? kFirstThreeByteWord + ((f - 252) << 16 | std::uint32_t(p[2]) << 8 | p[1])
                        : kFirstFourByteWord + (std::uint32_t(p[3]) << 16 | p[2] << 8 | p[1]);
        if (!visit(word, p)) {
            return {p, false};
        }
        p += length;
    }
    if (p < end) {  // one byte left: a one-byte code, or a longer one cut off
        if (p[0] >= kFirstTwoByteWord) {
            return {p, true};
        }
        if (!visit(std::uint32_t(p[0]), p)) {
            return {p, false};
        }
        ++p;
    }
    return {p, false};
}

// ---- Spacing -----------------------------------------------------------------------------
//
// Every word of the dictionary ends in one byte 00 ... 03 instead of a plain zero: its
// spacing, format::kSpaceBefore (1) when a space may go before it and format::kSpaceAfter
// (2) when one may go after it. A space goes between two words when the first may have one
// after it and the second one before it (format::Spacer). A word of one space, spaced 0,
// stands for a space that the rule leaves out.

constexpr unsigned char kLastTerminator = 3;

// Whether a character is written without spaces around it, and so is a word of its own: Han,
// kana, bopomofo and the CJK and full-width marks, and the Hebrew maqaf, which joins words.
inline bool is_unspaced(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) ||    // CJK radicals, Kangxi radicals
           (c >= 0x3000 && c <= 0x303F) ||    // CJK symbols and punctuation
           (c >= 0x3040 && c <= 0x31FF) ||    // kana, bopomofo, Hangul compatibility, kanbun
           (c >= 0x3200 && c <= 0x9FFF) ||    // enclosed CJK, CJK compatibility, Han
           (c >= 0xF900 && c <= 0xFAFF) ||    // Han compatibility
           (c >= 0xFE10 && c <= 0xFE1F) ||    // vertical forms
           (c >= 0xFE30 && c <= 0xFE4F) ||    // CJK compatibility forms
           (c >= 0xFF00 && c <= 0xFF65) ||    // full-width forms, half-width CJK marks
           (c >= 0x20000 && c <= 0x3FFFF) ||  // Han beyond the Basic Multilingual Plane
           c == 0x05BE;                       // Hebrew maqaf
}

// The character at text[at] and its length in bytes (1 ... 4); a byte that starts no
// well-formed character is a character of its own, its value the byte.
inline char32_t next_char(std::string_view text, std::size_t at, std::size_t& length) {
    const auto b = static_cast<unsigned char>(text[at]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (at + n > text.size()) {
        n = 1;
    }
    char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (std::size_t k = 1; k < n; ++k) {
        const auto t = static_cast<unsigned char>(text[at + k]);
        if ((t & 0xC0) != 0x80) {
            length = 1;
            return b;
        }
        c = (c << 6) | (t & 0x3F);
    }
    length = n;
    return c;
}

inline bool is_terminator(unsigned char c) {
    return c <= kLastTerminator;
}

// ---- Counts ------------------------------------------------------------------------------
//
// The counts of the index are unsigned LEB128: seven bits a byte, the lowest first, the high
// bit set on every byte but the last; at most five bytes for 32 bits.

inline void append_count(std::string& out, std::uint32_t value) {
    while (value >= 0x80) {
        out += char((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += char(value);
}

// Reads a count at p (< end); returns its length, or 0 when it runs past end, takes more
// than five bytes or does not fit 32 bits.
inline unsigned read_count(const unsigned char* p, const unsigned char* end, std::uint32_t& value) {
    std::uint64_t v = 0;
    for (unsigned i = 0; i < 5 && p + i < end; ++i) {
        v |= std::uint64_t(p[i] & 0x7F) << (7 * i);
        if (!(p[i] & 0x80)) {
            if (v > 0xFFFFFFFFu) {
                return 0;
            }
            value = static_cast<std::uint32_t>(v);
            return i + 1;
        }
    }
    return 0;
}

}  // namespace qrn::wide

#endif
