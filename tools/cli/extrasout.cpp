/*
 * Turns the marks a text holds beside its verses into plain text, counts them, and checks that
 * they fit. To print a verse, the words are split with tokenize, the marks are gathered as strings
 * in slots around the word numbers, and the words are then joined again with those strings between
 * them. Printing clamps a place past the last word to the end of the verse, so a bad mark still
 * prints somewhere; checking reports the same places as faults instead. Both depend on the same
 * split into words, because marks are placed by word number and not by byte offset.
 */
#include "extrasout.h"

#include <algorithm>

#include "books/canon.h"
#include "charset/cp1252.h"
#include "extras/strong.h"
#include "view/fold.h"
#include "format/qrnformat.h"
#include "writer/tokenize.h"

namespace qrn::cli {
namespace {

// "a", "b", ... "z", "aa", "ab", ...
std::string marker_name(std::size_t n) {
    // Letters are found from the last to the first. There is no zero digit, so the loop test takes
    // one off n after the division: 25 gives "z"; 26 gives 'a' and leaves 1, which becomes 0 and
    // gives a second 'a', so "aa"; 27 gives "ab".
    std::string s;
    do {
        s.insert(s.begin(), char('a' + n % 26));
        n = n / 26;
    } while (n-- > 0);
    return s;
}

}  // namespace

std::string target_name(const OpenText& text, const extras::Target& t) {
    // Books count from 1, so 0 and numbers past the canon are caught before the table is indexed
    // with book - 1.
    if (t.book == 0 || t.book > canon_size()) {
        return "?";
    }
    const BookInfo& info = canon_begin()[t.book - 1];
    // The English name stands when the text has no book with this code.
    std::string name = info.english;
    for (std::size_t b = 0; b < text.book_codes().size(); ++b) {
        if (text.book_codes()[b] == info.code) {
            name = text.book_names()[b];
        }
    }
    name += " " + std::to_string(t.chapter);
    // Verse 0 stands for the whole chapter, so only "Genesis 1" is written.
    if (t.verse != 0) {
        name += ":" + std::to_string(t.verse);
    }
    // A target that is one place repeats that place as its end and gets no dash. From 1:1 to 1:3
    // gives "1:1-3", from 1:1 to 2:4 gives "1:1-2:4", and an end verse of 0 in another chapter
    // gives "1-2".
    if (t.end_chapter != t.chapter) {
        name += "-" + std::to_string(t.end_chapter) +
                (t.end_verse != 0 ? ":" + std::to_string(t.end_verse) : "");
    } else if (t.end_verse != t.verse) {
        name += "-" + std::to_string(t.end_verse);
    }
    return name;
}

// Flags are only switched on, so repeated calls add up. Those named before an unknown name stay
// set when it returns false.
bool Shown::add(const std::string& list, std::string& error) {
    std::size_t start = 0;
    for (;;) {
        // At the last name find gives npos, which min turns into the list's length; that value
        // also ends the loop below. An empty list or a trailing comma yields an empty name, which
        // is refused like an unknown one.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, comma - start);
        const bool all = name == "all";
        bool* const named = name == "headings" ? &headings
                            : name == "notes"  ? &notes
                            : name == "strong" ? &strong
                            : name == "morph"  ? &morph
                            : name == "jesus"  ? &jesus
                                               : nullptr;
        if (all) {
            headings = notes = strong = morph = jesus = true;
        } else if (named) {
            *named = true;
        } else {
            error = "'" + name + "' is none of headings, notes, strong, morph, jesus, all";
            return false;
        }
        if (comma == list.size()) {
            return true;
        }
        start = comma + 1;
    }
}

namespace {

// What is printed around the words of a text: before[i] goes before word i (after the
// space before it), after[i] after word i - 1 (after[0]: before the first word).
struct Around {
    // One slot more than there are words, so that a place after the last word has a slot and
    // clamping to words() stays in range.
    std::vector<std::string> before, after;
    explicit Around(std::size_t words) : before(words + 1), after(words + 1) {}
    std::size_t words() const { return before.size() - 1; }
};

// The words of a text joined by the format's spacing, with what `around` puts beside them.
std::string joined(const std::vector<std::string_view>& words, const Around& around) {
    // `around` must have been made for this same number of words, since its slots are read by word
    // index.
    std::string out = around.after[0];
    format::Spacer spacer;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view w = words[i];
        // The spacer carries state from word to word, so it is asked once for each word, in order.
        // Marks are not shown to it and so do not alter the spacing.
        if (spacer.space_before(format::spacing_of(w.data(), w.size()))) {
            out += ' ';
        }
        out += around.before[i];
        out.append(w);
        out += around.after[i + 1];
    }
    return out;
}

// Each tag's Strong's numbers and morphology code after its last word.
void add_tags(const std::vector<extras::Tag>& tags, const Shown& shown, Around& around) {
    for (const extras::Tag& t : tags) {
        // first + count is the slot behind the tag's last word: first 2 and count 3 give after[5],
        // which follows word 4. The sum is taken in 64 bits so that it cannot wrap round to a
        // small number before it is clamped.
        std::string& after =
            around.after[std::min<std::size_t>(std::uint64_t(t.first) + t.count, around.words())];
        if (shown.strong) {
            for (const std::string& s : t.strongs) {
                after += "<" + s + ">";
            }
        }
        if (shown.morph && !t.morph.empty()) {
            after += "{" + t.morph + "}";
        }
    }
}

// The words of Jesus between guillemets.
void add_jesus(const std::vector<extras::Span>& spans, Around& around) {
    for (const extras::Span& s : spans) {
        const std::size_t first = std::min<std::size_t>(s.first, around.words());
        around.before[first] += "\xC2\xAB";  // «
        around.after[std::min<std::size_t>(std::uint64_t(s.first) + s.count, around.words())] +=
            "\xC2\xBB";  // »
    }
}

}  // namespace

// Headings and notes are appended to `out` while its text is replaced, so each verse needs a fresh
// MarkedVerse. note_number goes on from call to call, which lets several verses share one run of
// markers.
void mark_verse(const OpenText& text, const std::string& verse_text, const extras::VerseExtras& x,
                const Shown& shown, std::size_t& note_number, MarkedVerse& out) {
    std::vector<std::string_view> words;
    const bool tags = shown.strong || shown.morph;
    if (shown.headings) {
        for (const extras::Heading& h : x.headings) {
            // A heading without tags to show is copied as it is, with its own spacing; the others
            // are split and joined again like a verse.
            if (!tags || h.tags.empty()) {
                out.headings.push_back(h.text);
                continue;
            }
            words.clear();
            tokenize(h.text, words);
            Around around(words.size());
            add_tags(h.tags, shown, around);
            out.headings.push_back(joined(words, around));
        }
    }
    words.clear();
    tokenize(verse_text, words);
    Around around(words.size());
    // Tags, guillemets and note markers are appended to the same slots, so this order is the order
    // in print: "God<H430>»[a]".
    if (tags) {
        add_tags(x.tags, shown, around);
    }
    if (shown.jesus) {
        add_jesus(x.jesus, around);
    }
    if (shown.notes) {
        for (const extras::Note& n : x.notes) {
            const std::string name = marker_name(note_number++);
            around.after[std::min<std::size_t>(n.after, words.size())] += "[" + name + "]";
            std::string body = n.text;
            // A note without text of its own, such as a bare cross reference, lists its targets
            // instead, parted by "; ".
            if (body.empty()) {
                for (const extras::Target& t : n.targets) {
                    body += (body.empty() ? "" : "; ") + target_name(text, t);
                }
            }
            out.notes.push_back("[" + name + "] " + body);
        }
    }
    out.text = joined(words, around);
}

std::string marked_verse(const OpenText& text, const std::string& prefix,
                         const std::string& verse_text, const extras::VerseExtras& x,
                         const Shown& shown) {
    MarkedVerse marked;
    // The count starts anew here, so the first note of each verse printed this way is "[a]".
    std::size_t note_number = 0;
    mark_verse(text, verse_text, x, shown, note_number, marked);
    std::string out;
    for (const std::string& h : marked.headings) {
        out += h + "\n";
    }
    out += prefix + marked.text + "\n";
    for (const std::string& n : marked.notes) {
        out += "  " + n + "\n";
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> extras_fields(const extras::ExtrasView& view,
                                                               std::string& error) {
    extras::Counts c;
    // Counting walks the whole view; if the walk fails, no fields are returned, rather than
    // partial counts.
    if (!view.each(
            [&](std::uint32_t, const extras::VerseExtras& v) {
                c.add(v);
                return true;
            },
            error)) {
        return {};
    }
    const auto n = [](std::uint64_t k) { return std::to_string(k); };
    return {
        {"headings:", n(c.headings + c.titles) + " (" + n(c.titles) + " psalm titles)"},
        {"footnotes:", n(c.footnotes)},
        {"cross refs:", n(c.cross_references)},
        {"red letters:", n(c.jesus_verses) + " verses with the words of Jesus"},
        {"Strong's:", n(c.strongs) + " on " + n(c.tagged_words) + " words, " +
                          n(view.strongs().size()) + " distinct"},
        {"morphology:", n(c.morphs) + " words, " + n(view.morphs().size()) + " distinct codes"},
        {"paragraphs:", n(c.paragraphs) + ", " + n(c.lines) + " poetry lines"},
    };
}

bool check_extras(const OpenText& text, const extras::ExtrasView& view, std::size_t max_lines,
                  std::vector<std::string>& lines, std::uint64_t& faults, std::string& error) {
    // The count is reset here, but `lines` is not: new faults go after whatever it holds.
    faults = 0;
    std::string verse;
    std::vector<std::string_view> words;
    OpenText::Place place;
    return view.each(
        [&](std::uint32_t v, const extras::VerseExtras& x) {
            words.clear();
            // When no text is written for the verse, the list stays empty and count is 0, so a
            // mark after word 1 or later is a fault.
            if (text.verse_text(v, verse) == OpenText::Whole::kWritten) {
                tokenize(verse, words);
            }
            // Kept as a number because `words` is reused for the headings further down.
            const std::size_t count = words.size();
            const auto fault = [&](const std::string& what) {
                // Past max_lines the fault is still counted, but its reference is not worked out.
                if (++faults <= max_lines) {
                    std::string ref(text.reference_room(), '\0');
                    const char* end = text.write_reference(v, ref.data(), place);
                    // Drops the last character write_reference put down, so that ": " follows the
                    // reference directly.
                    ref.resize(std::size_t(end - ref.data() - 1));
                    lines.push_back(ref + ": " + what);
                }
            };
            for (const extras::Note& n : x.notes) {
                // A place equal to count is valid, being the end of the verse: with 5 words, 5
                // passes and 6 is a fault.
                if (n.after > count) {
                    fault("a note after word " + std::to_string(n.after) + " of " +
                          std::to_string(count));
                }
                for (const extras::Target& t : n.targets) {
                    if (t.book == 0 || t.book > canon_size() || t.chapter == 0) {
                        fault("a cross reference to no verse of any book");
                    }
                }
            }
            for (const extras::Break& b : x.breaks) {
                if (b.after > count) {
                    fault("a break after word " + std::to_string(b.after) + " of " +
                          std::to_string(count));
                }
            }
            const auto span = [&](std::uint32_t first, std::uint32_t n, const char* what) {
                // An empty span is a fault too. Words are numbered from 1 in the message: first 3
                // and count 4 in a verse of 5 words read "words 4-7 of 5".
                if (n == 0 || std::uint64_t(first) + n > count) {
                    fault(std::string(what) + " on words " + std::to_string(first + 1) + "-" +
                          std::to_string(std::uint64_t(first) + n) + " of " +
                          std::to_string(count));
                }
            };
            for (const extras::Span& s : x.jesus) {
                span(s.first, s.count, "words of Jesus");
            }
            for (const extras::Tag& t : x.tags) {
                span(t.first, t.count, "a tag");
            }
            for (const extras::Heading& h : x.headings) {
                words.clear();
                tokenize(h.text, words);
                for (const extras::Tag& t : h.tags) {
                    // Tags of a heading count the heading's words, not the verse's, so they are
                    // held against the fresh split.
                    if (t.count == 0 || std::uint64_t(t.first) + t.count > words.size()) {
                        fault("a tag of a heading on words past its " +
                              std::to_string(words.size()));
                    }
                }
            }
            return true;
        },
        error);
}

}  // namespace qrn::cli
