// qrn search [--count] [--max N] [--book NAME] [--plain] TEXT WORD...
#include <cstdio>

#include "view/search.h"
#include "commands.h"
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
    bool count_only = false, plain = false, options_done = false;
    std::size_t max = SIZE_MAX;
    std::string book_name;
    bool have_book = false;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (options_done || a.size() < 2 || a[0] != '-') {
            operands.push_back(a);
        } else if (a == "--") {
            options_done = true;
        } else if (a == "--count" || a == "-c") {
            count_only = true;
        } else if (a == "--plain") {
            plain = true;
        } else if (a == "--max" || a == "-m" || a == "--book" || a == "-b") {
            if (i + 1 == args.size()) {
                return usage_error(self, "option '" + a + "' needs a value");
            }
            const std::string& value = args[++i];
            if (a == "--book" || a == "-b") {
                book_name = value;
                have_book = true;
            } else if (!parse_count(value, max)) {
                return usage_error(self, "--max needs a number, not '" + value + "'");
            }
        } else {
            return usage_error(self, "unknown option '" + a + "'");
        }
    }
    if (operands.size() < 2) {
        return usage_error(self, "expected TEXT and at least one WORD");
    }
    OpenText text;
    std::string error;
    if (!open_text(operands[0], text, error)) {
        return input_error(self, error);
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
    if (!search.prepare(text.view(), {operands.begin() + 1, operands.end()}, error)) {
        return usage_error(self, error);
    }
    Finding fault;
    const std::vector<std::uint32_t> found = search.run(range.first, range.end, max, &fault);
    if (!fault.message.empty()) {
        return input_error(self, text.damage(fault));
    }
    Output out;
    if (count_only) {
        out.append(std::to_string(found.size()) + "\n");
    } else {
        OpenText::Place place;
        for (std::size_t i = 0; i < found.size() && !out.stopped(); ++i) {
            if (!print_verse(text, out, found[i], plain, place)) {
                out.finish(self, kExitError);
                return input_error(self, text.damage(found[i]));
            }
        }
    }
    return out.finish(self, found.empty() ? kExitNotFound : kExitOk);
}

}  // namespace qrn::cli
