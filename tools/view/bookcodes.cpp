#include "view/bookcodes.h"

#include <algorithm>
#include <set>

#include "view/fold.h"
#include "view/reference.h"

namespace qrn {
namespace {

// Names that published texts give books beside the usual ones, folded.
const struct {
    const char* name;
    const char* code;
} kOtherNames[] = {
    {"additionalpsalm", "PS2"}, {"prayerofmanasses", "MAN"},  {"ecclesiasticus", "SIR"},
    {"wisdomofsirach", "SIR"},  {"songofsongs", "SNG"},       {"canticles", "SNG"},
    {"qoheleth", "ECC"},        {"apocalypse", "REV"},        {"songofthethreeyoungmen", "S3Y"},
    {"restofesther", "ESG"},    {"epistleofjeremiah", "LJE"}, {"baruchletter", "LJE"},
};

struct FoldedName {
    std::string folded;
    const BookInfo* book;
};

// The folded names of every book of the table: all English ones, then German, then Spanish,
// so that where two languages share a name the earlier one wins.
const std::vector<FoldedName>& folded_names() {
    static const std::vector<FoldedName> names = [] {
        std::vector<FoldedName> all;
        for (const char* language : {"en", "de", "es"}) {
            for (const BookInfo* b = canon_begin(); b != canon_end(); ++b) {
                all.push_back({fold_name(book_name(*b, language)), b});
            }
        }
        return all;
    }();
    return names;
}

const BookInfo* exact_name(const std::string& key) {
    for (const FoldedName& n : folded_names()) {
        if (n.folded == key) {
            return n.book;
        }
    }
    return nullptr;
}

// The one book with a name that starts with key; nullptr when none or several.
const BookInfo* unique_beginning(const std::string& key) {
    const BookInfo* found = nullptr;
    for (const FoldedName& n : folded_names()) {
        if (n.folded.compare(0, key.size(), key) == 0) {
            if (found != nullptr && found != n.book) {
                return nullptr;
            }
            found = n.book;
        }
    }
    return found;
}

// The book with the longest name that key starts with: "revelationofjohn" is Revelation.
const BookInfo* longest_name_within(const std::string& key) {
    const BookInfo* found = nullptr;
    std::size_t longest = 0;
    for (const FoldedName& n : folded_names()) {
        if (n.folded.size() > longest && key.compare(0, n.folded.size(), n.folded) == 0) {
            found = n.book;
            longest = n.folded.size();
        }
    }
    return found;
}

}  // namespace

const BookInfo* book_for_name(const std::string& utf8_name) {
    const std::string key = fold_name(utf8_name);
    if (key.empty()) {
        return nullptr;
    }
    if (const BookInfo* b = exact_name(key)) {
        return b;
    }
    for (const auto& other : kOtherNames) {
        if (key == other.name) {
            return book_by_code(other.code);
        }
    }
    const std::string expanded = expand_abbreviation(key);
    if (!expanded.empty()) {
        const BookInfo* b = exact_name(expanded);
        return b != nullptr ? b : unique_beginning(expanded);
    }
    if (const BookInfo* b = book_by_code(key)) {
        return b;
    }
    if (const BookInfo* b = unique_beginning(key)) {
        return b;
    }
    return longest_name_within(key);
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
        codes = derive_book_codes(utf8_names);
    }
    return codes;
}

}  // namespace qrn
