// Finding the verses that hold a set of words, by their word codes.
//
// The query words are resolved once to the word numbers they match; the search then works on
// the codes of the word data and never turns a verse back into text. When one term matches
// only a few, rarer words (word numbers are given by falling frequency), the byte patterns of
// their codes are looked for in the word data and only the verses that hold one are walked;
// otherwise every verse of the range is walked. A walk starts at the verse's first byte, which
// is a code boundary, so a pattern found inside another code (say, as the second byte of a
// two-byte code) is rejected there.
#ifndef QRN_VIEW_SEARCH_H
#define QRN_VIEW_SEARCH_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "view/qrnview.h"
#include "view/widefold.h"

namespace qrn {

class WordSearch {
  public:
    static constexpr std::size_t kMaxTerms = 32;

    // How the letters of a word are compared: ignoring case and accents ("corazon" finds
    // "Corazón", "strasse" "Straße"), or with the accents as typed ("él" is not "el"). Either
    // way case is ignored and the marks that stand for an apostrophe (’ ‘ ` ´ ') are alike.
    enum class Letters { kLoose, kExact };

    // Prepares a search of a view that opens for verses that hold every one of `phrases`
    // (UTF-8). A phrase is one word or several, separated by blanks; a phrase of several words
    // matches those words in that order with nothing but punctuation between them ("faith
    // hope" finds "faith, hope"). A word of a phrase matches a word of the text when both,
    // without the punctuation around them, are equal as `letters` says; a word ending in '*'
    // matches every word it begins. At most kMaxTerms words in all. False with a one-line
    // message for a word that can match nothing by its form ("...", "a*b").
    bool prepare(const QrnView& view, const std::vector<std::string>& phrases, std::string& error,
                 Letters letters = Letters::kLoose);

    // Of a .qrw text, the words are compared in every script as view/widefold.h folds them,
    // and a typed word holding characters written without spaces (Chinese, Japanese) or
    // joined by a maqaf is the phrase of its parts: two Chinese characters find the verses
    // that hold them in sequence. The folded dictionary is made at the first prepare() of a
    // text and kept for the next ones, so that a search typed key by key folds it once.

    // Why prepare() refused a query, for a caller that words the reason itself.
    enum class Refusal {
        kNone,
        kNoWords,         // nothing but blanks
        kTooManyWords,    // more than kMaxTerms words
        kStarInsideWord,  // refused_word() has a '*' before its end
        kNoLetter,        // refused_word() holds no letter or digit
    };
    Refusal refusal() const { return m_refusal; }
    const std::string& refused_word() const { return m_refused; }  // UTF-8

    // Whether some term matches no word of the text at all (then nothing can be found).
    bool hopeless() const { return m_hopeless; }

    // Absolute numbers of the matching verses among [first, end), in order, at most `max`.
    // The codes of every verse walked are checked (the view may have left them, see
    // Codes::kLater): the search stops at the first damaged one, whose fault goes to *fault
    // when given.
    std::vector<std::uint32_t> run(std::uint32_t first, std::uint32_t end,
                                   std::size_t max = SIZE_MAX, Finding* fault = nullptr) const;

  private:
    // The terms first ... first + length - 1 make one phrase of several words.
    struct Phrase {
        unsigned first;
        unsigned length;
    };

    // Whether the codes [p, e) hold every phrase of several words in order.
    template <typename Mask>
    bool holds_phrases(const std::vector<Mask>& masks, const unsigned char* p,
                       const unsigned char* e) const;

    // The bytes of one code of a word of the anchor term.
    struct Pattern {
        unsigned char first;
        unsigned char second;
        bool two;  // a two-byte code
    };

    template <typename Mask>
    std::vector<std::uint32_t> scan(const std::vector<Mask>& masks, std::uint32_t first,
                                    std::uint32_t end, std::size_t max, Finding* fault) const;

    Refusal m_refusal = Refusal::kNone;
    std::string m_refused;
    const QrnView* m_view = nullptr;
    std::size_t m_terms = 0;
    bool m_hopeless = false;
    // Per word number: one bit per term; one more entry, for any number past the dictionary,
    // holds only the top bit.
    std::vector<std::uint16_t> m_small;  // up to 15 terms
    std::vector<std::uint64_t> m_large;  // more terms
    // The codes of every word of the rarest term; empty when every verse is to be walked.
    std::vector<Pattern> m_patterns;
    std::vector<Phrase> m_phrases;
    // Per word number: 1 for a word of punctuation only, which may stand inside a phrase.
    std::vector<unsigned char> m_between;
    // The folded words of the .qrw text last prepared, for the comparison they were made for.
    FoldedWords m_folded;
    std::string_view m_folded_for;
    Marks m_folded_marks = Marks::kIgnored;
};

// The phrases of a query as a user types it: words separated by blanks, and phrases of
// several words in double quotes ("so loved" god → {"so loved", "god"}).
std::vector<std::string> split_query(const std::string& typed);

// The terms of a query's phrases, as WordSearch::prepare() reads them: each word of a phrase
// (words are separated by blanks) is split into the terms `parts` gives it (a prefix's last
// one ending in '*'; none for a word without a letter or digit, which is refused, as is a '*'
// before a word's end); without `parts` each word is one term as typed, checked later. At
// most WordSearch::kMaxTerms terms in all.
struct QueryTerms {
    std::vector<std::string> terms;
    std::vector<std::pair<std::size_t, std::size_t>> phrases;  // first and count, of 2 or more
    WordSearch::Refusal refusal = WordSearch::Refusal::kNone;
    std::string refused;  // the word refused, UTF-8
    std::string error;    // one line
};
using TermParts = std::vector<std::string> (*)(const std::string& word);
bool split_terms(const std::vector<std::string>& phrases, TermParts parts, QueryTerms& out);

}  // namespace qrn

#endif
