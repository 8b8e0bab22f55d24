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
    std::string s;
    do {
        s.insert(s.begin(), char('a' + n % 26));
        n = n / 26;
    } while (n-- > 0);
    return s;
}

}  // namespace

std::string target_name(const OpenText& text, const extras::Target& t) {
    if (t.book == 0 || t.book > canon_size()) {
        return "?";
    }
    const BookInfo& info = canon_begin()[t.book - 1];
    std::string name = info.english;
    for (std::size_t b = 0; b < text.book_codes().size(); ++b) {
        if (text.book_codes()[b] == info.code) {
            name = text.book_names()[b];
        }
    }
    name += " " + std::to_string(t.chapter);
    if (t.verse != 0) {
        name += ":" + std::to_string(t.verse);
    }
    if (t.end_chapter != t.chapter) {
        name += "-" + std::to_string(t.end_chapter) +
                (t.end_verse != 0 ? ":" + std::to_string(t.end_verse) : "");
    } else if (t.end_verse != t.verse) {
        name += "-" + std::to_string(t.end_verse);
    }
    return name;
}

// The words of a text joined by the format's spacing, each followed by what `after` holds
// for it (after[0]: before the first).
std::string joined(const std::vector<std::string_view>& words,
                   const std::vector<std::string>& after) {
    std::string out = after[0];
    format::Spacer spacer;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view w = words[i];
        if (spacer.space_before(format::spacing_of(w.data(), w.size()))) {
            out += ' ';
        }
        out.append(w);
        out += after[i + 1];
    }
    return out;
}

// Each tag's Strong's numbers after its last word.
void add_strongs(const std::vector<extras::Tag>& tags, std::vector<std::string>& after) {
    for (const extras::Tag& t : tags) {
        const std::size_t end = std::min<std::size_t>(t.first + t.count, after.size() - 1);
        for (const std::string& s : t.strongs) {
            after[end] += "<" + s + ">";
        }
    }
}

std::string marked_verse(const OpenText& text, const std::string& prefix,
                         const std::string& verse_text, const extras::VerseExtras& x,
                         const Shown& shown) {
    std::string out;
    std::vector<std::string_view> words;
    if (shown.headings) {
        for (const extras::Heading& h : x.headings) {
            if (!shown.strong || h.tags.empty()) {
                out += h.text + "\n";
                continue;
            }
            words.clear();
            tokenize(h.text, words);
            std::vector<std::string> after(words.size() + 1);
            add_strongs(h.tags, after);
            out += joined(words, after) + "\n";
        }
    }
    words.clear();
    tokenize(verse_text, words);
    // What goes after each word (index: words before it).
    std::vector<std::string> after(words.size() + 1);
    std::string notes;
    if (shown.strong) {
        add_strongs(x.tags, after);
    }
    if (shown.notes) {
        for (std::size_t i = 0; i < x.notes.size(); ++i) {
            const extras::Note& n = x.notes[i];
            const std::string name = marker_name(i);
            after[std::min<std::size_t>(n.after, words.size())] += "[" + name + "]";
            std::string body = n.text;
            if (body.empty()) {
                for (const extras::Target& t : n.targets) {
                    body += (body.empty() ? "" : "; ") + target_name(text, t);
                }
            }
            notes += "  [" + name + "] " + body + "\n";
        }
    }
    out += prefix;
    out += joined(words, after);
    out += "\n";
    out += notes;
    return out;
}

std::vector<std::pair<std::string, std::string>> extras_fields(const extras::ExtrasView& view,
                                                               std::string& error) {
    extras::Counts c;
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
    faults = 0;
    std::string verse;
    std::vector<std::string_view> words;
    OpenText::Place place;
    return view.each(
        [&](std::uint32_t v, const extras::VerseExtras& x) {
            words.clear();
            if (text.verse_text(v, verse) == OpenText::Whole::kWritten) {
                tokenize(verse, words);
            }
            const std::size_t count = words.size();
            const auto fault = [&](const std::string& what) {
                if (++faults <= max_lines) {
                    std::string ref(text.reference_room(), '\0');
                    const char* end = text.write_reference(v, ref.data(), place);
                    ref.resize(std::size_t(end - ref.data() - 1));
                    lines.push_back(ref + ": " + what);
                }
            };
            for (const extras::Note& n : x.notes) {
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
