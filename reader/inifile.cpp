/*
 * Turns keys and values into INI text and reads such text back, section by section on demand.
 * ini_file_text() gathers the entries in sorted maps and escapes names and values on the way out.
 * The TIniFile constructor merely cuts the bytes at the section heads and keeps the raw text in
 * m_aUnread. A lookup moves the sections it needs from there through read_section() into m_aKeys,
 * so text() and groups(), though const, change both maps. Keys are compared in normalized UTF-16,
 * with a section's name and a '/' in front, while callers see UTF-8.
 */
#include "reader/inifile.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// ---- UTF-8 and UTF-16 -----------------------------------------------------------------------

constexpr int kBadSequence = -1;  // no character begins here
constexpr int kCutSequence = -2;  // the bytes end inside a character

bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The character whose UTF-8 sequence begins at p (n bytes there): its length, kBadSequence
// or kCutSequence. Overlong forms, surrogates and values past U+10FFFF are bad; a cut
// sequence is bad already when a byte that is there cannot continue it.
int utf8_character(const unsigned char* p, std::size_t n, char32_t& uc) {
    // Reads the first byte without looking at n, so n must be at least 1; utf16() and TUtf8Runs
    // call it only with bytes left.
    const unsigned char b = p[0];
    if (b < 0x80) {
        uc = b;
        return 1;
    }
    int iLength = 0;
    char32_t ucMin = 0;
    // Covers the continuation bytes 0x80 to 0xBF, which cannot begin a character, and 0xC0 and
    // 0xC1, whose two-byte forms could only spell values below 0x80.
    if (b <= 0xC1) {
        return kBadSequence;
    } else if (b < 0xE0) {
        iLength = 2;
        ucMin = 0x80;
        uc = b & 0x1F;
    } else if (b < 0xF0) {
        iLength = 3;
        ucMin = 0x800;
        uc = b & 0x0F;
    } else if (b < 0xF5) {
        iLength = 4;
        ucMin = 0x10000;
        uc = b & 0x07;
    } else {
        return kBadSequence;
    }
    const std::size_t uAfter = n - 1;
    if (uAfter < static_cast<std::size_t>(iLength - 1)) {
        // A cut sequence has at most three of its four bytes here, so looking at p[1] and p[2]
        // covers what may follow the first one. The count is tested before each access because the
        // bytes may end right there.
        if ((uAfter > 0 && !is_continuation(p[1])) || (uAfter > 1 && !is_continuation(p[2]))) {
            return kBadSequence;
        }
        return kCutSequence;
    }
    for (int i = 1; i < iLength; ++i) {
        if (!is_continuation(p[i])) {
            return kBadSequence;
        }
        // Each continuation byte adds six bits. E2 82 AC starts as 2, becomes 0x82 and ends as
        // 0x20AC, the euro sign.
        uc = (uc << 6) | (p[i] & 0x3F);
    }
    // The lead byte alone does not settle the range: E0 80 80 decodes to 0, below its minimum of
    // 0x800, and F4 90 80 80 to 0x110000, just past the last character.
    if (uc < ucMin || (uc >= 0xD800 && uc <= 0xDFFF) || uc > 0x10FFFF) {
        return kBadSequence;
    }
    return iLength;
}

void append_utf16(std::u16string& str, char32_t uc) {
    if (uc < 0x10000) {
        str += static_cast<char16_t>(uc);
    } else {
        // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset in the same addition.
        // U+1F600 gives 0xD7C0 + 0x7D = 0xD83D here and 0xDC00 | 0x200 = 0xDE00 below.
        str += static_cast<char16_t>(0xD7C0 + (uc >> 10));
        str += static_cast<char16_t>(0xDC00 | (uc & 0x3FF));
    }
}

// UTF-8 as UTF-16, each byte where no character begins (or a cut one) as U+FFFD; a byte
// order mark at the start is dropped.
std::u16string utf16(std::string_view sv) {
    std::u16string str;
    str.reserve(sv.size());
    const auto* p = reinterpret_cast<const unsigned char*>(sv.data());
    for (std::size_t u = sv.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0; u < sv.size();) {
        char32_t uc = 0;
        const int iLength = utf8_character(p + u, sv.size() - u, uc);
        if (iLength > 0) {
            append_utf16(str, uc);
            u += static_cast<std::size_t>(iLength);
        } else {
            str += kReplacement;
            // Moving on by a single byte lets decoding find the next character soon, at the price
            // of several marks for one cut sequence: E2 82 at the end becomes two U+FFFD.
            ++u;
        }
    }
    return str;
}

// Does not test for surrogates and would encode a lone one as three bytes, so callers join or
// replace the halves first.
void append_utf8(std::string& str, char32_t uc) {
    if (uc < 0x80) {
        str += static_cast<char>(uc);
    } else if (uc < 0x800) {
        str += static_cast<char>(0xC0 | (uc >> 6));
        str += static_cast<char>(0x80 | (uc & 0x3F));
    } else if (uc < 0x10000) {
        str += static_cast<char>(0xE0 | (uc >> 12));
        str += static_cast<char>(0x80 | ((uc >> 6) & 0x3F));
        str += static_cast<char>(0x80 | (uc & 0x3F));
    } else {
        str += static_cast<char>(0xF0 | (uc >> 18));
        str += static_cast<char>(0x80 | ((uc >> 12) & 0x3F));
        str += static_cast<char>(0x80 | ((uc >> 6) & 0x3F));
        str += static_cast<char>(0x80 | (uc & 0x3F));
    }
}

bool is_high_surrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool is_low_surrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Undoes the split in append_utf16(): D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
// Both arguments must have been tested as a high and a low half, or the subtractions give a
// meaningless number.
char32_t joined(char16_t cHigh, char16_t cLow) {
    return 0x10000 + ((static_cast<char32_t>(cHigh) - 0xD800) << 10) + (cLow - 0xDC00);
}

// UTF-16 as UTF-8, a surrogate without its other half as '?'.
std::string utf8(std::u16string_view sv) {
    std::string str;
    str.reserve(sv.size());
    for (std::size_t u = 0; u < sv.size(); ++u) {
        const char16_t c = sv[u];
        if (is_high_surrogate(c) && u + 1 < sv.size() && is_low_surrogate(sv[u + 1])) {
            append_utf8(str, joined(c, sv[++u]));
        } else if (is_high_surrogate(c) || is_low_surrogate(c)) {
            str += '?';
        } else {
            append_utf8(str, c);
        }
    }
    return str;
}

// A value's UTF-8 decoded in runs between its escapes: a character cut by an escape is
// completed by the next run (what stands between comes first), one that the next run does
// not continue is U+FFFD and takes that run's first byte with it, and one cut at the value's
// end is dropped. A byte order mark at the start is dropped.
class TUtf8Runs {
  public:
    void add(std::string_view sv, std::u16string& str) {
        const auto* p = reinterpret_cast<const unsigned char*>(sv.data());
        std::size_t u = 0;
        // The first bytes of a value take this path even with nothing held, because it is where a
        // byte order mark is recognised and left out.
        if ((m_uHeld > 0 || !m_blStarted) && !sv.empty()) {
            unsigned char aBytes[4] = {};
            std::size_t n = m_uHeld;
            for (std::size_t i = 0; i < m_uHeld; ++i) {
                aBytes[i] = m_aHeld[i];
            }
            // With the held bytes, four are enough to complete a character or to show that it is
            // bad. At most three are held, so a nonempty run adds at least one.
            const std::size_t uTaken = std::min<std::size_t>(4 - m_uHeld, sv.size());
            for (std::size_t i = 0; i < uTaken; ++i) {
                aBytes[n++] = p[i];
            }
            char32_t uc = 0;
            const int iLength = utf8_character(aBytes, n, uc);
            // Still cut means fewer than four bytes were there, so the whole run has been copied
            // into aBytes and nothing of sv is lost by returning.
            if (iLength == kCutSequence) {
                m_uHeld = n;
                for (std::size_t i = 0; i < n; ++i) {
                    m_aHeld[i] = aBytes[i];
                }
                return;
            }
            if (iLength == kBadSequence) {
                str += kReplacement;
                u = 1;
            } else {
                if (m_blStarted || uc != 0xFEFF) {
                    append_utf16(str, uc);
                }
                // Counts just the bytes that came from this run. With E2 held and a run of 82 AC
                // 41, the length is 3, one byte was held, and the loop below goes on at index 2
                // with 41.
                u = static_cast<std::size_t>(iLength) - m_uHeld;
            }
            m_uHeld = 0;
            m_blStarted = true;
        }
        while (u < sv.size()) {
            char32_t uc = 0;
            const int iLength = utf8_character(p + u, sv.size() - u, uc);
            if (iLength > 0) {
                append_utf16(str, uc);
                u += static_cast<std::size_t>(iLength);
            } else if (iLength == kBadSequence) {
                str += kReplacement;
                ++u;
            } else {
                // What is left is the beginning of one character, at most three bytes, so it fits
                // m_aHeld. The caller's view need not outlive the call, since the bytes are
                // copied.
                m_uHeld = sv.size() - u;
                for (std::size_t i = 0; i < m_uHeld; ++i) {
                    m_aHeld[i] = p[u + i];
                }
                return;
            }
        }
    }

  private:
    unsigned char m_aHeld[4] = {};
    std::size_t m_uHeld = 0;
    // Set once a first character or U+FFFD was decided, not on the first call: a byte order mark
    // spread over two runs is still recognised, while a later U+FEFF stays in the text.
    bool m_blStarted = false;
};

// ---- Keys ---------------------------------------------------------------------------------

bool is_ascii_alnum(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hex_value(char16_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

int octal_value(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

const char kHexUpper[] = "0123456789ABCDEF";

// Writes a key in plain ASCII that unescaped_key() can undo. A space becomes %20, U+0416 becomes
// %U0416, and a character past U+FFFF is written as its two surrogates. A '\' in the name comes
// out as %5C, because a bare one would be read back as '/'.
void append_escaped_key(std::string& str, std::u16string_view svKey) {
    for (const char16_t c : svKey) {
        if (c == '/') {
            str += '\\';
        } else if (is_ascii_alnum(c) || c == '_' || c == '-' || c == '.') {
            str += static_cast<char>(c);
        } else if (c <= 0xFF) {
            str += '%';
            str += kHexUpper[c / 16];
            str += kHexUpper[c % 16];
        } else {
            str += "%U";
            for (int iShift = 12; iShift >= 0; iShift -= 4) {
                str += kHexUpper[(c >> iShift) & 0xF];
            }
        }
    }
}

// The number of a key's "%XX" or "%UXXXX": hex digits, perhaps after "0x".
bool escaped_key_character(std::u16string_view sv, char16_t& c) {
    // The prefix can occur only in the four-digit form: %U0x41 gives 0x41, while in %0x the two
    // characters are the whole number, 'x' is no digit and the escape is refused.
    if (sv.size() > 2 && sv[0] == '0' && (sv[1] == 'x' || sv[1] == 'X')) {
        sv.remove_prefix(2);
    }
    unsigned uValue = 0;
    for (const char16_t d : sv) {
        const int iDigit = hex_value(d);
        if (iDigit < 0) {
            return false;
        }
        uValue = uValue * 16 + static_cast<unsigned>(iDigit);
    }
    c = static_cast<char16_t>(uValue);
    return true;
}

// A key or section name as written: '\' for '/', "%XX" and "%UXXXX" for the character of
// that number; a '%' of no number stands for itself.
std::u16string unescaped_key(std::string_view svKey) {
    const std::u16string strDecoded = utf16(svKey);
    const std::size_t n = strDecoded.size();
    std::u16string str;
    str.reserve(n);
    for (std::size_t u = 0; u < n;) {
        const char16_t c = strDecoded[u];
        if (c == '\\') {
            str += u'/';
            ++u;
            continue;
        }
        // The test for the last character must come before the next step, which looks at the
        // character after the '%'.
        if (c != '%' || u == n - 1) {
            str += c;
            ++u;
            continue;
        }
        std::size_t uDigits = 2;
        std::size_t uFirst = u + 1;
        if (strDecoded[u + 1] == 'U') {
            ++uFirst;
            uDigits = 4;
        }
        char16_t cEscaped = 0;
        // The length is tested first, so an escape cut short, as in "%4" at the end of a name, is
        // refused rather than read as a shorter number.
        if (uFirst + uDigits > n ||
            !escaped_key_character(std::u16string_view(strDecoded).substr(uFirst, uDigits),
                                   cEscaped)) {
            str += u'%';
            // Passes the '%' alone, so what follows is read afresh and may itself hold a '\' or an
            // escape.
            ++u;
            continue;
        }
        str += cEscaped;
        u = uFirst + uDigits;
    }
    return str;
}

// "/a//b/" as "a/b".
std::u16string normalized_key(std::u16string_view sv) {
    std::u16string str;
    str.reserve(sv.size());
    for (std::size_t u = 0; u < sv.size(); ++u) {
        if (sv[u] == '/' && (str.empty() || str.back() == '/')) {
            continue;
        }
        str += sv[u];
    }
    // The loop dropped leading and doubled slashes, so at most one is left at the end and one pop
    // is enough. A key of slashes alone comes out empty.
    if (!str.empty() && str.back() == '/') {
        str.pop_back();
    }
    return str;
}

bool starts_with(std::u16string_view sv, std::u16string_view svPrefix) {
    return sv.size() >= svPrefix.size() && sv.substr(0, svPrefix.size()) == svPrefix;
}

bool ends_with(std::u16string_view sv, std::u16string_view svSuffix) {
    return sv.size() >= svSuffix.size() && sv.substr(sv.size() - svSuffix.size()) == svSuffix;
}

// ---- Lines ----------------------------------------------------------------------------------

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_special(char c) {
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// Wider than is_space() by '\v' and '\f'. It serves key and section names, while read_line() skips
// the narrower set between lines.
bool is_trimmed_away(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view sv) {
    while (!sv.empty() && is_trimmed_away(sv.front())) {
        sv.remove_prefix(1);
    }
    while (!sv.empty() && is_trimmed_away(sv.back())) {
        sv.remove_suffix(1);
    }
    return sv;
}

constexpr std::size_t kNoEquals = std::string_view::npos;

// The next line of sv from uPos on, without the blanks before it and the comment lines
// (';' first) skipped: it begins at uStart, has uLength bytes (a line break escaped by '\',
// or one inside double quotes, continues it) and its first '=' outside quotes is at uEquals
// (or kNoEquals). False at the end.
bool read_line(std::string_view sv, std::size_t& uPos, std::size_t& uStart, std::size_t& uLength,
               std::size_t& uEquals) {
    const std::size_t n = sv.size();
    bool blInQuotes = false;
    uEquals = kNoEquals;
    uStart = uPos;
    while (uStart < n && is_space(sv[uStart])) {
        ++uStart;
    }
    std::size_t i = uStart;
    while (i < n) {
        while (i < n && !is_special(sv[i])) {
            ++i;
        }
        if (i == n) {
            break;
        }
        const char c = sv[i++];
        if (c == '=') {
            // Later '=' signs belong to the value: "a=b=c" splits at index 1. The index counts
            // from the start of sv, not of the line, and read_section() relies on that.
            if (!blInQuotes && uEquals == kNoEquals) {
                uEquals = i - 1;
            }
        } else if (c == '\n' || c == '\r') {
            if (i == uStart + 1) {
                ++uStart;
            } else if (!blInQuotes) {
                // Steps back so that the length leaves out the line break; the next call skips it
                // as a leading blank. Inside quotes the break is passed over, so a quote left open
                // draws the following lines in as well.
                --i;
                break;
            }
        } else if (c == '\\') {
            // The character after '\' is passed over unexamined, so an escaped quote does not
            // switch blInQuotes and an escaped ';' does not end the line. A two-character line
            // break counts as one, or its second half would end the line.
            if (i < n) {
                const char cNext = sv[i++];
                if (i < n) {
                    const char cAfter = sv[i];
                    if ((cNext == '\n' && cAfter == '\r') || (cNext == '\r' && cAfter == '\n')) {
                        ++i;
                    }
                }
            }
        } else if (c == '"') {
            blInQuotes = !blInQuotes;
        } else {  // ';'
            if (i == uStart + 1) {
                while (i < n && sv[i] != '\n' && sv[i] != '\r') {
                    ++i;
                }
                while (i < n && is_space(sv[i])) {
                    ++i;
                }
                // The line begins anew behind the comment. Since the ';' was the first character,
                // neither uEquals nor blInQuotes has been touched yet and both are still right for
                // the new start.
                uStart = i;
            } else if (!blInQuotes) {
                // A ';' further on ends the line and is left for the next call, which then sees it
                // first and skips the rest as a comment: "a=1;note" yields "a=1".
                --i;
                break;
            }
        }
    }
    uPos = i;
    uLength = i - uStart;
    return uLength > 0;
}

// ---- Values ---------------------------------------------------------------------------------

void chop_blanks(std::u16string& str, std::size_t uKeep) {
    // Blanks below uKeep came from an escape or were settled earlier, so the chopping stops there
    // even if more blanks precede it.
    while (str.size() > uKeep && (str.back() == ' ' || str.back() == '\t')) {
        str.pop_back();
    }
}

// Returns 0 when c names no simple escape. That cannot clash with a result, because "\0" is not
// handled here but by the octal branch of read_value().
char escaped_character(char c) {
    switch (c) {
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        case '"':
        case '?':
        case '\'':
        case '\\':
            return c;
        default:
            return 0;
    }
}

// The text of a value as written after '='; false when it is a list (an unquoted comma).
// Blanks before it and after it are dropped unless quoted or escaped; "\x41" and "\101"
// give the character of that number (in 16 bits).
bool read_value(std::string_view sv, std::u16string& str) {
    const std::size_t n = sv.size();
    TUtf8Runs oRuns;
    bool blList = false;
    bool blInQuotes = false;
    bool blQuoted = false;
    std::size_t i = 0;
    bool blSkipBlanks = true;
    std::size_t uKeep = 0;  // blanks before this are kept
    // Each round begins after an escape, a closing quote or a comma, so that uKeep moves up to the
    // end of what has been read so far. In a value written as a, \t and two blanks, the tab is in
    // str when uKeep becomes 2, so the final chop removes the blanks and leaves the tab.
    while (true) {
        if (blSkipBlanks) {
            while (i < n && (sv[i] == ' ' || sv[i] == '\t')) {
                ++i;
            }
            blSkipBlanks = false;
        }
        uKeep = str.size();
        bool blRestart = false;
        while (i < n && !blRestart) {
            const char c = sv[i];
            if (c == '\\') {
                ++i;
                if (i >= n) {
                    return !blList;  // a '\' at the end: nothing, and the blanks stay
                }
                const char cEscape = sv[i++];
                if (const char cMeant = escaped_character(cEscape); cMeant != 0) {
                    str += static_cast<char16_t>(cMeant);
                    blRestart = true;
                    continue;
                }
                int iBase = 0;
                std::uint32_t uValue = 0;
                if (cEscape == 'x') {
                    if (i >= n) {
                        return !blList;
                    }
                    // "\x" with no hex digit behind it leaves iBase at 0: the two characters
                    // vanish and the next one is read as ordinary text.
                    if (hex_value(static_cast<unsigned char>(sv[i])) >= 0) {
                        iBase = 16;
                    }
                } else if (octal_value(cEscape) >= 0) {
                    iBase = 8;
                    // The first octal digit was already consumed as the escape character, so it
                    // seeds the number: "\101" goes 1, 8, 65 and gives 'A'.
                    uValue = static_cast<std::uint32_t>(octal_value(cEscape));
                } else if (cEscape == '\n' || cEscape == '\r') {
                    // An escaped line break adds nothing and so joins two lines. The other half of
                    // a pair is taken too, but two equal breaks in a row are not a pair.
                    if (i < n && (sv[i] == '\n' || sv[i] == '\r') && sv[i] != cEscape) {
                        ++i;
                    }
                }
                if (iBase != 0) {
                    while (i < n) {
                        const int iDigit = iBase == 16
                                               ? hex_value(static_cast<unsigned char>(sv[i]))
                                               : octal_value(sv[i]);
                        if (iDigit < 0) {
                            break;
                        }
                        // The number of digits has no limit, and the mask keeps the last 16 bits:
                        // "\x12345" gives 0x2345. append_escaped_value() must therefore escape a
                        // hex digit that follows such a number.
                        uValue = (uValue * static_cast<std::uint32_t>(iBase) +
                                  static_cast<std::uint32_t>(iDigit)) &
                                 0xFFFF;
                        ++i;
                    }
                    str += static_cast<char16_t>(uValue);
                    if (i >= n) {
                        return !blList;
                    }
                    blRestart = true;
                    continue;
                }
                uKeep = str.size();  // other characters after '\' are dropped
            } else if (c == '"') {
                ++i;
                // From here to the next comma the chopping of trailing blanks is off, because it
                // could eat quoted ones. Blanks right behind the closing quote are skipped
                // instead, so a quoted "a " followed by blanks keeps its one blank.
                blQuoted = true;
                blInQuotes = !blInQuotes;
                if (!blInQuotes) {
                    blSkipBlanks = true;
                    blRestart = true;
                }
            } else if (c == ',' && !blInQuotes) {
                if (!blQuoted) {
                    chop_blanks(str, uKeep);
                }
                // Stays set, so the result will be false whatever follows. str then starts over
                // with the next item, and read_section() does not use it.
                blList = true;
                str.clear();
                blQuoted = false;
                ++i;
                blSkipBlanks = true;
                blRestart = true;
            } else {
                // Starting one past i makes sure that a run is never empty. A comma inside quotes
                // ends one run and begins the next: "a,b" in quotes is added as "a" and then ",b".
                std::size_t j = i + 1;
                while (j < n && sv[j] != '\\' && sv[j] != '"' && sv[j] != ',') {
                    ++j;
                }
                oRuns.add(sv.substr(i, j - i), str);
                i = j;
            }
        }
        // Without a restart the inner loop has used up sv. A restart at the very end costs one
        // empty round, which sets uKeep to the full size and so protects the last escape from the
        // chop.
        if (!blRestart) {
            break;
        }
    }
    if (!blQuoted) {
        chop_blanks(str, uKeep);
    }
    return !blList;
}

// The text in "@Variant(...)", when it is one: the serialised value's type is a text's
// (10), then its length in bytes and its UTF-16, each big-endian. A text cut short or of
// an odd length is empty.
bool variant_text(std::u16string_view svData, std::u16string& str) {
    std::string aBytes;
    // The characters up to U+00FF stand for one byte each here; a higher one has no byte and
    // becomes '?', which keeps the later offsets in place.
    for (const char16_t c : svData) {
        aBytes += c <= 0xFF ? static_cast<char>(c) : '?';
    }
    auto number = [&aBytes](std::size_t uAt, std::uint32_t& uOut) {
        if (aBytes.size() < uAt + 4) {
            return false;
        }
        uOut = 0;
        for (std::size_t u = uAt; u < uAt + 4; ++u) {
            uOut = (uOut << 8) | static_cast<unsigned char>(aBytes[u]);
        }
        return true;
    };
    std::uint32_t uType = 0;
    if (!number(0, uType) || uType != 10) {
        return false;
    }
    str.clear();
    std::uint32_t uBytes = 0;
    // Order matters: once number(4) has succeeded there are at least eight bytes, so the
    // subtraction cannot wrap round. A failed test still returns true with str empty, since the
    // type already said it is a text.
    if (!number(4, uBytes) || uBytes == 0xFFFFFFFF || (uBytes & 1) != 0 ||
        aBytes.size() - 8 < uBytes) {
        return true;
    }
    // The type 00 00 00 0A, the length 00 00 00 02 and the bytes 00 41 give "A".
    for (std::size_t u = 8; u < 8 + uBytes; u += 2) {
        str += static_cast<char16_t>((static_cast<unsigned char>(aBytes[u]) << 8) |
                                     static_cast<unsigned char>(aBytes[u + 1]));
    }
    return true;
}

// The number of arguments of "@Rect(1 2 3 4)" from uOpen, its '(', on.
std::size_t argument_count(std::u16string_view sv, std::size_t uOpen) {
    std::size_t uCount = 0;
    for (std::size_t u = uOpen + 1; u < sv.size(); ++u) {
        // Counts separators and the closing bracket: "(1 2 3 4)" has three blanks and one ')', so
        // four. Doubled blanks count twice.
        if (sv[u] == ' ' || sv[u] == ')') {
            ++uCount;
        }
    }
    return uCount;
}

// Whether a value's text stands for a text (and which), or for a value of another kind.
bool text_of_value(const std::u16string& str, std::u16string& strText) {
    const std::u16string_view sv(str);
    if (starts_with(sv, u"@")) {
        if (ends_with(sv, u")")) {
            if (starts_with(sv, u"@ByteArray(") || starts_with(sv, u"@DateTime(") ||
                sv == u"@Invalid()") {
                return false;
            }
            if (starts_with(sv, u"@String(")) {
                // Takes off the eight characters of the opening and the ')' at the end:
                // "@String(ab)" has 11 characters, and 11 - 9 leaves "ab".
                strText = sv.substr(8, sv.size() - 9);
                return true;
            }
            if (starts_with(sv, u"@Variant(")) {
                return variant_text(sv.substr(9), strText);
            }
            // The number of arguments decides: "@Size(1 2)" is no text, but "@Size(1 2 3)" falls
            // through and is taken as the text it spells.
            if ((starts_with(sv, u"@Rect(") && argument_count(sv, 5) == 4) ||
                (starts_with(sv, u"@Size(") && argument_count(sv, 5) == 2) ||
                (starts_with(sv, u"@Point(") && argument_count(sv, 6) == 2)) {
                return false;
            }
        }
        if (starts_with(sv, u"@@")) {
            // Undoes the doubling in ini_file_text(): "@@x" is the text "@x". A single '@' that
            // matches no form above is left as it is.
            strText = sv.substr(1);
            return true;
        }
    }
    strText = str;
    return true;
}

bool is_hex_digit(char16_t c) {
    return hex_value(c) >= 0;
}

std::string hex_lower(unsigned uValue) {
    static const char kHexLower[] = "0123456789abcdef";
    std::string str;
    // The body runs before the test, so 0 yields "0" and not an empty string.
    do {
        str.insert(str.begin(), kHexLower[uValue % 16]);
        uValue /= 16;
    } while (uValue != 0);
    return str;
}

void append_escaped_value(std::string& str, std::u16string_view sv) {
    const std::size_t uStart = str.size();
    bool blQuotes = false;
    bool blEscapeHexDigit = false;  // after "\0" or "\x1": a digit would be read as its part
    char16_t cHigh = 0;             // a high surrogate waiting for its low one
    for (const char16_t c : sv) {
        // Unquoted, a ';' would end the line and a ',' would make the value a list when read back.
        // The quotes go round the whole value at the end.
        if (c == ';' || c == ',' || c == '=') {
            blQuotes = true;
        }
        // The flag stays set across the continue, so a whole row of hex digits is escaped: a zero
        // character followed by "12" is written \0\x31\x32. Left plain, "\01" would be read as a
        // single character.
        if (blEscapeHexDigit && is_hex_digit(c)) {
            str += "\\x" + hex_lower(c);
            continue;
        }
        blEscapeHexDigit = false;
        if (cHigh != 0 && !is_low_surrogate(c)) {
            append_utf8(str, kReplacement);
            cHigh = 0;
        }
        switch (c) {
            case 0:
                str += "\\0";
                blEscapeHexDigit = true;
                break;
            case '\a':
                str += "\\a";
                break;
            case '\b':
                str += "\\b";
                break;
            case '\f':
                str += "\\f";
                break;
            case '\n':
                str += "\\n";
                break;
            case '\r':
                str += "\\r";
                break;
            case '\t':
                str += "\\t";
                break;
            case '\v':
                str += "\\v";
                break;
            case '"':
            case '\\':
                str += '\\';
                str += static_cast<char>(c);
                break;
            default:
                if (c <= 0x1F) {
                    str += "\\x" + hex_lower(c);
                    blEscapeHexDigit = true;
                } else if (is_high_surrogate(c)) {
                    // Held back until the next character, because UTF-8 needs both halves for one
                    // four-byte sequence; the low half's branch writes the pair.
                    cHigh = c;
                } else if (is_low_surrogate(c)) {
                    append_utf8(str, cHigh != 0 ? joined(cHigh, c) : kReplacement);
                    cHigh = 0;
                } else {
                    append_utf8(str, c);
                }
        }
    }
    // read_value() drops bare blanks at either end, so a leading or trailing one needs quotes;
    // tabs were already written as \t. The size test keeps an empty value from being judged by the
    // '=' in front of it.
    if (blQuotes || (str.size() > uStart && (str[uStart] == ' ' || str.back() == ' '))) {
        str.insert(str.begin() + static_cast<std::ptrdiff_t>(uStart), '"');
        str += '"';
    }
}

// Folds just the ASCII letters of sv, so svLower must be given in lower case.
bool equals_ignoring_case(std::string_view sv, std::string_view svLower) {
    if (sv.size() != svLower.size()) {
        return false;
    }
    for (std::size_t u = 0; u < sv.size(); ++u) {
        const char c = sv[u] >= 'A' && sv[u] <= 'Z' ? static_cast<char>(sv[u] - 'A' + 'a') : sv[u];
        if (c != svLower[u]) {
            return false;
        }
    }
    return true;
}

std::u16string latin1(std::string_view sv) {
    std::u16string str;
    for (const char c : sv) {
        str += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    return str;
}

}  // namespace

// The maps decide the order of the output, by UTF-16 and not by the order of aEntries, and of two
// entries with the same normalized key the later wins. A key is split at its first slash: "a/b/c"
// goes to section "a" as line "b/c", which is written b\c.
std::string ini_file_text(const std::vector<std::pair<std::string, std::string>>& aEntries) {
    // Sections by their names, lines by theirs; "" holds the keys of no group.
    std::map<std::u16string, std::map<std::u16string, std::u16string>> aSections;
    for (const auto& oEntry : aEntries) {
        const std::u16string strKey = normalized_key(utf16(oEntry.first));
        const std::size_t uSlash = strKey.find(u'/');
        const std::u16string strSection =
            uSlash == std::u16string::npos ? std::u16string() : strKey.substr(0, uSlash);
        const std::u16string strName =
            uSlash == std::u16string::npos ? strKey : strKey.substr(uSlash + 1);
        std::u16string strValue = utf16(oEntry.second);
        // A value holding a zero character is wrapped instead of getting a second '@', even when
        // it begins with one, because text_of_value() returns the inside of "@String(...)"
        // unchanged.
        if (strValue.find(char16_t(0)) != std::u16string::npos) {
            strValue = u"@String(" + strValue + u")";
        } else if (starts_with(strValue, u"@")) {
            strValue.insert(strValue.begin(), u'@');
        }
        aSections[strSection][strName] = std::move(strValue);
    }
    std::string strText;
    for (const auto& oSection : aSections) {
        std::string strHead;
        append_escaped_key(strHead, oSection.first);
        // "[General]" is the head for keys of no group, so a group that is itself called general
        // has to be written "%General" to stay apart. Another name cannot be taken for it, since
        // append_escaped_key() writes a '%' as %25.
        if (strHead.empty()) {
            strHead = "General";
        } else if (equals_ignoring_case(strHead, "general")) {
            strHead = "%General";
        }
        if (!strText.empty()) {
            strText += '\n';
        }
        strText += '[' + strHead + "]\n";
        for (const auto& oLine : oSection.second) {
            append_escaped_key(strText, oLine.first);
            strText += '=';
            append_escaped_value(strText, oLine.second);
            strText += '\n';
        }
    }
    return strText;
}

TIniFile::TIniFile(std::string_view svBytes) {
    // Left in place, the mark would stand before the first '[' and that line would not be
    // recognised as a section head.
    if (svBytes.substr(0, 3) == "\xEF\xBB\xBF") {
        svBytes.remove_prefix(3);
    }
    // Each section's lines go to its key; a repeated one continues the first.
    std::u16string strSection;
    std::size_t uSectionStart = 0;
    std::size_t uPos = 0;
    std::size_t uStart = 0;
    std::size_t uLength = 0;
    std::size_t uEquals = 0;
    // Works on the variables as they stand when it is called: uStart is then the '[' of the next
    // head, or the end of the bytes after the last line. The line break added between two parts of
    // a repeated section keeps the last line of one from running into the first of the next.
    auto close_section = [&] {
        std::string& strData = m_aUnread[strSection];
        if (!strData.empty()) {
            strData += '\n';
        }
        strData.append(svBytes.substr(uSectionStart, uStart - uSectionStart));
    };
    while (read_line(svBytes, uPos, uStart, uLength, uEquals)) {
        const std::string_view svLine = svBytes.substr(uStart, uLength);
        if (svLine.front() != '[') {
            continue;
        }
        close_section();
        // Without a ']' the name runs to the end of the line. The minimum also keeps npos out of
        // the subtraction that follows.
        const std::size_t uClose = std::min(svLine.find(']'), svLine.size());
        const std::string_view svName = trimmed(svLine.substr(1, uClose - 1));
        if (equals_ignoring_case(svName, "general")) {
            strSection.clear();
        } else {
            strSection = equals_ignoring_case(svName, "%general") ? latin1(svName.substr(1))
                                                                  : unescaped_key(svName);
            // The slash makes the section's name a ready prefix for its keys. Keys of no group get
            // no prefix at all.
            strSection += u'/';
        }
        uSectionStart = uPos;
    }
    close_section();
}

void TIniFile::read_section(const std::u16string& strSection, std::string_view svData) const {
    std::size_t uPos = 0;
    std::size_t uStart = 0;
    std::size_t uLength = 0;
    std::size_t uEquals = 0;
    while (read_line(svData, uPos, uStart, uLength, uEquals)) {
        if (uEquals == kNoEquals) {
            continue;
        }
        const std::string_view svKey = trimmed(svData.substr(uStart, uEquals - uStart));
        // uEquals and uStart both count from the start of svData: for "a=xy" at 0 the length is 0
        // + 4 - 1 - 1 = 2.
        const std::string_view svValue = svData.substr(uEquals + 1, uStart + uLength - uEquals - 1);
        TValue oValue;
        std::u16string strRead;
        oValue.m_blText = read_value(svValue, strRead) && text_of_value(strRead, oValue.m_strText);
        // Assigning lets a later line replace an earlier one with the same key. A value that is no
        // text is stored too, so text() fails for it while groups() can still take a name from its
        // key.
        m_aKeys[strSection + unescaped_key(svKey)] = std::move(oValue);
    }
}

void TIniFile::read_section_of(const std::u16string& strKey) const {
    if (m_aUnread.empty()) {
        return;
    }
    // The prefix of a named section contains a slash, so a key without one can only belong to the
    // section called "". That name sorts before the others, so it is at begin() or has been read
    // already.
    auto it = m_aUnread.begin();
    if (strKey.find(u'/') != std::u16string::npos) {
        it = m_aUnread.upper_bound(strKey);
        if (it == m_aUnread.begin()) {
            return;
        }
        --it;
        // The empty name needs its own test, since it is a prefix of any key and starts_with()
        // would accept it.
        if (it->first.empty() || !starts_with(strKey, it->first)) {
            return;
        }
    } else if (!it->first.empty()) {
        return;
    }
    // Text and name are taken out before the erase, which destroys the node. strData must live
    // until read_section() returns, because that works on a view of it. Being erased, a section is
    // parsed once.
    const std::string strData = std::move(it->second);
    const std::u16string strSection = it->first;
    m_aUnread.erase(it);
    read_section(strSection, strData);
}

bool TIniFile::text(const std::string& strKey, std::string& strOut) const {
    const std::u16string strWanted = normalized_key(utf16(strKey));
    read_section_of(strWanted);
    const auto it = m_aKeys.find(strWanted);
    // strOut is left untouched when the key is missing or its value is a list or another kind of
    // non-text.
    if (it == m_aKeys.end() || !it->second.m_blText) {
        return false;
    }
    strOut = utf8(it->second.m_strText);
    return true;
}

std::vector<std::string> TIniFile::groups(const std::string& strGroup) const {
    std::u16string strPrefix = normalized_key(utf16(strGroup));
    if (!strPrefix.empty()) {
        strPrefix += u'/';
        read_section_of(strPrefix);
    } else {
        // With no group given, any section can contribute a name, so everything unread is parsed
        // first.
        while (!m_aUnread.empty()) {
            const auto it = m_aUnread.begin();
            const std::string strData = std::move(it->second);
            const std::u16string strSection = it->first;
            m_aUnread.erase(it);
            read_section(strSection, strData);
        }
    }
    std::set<std::u16string> aNames;  // in the order of their UTF-16, each once
    // Keys with the same prefix lie next to each other in the map, so the walk starts at the first
    // one and may stop at the first that differs.
    for (auto it = m_aKeys.lower_bound(strPrefix);
         it != m_aKeys.end() && starts_with(it->first, strPrefix); ++it) {
        const std::u16string_view svRest = std::u16string_view(it->first).substr(strPrefix.size());
        const std::size_t uSlash = svRest.find(u'/');
        // A key directly in the group has no further slash and names no subgroup. For group "a",
        // the keys "a/x", "a/b/c" and "a/b/d" give just "b".
        if (uSlash != std::u16string_view::npos) {
            aNames.emplace(svRest.substr(0, uSlash));
        }
    }
    std::vector<std::string> aGroups;
    for (const std::u16string& strName : aNames) {
        aGroups.push_back(utf8(strName));
    }
    return aGroups;
}
