// qrn search [--count] [--max N] [--book NAME] [--exact] [--headings] [--notes] [--plain]
//            [--headwords] TEXT WORD...
#include <algorithm>
#include <cstdio>

#include "view/search.h"
#include "commands.h"
#include "extrasfind/find.h"
#include "extrasout.h"
#include "options.h"
#include "output.h"
#include "studypack.h"
#include "view/reference.h"
#include "textfind.h"

namespace qrn::cli {
namespace {

// Accepts a plain run of decimal digits and leaves n alone on anything else. The character check
// also refuses a leading minus sign, which stoull would take and wrap round to a huge number.
bool parse_count(const std::string& s, std::size_t& n) {
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // With at most 18 digits the largest input is 999999999999999999, which fits in 64 bits, so
    // stoull cannot throw here.
    n = std::stoull(s);
    return true;
}

}  // namespace

int run_search(const Command& self, const std::vector<std::string>& args) {
    bool count_only = false, plain = false, have_max = false, have_book = false, exact = false,
         in_notes = false, in_headings = false, headwords = false;
    std::string max_text, book_name;
    Options options;
    options.flag("count", 'c', count_only)
        .value("max", 'm', max_text, &have_max)
        .value("book", 'b', book_name, &have_book)
        .flag("exact", 'e', exact)
        .flag("headings", 0, in_headings)
        .flag("notes", 0, in_notes)
        .flag("plain", 0, plain)
        .flag("headwords", 0, headwords);
    std::vector<std::string> operands;
    if (const std::optional<int> done = options.parse(self, args, operands)) {
        return *done;
    }
    // SIZE_MAX stands for no limit, so the searches and the trimming below need no separate case
    // when --max is left out.
    std::size_t max = SIZE_MAX;
    if (have_max && !parse_count(max_text, max)) {
        return usage_error(self, "--max needs a number, not '" + max_text + "'");
    }
    if (operands.size() < 2) {
        return usage_error(self, "expected TEXT and at least one WORD");
    }
    // Study texts branch off before open_text, which is for Bible texts. The options --book,
    // --notes, --headings and --plain are not passed on to that search.
    if (names_study(operands[0])) {
        return search_study(self, operands[0],
                            std::vector<std::string>(operands.begin() + 1, operands.end()), exact,
                            count_only, max, headwords);
    }
    if (headwords) {
        return usage_error(self, "--headwords searches a lexicon or topical index");
    }
    OpenText text;
    std::string error;
    if (!open_text(operands[0], text, error)) {
        // A file that was found but is damaged gets a different report from one that could not be
        // opened as a text at all.
        return text.unsound() ? unsound_error(self, error) : input_error(self, error);
    }
    // The range is half-open: first is searched, end is not. Without --book it runs from verse 0
    // to the verse count, which is the whole text.
    VerseRange range{0, text.view().verse_count()};
    if (have_book) {
        std::uint32_t book = 0;
        if (!find_book(text, book_name, book, error)) {
            return input_error(self, error);
        }
        range = book_range(text, book);
    }
    const std::vector<std::string> words(operands.begin() + 1, operands.end());
    // Strong's numbers, notes and headings are searched in what the text holds beside its
    // verses; a text without them is searched as before.
    extras::AttachedExtras attached;
    // When by_extras is true, the words are looked up in the extras instead of the verses.
    // Headings alone leave it false, because they add to the verse search and do not replace it.
    const bool by_extras = in_notes || extras::all_strongs(words);
    // The short circuit opens the extras only when an option or the words call for them. A
    // successful open may still have found none, which found() tells further down.
    bool usable = (by_extras || in_headings) && attached.open(text.path(), text.view(), error);
    if (!usable && (by_extras || in_headings)) {
        if (by_extras) {
            // Notes and Strong's numbers have no other place to be looked up, so a failed open
            // ends the command here.
            return unsound_error(self, error);
        }
        // The verses are searched still, their headings not.
        std::fprintf(stderr, "qrn: search: warning: %s; headings not searched\n", error.c_str());
    }
    // From here on usable means that extras are wanted, opened without error and are really there.
    usable = usable && attached.found() && (by_extras || in_headings);
    std::vector<std::uint32_t> found;
    if (usable && by_extras) {
        if (!extras::find_in_extras(attached.view(), words, in_notes, range.first, range.end, max,
                                    found, error)) {
            return unsound_error(self, attached.path() + ": " + error);
        }
    } else if (in_notes) {
        // Notes were asked for but the text has none, so the result stays empty and the command
        // ends with kExitNotFound.
        found.clear();
    } else {
        // Strong's numbers also come here when the text has no extras, and are then looked up as
        // ordinary words.
        WordSearch search;
        if (!search.prepare(text.view(), words, error,
                            exact ? WordSearch::Letters::kExact : WordSearch::Letters::kLoose)) {
            return usage_error(self, error);
        }
        Finding fault;
        found = search.run(range.first, range.end, max, &fault);
        // An empty message means the search met no damage. Output is created later, so a damaged
        // text prints no partial list of matches.
        if (!fault.message.empty()) {
            return unsound_error(self, text.damage(fault));
        }
        std::vector<std::uint32_t> headed;
        if (usable && !extras::find_in_extras(attached.view(), words, false, range.first, range.end,
                                              max, headed, error)) {
            return unsound_error(self, attached.path() + ": " + error);
        }
        if (!headed.empty()) {
            std::vector<std::uint32_t> both;
            // set_union needs both lists in ascending order and keeps a verse found in both just
            // once: 3, 8 and 8, 12 give 3, 8, 12. The union can be longer than max, so it is
            // trimmed again; with --max 2 it becomes 3, 8.
            std::set_union(found.begin(), found.end(), headed.begin(), headed.end(),
                           std::back_inserter(both));
            both.resize(std::min(both.size(), max));
            found = std::move(both);
        }
    }
    Output out;
    if (count_only) {
        // This counts the list after --max has been applied, not all the matches in the text.
        out.append(std::to_string(found.size()) + "\n");
    } else {
        OpenText::Place place;
        for (std::size_t i = 0; i < found.size() && !out.stopped(); ++i) {
            if (!print_verse(text, out, found[i], plain, place)) {
                // The verses already printed are finished first, then the damage is reported. The
                // status that finish returns is dropped in favour of the error's own.
                out.finish(self, kExitError);
                return unsound_error(self, text.damage(found[i]));
            }
        }
    }
    return out.finish(self, found.empty() ? kExitNotFound : kExitOk);
}

}  // namespace qrn::cli
