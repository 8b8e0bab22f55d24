/*
 * Puts verse keys in order and into words, maps colours to names, checks text and labels, and
 * quotes text for messages. It also searches notes: search_words() folds the words looked for, and
 * has_words() compares them with a note the caller has folded by fold_case().
 */
#include "marks/marks.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>

#include "books/canon.h"

namespace qrn::marks {
namespace {

// The name at index i belongs to the Colour of value i + 1, so this order must follow the enum:
// "yellow" is 1.
const char* const kColourNames[kColourCount] = {"yellow", "green",  "blue",
                                                "pink",   "orange", "violet"};

}  // namespace

bool canonical_less(const VerseKey& a, const VerseKey& b) {
    if (a.book != b.book) {
        const BookInfo* x = book_by_code(a.book);
        const BookInfo* y = book_by_code(b.book);
        if (x && y) {
            return canonical_index(*x) < canonical_index(*y);
        }
        // Reached when at least one code is unknown. Two unknown ones compare by their text, which
        // keeps the order consistent for sorting.
        return x ? true : y ? false : a.book < b.book;  // unknown codes last
    }
    return a.chapter != b.chapter ? a.chapter < b.chapter : a.verse < b.verse;
}

std::string key_text(const VerseKey& key) {
    return key.book + " " + std::to_string(key.chapter) + ":" + std::to_string(key.verse);
}

const char* colour_name(Colour colour) {
    const int i = static_cast<int>(colour);
    return i >= 1 && i <= kColourCount ? kColourNames[i - 1] : "";
}

bool colour_from_name(std::string_view name, Colour& colour) {
    for (int i = 0; i < kColourCount; ++i) {
        if (name == kColourNames[i]) {
            colour = static_cast<Colour>(i + 1);
            return true;
        }
    }
    return false;
}

bool valid_utf8(std::string_view text) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t c;
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
        // A negative n reports bad UTF-8. Stopping at 0 as well keeps the loop from standing
        // still.
        if (n <= 0 || c < 0) {
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool valid_label(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || !valid_utf8(name)) {
        return false;
    }
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(name.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(name.size());
    while (left > 0) {
        utf8proc_int32_t c;
        // valid_utf8() has passed the whole name, so n is positive here and needs no test.
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
        const utf8proc_category_t category = utf8proc_category(c);
        // Refuses control characters, tab and line feed among them, and the Unicode line and
        // paragraph separators. The CSV form relies on this, as it separates labels by line feeds.
        if (category == UTF8PROC_CATEGORY_CC || category == UTF8PROC_CATEGORY_ZL ||
            category == UTF8PROC_CATEGORY_ZP) {
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

std::string quote(std::string_view text) {
    constexpr std::size_t kLongest = 40;
    std::string out = "\"";
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Cuts only where a character starts: if one fills bytes 39 and 40, byte 40 is still
        // copied and the cut falls at 41.
        if (i >= kLongest && (c & 0xC0) != 0x80) {
            break;
        }
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    return out + (i < text.size() ? "...\"" : "\"");
}

std::string fold_case(std::string_view text) {
    utf8proc_uint8_t* folded = nullptr;
    // Composing makes an accented letter match whether it is stored as one code point or two. The
    // result is allocated by the library and freed below.
    const utf8proc_ssize_t n = utf8proc_map(
        reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
        static_cast<utf8proc_ssize_t>(text.size()), &folded,
        static_cast<utf8proc_option_t>(UTF8PROC_CASEFOLD | UTF8PROC_COMPOSE | UTF8PROC_STABLE));
    // Text that cannot be folded, such as bad UTF-8, is returned unchanged.
    if (n < 0) {
        return std::string(text);
    }
    std::string out(reinterpret_cast<const char*>(folded), static_cast<std::size_t>(n));
    std::free(folded);
    return out;
}

std::vector<std::string> search_words(std::string_view words) {
    std::vector<std::string> wanted;
    std::size_t at = 0;
    // Blank input yields no words, and has_words() then accepts every note.
    while ((at = words.find_first_not_of(" \t\n", at)) != std::string_view::npos) {
        const std::size_t end = std::min(words.find_first_of(" \t\n", at), words.size());
        wanted.push_back(fold_case(words.substr(at, end - at)));
        at = end;
    }
    return wanted;
}

bool has_words(std::string_view folded_note, const std::vector<std::string>& words) {
    // Words match anywhere and in any order, also inside longer ones: "grac" finds "grace".
    return std::all_of(words.begin(), words.end(), [folded_note](const std::string& w) {
        return folded_note.find(w) != std::string_view::npos;
    });
}

}  // namespace qrn::marks
