/*
 * Brings Strong's numbers from source markup and from search words to one spelling, so that equal
 * numbers compare equal as strings. strongs_of() cuts an attribute at blanks and hands each
 * candidate piece to normal_strong(), which strips prefixes, settles the letter and checks the
 * digits. strong_query() puts a stricter test before the same function, so a query and an
 * attribute end in the same form. Nothing is kept between calls.
 */
#include "extras/strong.h"

#include <cctype>

namespace qrn::extras {
namespace {

// Only s is lowered, so prefix must be given in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> normal_strong(std::string_view s, char testament) {
    if (starts_with_nocase(s, "strong:")) {
        s.remove_prefix(7);
    } else if (starts_with_nocase(s, "strongs:")) {
        s.remove_prefix(8);
    }
    // OSIS writes the prefixes of a Hebrew word before its number: "b/7225", "c/d/776".
    if (const std::size_t slash = s.rfind('/'); slash != std::string_view::npos) {
        s.remove_prefix(slash + 1);
    }
    // A letter in s wins over testament: "G26" with 'H' gives "G26". With testament 0 and no
    // letter in s, the H/G test below refuses the number.
    char letter = testament;
    if (!s.empty() && std::isalpha(static_cast<unsigned char>(s[0]))) {
        letter = char(std::toupper(static_cast<unsigned char>(s[0])));
        s.remove_prefix(1);
    }
    if (letter != 'H' && letter != 'G') {
        return std::nullopt;
    }
    std::size_t digits = 0;
    while (digits < s.size() && std::isdigit(static_cast<unsigned char>(s[digits]))) {
        ++digits;
    }
    std::string_view number = s.substr(0, digits);
    const std::string_view suffix = s.substr(digits);
    // Zeros go before the length is tested, so "H000430" passes as "430"; the last digit stays,
    // and "H000" is then refused as "0".
    while (number.size() > 1 && number[0] == '0') {
        number.remove_prefix(1);
    }
    if (number.empty() || number.size() > 5 || number == "0" || suffix.size() > 1 ||
        (suffix.size() == 1 && !std::isalpha(static_cast<unsigned char>(suffix[0])))) {
        return std::nullopt;
    }
    std::string out(1, letter);
    out.append(number);
    if (!suffix.empty()) {
        out += char(std::tolower(static_cast<unsigned char>(suffix[0])));
    }
    return out;
}

std::vector<std::string> strongs_of(std::string_view attribute, char testament, std::size_t max,
                                    bool& more) {
    std::vector<std::string> out;
    more = false;
    std::size_t at = 0;
    while (at < attribute.size()) {
        const std::size_t end = std::min(attribute.find_first_of(" \t\r\n", at), attribute.size());
        const std::string_view piece = attribute.substr(at, end - at);
        at = end + 1;
        if (piece.empty() ||
            (piece.find(':') != std::string_view::npos && !starts_with_nocase(piece, "strong"))) {
            continue;
        }
        // "834 a": the letter of a number written apart from it.
        if (piece.size() == 1 && std::isalpha(static_cast<unsigned char>(piece[0])) &&
            !out.empty() && std::isdigit(static_cast<unsigned char>(out.back().back()))) {
            out.back() += char(std::tolower(static_cast<unsigned char>(piece[0])));
            continue;
        }
        if (std::optional<std::string> n = normal_strong(piece, testament)) {
            // Tested only when another number comes, so with max 1 and testament 'H', "834 a"
            // still gives "H834a" and leaves more false.
            if (out.size() == max) {
                more = true;
                break;
            }
            bool seen = false;
            for (const std::string& o : out) {
                seen = seen || o == *n;
            }
            if (!seen) {
                out.push_back(std::move(*n));
            }
        }
    }
    return out;
}

std::optional<std::string> strong_query(std::string_view word) {
    // A letter is demanded, as no testament is passed on: "430" stays an ordinary word. "God"
    // passes the letter test, but normal_strong() refuses it for want of digits.
    const bool prefixed = starts_with_nocase(word, "strong:");
    const std::string_view rest = prefixed ? word.substr(7) : word;
    if (rest.empty() ||
        (std::toupper(static_cast<unsigned char>(rest[0])) != 'H' &&
         std::toupper(static_cast<unsigned char>(rest[0])) != 'G') ||
        rest.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    return normal_strong(rest);
}

}  // namespace qrn::extras
