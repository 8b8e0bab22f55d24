// qrn search [--count] [--max N] [--book NAME] [--exact] [--plain] TEXT WORD...
#include <cstdio>

#include "view/search.h"
#include "commands.h"
#include "options.h"
#include "output.h"
#include "view/reference.h"
#include "textfind.h"

namespace qrn::cli {
namespace {

bool parse_count(const std::string& s, std::size_t& n) {
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    n = std::stoull(s);
    return true;
}

}  // namespace

int run_search(const Command& self, const std::vector<std::string>& args) {
    bool count_only = false, plain = false, have_max = false, have_book = false, exact = false;
    std::string max_text, book_name;
    Options options;
    options.flag("count", 'c', count_only)
        .value("max", 'm', max_text, &have_max)
        .value("book", 'b', book_name, &have_book)
        .flag("exact", 'e', exact)
        .flag("plain", 0, plain);
    std::vector<std::string> operands;
    if (const std::optional<int> done = options.parse(self, args, operands)) {
        return *done;
    }
    std::size_t max = SIZE_MAX;
    if (have_max && !parse_count(max_text, max)) {
        return usage_error(self, "--max needs a number, not '" + max_text + "'");
    }
    if (operands.size() < 2) {
        return usage_error(self, "expected TEXT and at least one WORD");
    }
    OpenText text;
    std::string error;
    if (!open_text(operands[0], text, error)) {
        return text.unsound() ? unsound_error(self, error) : input_error(self, error);
    }
    VerseRange range{0, text.view().verse_count()};
    if (have_book) {
        std::uint32_t book = 0;
        if (!find_book(text, book_name, book, error)) {
            return input_error(self, error);
        }
        range = book_range(text, book);
    }
    WordSearch search;
    if (!search.prepare(text.view(), {operands.begin() + 1, operands.end()}, error,
                        exact ? WordSearch::Letters::kExact : WordSearch::Letters::kLoose)) {
        return usage_error(self, error);
    }
    Finding fault;
    const std::vector<std::uint32_t> found = search.run(range.first, range.end, max, &fault);
    if (!fault.message.empty()) {
        return unsound_error(self, text.damage(fault));
    }
    Output out;
    if (count_only) {
        out.append(std::to_string(found.size()) + "\n");
    } else {
        OpenText::Place place;
        for (std::size_t i = 0; i < found.size() && !out.stopped(); ++i) {
            if (!print_verse(text, out, found[i], plain, place)) {
                out.finish(self, kExitError);
                return unsound_error(self, text.damage(found[i]));
            }
        }
    }
    return out.finish(self, found.empty() ? kExitNotFound : kExitOk);
}

}  // namespace qrn::cli
