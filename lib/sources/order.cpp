/*
 * Works in two passes over the one verse vector. The first takes each run of neighbours of the
 * same chapter, writes its notes while the source order still stands, then sorts the run by verse
 * number. The second relies on that sort to find equal numbers side by side, and compacts the
 * vector in place as it joins them.
 */
#include "sources/order.h"

#include <algorithm>

#include "sources/builder.h"

namespace qrn::sources {

std::string moved_note(const std::string& ref, const std::string& later) {
    return ref + " follows " + later + "; packed at its number";
}

std::string twice_warning(const std::string& ref, std::uint32_t first_line) {
    return ref + " is given a second time (first at line " + std::to_string(first_line) +
           "); both texts are kept, joined";
}

void put_verses_in_order(SourceText& text, std::vector<std::string>& notes) {
    std::vector<SourceVerse>& verses = text.verses;
    const auto same_chapter = [](const SourceVerse& a, const SourceVerse& b) {
        return a.chapter == b.chapter && a.book == b.book && a.part == b.part;
    };
    for (std::size_t from = 0; from < verses.size();) {
        std::size_t end = from + 1;
        std::uint32_t highest = verses[from].verse;
        std::size_t highest_at = from;
        for (; end < verses.size() && same_chapter(verses[end], verses[from]); ++end) {
            // For 1, 3, 2, 4 only 2 is noted, as following 3; an equal number is no move and takes
            // the else branch.
            if (verses[end].verse < highest) {
                notes.push_back(
                    source_location(text, verses[end].line) +
                    moved_note(verse_reference(verses[end]), verse_reference(verses[highest_at])));
            } else {
                highest = verses[end].verse;
                highest_at = end;
            }
        }
        // Stable, so that equal numbers stay in source order for the joining below; highest_at is
        // an index into the unsorted run and means nothing after this.
        std::stable_sort(
            verses.begin() + std::ptrdiff_t(from), verses.begin() + std::ptrdiff_t(end),
            [](const SourceVerse& a, const SourceVerse& b) { return a.verse < b.verse; });
        from = end;
    }
    // Verses given twice are neighbours now, in the order of the source.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < verses.size(); ++i) {
        if (kept > 0 && same_chapter(verses[kept - 1], verses[i]) &&
            verses[kept - 1].verse == verses[i].verse) {
            // A third copy joins here too, and its warning again names the first one's line.
            SourceVerse& first = verses[kept - 1];
            notes.push_back(source_location(text, verses[i].line) + std::string(kWarning) +
                            twice_warning(verse_reference(first), first.line));
            if (first.text.empty()) {
                first.text = std::move(verses[i].text);
            } else if (!verses[i].text.empty()) {
                first.text += ' ';
                first.text += verses[i].text;
            }
            continue;
        }
        // Avoids moving a verse onto itself while nothing has been joined yet.
        if (kept != i) {
            verses[kept] = std::move(verses[i]);
        }
        ++kept;
    }
    verses.resize(kept);
}

}  // namespace qrn::sources
