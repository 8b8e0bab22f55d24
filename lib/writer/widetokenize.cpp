#include "writer/widetokenize.h"

#include <algorithm>

#include "format/wideformat.h"

namespace qrn {
namespace {

using wide::is_unspaced;
using wide::next_char;

constexpr std::string_view kSpaceWord = " ";

bool is_opening(char32_t c) {
    return c == '(' || c == '[' || c == '{' || c == 0xA1 || c == 0xBF;
}

bool is_closing(char32_t c) {
    if (c < 0x80) {
        return c == ']' || format::is_closing_mark(char(c));
    }
    return c == 0x00B7 ||                 // middle dot, the Greek ano teleia composed
           c == 0x0387 ||                 // Greek ano teleia
           c == 0x05C3 ||                 // Hebrew sof pasuq
           c == 0x0589 || c == 0x055D ||  // Armenian full stop and comma
           c == 0x0964 || c == 0x0965 ||  // Devanagari danda and double danda
           c == 0x060C || c == 0x061B ||  // Arabic comma and semicolon
           c == 0x061F || c == 0x06D4;    // Arabic question mark and full stop
}

// The one character of word, or 0 when it has none or several.
char32_t only_char(std::string_view word) {
    if (word.empty()) {
        return 0;
    }
    std::size_t length = 0;
    const char32_t c = next_char(word, 0, length);
    return length == word.size() ? c : 0;
}

}  // namespace

unsigned wide_spacing(std::string_view word) {
    if (word == kSpaceWord) {
        return 0;
    }
    const char32_t c = only_char(word);
    if (c == 0) {
        return format::kSpaceBefore | format::kSpaceAfter;
    }
    if (is_unspaced(c)) {
        return 0;
    }
    if (is_opening(c)) {
        return format::kSpaceBefore;
    }
    if (is_closing(c)) {
        return format::kSpaceAfter;
    }
    return format::kSpaceBefore | format::kSpaceAfter;
}

void tokenize_wide(std::string_view text, std::vector<std::string_view>& words) {
    const std::size_t first_word = words.size();
    for (std::size_t i = text.find_first_not_of(' '), end = 0; i != std::string_view::npos;
         i = text.find_first_not_of(' ', end)) {
        end = std::min(text.find(' ', i), text.size());
        // A space went before this piece: where the words on both sides would not be
        // spaced, the word of one space keeps it.
        const std::size_t piece_first = words.size();
        // The piece in segments between its unspaced characters.
        std::size_t at = i;
        while (at < end) {
            std::size_t length = 0;
            if (is_unspaced(next_char(text, at, length))) {
                words.push_back(text.substr(at, length));
                at += length;
                continue;
            }
            std::size_t segment_end = at;
            while (segment_end < end) {
                std::size_t l = 0;
                if (is_unspaced(next_char(text, segment_end, l))) {
                    break;
                }
                segment_end += l;
            }
            std::size_t begin = at;
            while (begin < segment_end) {
                std::size_t l = 0;
                if (!is_opening(next_char(text, begin, l))) {
                    break;
                }
                words.push_back(text.substr(begin, l));
                begin += l;
            }
            // The closing marks at the end, found from the front (UTF-8 is read forwards).
            std::size_t core_end = begin;
            for (std::size_t k = begin; k < segment_end;) {
                std::size_t l = 0;
                const char32_t c = next_char(text, k, l);
                k += l;
                if (!is_closing(c)) {
                    core_end = k;
                }
            }
            if (core_end > begin) {
                words.push_back(text.substr(begin, core_end - begin));
            }
            for (std::size_t k = core_end; k < segment_end;) {
                std::size_t l = 0;
                next_char(text, k, l);
                words.push_back(text.substr(k, l));
                k += l;
            }
            at = segment_end;
        }
        if (piece_first > first_word && piece_first < words.size() &&
            !((wide_spacing(words[piece_first - 1]) & format::kSpaceAfter) &&
              (wide_spacing(words[piece_first]) & format::kSpaceBefore))) {
            words.insert(words.begin() + std::ptrdiff_t(piece_first), kSpaceWord);
        }
    }
}

std::string join_wide(const std::vector<std::string_view>& words) {
    std::string out;
    format::Spacer spacer;
    for (std::string_view w : words) {
        if (spacer.space_before(wide_spacing(w))) {
            out += ' ';
        }
        out += w;
    }
    return out;
}

}  // namespace qrn
