/*
 * Converts text between Windows-1252 and UTF-8, and prepares both for display by putting U+FFFD in
 * place of control characters and malformed bytes. The direction from Windows-1252 runs on tables
 * built at compile time from one mapping, with a scanner that finds runs to be copied unchanged.
 * The direction to Windows-1252 decodes strictly and stops at the first character it cannot
 * convert, leaving the details in a CharsetError whose message() words them. The exact and the
 * display conversions share one loop and differ in the table and scanner they hand to it, and
 * these two must fit together: a byte the scanner passes over is not looked up.
 */
#include "charset/cp1252.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qrn {
namespace {

// The characters of bytes 0x80-0x9F. The five unassigned bytes stand for the C1 control of
// the same number.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Outside 0x80-0x9F a byte equals its code point: 0xE9 is U+00E9, while 0x80 is looked up as
// U+20AC. b must be below 256.
constexpr char32_t code_point_of(unsigned b) {
    return (b >= 0x80 && b < 0xA0) ? char32_t(kHigh[b - 0x80]) : char32_t(b);
}

// Covers code points up to U+FFFF, enough for the characters of this code page and U+FFFD. U+00E9
// gives C3 A9, U+20AC gives E2 82 AC. Unused bytes are zero, so a caller may copy three bytes
// whatever the length.
constexpr Utf8Form utf8_form(char32_t c) {
    if (c < 0x80) {
        return {1, {char(c), 0, 0}};
    }
    if (c < 0x800) {
        return {2, {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F)), 0}};
    }
    return {3, {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))}};
}

constexpr char32_t kReplacement = 0xFFFD;

// Tab and line breaks count as controls too, as do the five unassigned bytes.
constexpr bool is_control(unsigned b) {
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

constexpr char32_t display_point_of(unsigned b) {
    return is_control(b) ? kReplacement : code_point_of(b);
}

// A table of 256 entries, entry b being form(b).
template <class T>
constexpr std::array<T, 256> table_of(T (*form)(unsigned)) {
    // The braces set the entries to zero first; before C++20 a constexpr function may not leave a
    // variable uninitialized.
    std::array<T, 256> t{};
    // The counter must be wider than a byte, or it would wrap from 255 to 0 and not reach 256.
    for (unsigned b = 0; b < 256; ++b) {
        t[b] = form(b);
    }
    return t;
}

constexpr Utf8Form exact_utf8(unsigned b) {
    return utf8_form(code_point_of(b));
}
constexpr Utf8Form display_utf8(unsigned b) {
    return utf8_form(display_point_of(b));
}
constexpr char16_t display_utf16(unsigned b) {
    return char16_t(display_point_of(b));
}

constexpr std::array<Utf8Form, 256> kUtf8 = table_of(exact_utf8);
constexpr std::array<Utf8Form, 256> kDisplay = table_of(display_utf8);
constexpr std::array<char16_t, 256> kDisplayUtf16 = table_of(display_utf16);

// Bit 7 of each of eight bytes; a word that has none of these bits set is pure ASCII.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Copying allows p at any alignment. Eight bytes must be readable there. The byte order of the
// machine does not matter, since the callers treat the eight bytes alike.
std::uint64_t load8(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

bool is_cont(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Converts cp1252 through a table of forms; `copy_to` finds the end of the run of bytes
// that are their own form, copied as they are.
void convert_with(const std::array<Utf8Form, 256>& forms,
                  std::size_t (*copy_to)(const char*, std::size_t, std::size_t),
                  std::string_view cp1252, std::string& out) {
    // Every byte takes at most three bytes of UTF-8.
    out.resize(cp1252.size() * 3);
    // The string is not resized again until the end, so this pointer stays valid. The input must
    // not lie in out itself, which the resize above may move or overwrite.
    char* o = out.data();
    const char* const text = cp1252.data();
    std::size_t at = 0;
    while (at < cp1252.size()) {
        // Equals at when the next byte needs its form; the copy is then empty and the pass still
        // consumes that one byte.
        const std::size_t plain = copy_to(text, at, cp1252.size());
        std::memcpy(o, text + at, plain - at);
        o += plain - at;
        at = plain;
        // The run reached the end, so there is no byte left to look up.
        if (at == cp1252.size()) {
            break;
        }
        const Utf8Form& f = forms[static_cast<unsigned char>(text[at++])];
        // Copies three bytes even for a shorter form. There is room, because three were reserved
        // for this input byte, and the next write starts after f.len and covers the surplus.
        std::memcpy(o, f.bytes, 3);
        o += f.len;
    }
    out.resize(std::size_t(o - out.data()));
}

}  // namespace

char32_t cp1252_code_point(unsigned char b) {
    return code_point_of(b);
}

// Points to 256 entries indexed by the byte's value.
const Utf8Form* cp1252_utf8_forms() {
    return kUtf8.data();
}

bool is_cp1252_control(unsigned char b) {
    return is_control(b);
}

char32_t cp1252_display_point(unsigned char b) {
    return display_point_of(b);
}

const Utf8Form* cp1252_display_forms() {
    return kDisplay.data();
}

// One unit per byte, as no character here lies above U+FFFF. out must have room for size units,
// and no terminating zero is written.
void cp1252_to_display_utf16(const char* cp1252, std::size_t size, char16_t* out) {
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = kDisplayUtf16[static_cast<unsigned char>(cp1252[i])];
    }
}

namespace {

// next_not_plain(), stopping at zero bytes too.
std::size_t next_shown_differently(const char* text, std::size_t from, std::size_t size) {
    // The scan passes over zero bytes, but on display they become U+FFFD, so the run must be cut
    // at the first one: for "ab\0c" the scan gives 4 and the search then 2.
    const std::size_t at = next_not_plain(text, from, size);
    const void* zero = std::memchr(text + from, 0, at - from);
    return zero ? std::size_t(static_cast<const char*>(zero) - text) : at;
}

}  // namespace

std::string cp1252_to_display(std::string_view cp1252) {
    std::string out;
    convert_with(kDisplay, next_shown_differently, cp1252, out);
    return out;
}

// Returns the position of the first byte from 0x80 up, or size. from must not exceed size, or the
// unsigned difference would wrap and the loop read past the end.
std::size_t next_beyond_ascii(const char* text, std::size_t from, std::size_t size) {
    const auto* const p = reinterpret_cast<const unsigned char*>(text);
    for (; size - from >= 8; from += 8) {
        if (load8(p + from) & kHighBits) {
            // The word tells that such a byte is among these eight but not where; the loop below
            // finds it.
            break;
        }
    }
    while (from < size && p[from] < 0x80) {
        ++from;
    }
    return from;
}

// Plain bytes are zero and 0x20-0x7E. As in next_beyond_ascii(), from must not exceed size.
std::size_t next_not_plain(const char* text, std::size_t from, std::size_t size) {
    const auto* const p = reinterpret_cast<const unsigned char*>(text);
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    for (; size - from >= 8; from += 8) {
        const std::uint64_t v = load8(p + from);
        // Byte by byte, without carries between bytes: bit 7 of each sum says whether the
        // low seven bits are at least 1, at least 0x20, or 0x7F.
        const std::uint64_t low = v & ~kHighBits;
        // For 0x09 this sum is 0x88 and the next 0x69, so the byte is nonzero but below 0x20 and
        // stops the loop. 0x20 gives 0x9F and 0x80 and passes, 0x00 gives 0x7F and passes. The
        // largest sum is 0x7F + 0x7F = 0xFE, which does not carry.
        const std::uint64_t nonzero = low + 0x7F * kOnes;
        const std::uint64_t printable = low + 0x60 * kOnes;
        const std::uint64_t del = low + kOnes;
        // v itself contributes the bytes from 0x80 up, whose bit 7 was masked out of low.
        if ((v | (nonzero & ~printable) | del) & kHighBits) {
            break;
        }
    }
    // Must accept the same bytes as the word test above, or the result would depend on where a
    // byte falls.
    while (from < size && (p[from] == 0 || (p[from] >= 0x20 && p[from] < 0x7F))) {
        ++from;
    }
    return from;
}

// The inverse of code_point_of(), with -1 for a character without a byte; a change to kHigh must
// be repeated here.
int cp1252_byte(char32_t c) {
    // U+0080-U+009F are left out because those bytes mostly stand for other characters: U+0080
    // gives -1, as byte 0x80 is the euro sign.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return int(c);
    }
    switch (c) {
        // The five unassigned bytes map to themselves here as in kHigh, so they survive a
        // conversion to UTF-8 and back.
        case 0x0081:
        case 0x008D:
        case 0x008F:
        case 0x0090:
        case 0x009D:
            return int(c);
        case 0x20AC:
            return 0x80;
        case 0x201A:
            return 0x82;
        case 0x0192:
            return 0x83;
        case 0x201E:
            return 0x84;
        case 0x2026:
            return 0x85;
        case 0x2020:
            return 0x86;
        case 0x2021:
            return 0x87;
        case 0x02C6:
            return 0x88;
        case 0x2030:
            return 0x89;
        case 0x0160:
            return 0x8A;
        case 0x2039:
            return 0x8B;
        case 0x0152:
            return 0x8C;
        case 0x017D:
            return 0x8E;
        case 0x2018:
            return 0x91;
        case 0x2019:
            return 0x92;
        case 0x201C:
            return 0x93;
        case 0x201D:
            return 0x94;
        case 0x2022:
            return 0x95;
        case 0x2013:
            return 0x96;
        case 0x2014:
            return 0x97;
        case 0x02DC:
            return 0x98;
        case 0x2122:
            return 0x99;
        case 0x0161:
            return 0x9A;
        case 0x203A:
            return 0x9B;
        case 0x0153:
            return 0x9C;
        case 0x017E:
            return 0x9E;
        case 0x0178:
            return 0x9F;
        default:
            return -1;
    }
}

std::string CharsetError::message() const {
    char buf[96];
    if (invalid_utf8) {
        std::snprintf(buf, sizeof buf,
                      "invalid UTF-8: byte 0x%02X at byte offset %zu does not start a complete "
                      "character",
                      unsigned(byte), offset);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "character U+%04X", unsigned(code_point));
    std::string text = buf;
    // Show the character itself unless it is a control character.
    if (code_point >= 0xA0 && code_point <= 0x10FFFF) {
        char32_t c = code_point;
        // Room for four bytes and the terminating zero that ends the append below.
        char u[5] = {};
        // Encoded here and not by utf8_form(), which stops at three bytes: a refused character may
        // lie above U+FFFF, such as U+1F600, F0 9F 98 80.
        if (c < 0x800) {
            u[0] = char(0xC0 | (c >> 6));
            u[1] = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            u[0] = char(0xE0 | (c >> 12));
            u[1] = char(0x80 | ((c >> 6) & 0x3F));
            u[2] = char(0x80 | (c & 0x3F));
        } else {
            u[0] = char(0xF0 | (c >> 18));
            u[1] = char(0x80 | ((c >> 12) & 0x3F));
            u[2] = char(0x80 | ((c >> 6) & 0x3F));
            u[3] = char(0x80 | (c & 0x3F));
        }
        text += " '";
        text += u;
        text += "'";
    }
    text += " has no Windows-1252 byte";
    return text;
}

// On false, out keeps its first size with the text converted so far and is no usable result. error
// may be null and is written on failure alone. utf8 must not point into out.
bool utf8_to_cp1252(std::string_view utf8, std::string& out, CharsetError* error) {
    // The Windows-1252 form is never longer than the UTF-8 form.
    out.resize(utf8.size());
    char* o = out.data();
    const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = begin + utf8.size();
    const unsigned char* p = begin;
    while (p < end) {
        // Copy runs of ASCII eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t v = load8(p);
            if (v & kHighBits) {
                break;
            }
            std::memcpy(o, p, 8);
            o += 8;
            p += 8;
        }
        // The words may have ended exactly at the end, where *p would read past it.
        if (p == end) {
            break;
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            *o++ = char(c);
            ++p;
            continue;
        }
        char32_t cp = 0;
        // Stays 0 unless a branch below finds a complete, well-formed character. Stray
        // continuation bytes, C0, C1 and F5-FF fit none of the branches.
        std::ptrdiff_t len = 0;
        const std::ptrdiff_t left = end - p;
        if (c >= 0xC2 && c <= 0xDF) {
            // The length is tested before the bytes behind c are read, so a character cut off at
            // the end counts as invalid.
            if (left >= 2 && is_cont(p[1])) {
                cp = char32_t(c & 0x1F) << 6 | (p[1] & 0x3F);
                len = 2;
            }
        } else if (c >= 0xE0 && c <= 0xEF) {
            // E0 needs A0-BF next (no overlong form), ED needs 80-9F (no surrogate).
            if (left >= 3 && is_cont(p[1]) && is_cont(p[2]) && !(c == 0xE0 && p[1] < 0xA0) &&
                !(c == 0xED && p[1] >= 0xA0)) {
                // E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
                cp = char32_t(c & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
                len = 3;
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            // F0 needs 90-BF next (no overlong form), F4 needs 80-8F (nothing above U+10FFFF).
            if (left >= 4 && is_cont(p[1]) && is_cont(p[2]) && is_cont(p[3]) &&
                !(c == 0xF0 && p[1] < 0x90) && !(c == 0xF4 && p[1] >= 0x90)) {
                // No character of four bytes has a Windows-1252 byte, but decoding it lets the
                // error name the character instead of calling the UTF-8 invalid.
                cp = char32_t(c & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
                     char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
                len = 4;
            }
        }
        if (len == 0) {
            if (error) {
                *error = CharsetError{};
                error->offset = std::size_t(p - begin);
                error->invalid_utf8 = true;
                error->byte = c;
            }
            return false;
        }
        const int b = cp1252_byte(cp);
        if (b < 0) {
            if (error) {
                *error = CharsetError{};
                error->offset = std::size_t(p - begin);
                error->code_point = cp;
            }
            return false;
        }
        *o++ = char(b);
        p += len;
    }
    out.resize(std::size_t(o - out.data()));
    return true;
}

// Control characters pass through unchanged, unlike in cp1252_to_display().
void cp1252_to_utf8(std::string_view cp1252, std::string& out) {
    convert_with(kUtf8, next_beyond_ascii, cp1252, out);
}

std::string cp1252_to_utf8(std::string_view cp1252) {
    std::string out;
    cp1252_to_utf8(cp1252, out);
    return out;
}

std::string utf8_for_display(std::string_view utf8) {
    std::string out;
    // A first guess, as a single bad byte grows to the three bytes of U+FFFD.
    out.reserve(utf8.size());
    const auto* const bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const unsigned char c = bytes[at];
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++at;
            continue;
        }
        // The length of a well-formed character at `at`, 0 when there is none.
        std::size_t len = 0;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xF4) {
            len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four
            // bytes.
            cp = c & (0x7F >> len);
            for (std::size_t k = 1; k < len; ++k) {
                if (at + k >= utf8.size() || !is_cont(bytes[at + k])) {
                    len = 0;
                    break;
                }
                cp = cp << 6 | (bytes[at + k] & 0x3F);
            }
            // Two bytes need no test, since lead bytes start at C2. E0 80 AF decodes to 0x2F,
            // below 0x800, and is refused.
            const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
            if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
                len = 0;
            }
        }
        // ASCII controls and 0x7F arrive with len 0 as well. A well-formed U+0080-U+009F is
        // replaced as one character.
        if (len == 0 || (cp >= 0x80 && cp < 0xA0)) {
            out += "\xEF\xBF\xBD";  // U+FFFD
            // A malformed sequence advances by one byte, so the next good character is not
            // swallowed: a cut-off E2 82 gives two U+FFFD.
            at += len == 0 ? 1 : len;
        } else {
            out.append(utf8.substr(at, len));
            at += len;
        }
    }
    return out;
}

}  // namespace qrn
