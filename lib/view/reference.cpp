#include "view/reference.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "view/bookcodes.h"
#include "view/fold.h"
#include "view/widefold.h"

namespace qrn {
namespace {

std::string trim(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return "";
    }
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool all_digits(const std::string& s) {
    if (s.empty()) {
        return false;
    }
    for (unsigned char c : s) {
        if (!std::isdigit(c)) {
            return false;
        }
    }
    return true;
}

// Saturates, so that a huge number reads as "past the end".
std::uint32_t number(const std::string& digits) {
    unsigned long long n = 0;
    for (char c : digits) {
        n = std::min<unsigned long long>(n * 10 + unsigned(c - '0'), UINT32_MAX);
    }
    return static_cast<std::uint32_t>(n);
}

// One end of a range as typed: an optional book, then chapter and verse (1-based, 0 = not
// given).
struct Ref {
    std::string book;
    std::uint32_t chapter = 0;
    std::uint32_t verse = 0;
};

// "C", "C:V" or "C,V"; false when s is not of that form or names chapter/verse 0.
bool parse_numbers(const std::string& s, Ref& ref, bool& zero) {
    const std::size_t sep = s.find_first_of(":,");
    const std::string c = s.substr(0, sep);
    const std::string v = sep == std::string::npos ? "1" : s.substr(sep + 1);
    if (!all_digits(c) || !all_digits(v)) {
        return false;
    }
    ref.chapter = number(c);
    ref.verse = sep == std::string::npos ? 0 : number(v);
    zero = ref.chapter == 0 || (sep != std::string::npos && ref.verse == 0);
    return true;
}

// "Book", "Book C", "Book C:V"; the book may itself hold blanks and figures ("1 Kings").
bool parse_ref(const std::string& s, Ref& ref, std::string& error) {
    bool zero = false;
    const std::size_t blank = s.find_last_of(' ');
    ref = Ref();
    if (blank != std::string::npos && parse_numbers(s.substr(blank + 1), ref, zero)) {
        ref.book = trim(s.substr(0, blank));
    } else {
        ref = Ref();
        ref.book = s;
    }
    if (zero) {
        error = "'" + s + "': chapters and verses count from 1";
        return false;
    }
    return true;
}

std::string plural(std::uint32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The first (or, with to_end, one past the last) absolute verse of book/chapter/verse.
bool locate(const OpenText& text, std::uint32_t book, std::uint32_t chapter, std::uint32_t verse,
            bool to_end, std::uint32_t& at, std::string& error) {
    const QrnView& v = text.view();
    const std::uint32_t first_chapter = v.book_start[book];
    const std::uint32_t chapters = v.book_start[book + 1] - first_chapter;
    if (chapter == 0) {
        at = v.chapter_start[to_end ? v.book_start[book + 1] : first_chapter];
        return true;
    }
    if (chapter > chapters) {
        error = text.book_names()[book] + " has " + plural(chapters, "chapter", "chapters");
        return false;
    }
    const std::uint32_t k = first_chapter + chapter - 1;
    const std::uint32_t verses = v.chapter_start[k + 1] - v.chapter_start[k];
    if (verse == 0) {
        at = v.chapter_start[to_end ? k + 1 : k];
        return true;
    }
    if (verse > verses) {
        error = text.book_names()[book] + " " + std::to_string(chapter) + " has " +
                plural(verses, "verse", "verses");
        return false;
    }
    at = v.chapter_start[k] + verse - 1 + (to_end ? 1 : 0);
    return true;
}

// Whether a book has one chapter, whose verses are cited without it ("Jude 3").
bool one_chapter(const OpenText& text, std::uint32_t book) {
    const QrnView& v = text.view();
    return v.book_start[book + 1] - v.book_start[book] == 1;
}

// Indexes of the books whose folded name is `key` (exact) or begins with it.
void match_books(const std::vector<std::string>& folded, const std::string& key,
                 std::vector<std::uint32_t>& exact, std::vector<std::uint32_t>& prefix) {
    for (std::uint32_t b = 0; b < folded.size(); ++b) {
        if (folded[b] == key) {
            exact.push_back(b);
        } else if (folded[b].compare(0, key.size(), key) == 0) {
            prefix.push_back(b);
        }
    }
}

// A name as fold_name() folds it, or, for one without a Windows-1252 form (a name in Chinese,
// Hebrew, Greek), folded in its own script, blanks and dots dropped.
std::string folded_name(const std::string& utf8) {
    std::string key = fold_name(utf8);
    if (key.empty()) {
        key = fold_wide(utf8, Marks::kIgnored);
        key.erase(
            std::remove_if(key.begin(), key.end(), [](char c) { return c == ' ' || c == '.'; }),
            key.end());
    }
    return key;
}

}  // namespace

bool find_book(const OpenText& text, const std::string& name, std::uint32_t& book,
               std::string& error) {
    const std::string key = folded_name(name);
    if (key.empty()) {
        error = name.empty() ? "no book given" : "no book named '" + name + "'";
        return false;
    }
    // The names as the text holds them: their display form has no Windows-1252 form when
    // they hold a control character (shown as U+FFFD), yet their beginning names them.
    std::vector<std::string> folded;
    for (std::string_view n : text.view().book_names) {
        folded.push_back(text.view().wide ? folded_name(std::string(n)) : fold_name_1252(n));
    }
    std::vector<std::uint32_t> exact, prefix;
    match_books(folded, key, exact, prefix);
    if (!exact.empty() || prefix.size() == 1) {
        book = exact.empty() ? prefix[0] : exact[0];
        return true;
    }
    // Then the names and abbreviations of every language, and the code, by the text's codes.
    const std::vector<std::string>& codes = text.book_codes();
    auto with_code = [&](const BookInfo* b) {
        const auto at = b == nullptr ? codes.end() : std::find(codes.begin(), codes.end(), b->code);
        if (at == codes.end()) {
            return false;
        }
        book = static_cast<std::uint32_t>(at - codes.begin());
        return true;
    };
    if (with_code(book_named(key))) {
        return true;
    }
    if (prefix.empty()) {
        if (with_code(book_by_code(key))) {
            return true;
        }
        for (const BookInfo* b : books_named_beginning(key)) {
            if (with_code(b)) {
                prefix.push_back(book);
            }
        }
        if (prefix.size() == 1) {
            book = prefix[0];
            return true;
        }
    }
    if (prefix.empty()) {
        error = "no book named '" + name + "'";
        return false;
    }
    std::sort(prefix.begin(), prefix.end());
    error = "'" + name + "' could be ";
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        error += (i ? ", " : "") + text.book_names()[prefix[i]];
    }
    return false;
}

VerseRange book_range(const OpenText& text, std::uint32_t book) {
    const QrnView& v = text.view();
    return {v.chapter_start[v.book_start[book]], v.chapter_start[v.book_start[book + 1]]};
}

bool parse_range(const OpenText& text, const std::string& typed, VerseRange& range,
                 std::string& error) {
    const std::string s = trim(typed);
    // A dash after the first character separates the ends (a book name does not start with
    // one, so a range that does is no reference at all: "--plain" names no book "-").
    if (!s.empty() && s[0] == '-') {
        error = "no book named '" + s + "'";
        return false;
    }
    const std::size_t dash = s.find('-', 1);
    const std::string rest = dash == std::string::npos ? "" : trim(s.substr(dash + 1));
    if (dash != std::string::npos && rest.empty()) {
        error = "'" + s + "': the end of the range is missing";
        return false;
    }
    Ref from;
    std::uint32_t from_book = 0;
    if (!parse_ref(trim(s.substr(0, dash)), from, error) ||
        !find_book(text, from.book, from_book, error)) {
        return false;
    }
    // "Jude 1" is the book's one chapter; "Jude 1-4" and "Jude 3" are verses.
    if (one_chapter(text, from_book) && from.verse == 0 && from.chapter != 0 &&
        (from.chapter != 1 || all_digits(rest))) {
        from.verse = from.chapter;
        from.chapter = 1;
    }
    if (!locate(text, from_book, from.chapter, from.verse, false, range.first, error)) {
        return false;
    }
    if (dash == std::string::npos) {
        return locate(text, from_book, from.chapter, from.verse, true, range.end, error);
    }
    // The second end: numbers within the first end's book (a verse of its chapter when it
    // named a verse), or a reference of its own.
    Ref to;
    std::uint32_t to_book = from_book;
    bool zero = false;
    if (all_digits(rest) && from.verse != 0) {
        to.chapter = from.chapter;
        to.verse = number(rest);
        zero = to.verse == 0;
    } else if (!parse_numbers(rest, to, zero)) {
        if (!parse_ref(rest, to, error) || !find_book(text, to.book, to_book, error)) {
            return false;
        }
        if (one_chapter(text, to_book) && to.verse == 0 && to.chapter > 1) {
            to.verse = to.chapter;
            to.chapter = 1;
        }
    }
    if (zero) {
        error = "'" + s + "': chapters and verses count from 1";
        return false;
    }
    std::uint32_t to_first = 0;
    if (!locate(text, to_book, to.chapter, to.verse, false, to_first, error) ||
        !locate(text, to_book, to.chapter, to.verse, true, range.end, error)) {
        return false;
    }
    if (to_first < range.first) {
        error = "'" + s + "' ends before it begins";
        return false;
    }
    return true;
}

}  // namespace qrn
