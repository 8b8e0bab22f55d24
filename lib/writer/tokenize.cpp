/*
 * Cuts a verse text at its spaces and marks into views of its words, and joins words again with a
 * space where the Spacer asks for one; normalize_text() does both in turn.
 */
#include "writer/tokenize.h"

namespace qrn {

void tokenize(std::string_view text, std::vector<std::string_view>& words) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (;;) {
        while (i < n && text[i] == ' ') {
            ++i;
        }
        if (i == n) {
            break;
        }
        std::size_t begin = i;
        while (i < n && text[i] != ' ') {
            ++i;
        }
        const std::size_t end = i;
        while (begin < end && format::is_opening_mark(text[begin])) {
            words.push_back(text.substr(begin++, 1));
        }
        std::size_t core_end = end;
        // Stops at begin, so a piece of marks alone has no middle: "(.)" gives its "(" above,
        // core_end falls from 3 to 1, and "." and ")" follow in text order.
        while (core_end > begin && format::is_closing_mark(text[core_end - 1])) {
            --core_end;
        }
        if (core_end > begin) {
            words.push_back(text.substr(begin, core_end - begin));
        }
        for (std::size_t k = core_end; k < end; ++k) {
            words.push_back(text.substr(k, 1));
        }
    }
}

std::string join_words(const std::vector<std::string_view>& words) {
    std::string out;
    format::Spacer spacer;
    for (std::string_view w : words) {
        if (spacer.space_before(format::spacing_of(w.data(), w.size()))) {
            out += ' ';
        }
        out += w;
    }
    return out;
}

std::string normalize_text(std::string_view text) {
    std::vector<std::string_view> words;
    tokenize(text, words);
    return join_words(words);
}

}  // namespace qrn
