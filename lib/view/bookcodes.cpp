#include "view/bookcodes.h"

#include <algorithm>
#include <set>

#include "books/aliases.h"
#include "view/fold.h"

namespace qrn {
namespace {

struct FoldedName {
    std::string folded;
    const BookInfo* book;
};

struct NameTables {
    std::vector<FoldedName> names;          // full names: those of the canon table, then the others
    std::size_t canon = 0;                  // how many come from the canon table
    std::vector<FoldedName> abbreviations;  // with their figures
};

void add_aliases(const BookAlias* begin, const BookAlias* end, std::vector<FoldedName>& out) {
    for (const BookAlias* a = begin; a != end; ++a) {
        if (a->written[0] != '#') {
            out.push_back({fold_name(a->written), book_by_code(a->code)});
            continue;
        }
        for (const char figure : {'1', '2', '3', '4'}) {
            std::string written = a->written, code = a->code;
            written[0] = code[0] = figure;
            if (const BookInfo* b = book_by_code(code)) {
                out.push_back({fold_name(written), b});
            }
        }
    }
}

// The folded names of every book: all English ones of the canon table, then German, then
// Spanish, then the other names; and the abbreviations.
const NameTables& tables() {
    static const NameTables all = [] {
        NameTables t;
        for (const char* language : {"en", "de", "es"}) {
            for (const BookInfo* b = canon_begin(); b != canon_end(); ++b) {
                t.names.push_back({fold_name(book_name(*b, language)), b});
            }
        }
        t.canon = t.names.size();
        add_aliases(other_names_begin(), other_names_end(), t.names);
        add_aliases(abbreviations_begin(), abbreviations_end(), t.abbreviations);
        return t;
    }();
    return all;
}

const BookInfo* exact_in(const std::vector<FoldedName>& names, const std::string& key) {
    for (const FoldedName& n : names) {
        if (n.folded == key) {
            return n.book;
        }
    }
    return nullptr;
}

// The one book with a name that starts with key; nullptr when none or several.
const BookInfo* unique_beginning(const std::string& key) {
    const std::vector<const BookInfo*> found = books_named_beginning(key);
    return found.size() == 1 ? found[0] : nullptr;
}

// The book with the longest name that key starts with: "revelationofjohn" is Revelation.
const BookInfo* longest_name_within(const std::string& key) {
    const BookInfo* found = nullptr;
    std::size_t longest = 0;
    for (const FoldedName& n : tables().names) {
        if (n.folded.size() > longest && key.compare(0, n.folded.size(), n.folded) == 0) {
            found = n.book;
            longest = n.folded.size();
        }
    }
    return found;
}

bool ends_with(const std::string& s, std::string_view end) {
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The book a folded name gives: a name or abbreviation of the tables, a code, a unique
// beginning of a name, a German name with "brief" ("Römerbrief"), a name followed by more.
const BookInfo* book_for_key(const std::string& key) {
    if (const BookInfo* b = book_named(key)) {
        return b;
    }
    if (const BookInfo* b = book_by_code(key)) {
        return b;
    }
    if (const BookInfo* b = unique_beginning(key)) {
        return b;
    }
    if (ends_with(key, "brief")) {
        if (const BookInfo* b = book_named(key.substr(0, key.size() - 5))) {
            return b;
        }
    }
    return longest_name_within(key);
}

// The words of a name without what titles put around the book's own name: a leading
// article ("Das Hohelied", "The Revelation"), an ordinal word as a figure ("Das erste Buch
// Mose" -> "1 Mose", "The First Book of the Kings" -> "1 Kings"). Folded words.
std::string plain_title(const std::string& utf8) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t blank = std::min(utf8.find(' ', at), utf8.size());
        std::string word = fold_name(utf8.substr(at, blank - at));
        while (!word.empty() && word.back() == ',') {
            word.pop_back();
        }
        if (!word.empty()) {
            words.push_back(word);
        }
        at = blank + 1;
    }
    static const std::set<std::string> kArticles = {"der", "die", "das", "the", "el",
                                                    "la",  "los", "las", "san"};
    static const std::set<std::string> kBook = {"buch", "book", "libro"};
    static const std::set<std::string> kLinks = {"der", "des", "of", "the", "de", "los", "del"};
    static const char* const kOrdinals[][8] = {
        {"first", "erste", "erstes", "ersten", "erster", "primer", "primero", "primera"},
        {"second", "zweite", "zweites", "zweiten", "zweiter", "segundo", "segunda"},
        {"third", "dritte", "drittes", "dritten", "dritter", "tercer", "tercero", "tercera"},
        {"fourth", "vierte", "viertes", "vierten", "vierter", "cuarto", "cuarta"},
        {"fifth", "funfte", "funftes", "funften", "funfter", "quinto", "quinta"},
    };
    std::size_t first = 0;
    if (words.size() > 1 && kArticles.count(words[0]) != 0) {
        first = 1;
    }
    std::string out;
    if (first < words.size() && words[first].size() == 1 && words[first][0] >= '1' &&
        words[first][0] <= '5') {
        out = words[first++];
    } else if (first < words.size()) {
        for (int n = 0; n < 5 && out.empty(); ++n) {
            for (const char* ordinal : kOrdinals[n]) {
                if (ordinal != nullptr && words[first] == ordinal) {
                    out = std::to_string(n + 1);
                    ++first;
                    break;
                }
            }
        }
    }
    // "1. Buch Mose", "erstes Buch der Könige": the book's name follows.
    if (first + 1 < words.size() && kBook.count(words[first]) != 0) {
        ++first;
        while (first + 1 < words.size() && kLinks.count(words[first]) != 0) {
            ++first;
        }
    }
    for (std::size_t i = first; i < words.size(); ++i) {
        out += words[i];
    }
    return out;
}

}  // namespace

const BookInfo* book_named(const std::string& folded) {
    if (const BookInfo* b = exact_in(tables().names, folded)) {
        return b;
    }
    return exact_in(tables().abbreviations, folded);
}

std::vector<const BookInfo*> books_named_beginning(const std::string& folded) {
    std::vector<const BookInfo*> found;
    const NameTables& t = tables();
    for (auto n = t.names.begin(); n != t.names.begin() + t.canon; ++n) {
        if (n->folded.compare(0, folded.size(), folded) == 0 &&
            std::find(found.begin(), found.end(), n->book) == found.end()) {
            found.push_back(n->book);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

const BookInfo* book_for_name(const std::string& utf8_name) {
    const std::string key = fold_name(utf8_name);
    if (key.empty()) {
        return nullptr;
    }
    if (const BookInfo* b = book_for_key(key)) {
        return b;
    }
    // "1. Buch Mose" is a figure, a word and a name: the words are looked at one by one.
    const std::string plain = plain_title(utf8_name);
    return plain.empty() || plain == key ? nullptr : book_for_key(plain);
}

std::vector<std::string> derive_book_codes(const std::vector<std::string>& utf8_names) {
    // A code names one book of a text: a later book that would get a code already given
    // gets none.
    std::vector<std::string> codes;
    std::set<const BookInfo*> given;
    codes.reserve(utf8_names.size());
    for (const std::string& name : utf8_names) {
        const BookInfo* b = book_for_name(name);
        codes.push_back(b != nullptr && given.insert(b).second ? b->code : "");
    }
    return codes;
}

std::string book_codes_string(const std::vector<std::string>& codes) {
    if (std::all_of(codes.begin(), codes.end(), [](const std::string& c) { return c.empty(); })) {
        return "";
    }
    std::string s(kBookCodesKey);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        s += (i ? " " : "") + (codes[i].empty() ? std::string("-") : codes[i]);
    }
    return s;
}

bool stored_book_codes(const std::vector<std::string_view>& misc, std::size_t books,
                       std::vector<std::string>& codes) {
    for (std::size_t i = 2; i < misc.size(); ++i) {
        if (misc[i].substr(0, kBookCodesKey.size()) != kBookCodesKey) {
            continue;
        }
        std::string_view rest = misc[i].substr(kBookCodesKey.size());
        std::vector<std::string> found;
        std::set<const BookInfo*> given;
        while (found.size() < books) {
            const std::string_view token = rest.substr(0, rest.find(' '));
            rest.remove_prefix(std::min(rest.size(), token.size() + 1));
            const BookInfo* b = token == "-" ? nullptr : book_by_code(token);
            if (token != "-" && (b == nullptr || token != b->code || !given.insert(b).second)) {
                return false;
            }
            found.emplace_back(b != nullptr ? b->code : "");
            if (rest.empty()) {
                break;
            }
        }
        // Exactly one code per book: none left over, none missing.
        if (found.size() != books || !rest.empty()) {
            return false;
        }
        codes = std::move(found);
        return true;
    }
    return false;
}

std::vector<std::string> book_codes(const std::vector<std::string_view>& misc,
                                    const std::vector<std::string>& utf8_names) {
    std::vector<std::string> codes;
    if (!stored_book_codes(misc, utf8_names.size(), codes)) {
        return derive_book_codes(utf8_names);
    }
    // A file packed before its book's name was known to the tables.
    std::set<std::string> given(codes.begin(), codes.end());
    for (std::size_t b = 0; b < codes.size(); ++b) {
        const BookInfo* book = codes[b].empty() ? book_for_name(utf8_names[b]) : nullptr;
        if (book != nullptr && given.insert(book->code).second) {
            codes[b] = book->code;
        }
    }
    return codes;
}

}  // namespace qrn
