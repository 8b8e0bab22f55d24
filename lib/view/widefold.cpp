#include "view/widefold.h"

#include <utf8proc.h>

namespace qrn {
namespace {

bool is_letter_or_digit(utf8proc_int32_t c) {
    const utf8proc_category_t cat = utf8proc_category(c);
    return (cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_LO) ||
           (cat >= UTF8PROC_CATEGORY_ND && cat <= UTF8PROC_CATEGORY_NO);
}

bool is_mark(utf8proc_int32_t c) {
    const utf8proc_category_t cat = utf8proc_category(c);
    return cat >= UTF8PROC_CATEGORY_MN && cat <= UTF8PROC_CATEGORY_ME;
}

bool is_apostrophe(utf8proc_int32_t c) {
    return c == 0x2019 || c == 0x2018 || c == '`' || c == 0xB4 || c == 0x2BC;
}

}  // namespace

std::string fold_wide(std::string_view utf8, Marks marks) {
    // Plain ASCII letters and digits, most words of many texts, skip the decomposition.
    bool ascii = true;
    for (char c : utf8) {
        ascii = ascii && (c & 0x80) == 0;
    }
    std::string out;
    if (ascii) {
        std::size_t b = 0, e = utf8.size();
        auto alnum = [](char c) {
            return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
        };
        while (b < e && !alnum(utf8[b])) {
            ++b;
        }
        while (e > b && !alnum(utf8[e - 1])) {
            --e;
        }
        for (std::size_t i = b; i < e; ++i) {
            const char c = utf8[i];
            out += (c >= 'A' && c <= 'Z') ? char(c | 0x20) : c == '`' ? '\'' : c;
        }
        return out;
    }
    // Decomposed first, the marks taken off, then each letter case folded: a mark that case
    // folding turns into a letter (the Greek iota subscript) goes with the marks.
    utf8proc_int32_t buffer[256];
    std::vector<utf8proc_int32_t> large;
    const auto options = utf8proc_option_t(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_STABLE);
    const auto* in = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    utf8proc_ssize_t n =
        utf8proc_decompose(in, utf8proc_ssize_t(utf8.size()), buffer, 256, options);
    utf8proc_int32_t* chars = buffer;
    if (n > 256) {
        large.resize(std::size_t(n));
        n = utf8proc_decompose(in, utf8proc_ssize_t(utf8.size()), large.data(), n, options);
        chars = large.data();
    }
    if (n <= 0) {
        return out;
    }
    // The core: from the first letter or digit to the last one with the marks after it.
    utf8proc_ssize_t b = 0, e = n;
    while (b < e && !is_letter_or_digit(chars[b])) {
        ++b;
    }
    while (e > b && !is_letter_or_digit(chars[e - 1]) && !is_mark(chars[e - 1])) {
        --e;
    }
    for (utf8proc_ssize_t i = b; i < e; ++i) {
        if (marks == Marks::kIgnored && is_mark(chars[i])) {
            continue;
        }
        utf8proc_int32_t folded[8];
        int boundclass = 0;
        const utf8proc_ssize_t m = utf8proc_decompose_char(
            chars[i], folded, 8,
            utf8proc_option_t(UTF8PROC_CASEFOLD | UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT),
            &boundclass);
        for (utf8proc_ssize_t k = 0; k < m && k < 8; ++k) {
            utf8proc_int32_t c = folded[k];
            if (marks == Marks::kIgnored && is_mark(c)) {
                continue;
            }
            if (is_apostrophe(c)) {
                c = '\'';
            }
            utf8proc_uint8_t bytes[4];
            out.append(reinterpret_cast<const char*>(bytes),
                       std::size_t(utf8proc_encode_char(c, bytes)));
        }
    }
    return out;
}

}  // namespace qrn
