// Finding the entries of a study text that hold a set of words, as a Bible's verses are found
// (view/search.h): the same query (phrases of words, a '*' ending a prefix, at most
// WordSearch::kMaxTerms words), the words compared as view/widefold.h folds them: case
// ignored in every script, accents, breathings and Hebrew points too unless they are kept.
//
// An entry's words are its runs of letters, digits and marks (an apostrophe inside one
// included), so that "liberality:--abundance" holds "abundance"; a character written without
// spaces (Chinese, the Hebrew maqaf) is a word of its own. A lexicon's or topical index's key
// is searched with its entry, and its headword is the key or the first word of its text: a
// query of one word or phrase lists the entries of that headword first ("αγαπη" gives G26
// before the entries that only mention it).
#ifndef QRN_STUDY_SEARCH_H
#define QRN_STUDY_SEARCH_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "study/study.h"
#include "view/search.h"
#include "view/widefold.h"

namespace qrn::study {

// The words of a text as the search splits it, unfolded.
std::vector<std::string_view> entry_words(std::string_view text);

class EntrySearch {
  public:
    // Prepares a search for the entries that hold every one of `phrases` (UTF-8, as
    // WordSearch::prepare() takes them). False with a one-line message for a query that can
    // match nothing by its form; refusal() says why.
    bool prepare(const std::vector<std::string>& phrases, Marks marks, std::string& error);
    WordSearch::Refusal refusal() const { return m_refusal; }
    const std::string& refused_word() const { return m_refused; }

    // The entries of `view` found, at most `max`: those of the headword first (see above),
    // then the others, each in the text's order. The words of the view are folded at its
    // first search and kept for the next ones of the same view and marks. False with a
    // message when an entry's text cannot be read.
    bool run(const StudyView& view, std::size_t max, std::vector<std::uint32_t>& found,
             std::string& error);
    // The entries of a lexicon or topical index whose headword is one of the phrases, in the
    // text's order, at most `max`; a commentary has none.
    bool run_headwords(const StudyView& view, std::size_t max, std::vector<std::uint32_t>& found,
                       std::string& error);

  private:
    // Every entry's folded words, each after a kWord byte, the entry after a kEntry byte:
    // a phrase is the bytes of its words so joined, found in place.
    struct Folded {
        std::string words;
        std::vector<std::size_t> starts;      // per entry, and the end
        std::vector<std::size_t> text_start;  // per entry: where its text's words begin
        std::vector<std::size_t> first_end;   // per entry: where its text's first word ends
    };
    struct Term {
        std::string folded;
        bool prefix;
    };
    struct Phrase {
        std::vector<Term> terms;
        std::string lead;  // the bytes of its words up to its first prefix, found in place
    };
    bool fold(const StudyView& view, std::string& error);
    // Where the phrase's words that start at `at` (a kWord) end, or npos when they are not
    // there.
    std::size_t phrase_end(std::size_t at, const Phrase& phrase) const;
    bool holds(std::uint32_t i, const Phrase& phrase) const;
    bool is_headword(std::uint32_t i, const Phrase& phrase) const;

    WordSearch::Refusal m_refusal = WordSearch::Refusal::kNone;
    std::string m_refused;
    Marks m_marks = Marks::kIgnored;
    std::vector<Phrase> m_phrases;  // a word alone is a phrase of one
    Folded m_folded;
    std::string_view m_folded_for;  // the bytes of the view folded
    Marks m_folded_marks = Marks::kIgnored;
};

}  // namespace qrn::study

#endif
