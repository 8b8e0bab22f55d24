#include "view/search.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "charset/cp1252.h"
#include "view/fold.h"

namespace qrn {
namespace {

constexpr std::size_t kCodeSpace = format::kMaxWords;  // every word number a code can name
// A term is looked for by the byte patterns of its words' codes only when it has at most this
// many patterns and none of its words is among the most frequent few (found in nearly every
// verse, where walking every verse is as quick).
constexpr std::size_t kMaxPatterns = 64;
constexpr std::size_t kEverywhere = 16;

// What a byte of a word is compared as: one letter, or two ("ß" as "ss"); second is 0 for one.
struct Folded {
    unsigned char first;
    unsigned char second;
};

// One way of comparing: every byte's form, and its one letter (0 for a byte of two).
struct FoldTable {
    Folded form[256];
    unsigned char single[256];
};

// The forms of every byte, looked up for each word of the dictionary: folded for a search that
// ignores case and accents, in lower case only for one that keeps the accents (the marks of an
// apostrophe are alike in both), and whether the byte is a letter or a digit.
struct ByteTables {
    FoldTable loose;
    FoldTable exact;
    bool alnum[256];
};

const ByteTables& byte_tables() {
    static const ByteTables tables = [] {
        ByteTables t{};
        for (int c = 0; c < 256; ++c) {
            const auto byte = static_cast<unsigned char>(c);
            const unsigned char exact = fold_for_search(byte);
            const std::string folded = fold_accents(std::string(1, char(exact)));
            const auto first = static_cast<unsigned char>(folded[0]);
            const auto second = static_cast<unsigned char>(folded.size() > 1 ? folded[1] : 0);
            t.loose.form[c] = {first, second};
            t.loose.single[c] = second == 0 ? first : 0;
            t.exact.form[c] = {exact, 0};
            t.exact.single[c] = exact;
            t.alnum[c] = is_alnum_1252(byte);
        }
        return t;
    }();
    return tables;
}

struct Term {
    std::string folded;  // Windows-1252 through the table, no surrounding punctuation
    bool prefix = false;
    bool pairs = false;  // folded holds two letters that one byte may give ("ss", "ae", "oe"),
                         // or a prefix ends with the first of them
};

bool parse_term(const std::string& utf8, const FoldTable& table, Term& term,
                WordSearch::Refusal& refusal, std::string& error) {
    std::string text = utf8;
    if (!text.empty() && text.back() == '*') {
        term.prefix = true;
        text.pop_back();
    }
    if (text.find('*') != std::string::npos) {
        error = "'" + utf8 + "': '*' may only end a word";
        refusal = WordSearch::Refusal::kStarInsideWord;
        return false;
    }
    // The modifier letter apostrophe (U+02BC), which keyboards of some languages type, has no
    // Windows-1252 form: it stands for an apostrophe like the others.
    for (std::size_t at; (at = text.find("\xCA\xBC")) != std::string::npos;) {
        text.replace(at, 2, "'");
    }
    std::string cp1252;
    if (!utf8_to_cp1252(text, cp1252)) {
        // No text can hold it; it matches nothing.
        term.folded.clear();
        return true;
    }
    const std::string_view core = word_core(cp1252);
    if (core.empty()) {
        error = "'" + utf8 + "' holds no letter or digit";
        refusal = WordSearch::Refusal::kNoLetter;
        return false;
    }
    term.folded.clear();
    for (const char c : core) {
        const Folded& f = table.form[static_cast<unsigned char>(c)];
        term.folded += static_cast<char>(f.first);
        if (f.second != 0) {
            term.folded += static_cast<char>(f.second);
        }
    }
    // A prefix may end inside a pair: "stras*" begins "Straße".
    const std::string& f = term.folded;
    for (std::size_t i = 0; i < f.size() && !term.pairs; ++i) {
        for (int c = 0; c < 256 && !term.pairs; ++c) {
            const Folded& pair = table.form[c];
            term.pairs = pair.second != 0 && f[i] == char(pair.first) &&
                         (i + 1 < f.size() ? f[i + 1] == char(pair.second) : term.prefix);
        }
    }
    return true;
}

// word_core() by table.
std::string_view core_of(const ByteTables& t, std::string_view w) {
    const auto* p = reinterpret_cast<const unsigned char*>(w.data());
    std::size_t b = 0, e = w.size();
    while (b < e && !t.alnum[p[b]]) {
        ++b;
    }
    while (e > b && !t.alnum[p[e - 1]]) {
        --e;
    }
    return w.substr(b, e - b);
}

// matches() for a term with a pair of letters that one byte gives: the word's bytes may
// give more letters than there are bytes.
bool matches_pairs(const FoldTable& table, const Term& term, std::string_view core) {
    const auto* p = reinterpret_cast<const unsigned char*>(core.data());
    const auto* want = reinterpret_cast<const unsigned char*>(term.folded.data());
    const std::size_t n = term.folded.size();
    if (2 * core.size() < n || (!term.prefix && core.size() > n)) {
        return false;
    }
    std::size_t i = 0;
    for (std::size_t k = 0; k < core.size(); ++k) {
        const Folded& f = table.form[p[k]];
        if (i == n) {
            return term.prefix;
        }
        if (f.first != want[i++]) {
            return false;
        }
        if (f.second != 0) {
            if (i == n) {
                return term.prefix;
            }
            if (f.second != want[i++]) {
                return false;
            }
        }
    }
    return i == n;
}

// Whether a word of the text (its core, in Windows-1252, not empty) matches a term, each
// byte through the table on the way. A byte gives one letter or two, never none: a term
// without a pair of letters that one byte gives matches only words of one letter per byte,
// as many bytes as it has letters (or more, for a prefix).
inline bool matches(const FoldTable& table, const Term& term, std::string_view core) {
    if (term.pairs) {
        return matches_pairs(table, term, core);
    }
    const std::size_t n = term.folded.size();
    if (core.size() < n || (!term.prefix && core.size() != n)) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (table.single[static_cast<unsigned char>(core[i])] !=
            static_cast<unsigned char>(term.folded[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::string> split_query(const std::string& typed) {
    std::vector<std::string> terms;
    std::string term;
    bool quoted = false;
    auto close = [&] {
        // Blanks inside a phrase separate its words: one blank each.
        const std::size_t first = term.find_first_not_of(' ');
        if (first != std::string::npos) {
            std::string words;
            for (std::size_t i = first; i < term.size(); ++i) {
                if (term[i] != ' ' || (i + 1 < term.size() && term[i + 1] != ' ')) {
                    words += term[i];
                }
            }
            terms.push_back(words);
        }
        term.clear();
    };
    for (const char c : typed) {
        if (c == '"') {
            close();
            quoted = !quoted;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            close();
        } else {
            term += c == '\t' ? ' ' : c;
        }
    }
    close();
    return terms;
}

namespace {

// The terms a typed word of a .qrw text gives: its runs of characters spaced as words and
// each character written without spaces on its own, those without a letter or digit left
// out; a '*' that ends the word ends the last of them. None when the word holds no letter.
std::vector<std::string> wide_terms(const std::string& typed) {
    std::string text = typed;
    const bool prefix = !text.empty() && text.back() == '*';
    if (prefix) {
        text.pop_back();
    }
    std::vector<std::string> terms;
    std::string run;
    auto close = [&] {
        if (!fold_wide(run, Marks::kKept).empty()) {
            terms.push_back(run);
        }
        run.clear();
    };
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        const char32_t c = wide::next_char(text, at, length);
        if (wide::is_unspaced(c)) {
            close();
            run = text.substr(at, length);
            close();
        } else {
            run += text.substr(at, length);
        }
        at += length;
    }
    close();
    if (prefix && !terms.empty()) {
        terms.back() += '*';
    }
    return terms;
}

}  // namespace

bool split_terms(const std::vector<std::string>& phrases, TermParts parts, QueryTerms& out) {
    // Every word of every phrase is a term of its own; a phrase of several words is then
    // checked for its order.
    out = QueryTerms();
    std::vector<std::string>& terms = out.terms;
    for (const std::string& phrase : phrases) {
        const std::size_t first = terms.size();
        std::size_t at = 0;
        while (at < phrase.size()) {
            const std::size_t blank = std::min(phrase.find(' ', at), phrase.size());
            if (blank > at && parts == nullptr) {
                terms.push_back(phrase.substr(at, blank - at));
            } else if (blank > at) {
                const std::string word = phrase.substr(at, blank - at);
                if (word.find('*') < word.size() - 1) {
                    out.error = "'" + word + "': '*' may only end a word";
                    out.refusal = WordSearch::Refusal::kStarInsideWord;
                    out.refused = word;
                    return false;
                }
                const std::vector<std::string> found = parts(word);
                if (found.empty()) {
                    out.error = "'" + word + "' holds no letter or digit";
                    out.refusal = WordSearch::Refusal::kNoLetter;
                    out.refused = word;
                    return false;
                }
                terms.insert(terms.end(), found.begin(), found.end());
            }
            at = blank + 1;
        }
        if (terms.size() == first) {
            out.error = "'" + phrase + "' holds no word";
            out.refusal = WordSearch::Refusal::kNoWords;
            return false;
        }
        if (terms.size() - first > 1 && terms.size() <= WordSearch::kMaxTerms) {
            out.phrases.emplace_back(first, terms.size() - first);
        }
    }
    if (terms.empty() || terms.size() > WordSearch::kMaxTerms) {
        out.error = terms.empty() ? "no words to search for"
                                  : "at most " + std::to_string(WordSearch::kMaxTerms) + " words";
        out.refusal =
            terms.empty() ? WordSearch::Refusal::kNoWords : WordSearch::Refusal::kTooManyWords;
        return false;
    }
    return true;
}

bool WordSearch::prepare(const QrnView& view, const std::vector<std::string>& phrases,
                         std::string& error, Letters letters) {
    // Every term is a bit of the masks.
    m_phrases.clear();
    m_refusal = Refusal::kNone;
    m_refused.clear();
    QueryTerms query;
    if (!split_terms(phrases, view.wide ? wide_terms : nullptr, query)) {
        error = query.error;
        m_refusal = query.refusal;
        m_refused = query.refused;
        return false;
    }
    const std::vector<std::string>& terms = query.terms;
    for (const auto& [first, length] : query.phrases) {
        m_phrases.push_back(Phrase{static_cast<unsigned>(first), static_cast<unsigned>(length)});
    }
    const ByteTables& tables = byte_tables();
    const FoldTable& table = letters == Letters::kExact ? tables.exact : tables.loose;
    std::vector<Term> parsed(terms.size());
    const Marks marks = letters == Letters::kExact ? Marks::kKept : Marks::kIgnored;
    if (view.wide) {
        if (m_folded_for.data() != view.bytes.data() || m_folded_for.size() != view.bytes.size() ||
            m_folded_marks != marks) {
            m_folded.build(view.words, marks);
            m_folded_for = view.bytes;
            m_folded_marks = marks;
        }
        for (std::size_t t = 0; t < terms.size(); ++t) {
            std::string text = terms[t];
            parsed[t].prefix = !text.empty() && text.back() == '*';
            if (parsed[t].prefix) {
                text.pop_back();
            }
            parsed[t].folded = fold_wide(text, marks);
        }
    }
    for (std::size_t t = 0; t < terms.size() && !view.wide; ++t) {
        if (!parse_term(terms[t], table, parsed[t], m_refusal, error)) {
            m_refused = terms[t];
            return false;
        }
    }
    m_view = &view;
    m_terms = terms.size();
    // Filled for the mask type the number of terms needs.
    auto fill = [&](auto& masks) {
        using Mask = typename std::decay_t<decltype(masks)>::value_type;
        // Word numbers past those a code can name: words beyond them are never named.
        const std::size_t words = std::min<std::size_t>(
            m_view->words.size(), m_view->wide ? std::size_t(wide::kMaxWords) : kCodeSpace);
        masks.assign(words + 1, 0);
        masks[words] = Mask(1) << (sizeof(Mask) * 8 - 1);  // for every number past the dictionary
        std::uint32_t seen = 0;
        // Per term: how many code patterns its words have, the lowest (most frequent) of them,
        // and an estimate of its occurrences, as if the word numbered n were used 1/(n+1) as often
        // as the first.
        std::vector<std::size_t> patterns(m_terms, 0);
        std::vector<std::size_t> lowest(m_terms, SIZE_MAX);
        std::vector<double> estimate(m_terms, 0.0);
        m_between.assign(words + 1, 0);
        const bool is_wide = m_view->wide;
        for (std::size_t w = 0; w < words; ++w) {
            const std::string_view core = is_wide ? m_folded[w] : core_of(tables, m_view->words[w]);
            if (core.empty()) {
                m_between[w] = 1;  // punctuation only: may stand between a phrase's words
                continue;
            }
            for (std::size_t t = 0; t < m_terms; ++t) {
                const std::string& want = parsed[t].folded;
                const bool match =
                    is_wide
                        ? !want.empty() && (parsed[t].prefix ? core.substr(0, want.size()) == want
                                                             : core == want)
                        : !want.empty() && matches(table, parsed[t], core);
                if (match) {
                    masks[w] |= Mask(1) << t;
                    patterns[t] += w < 128 ? 2 : 1;
                    lowest[t] = std::min(lowest[t], w);
                    estimate[t] += 1.0 / double(w + 1);
                }
            }
            seen |= static_cast<std::uint32_t>(masks[w]);
        }
        const std::uint32_t all = m_terms == 32 ? ~0u : (1u << m_terms) - 1;
        m_hopeless = seen != all;

        std::size_t anchor = SIZE_MAX;
        for (std::size_t t = 0; t < m_terms; ++t) {
            if (patterns[t] > 0 && patterns[t] <= kMaxPatterns && lowest[t] >= kEverywhere &&
                (anchor == SIZE_MAX || estimate[t] < estimate[anchor])) {
                anchor = t;
            }
        }
        m_patterns.clear();
        // The patterns are those of .qrn codes: a .qrw text is walked verse by verse.
        for (std::size_t w = 0; anchor != SIZE_MAX && !is_wide && w < words; ++w) {
            if (masks[w] >> anchor & 1) {
                const auto low = static_cast<unsigned char>((w & 127) << 1);
                const auto high = static_cast<unsigned char>(w >> 7);
                if (w < 128) {
                    m_patterns.push_back(Pattern{low, 0, false});
                }
                // Numbers below 128 may be given two bytes too.
                m_patterns.push_back(Pattern{static_cast<unsigned char>(low | 1), high, true});
            }
        }
    };
    m_small.clear();
    m_large.clear();
    if (m_terms < 16) {
        fill(m_small);
    } else {
        fill(m_large);
    }
    return true;
}

namespace {

// The first occurrence of a pattern's bytes in data[from, end), or end.
std::size_t find_pattern(const unsigned char* data, std::size_t from, std::size_t end,
                         unsigned char first, unsigned char second, bool two) {
    while (from < end) {
        const void* hit = std::memchr(data + from, first, end - from);
        if (!hit) {
            break;
        }
        const std::size_t at =
            static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - data);
        if (!two || (at + 1 < end && data[at + 1] == second)) {
            return at;
        }
        from = at + 1;
    }
    return end;
}

// The verse of [lo, hi) that holds byte `at` (starts[lo] <= at < starts[hi]): the last whose
// start is at or below it. Searches forward from lo in growing steps, as the next verse with a
// candidate is often near.
std::uint32_t verse_at(const std::uint32_t* starts, std::uint32_t lo, std::uint32_t hi,
                       std::size_t at) {
    std::uint32_t step = 1;
    while (step < hi - lo && starts[lo + step] <= at) {
        lo += step;
        step *= 2;
    }
    const std::uint32_t top = std::min(hi, lo + step);
    return static_cast<std::uint32_t>(std::upper_bound(starts + lo, starts + top, at) - starts) - 1;
}

}  // namespace

template <typename Mask>
bool WordSearch::holds_phrases(const std::vector<Mask>& masks, const unsigned char* p,
                               const unsigned char* e) const {
    const std::uint32_t past = static_cast<std::uint32_t>(masks.size() - 1);
    for (const Phrase& phrase : m_phrases) {
        // Shift-and: bit k of `state` is set when the words so far end with the phrase's
        // first k + 1 words; punctuation between them leaves it as it is.
        const std::uint64_t words = (std::uint64_t(1) << phrase.length) - 1;
        const std::uint64_t last = std::uint64_t(1) << (phrase.length - 1);
        std::uint64_t state = 0;
        const format::CodeWalk walk = walk_view_codes(*m_view, p, e, [&](std::uint32_t word, auto) {
            word = std::min(word, past);
            if (m_between[word]) {
                return true;
            }
            const std::uint64_t bits = (std::uint64_t(masks[word]) >> phrase.first) & words;
            state = ((state << 1) | 1) & bits;
            return (state & last) == 0;
        });
        if ((state & last) == 0 || walk.cut_off) {
            return false;
        }
    }
    return true;
}

template <typename Mask>
std::vector<std::uint32_t> WordSearch::scan(const std::vector<Mask>& masks, std::uint32_t first,
                                            std::uint32_t end, std::size_t max,
                                            Finding* fault) const {
    std::vector<std::uint32_t> found;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(m_view->word_data.data());
    const std::uint32_t* starts = m_view->verse_start.data();
    const Mask* mask = masks.data();
    const std::uint32_t past = static_cast<std::uint32_t>(masks.size() - 1);  // its entry: bad
    const Mask bad = mask[past];
    const auto all = static_cast<Mask>((std::uint64_t(1) << m_terms) - 1);

    // Walks verse v; false when the search is to stop.
    auto walk = [&](std::uint32_t v) {
        const unsigned char* p = data + starts[v];
        const unsigned char* const e = data + starts[v + 1];
        Mask have = 0;
        // A number past the dictionary looks up the entry that marks it bad; so does a
        // two-byte code cut off by the verse end.
        const format::CodeWalk codes =
            walk_view_codes(*m_view, p, e, [&](std::uint32_t word, auto) {
                have |= mask[std::min(word, past)];
                return true;
            });
        if (codes.cut_off) {
            have |= bad;
        }
        if (have & bad) {
            if (fault) {
                verse_fault(*m_view, v, *fault);
            }
            return false;
        }
        if (have == all && (m_phrases.empty() || holds_phrases(masks, p, e))) {
            found.push_back(v);
        }
        return found.size() < max;
    };

    if (m_patterns.empty()) {
        for (std::uint32_t v = first; v < end && walk(v);) {
            ++v;
        }
        return found;
    }

    // Only the verses where a code of the anchor term may lie: the next occurrence of each of
    // its patterns is kept, and the earliest one tells the next verse to walk.
    const std::size_t hi = starts[end];
    std::vector<std::size_t> next(m_patterns.size());
    std::size_t pos = starts[first];
    for (std::size_t i = 0; i < m_patterns.size(); ++i) {
        const Pattern& pattern = m_patterns[i];
        next[i] = find_pattern(data, pos, hi, pattern.first, pattern.second, pattern.two);
    }
    std::uint32_t v = first;
    for (;;) {
        const std::size_t at = *std::min_element(next.begin(), next.end());
        if (at >= hi) {
            break;
        }
        v = verse_at(starts, v, end, at);
        if (!walk(v)) {
            break;
        }
        pos = starts[++v];
        for (std::size_t i = 0; i < m_patterns.size(); ++i) {
            if (next[i] < pos) {
                const Pattern& pattern = m_patterns[i];
                next[i] = find_pattern(data, pos, hi, pattern.first, pattern.second, pattern.two);
            }
        }
    }
    return found;
}

std::vector<std::uint32_t> WordSearch::run(std::uint32_t first, std::uint32_t end, std::size_t max,
                                           Finding* fault) const {
    if (!m_view || m_hopeless || max == 0) {
        return {};
    }
    end = std::min(end, m_view->verse_count());
    if (first >= end) {
        return {};
    }
    return m_terms < 16 ? scan(m_small, first, end, max, fault)
                        : scan(m_large, first, end, max, fault);
}

}  // namespace qrn
