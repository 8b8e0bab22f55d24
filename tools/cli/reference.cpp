/*
 * Turns a typed verse reference into a first and last absolute verse number. parse_range() splits
 * the text at its first dash, parse_ref() and parse_numbers() break each end into book, chapter
 * and verse, find_book() maps the book to its index, and locate() checks the numbers against the
 * open text and converts them. A number left out stays 0 until locate() widens it, to the start
 * for the first end of the range and to the finish for the last.
 */
#include "reference.h"

#include <cctype>
#include <optional>

namespace qrn::cli {
namespace {

// Strips spaces and tabs only; a string of nothing else becomes "".
std::string trim(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return "";
    }
    const std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string fold(const std::string& s) {
    std::string out;
    // The unsigned type matters: std::tolower is undefined for negative values, which a plain char
    // beyond ASCII may have.
    for (unsigned char c : s) {
        out += static_cast<char>(std::tolower(c));
    }
    return out;
}

bool all_digits(const std::string& s) {
    // Nine digits at most: 999999999 fits in 32 bits, so the std::stoul calls that follow this
    // check cannot throw and the casts to unsigned lose nothing.
    if (s.empty() || s.size() > 9) {
        return false;
    }
    for (unsigned char c : s) {
        if (!std::isdigit(c)) {
            return false;
        }
    }
    return true;
}

// One end of a range as typed: an optional book, then chapter and verse (1-based, 0 = not
// given).
struct Ref {
    std::string book;
    unsigned chapter = 0;
    unsigned verse = 0;
};

// "C", "C:V" or "C,V".
bool parse_numbers(const std::string& s, Ref& ref) {
    // Splits at the first separator only, so "3:16:2" leaves "16:2" as the verse and fails, as
    // does "3:" with its empty verse. ref is written only once both parts have passed.
    const std::size_t sep = s.find_first_of(":,");
    if (sep == std::string::npos) {
        if (!all_digits(s)) {
            return false;
        }
        ref.chapter = static_cast<unsigned>(std::stoul(s));
        return true;
    }
    const std::string c = s.substr(0, sep), v = s.substr(sep + 1);
    if (!all_digits(c) || !all_digits(v)) {
        return false;
    }
    ref.chapter = static_cast<unsigned>(std::stoul(c));
    ref.verse = static_cast<unsigned>(std::stoul(v));
    return true;
}

// "Book", "Book C", "Book C:V"; the book may itself contain blanks and digits ("1 Kings").
Ref parse_ref(const std::string& s) {
    Ref ref;
    // Only what follows the last blank can be numbers. "1 Kings 3:4" gives book "1 Kings", chapter
    // 3, verse 4; in "1 Kings" the last word is no number, so the whole string is the book.
    const std::size_t blank = s.find_last_of(' ');
    if (blank != std::string::npos && parse_numbers(s.substr(blank + 1), ref)) {
        ref.book = trim(s.substr(0, blank));
        return ref;
    }
    ref = Ref();
    ref.book = s;
    return ref;
}

// Compares whole names without regard to case; an abbreviation does not match. The index returned
// is the one locate() expects.
std::optional<ulong32> find_book(const OpenText& text, const std::string& name) {
    const std::string wanted = fold(name);
    for (ulong32 i = 0; i < text.books().size(); ++i) {
        if (fold(text.books()[i].name) == wanted) {
            return i;
        }
    }
    return std::nullopt;
}

// The absolute verse of book/chapter/verse (1-based; 0 = first, or last when `to_end`).
bool locate(OpenText& text, ulong32 book, unsigned chapter, unsigned verse, bool to_end,
            ulong32& absolute, std::string& error) {
    const BookInfo& info = text.books()[book];
    TNavigator nav(&text.text());
    nav.set_absolute_book(book);
    const ulong32 chapters = info.chapters;
    if (chapter == 0) {
        chapter = to_end ? chapters : 1;
    }
    // Must come before chapter - 1 is handed to the navigator and to vers_count(), which count
    // from 0 here.
    if (chapter > chapters) {
        error = info.name + " has " + std::to_string(chapters) + " chapters";
        return false;
    }
    nav.set_chapter(static_cast<int>(chapter - 1));
    const ulong32 verses = text.text().vers_count(info.part, info.book, chapter - 1);
    // The verse can be filled in only now, since its upper limit depends on the chapter settled
    // above. For chapter 3 without a verse this gives 1, or the verse count of chapter 3 when
    // to_end is set.
    if (verse == 0) {
        verse = to_end ? verses : 1;
    }
    if (verse > verses) {
        error = info.name + " " + std::to_string(chapter) + " has " + std::to_string(verses) +
                " verses";
        return false;
    }
    nav.set_vers(static_cast<int>(verse - 1));
    absolute = nav.absolute_vers();
    return true;
}

}  // namespace

// range may be partly written when this returns false, so use it only after true.
bool parse_range(OpenText& text, const std::string& spec, VerseRange& range, std::string& error) {
    const std::string s = trim(spec);
    const std::size_t dash = s.find('-');
    const Ref from = parse_ref(trim(s.substr(0, dash)));
    const std::optional<ulong32> book = find_book(text, from.book);
    if (!book) {
        error = "no book named '" + from.book + "'";
        return false;
    }
    if (from.chapter == 0 && from.verse == 0 && dash == std::string::npos) {
        return locate(text, *book, 0, 0, false, range.first, error) &&
               locate(text, *book, 0, 0, true, range.last, error);
    }
    if (!locate(text, *book, from.chapter, from.verse, false, range.first, error)) {
        return false;
    }
    if (dash == std::string::npos) {
        // The same reference is resolved twice with different ends: "John 3" runs from verse 1 to
        // the last verse of the chapter, while "John 3:16" gives the same verse both times.
        return locate(text, *book, from.chapter, from.verse, true, range.last, error);
    }
    // The second end: another reference, or numbers within the first one's book/chapter.
    const std::string rest = trim(s.substr(dash + 1));
    Ref to;
    ulong32 to_book = *book;
    // A lone number takes its meaning from the first end. In "John 3:16-18" it is verse 18 of
    // chapter 3; in "John 3-4" no verse was given, so parse_numbers() below reads it as chapter 4,
    // up to its last verse.
    if (all_digits(rest) && from.verse != 0) {
        to.chapter = from.chapter;
        to.verse = static_cast<unsigned>(std::stoul(rest));
    } else if (!parse_numbers(rest, to)) {
        to = parse_ref(rest);
        const std::optional<ulong32> b = find_book(text, to.book);
        if (!b) {
            error = "no book named '" + to.book + "'";
            return false;
        }
        to_book = *b;
    }
    if (!locate(text, to_book, to.chapter, to.verse, true, range.last, error)) {
        return false;
    }
    // Absolute numbers run on across books, so one comparison covers ends in different books.
    // Equal ends are allowed and mean a single verse.
    if (range.last < range.first) {
        error = "'" + s + "' ends before it begins";
        return false;
    }
    return true;
}

}  // namespace qrn::cli
