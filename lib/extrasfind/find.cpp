/*
 * Answers searches over verse extras in two ways. When the query consists of Strong's numbers,
 * find_in_extras() intersects the verse lists the view gives for them; otherwise it walks the
 * extras and compares folded words. HeadingWords folds the headings once in build() and keeps the
 * words, so that find() runs without the view; other extras need another build(). Text and query
 * both go through folded_words(), which is what makes their words comparable.
 */
#include "extrasfind/find.h"

#include <algorithm>
#include <iterator>

#include "charset/cp1252.h"
#include "extras/strong.h"
#include "view/fold.h"
#include "writer/tokenize.h"

namespace qrn::extras {
namespace {

// The words of a UTF-8 text folded as the search folds them (case and accents ignored,
// punctuation around them dropped).
std::vector<std::string> folded_words(std::string_view utf8) {
    std::string cp1252;
    utf8_to_cp1252(utf8, cp1252);
    std::vector<std::string> words;
    std::vector<std::string_view> pieces;
    tokenize(cp1252, pieces);
    for (std::string_view p : pieces) {
        const std::string_view core = word_core(p);
        if (!core.empty()) {
            words.push_back(fold_for_search(core));
        }
    }
    return words;
}

// An empty wanted gives true, so callers rule that out first. The order of the words does not
// count, and one word of the text may serve several wanted ones: "light" satisfies both "light"
// and "li*".
bool holds_all(const std::vector<std::string>& text, const std::vector<std::string>& wanted) {
    for (const std::string& w : wanted) {
        const bool prefix = !w.empty() && w.back() == '*';
        const std::string_view stem = prefix ? std::string_view(w).substr(0, w.size() - 1) : w;
        const bool found = std::any_of(text.begin(), text.end(), [&](const std::string& t) {
            return prefix ? t.compare(0, stem.size(), stem) == 0 : t == stem;
        });
        if (!found) {
            return false;
        }
    }
    return true;
}

// The words asked for, folded; a '*' at the end of one stays.
std::vector<std::string> wanted_words(const std::vector<std::string>& words) {
    std::vector<std::string> wanted;
    for (const std::string& w : words) {
        for (std::string& f : folded_words(w)) {
            wanted.push_back(std::move(f));
        }
        // A word may fold into several, and only the last becomes a beginning. The empty test
        // guards back() when folding has left nothing.
        if (!w.empty() && w.back() == '*' && !wanted.empty()) {
            wanted.back() += '*';
        }
    }
    return wanted;
}

}  // namespace

bool HeadingWords::build(const ExtrasView& view, std::string& error) {
    m_verses.clear();
    return view.each(
        [this](std::uint32_t v, const VerseExtras& x) {
            std::string joined;
            for (const Heading& h : x.headings) {
                // The blank keeps the last word of one heading from running into the first of the
                // next; the words asked for may be spread over several headings of a verse.
                joined += h.text + " ";
            }
            if (!joined.empty()) {
                m_verses.emplace_back(v, folded_words(joined));
            }
            return true;
        },
        error);
}

void HeadingWords::find(const std::vector<std::string>& words, std::uint32_t first,
                        std::uint32_t end, std::vector<std::uint32_t>& verses) const {
    verses.clear();
    const std::vector<std::string> wanted = wanted_words(words);
    for (const auto& [v, text] : m_verses) {
        if (!wanted.empty() && v >= first && v < end && holds_all(text, wanted)) {
            verses.push_back(v);
        }
    }
}

bool all_strongs(const std::vector<std::string>& words) {
    // all_of() is true for no words, hence the first test. A query mixing "H430" with a plain word
    // is searched as words.
    return !words.empty() && std::all_of(words.begin(), words.end(), [](const std::string& w) {
        return strong_query(w).has_value();
    });
}

bool find_in_extras(const ExtrasView& view, const std::vector<std::string>& words, bool in_notes,
                    std::uint32_t first, std::uint32_t end, std::size_t max,
                    std::vector<std::uint32_t>& verses, std::string& error) {
    verses.clear();
    if (all_strongs(words)) {
        // The verses of the first number, then those of them that hold the others too.
        if (!view.find_strong(*strong_query(words[0]), verses, error)) {
            return false;
        }
        for (std::size_t i = 1; i < words.size(); ++i) {
            std::vector<std::uint32_t> more, both;
            if (!view.find_strong(*strong_query(words[i]), more, error)) {
                return false;
            }
            // set_intersection() needs both lists ascending, so this rests on the order
            // find_strong() gives: {3, 7, 9} and {7, 9, 12} leave {7, 9}.
            std::set_intersection(verses.begin(), verses.end(), more.begin(), more.end(),
                                  std::back_inserter(both));
            verses = std::move(both);
        }
        verses.erase(std::remove_if(verses.begin(), verses.end(),
                                    [&](std::uint32_t v) { return v < first || v >= end; }),
                     verses.end());
        // Cut only now: a limit applied before the intersection or the range test could drop
        // verses that belong to the result.
        if (verses.size() > max) {
            verses.resize(max);
        }
        return true;
    }
    const std::vector<std::string> wanted = wanted_words(words);
    if (wanted.empty()) {
        return true;
    }
    return view.each(
        [&](std::uint32_t v, const VerseExtras& x) {
            if (v < first || v >= end) {
                // Before the range the walk goes on, past it a false return stops it: with [10,
                // 20), verse 5 gives true and verse 20 false. This counts on ascending verse
                // numbers.
                return v < end;
            }
            std::string joined;
            if (in_notes) {
                for (const Note& n : x.notes) {
                    joined += n.text + " ";
                }
            } else {
                for (const Heading& h : x.headings) {
                    joined += h.text + " ";
                }
            }
            if (!joined.empty() && holds_all(folded_words(joined), wanted)) {
                verses.push_back(v);
            }
            return verses.size() < max;
        },
        error);
}

}  // namespace qrn::extras
