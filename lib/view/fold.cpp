/*
 * Reduces Windows-1252 text to a common form, so that words and names written differently compare
 * equal byte for byte. fold_case() is the base of the other foldings: fold_for_search() adds the
 * apostrophes and keeps the length, while fold_accents() may lengthen the text. A name goes from
 * UTF-8 through fold_accents(), then has its numeral replaced and its blanks dropped, in that
 * order.
 */
#include "view/fold.h"

#include <algorithm>
#include <cstring>

#include "charset/cp1252.h"

namespace qrn {

unsigned char fold_case(unsigned char c) {
    // The multiplication sign 0xD7 is left out, as adding 0x20 would make it the division sign
    // 0xF7. É, 0xC9, becomes 0xE9.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<unsigned char>(c + 0x20);
    }
    switch (c) {
        case 0x8A:  // Š
        case 0x8C:  // Œ
        case 0x8E:  // Ž
            return static_cast<unsigned char>(c + 0x10);
        case 0x9F:  // Ÿ
            return 0xFF;
        default:
            return c;
    }
}

std::string fold_case(std::string_view cp1252) {
    std::string out(cp1252);
    for (char& c : out) {
        c = static_cast<char>(fold_case(static_cast<unsigned char>(c)));
    }
    return out;
}

unsigned char fold_for_search(unsigned char c) {
    switch (c) {
        case 0x91:  // ‘
        case 0x92:  // ’
        case 0x60:  // `
        case 0xB4:  // ´
            return '\'';
        default:
            return fold_case(c);
    }
}

std::string fold_for_search(std::string_view cp1252) {
    std::string out(cp1252);
    for (char& c : out) {
        c = static_cast<char>(fold_for_search(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string fold_accents(std::string_view cp1252) {
    // Base letters of 0xE0 ... 0xFF after folding case; '*' marks the two-letter forms.
    static const char kBase[] = "aaaaaa*ceeeeiiiidnooooo/ouuuuyty";
    std::string out;
    out.reserve(cp1252.size());
    for (char ch : cp1252) {
        const unsigned char c = fold_case(static_cast<unsigned char>(ch));
        if (c == 0xE6) {
            out += "ae";
        } else if (c == 0x9C) {
            out += "oe";
        } else if (c == 0xDF) {
            out += "ss";
        } else if (c == 0x9A) {
            out += 's';
        } else if (c == 0x9E) {
            out += 'z';
        } else if (c >= 0xE0 && c != 0xF7) {
            // Case is folded already, so the table need only cover 0xE0 and up: é, 0xE9, is index
            // 9, 'e'. The '*' and '/' are never written, as 0xE6 and 0xF7 do not get here.
            out += kBase[c - 0xE0];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool is_alnum_1252(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
        return true;
    }
    switch (c) {
        case 0x83:  // ƒ
        case 0x8A:
        case 0x8C:
        case 0x8E:
        case 0x9A:
        case 0x9C:
        case 0x9E:
        case 0x9F:
        case 0xAA:  // ª
        case 0xB5:  // µ
        case 0xBA:  // º
            return true;
        default:
            return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

// The result points into w, so it is valid only as long as the bytes of w are.
std::string_view word_core(std::string_view w) {
    std::size_t b = 0, e = w.size();
    while (b < e && !is_alnum_1252(static_cast<unsigned char>(w[b]))) {
        ++b;
    }
    while (e > b && !is_alnum_1252(static_cast<unsigned char>(w[e - 1]))) {
        --e;
    }
    return w.substr(b, e - b);
}

std::string fold_name(const std::string& utf8) {
    std::string cp1252;
    if (!utf8_to_cp1252(utf8, cp1252)) {
        // Blanks and dots alone also fold to the empty string; book_for_name() finds no book for
        // either.
        return "";
    }
    return fold_name_1252(cp1252);
}

std::string fold_name_1252(std::string_view cp1252) {
    std::string folded = fold_accents(cp1252);
    // A leading Roman numeral counts as a figure: "II Kings" = "2 Kings".
    static const char* const kRoman[] = {"iv", "iii", "ii", "i"};
    static const char kFigure[] = {'4', '3', '2', '1'};
    const std::size_t start = folded.find_first_not_of(' ');
    // The numeral must end at a blank or dot, so "Isaiah" keeps its "i" and a lone "II" stays
    // "ii". This has to run before those are dropped: "II. Kings" is "ii. kings", then "2. kings",
    // then "2kings".
    for (int r = 0; r < 4 && start != std::string::npos; ++r) {
        const std::size_t n = std::strlen(kRoman[r]);
        if (folded.compare(start, n, kRoman[r]) == 0 && start + n < folded.size() &&
            (folded[start + n] == ' ' || folded[start + n] == '.')) {
            folded.replace(start, n, 1, kFigure[r]);
            break;
        }
    }
    folded.erase(std::remove_if(folded.begin(), folded.end(),
                                [](char c) { return c == ' ' || c == '.' || c == '\t'; }),
                 folded.end());
    return folded;
}

}  // namespace qrn
