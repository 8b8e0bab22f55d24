/*
 * Searches the entries of a StudyView by looking for bytes in one long string of folded words.
 * prepare() must come first: it splits the query into phrases and folds them under the chosen
 * marks. run() and run_headwords() then call fold(), which builds the string for the view or
 * reuses the one it has, and match phrases in it with phrase_end(). Query and text go through the
 * same entry_words() and fold_wide(), so equal words give equal bytes.
 */
#include "study/search.h"

#include <utf8proc.h>

#include <algorithm>
#include <functional>

#include "format/wideformat.h"

namespace qrn::study {
namespace {

// Neither byte passes is_word_char(), so a match on one of them is a match on the edge of a word,
// not on something inside it.
constexpr char kWord = '\x1F', kEntry = '\x1E';

bool is_word_char(char32_t c) {
    if (c < 0x80) {
        return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '\'' ||
               c == '`';
    }
    if (c == 0x2019 || c == 0x2018 || c == 0xB4 || c == 0x2BC) {
        return true;  // apostrophes, as view/widefold.h takes them
    }
    const utf8proc_category_t cat = utf8proc_category(utf8proc_int32_t(c));
    // These range tests rely on utf8proc numbering its letter, mark and number categories in three
    // unbroken runs.
    return (cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_LO) ||
           (cat >= UTF8PROC_CATEGORY_MN && cat <= UTF8PROC_CATEGORY_ME) ||
           (cat >= UTF8PROC_CATEGORY_ND && cat <= UTF8PROC_CATEGORY_NO);
}

// The terms a typed word gives: its words, folded in neither way yet; a '*' that ends it
// ends the last of them.
std::vector<std::string> word_terms(const std::string& typed) {
    // A final star is cut off before the split and put back on the last word: "well-belov*" gives
    // "well" and "belov*". A star alone gives no terms.
    const bool prefix = !typed.empty() && typed.back() == '*';
    std::vector<std::string> terms;
    for (std::string_view w :
         entry_words(std::string_view(typed).substr(0, typed.size() - prefix))) {
        if (!fold_wide(w, Marks::kKept).empty()) {
            terms.emplace_back(w);
        }
    }
    if (prefix && !terms.empty()) {
        terms.back() += '*';
    }
    return terms;
}

// Appends the folded words of text, each after a kWord; where the first of them ends (the
// end of out as it was when there is none).
std::size_t append_words(std::string_view text, Marks marks, std::string& out) {
    std::size_t first_end = out.size();
    bool first = true;
    for (std::string_view w : entry_words(text)) {
        const std::string f = fold_wide(w, marks);
        if (!f.empty()) {
            out += kWord;
            out += f;
            first_end = first ? out.size() : first_end;
            first = false;
        }
    }
    return first_end;
}

}  // namespace

// The results point into text, which must outlive them. close() drops empty runs, so several
// separators in a row add no words.
std::vector<std::string_view> entry_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0, at = 0;
    auto close = [&](std::size_t end) {
        if (end > start) {
            words.push_back(text.substr(start, end - start));
        }
    };
    while (at < text.size()) {
        std::size_t length = 1;
        const char32_t c = static_cast<unsigned char>(text[at]) < 0x80
                               ? char32_t(text[at])
                               : wide::next_char(text, at, length);
        // Such a character ends the word before it and is a word itself: "ab中c" gives "ab", "中"
        // and "c".
        if (wide::is_unspaced(c)) {
            close(at);
            start = at;
            close(at + length);
            start = at + length;
        } else if (!is_word_char(c)) {
            close(at);
            start = at + length;
        }
        at += length;
    }
    close(text.size());
    return words;
}

bool EntrySearch::prepare(const std::vector<std::string>& phrases, Marks marks,
                          std::string& error) {
    // The last query's state goes first, so after a refusal there are no phrases, and run() finds
    // nothing without reporting an error.
    m_refusal = WordSearch::Refusal::kNone;
    m_refused.clear();
    m_phrases.clear();
    m_marks = marks;
    QueryTerms query;
    if (!split_terms(phrases, word_terms, query)) {
        error = query.error;
        m_refusal = query.refusal;
        m_refused = query.refused;
        return false;
    }
    // The terms not in a phrase of several are phrases of one.
    std::vector<std::pair<std::size_t, std::size_t>> all;
    for (std::size_t t = 0; t < query.terms.size();) {
        const auto in = std::find_if(query.phrases.begin(), query.phrases.end(),
                                     [t](const auto& p) { return p.first == t; });
        all.emplace_back(t, in == query.phrases.end() ? 1 : in->second);
        t += all.back().second;
    }
    for (const auto& [first, count] : all) {
        Phrase phrase;
        for (std::size_t t = first; t < first + count; ++t) {
            std::string term = query.terms[t];
            const bool prefix = !term.empty() && term.back() == '*';
            if (prefix) {
                term.pop_back();
            }
            phrase.terms.push_back({fold_wide(term, marks), prefix});
            // What is looked for: the words up to the first prefix.
            if (phrase.lead.empty()) {
                phrase.lead = kWord;
            }
            // A lead that ends in kWord has had only whole words so far and may grow; after a
            // prefix it ends in letters and stays as it is. "love of god*" has all three words in
            // its lead, "lov* of" just "lov". The closing kWord keeps "love" from being found in
            // "lovely".
            if (phrase.lead.back() == kWord) {
                phrase.lead += phrase.terms.back().folded;
                if (!prefix) {
                    phrase.lead += kWord;
                }
            }
        }
        m_phrases.push_back(std::move(phrase));
    }
    return true;
}

bool EntrySearch::fold(const StudyView& view, std::string& error) {
    // The kept words are recognised by the address and size of the view's bytes and by the marks,
    // not by content, so those bytes must not change in place between searches.
    if (m_folded_for.data() == view.bytes().data() && m_folded_for.size() == view.bytes().size() &&
        m_folded_marks == m_marks && !m_folded.starts.empty()) {
        return true;
    }
    m_folded_for = std::string_view();
    Folded f;
    std::string text;
    const bool keyed = view.kind() != Kind::kCommentary;
    for (std::uint32_t i = 0; i < view.size(); ++i) {
        if (!view.text(i, text, error)) {
            return false;
        }
        // For the key "g26" and the text "love affection" the bytes are kEntry, kWord, g26, kWord,
        // love, kWord, affection, kWord. If the entry starts at 0, text_start is 5, first_end is
        // 10 and the next entry starts at 21. The last kWord lets phrase_end() see the end of the
        // final word too.
        f.starts.push_back(f.words.size());
        f.words += kEntry;
        if (keyed) {
            append_words(view.key(i), m_marks, f.words);
        }
        f.text_start.push_back(f.words.size());
        f.first_end.push_back(append_words(text, m_marks, f.words));
        f.words += kWord;
    }
    f.starts.push_back(f.words.size());
    m_folded = std::move(f);
    m_folded_for = view.bytes();
    m_folded_marks = m_marks;
    return true;
}

std::size_t EntrySearch::phrase_end(std::size_t at, const Phrase& phrase) const {
    const std::string& w = m_folded.words;
    for (const Term& t : phrase.terms) {
        // Each word must begin at a kWord, and a whole word must also be followed by one. The
        // kEntry between entries is no kWord, so a phrase cannot run on into the next entry.
        if (at >= w.size() || w[at] != kWord || w.compare(at + 1, t.folded.size(), t.folded) != 0) {
            return std::string::npos;
        }
        at += 1 + t.folded.size();
        if (t.prefix) {
            at = std::min(w.find_first_of("\x1E\x1F", at), w.size());
        } else if (at >= w.size() || w[at] != kWord) {
            return std::string::npos;
        }
    }
    return at;
}

bool EntrySearch::holds(std::uint32_t i, const Phrase& phrase) const {
    const std::size_t start = m_folded.starts[i];
    const std::string_view entry =
        std::string_view(m_folded.words).substr(start, m_folded.starts[i + 1] - start);
    // The lead only gives candidates; phrase_end() also checks the words after a prefix. The
    // search moves on by one byte because the kWord that closes one match may open the next.
    for (std::size_t at = entry.find(phrase.lead); at != std::string_view::npos;
         at = entry.find(phrase.lead, at + 1)) {
        if (phrase_end(start + at, phrase) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool EntrySearch::is_headword(std::uint32_t i, const Phrase& phrase) const {
    // The whole key, or the text's first word.
    const std::size_t key = m_folded.starts[i] + 1, text = m_folded.text_start[i];
    // The phrase must use up the whole key, or exactly the first word of the text. The two < tests
    // rule out a key or a text without words.
    return (key < text && phrase_end(key, phrase) == text) ||
           (text < m_folded.first_end[i] && phrase_end(text, phrase) == m_folded.first_end[i]);
}

bool EntrySearch::run(const StudyView& view, std::size_t max, std::vector<std::uint32_t>& found,
                      std::string& error) {
    found.clear();
    if (m_phrases.empty() || !fold(view, error)) {
        return m_phrases.empty();
    }
    const std::string& words = m_folded.words;
    const std::vector<std::size_t>& starts = m_folded.starts;
    // The entries of the phrase whose lead is longest, then those of them that hold the
    // others.
    std::size_t anchor = 0;
    for (std::size_t p = 1; p < m_phrases.size(); ++p) {
        if (m_phrases[p].lead.size() > m_phrases[anchor].lead.size()) {
            anchor = p;
        }
    }
    std::vector<std::uint32_t> hits;
    const Phrase& first = m_phrases[anchor];
    const std::boyer_moore_horspool_searcher search(first.lead.begin(), first.lead.end());
    std::uint32_t entry = 0;
    for (auto at = std::search(words.begin(), words.end(), search); at != words.end();) {
        const auto offset = std::size_t(at - words.begin());
        // Offsets only grow, so the lookup starts from the last entry. With starts 0, 21 and 40,
        // offset 25 has its upper bound at index 2 and so lies in entry 1.
        entry = std::uint32_t(std::upper_bound(starts.begin() + entry, starts.end(), offset) -
                              starts.begin() - 1);
        const bool found_here = phrase_end(offset, first) != std::string::npos;
        if (found_here) {
            hits.push_back(entry);
        }
        // On past this entry once it is found, else past this place.
        at =
            std::search(words.begin() + std::ptrdiff_t(found_here ? starts[entry + 1] : offset + 1),
                        words.end(), search);
    }
    for (std::size_t p = 0; p < m_phrases.size(); ++p) {
        if (p != anchor) {
            hits.erase(std::remove_if(hits.begin(), hits.end(),
                                      [&](std::uint32_t e) { return !holds(e, m_phrases[p]); }),
                       hits.end());
        }
    }
    // Has to come before the cut to max, or a headword late in the text could be lost. Both groups
    // keep the text's order.
    if (m_phrases.size() == 1 && view.kind() != Kind::kCommentary) {
        std::stable_partition(hits.begin(), hits.end(),
                              [&](std::uint32_t e) { return is_headword(e, m_phrases[0]); });
    }
    hits.resize(std::min(hits.size(), max));
    found = std::move(hits);
    return true;
}

bool EntrySearch::run_headwords(const StudyView& view, std::size_t max,
                                std::vector<std::uint32_t>& found, std::string& error) {
    found.clear();
    if (m_phrases.empty() || view.kind() == Kind::kCommentary || !fold(view, error)) {
        return m_phrases.empty() || view.kind() == Kind::kCommentary;
    }
    // One matching phrase is enough here, where run() wants all of them.
    for (std::uint32_t i = 0; i < view.size() && found.size() < max; ++i) {
        if (std::any_of(m_phrases.begin(), m_phrases.end(),
                        [&](const Phrase& p) { return is_headword(i, p); })) {
            found.push_back(i);
        }
    }
    return true;
}

}  // namespace qrn::study
