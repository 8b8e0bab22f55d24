#include "study/from_sword.h"

#include <algorithm>

#include "books/canon.h"
#include "sword/markup.h"
#include "sword/module.h"

namespace qrn::study {
namespace {

// Four digits at most keep the value at 9999 or less, so 16 bits cannot overflow. A bad character
// leaves the digits read so far in n ("12a" gives false with n at 12), so n counts only after
// true.
bool number(std::string_view s, std::uint16_t& n) {
    if (s.empty() || s.size() > 4) {
        return false;
    }
    n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
        n = std::uint16_t(n * 10 + (c - '0'));
    }
    return true;
}

// "Book.C.V", "Book.C": book, chapter, verse (0 for a whole chapter).
bool point(std::string_view ref, const BookInfo*& book, std::uint16_t& chapter,
           std::uint16_t& verse) {
    if (const std::size_t colon = ref.find(':'); colon != std::string_view::npos) {
        ref.remove_prefix(colon + 1);  // "KJV:Gen.1.1"
    }
    const std::size_t dot = ref.find('.');
    book = book_by_osis(ref.substr(0, dot));
    if (!book || dot == std::string_view::npos) {
        return false;
    }
    const std::string_view rest = ref.substr(dot + 1);
    const std::size_t dot2 = rest.find('.');
    // Stays 0 when there is no second dot, which span_of_osis() reads as the whole chapter.
    // "Gen.1.2.3" is refused, since its verse part "2.3" is no number.
    verse = 0;
    return number(rest.substr(0, dot2), chapter) && chapter > 0 &&
           (dot2 == std::string_view::npos || number(rest.substr(dot2 + 1), verse));
}

bool commentary(const sword::ModuleInfo& info, StudyText& out, std::vector<std::string>& warnings,
                std::string& error) {
    sword::VerseModule module;
    if (!module.open(info, warnings, error)) {
        return false;
    }
    const sword::Versification& v11n = module.versification();
    std::string entry, previous;
    for (int t = 0; t < 2; ++t) {
        for (const sword::BookLayout& b : v11n.testaments[t].books) {
            const auto book = std::uint16_t(canonical_index(*b.book));
            bool open = false;
            // Spans stay inside one book: with no entry open, the first text of a book starts its
            // own entry even if it equals the last one of the book before, and blank verses ahead
            // of it are attached to nothing.
            previous.clear();
            for (std::uint16_t c = 1; c <= b.verses.size(); ++c) {
                for (std::uint16_t v = 1; v <= b.verses[c - 1]; ++v) {
                    if (!module.entry(t, b.chapter_heading[c - 1] + v, entry, error)) {
                        return false;
                    }
                    // Raw entries are compared, so a run of equal ones is converted only once.
                    // Verses holding A, A, nothing, B, nothing give two entries: A over verses 1
                    // to 3, B over 4 to 5. An entry of markup alone has no text and lengthens the
                    // open span like a blank verse.
                    if (!entry.empty() && entry != previous) {
                        const std::string text = sword::plain_text(
                            sword::is_utf8(entry) ? entry : sword::latin1_to_utf8(entry));
                        previous = entry;
                        if (!text.empty()) {
                            out.entries.push_back({"", {book, c, v, c, v}, text, {}});
                            open = true;
                            continue;
                        }
                    }
                    if (open) {
                        out.entries.back().span.last_chapter = c;
                        out.entries.back().span.last_verse = v;
                    }
                }
            }
        }
    }
    return true;
}

bool lexicon(const sword::ModuleInfo& info, StudyText& out, std::vector<std::string>& warnings,
             std::string& error) {
    sword::LexModule lex;
    if (!lex.open(info, warnings, error)) {
        return false;
    }
    const std::vector<std::string> features = info.conf.all("Feature");
    const auto has = [&](const char* f) {
        return std::any_of(features.begin(), features.end(),
                           [&](const std::string& x) { return sword::same_key(x, f); });
    };
    // GreekDef wins when both features are named; 0 leaves the keys as the module writes them.
    const char prefix = has("GreekDef") ? 'G' : has("HebrewDef") ? 'H' : 0;
    std::string key, raw;
    std::size_t with_verses = 0;
    for (std::uint32_t i = 0; i < lex.size(); ++i) {
        if (!lex.entry(i, key, raw, error)) {
            return false;
        }
        const std::string text =
            sword::plain_text(sword::is_utf8(raw) ? raw : sword::latin1_to_utf8(raw));
        if (text.empty()) {
            continue;
        }
        Entry e;
        e.key = key;
        if (prefix) {
            // With the prefix G, the key "00026" becomes "G00026" and then "G26", the form
            // StudyView::find_key() looks up.
            e.key = strongs_key(std::string(1, prefix) + key);
            if (e.key.empty()) {
                warnings.push_back(lex.name() + ": warning: key '" + key +
                                   "' is no Strong's number; left out");
                continue;
            }
        }
        e.text = text;
        // References are taken from the raw entry, not from the stripped text. Those
        // span_of_osis() cannot place are dropped without a warning.
        for (const std::string& ref : sword::osis_references(raw)) {
            Span s;
            if (span_of_osis(ref, s)) {
                e.verses.push_back(s);
            }
        }
        with_verses += !e.verses.empty();
        out.entries.push_back(std::move(e));
    }
    // A lexicon most of whose entries name verses is a topical index.
    out.kind = !prefix && with_verses * 2 > out.entries.size() ? Kind::kTopics : Kind::kLexicon;
    // Keys in the order lookups take them; one given twice keeps its first entry.
    std::stable_sort(out.entries.begin(), out.entries.end(), [](const Entry& a, const Entry& b) {
        return sword::compare_keys(a.key, b.key) < 0;
    });
    const auto same = [](const Entry& a, const Entry& b) { return sword::same_key(a.key, b.key); };
    // std::unique drops only neighbours, so it needs the sort above. write_study() refuses equal
    // keys, so repeats must go here.
    const auto end = std::unique(out.entries.begin(), out.entries.end(), same);
    if (end != out.entries.end()) {
        warnings.push_back(lex.name() + ": warning: " + std::to_string(out.entries.end() - end) +
                           " keys given twice; the first entry of each kept");
        out.entries.erase(end, out.entries.end());
    }
    return true;
}

}  // namespace

bool span_of_osis(std::string_view ref, Span& span) {
    const std::size_t dash = ref.find('-');
    const BookInfo* book = nullptr;
    const BookInfo* last_book = nullptr;
    std::uint16_t chapter = 0, verse = 0, last_chapter = 0, last_verse = 0;
    if (!point(ref.substr(0, dash), book, chapter, verse)) {
        return false;
    }
    last_chapter = chapter;
    // 999 stands for the end of a chapter, above any real verse number: "John.3" gives 3:1 to
    // 3:999, and "John.3-John.4" gives 3:1 to 4:999.
    last_verse = verse == 0 ? 999 : verse;
    if (dash != std::string_view::npos &&
        point(ref.substr(dash + 1), last_book, last_chapter, last_verse) && last_book == book) {
        last_verse = last_verse == 0 ? 999 : last_verse;
    } else {
        last_chapter = chapter;
    }
    if (std::make_pair(last_chapter, last_verse) < std::make_pair(chapter, verse)) {
        last_chapter = chapter;
        last_verse = verse;
    }
    span = {std::uint16_t(canonical_index(*book)), chapter, std::uint16_t(verse == 0 ? 1 : verse),
            last_chapter, last_verse};
    return true;
}

bool study_from_module(const sword::ModuleInfo& info, StudyText& out,
                       std::vector<std::string>& warnings, std::string& error) {
    out = StudyText{};
    out.name = info.conf.get("Description", info.name);
    out.copyright = sword::copyright_line(info.conf);
    bool ok = false;
    switch (info.kind) {
        case sword::Kind::kCommentary:
            out.kind = Kind::kCommentary;
            ok = commentary(info, out, warnings, error);
            break;
        case sword::Kind::kLexicon:
            // lexicon() sets out.kind itself, as it must first count the entries that have verses.
            ok = lexicon(info, out, warnings, error);
            break;
        case sword::Kind::kBible:
        case sword::Kind::kOther:
            error = info.name + ": a " + sword::kind_name(info.kind) +
                    ", neither a commentary nor a lexicon";
            return false;
    }
    if (ok && out.entries.empty()) {
        error = info.name + ": no entries";
        return false;
    }
    return ok;
}

}  // namespace qrn::study
