/*
 * Sets headings, note markers and line breaks on a page and records where they and the marked
 * words stand. TTextExtrasShelf opens a file's extras when of() is first asked for them and keeps
 * the result, found or not, until hold_none() or forget(). add_verse_with_extras() writes the
 * reference line, the headings and the marked text in that order, and the last two append their
 * page offsets to a TPageExtras. note_at() and word_at() look up those offsets, which
 * map_offsets() can carry over to another way of counting.
 */
#include "reader/pageextras.h"

#include <algorithm>
#include <string_view>

#include "charset/cp1252.h"
#include "reader/widetext.h"
#include "writer/tokenize.h"

namespace {

// The first and last offset of a run of words, [first, first + count), as far as the words
// on the page reach; false when none of them is there.
bool words_range(const std::vector<TPageRange>& aWords, std::uint32_t dwFirst,
                 std::uint32_t dwCount, TPageRange& oOut) {
    if (dwCount == 0 || dwFirst >= aWords.size()) {
        return false;
    }
    // A run that goes past the words on the page is cut: first 3, count 5 on 6 words gives words 3
    // to 5. An empty run has no last word and was refused above.
    const std::size_t uLast =
        std::min<std::size_t>(aWords.size(), std::size_t(dwFirst) + dwCount) - 1;
    oOut = {aWords[dwFirst].iStart, aWords[uLast].iEnd};
    return true;
}

// A heading as one line of the page's characters (UTF-8 with blUtf8, as a .qrw text's page,
// else Windows-1252); false when they cannot hold it.
bool heading_line(const std::string& strText, bool blUtf8, std::string& strLine) {
    if (blUtf8) {
        strLine = strText;
    } else if (!qrn::utf8_to_cp1252(strText, strLine)) {
        return false;
    }
    std::replace_if(
        strLine.begin(), strLine.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; },
        ' ');
    return !strLine.empty();
}

}  // namespace

bool TTextExtrasShelf::open_extras(const std::string& strFile, std::uint32_t dwVerses, TOpen& oOpen,
                                   std::string& strError) {
    if (!qrn::extras::holds_own_extras(strFile)) {
        return oOpen.oExtras.open(strFile, dwVerses, strError);
    }
    // A .qrw text holds them in a section of its own file.
    constexpr std::uint64_t kLargest = std::uint64_t(1) << 31;
    if (oOpen.oText.open(strFile, kLargest, qrn::files::Pages::kWhenRead, strError) !=
        qrn::files::MappedFile::Opened::kOpen) {
        return false;
    }
    // oView is formed from the bytes of oText, so the mapping stays in oOpen beside the extras
    // instead of closing at the end of this call.
    const qrn::QrnView oView = qrn::parse_qrw_layout(oOpen.oText.bytes());
    if (!oView.opens() || oView.verse_count() != dwVerses) {
        return true;  // the text itself shows what is wrong with it
    }
    return oOpen.oExtras.open(strFile, oView, strError);
}

const TPageNote* TPageExtras::note_at(int iOffset) const {
    const auto it = std::find_if(aNotes.begin(), aNotes.end(),
                                 [iOffset](const TPageNote& n) { return n.iAt == iOffset; });
    return it == aNotes.end() ? nullptr : &*it;
}

const TPageWord* TPageExtras::word_at(int iOffset) const {
    // Finds the last word that starts at or before iOffset, which needs aWords in the order of
    // their starts. With words [3,7) and [8,12), offset 9 finds the second; 7 finds the first but
    // lies past its end, so it gives null.
    const auto it = std::upper_bound(aWords.begin(), aWords.end(), iOffset,
                                     [](int i, const TPageWord& w) { return i < w.oRange.iStart; });
    if (it == aWords.begin()) {
        return nullptr;
    }
    const TPageWord& w = *(it - 1);
    return iOffset < w.oRange.iEnd ? &w : nullptr;
}

const qrn::extras::ExtrasView* TTextExtrasShelf::of(const char* cszFile, unsigned long dwVerses) {
    if (cszFile == nullptr) {
        return nullptr;
    }
    // The file's name alone is the key. dwVerses counts only at the first opening; a later call
    // with another count gets the kept result.
    auto it = m_aOpen.find(cszFile);
    if (it == m_aOpen.end()) {
        auto pOpen = std::make_unique<TOpen>();
        std::string strError;
        if (!open_extras(cszFile, static_cast<std::uint32_t>(dwVerses), *pOpen, strError)) {
            m_strError = strError;
            pOpen.reset();
        } else if (!pOpen->oExtras.found()) {
            pOpen.reset();
        }
        // A null entry is kept for a file without extras and for a failed opening alike, so that
        // the next call tries neither again.
        it = m_aOpen.emplace(cszFile, std::move(pOpen)).first;
    }
    // The view belongs to the kept entry: a pointer from here must not be used after hold_none()
    // or forget() for this file.
    return it->second ? &it->second->oExtras.view() : nullptr;
}

bool TTextExtrasShelf::holds_breaks(const char* cszFile, unsigned long dwVerses) {
    const qrn::extras::ExtrasView* pView = of(cszFile, dwVerses);
    if (pView == nullptr) {
        return false;
    }
    const auto it = m_aBreaks.find(cszFile);
    if (it != m_aBreaks.end()) {
        return it->second;
    }
    bool blBreaks = false;
    std::string strError;
    // The callback asks to stop at the first verse with breaks, so the last value it assigned is
    // the answer.
    pView->each(
        [&blBreaks](std::uint32_t, const qrn::extras::VerseExtras& x) {
            blBreaks = !x.breaks.empty();
            return !blBreaks;
        },
        strError);
    m_aBreaks.emplace(cszFile, blBreaks);
    return blBreaks;
}

void TTextExtrasShelf::hold_none(const char* cszFile) {
    if (cszFile != nullptr) {
        // operator[] makes the entry if there is none, and a null entry keeps of() from opening
        // the file. forget() erases the entry instead, so that the next of() looks again.
        m_aOpen[cszFile].reset();
        m_aBreaks.erase(cszFile);
    }
}

void TTextExtrasShelf::forget(const char* cszFile) {
    if (cszFile != nullptr) {
        m_aOpen.erase(cszFile);
        m_aBreaks.erase(cszFile);
    }
}

void TPageExtras::map_offsets(const std::function<int(int)>& fnMap) {
    // fnMap must keep the order of the offsets, or the search in word_at() fails. The ends it is
    // given lie one past the last character.
    for (TPageRange& r : aHeadings) {
        r = {fnMap(r.iStart), fnMap(r.iEnd)};
    }
    for (TPageNote& n : aNotes) {
        n.iAt = fnMap(n.iAt);
    }
    for (TPageRange& r : aJesus) {
        r = {fnMap(r.iStart), fnMap(r.iEnd)};
    }
    for (TPageWord& w : aWords) {
        w.oRange = {fnMap(w.oRange.iStart), fnMap(w.oRange.iEnd)};
    }
}

void TPageExtras::append(const TPageExtras& o) {
    aHeadings.insert(aHeadings.end(), o.aHeadings.begin(), o.aHeadings.end());
    aNotes.insert(aNotes.end(), o.aNotes.begin(), o.aNotes.end());
    aJesus.insert(aJesus.end(), o.aJesus.begin(), o.aJesus.end());
    // word_at() needs its words sorted, so o has to hold what comes later on the page.
    aWords.insert(aWords.end(), o.aWords.begin(), o.aWords.end());
}

bool add_verse_with_extras(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oAt,
                           TReferenceStyle eStyle, const qrn::extras::VerseExtras& oExtras,
                           TPageExtras& oOut) {
    return add_verse_line(oPage, pText, oAt, eStyle) &&
           add_verse_headings(oPage, oExtras, oOut, text_is_utf8(pText)) &&
           add_marked_verse_text(oPage, pText, oAt, oExtras, oOut);
}

bool add_verse_headings(TPageText& oPage, const qrn::extras::VerseExtras& oExtras,
                        TPageExtras& oOut, bool blUtf8) {
    std::string strLine;
    for (const qrn::extras::Heading& h : oExtras.headings) {
        if (!heading_line(h.text, blUtf8, strLine)) {
            continue;
        }
        // A heading takes at most half of the room that is left, so that its verse follows
        // it; a longer one is cut after its last whole word that fits, with an ellipsis.
        const std::size_t uMost = static_cast<std::size_t>(std::max(0, oPage.room() / 2 - 3));
        // With 100 characters of room uMost is 47: a longer heading is cut at its last blank up to
        // offset 47, or at 47 itself when there is none but at its start. The 3 taken off make up
        // for the ellipsis, three bytes in UTF-8.
        if (strLine.size() > uMost) {
            const std::size_t uBlank = strLine.rfind(' ', uMost);
            std::size_t uCut = uBlank == std::string::npos || uBlank == 0 ? uMost : uBlank;
            // strLine[uCut] is the first byte dropped; while it continues a UTF-8 character,
            // stepping back drops that character's start too.
            while (blUtf8 && uCut > 0 &&
                   (static_cast<unsigned char>(strLine[uCut]) & 0xC0) == 0x80) {
                --uCut;  // not inside a character
            }
            strLine.resize(uCut);
            if (strLine.empty()) {
                continue;
            }
            strLine += blUtf8 ? "\u2026" : "\x85";
        }
        const int iStart = oPage.used();
        strLine += "\r\n";
        if (!oPage.add(strLine.c_str()) || oPage.room() == 0) {
            return false;
        }
        // The 2 taken off are the CR LF, which the heading's range leaves out.
        oOut.aHeadings.push_back({iStart, oPage.used() - 2});
    }
    return true;
}

bool add_marked_verse_text(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oAt,
                           const qrn::extras::VerseExtras& oExtras, TPageExtras& oOut,
                           const std::vector<TTextBreak>* pBreaks, std::size_t* pWords) {
    const int iTextStart = oPage.used();
    const bool blWhole = oPage.add_verse_text(pText, oAt);
    // A copy is needed: aViews point into it, and the page's own characters are overwritten below
    // when the marks go in.
    const std::string strVerse(oPage.text() + iTextStart,
                               static_cast<std::size_t>(oPage.used() - iTextStart));
    std::vector<std::string_view> aViews;
    qrn::tokenize(strVerse, aViews);
    if (pWords != nullptr) {
        *pWords = aViews.size();
    }
    const auto offset_of = [&](std::string_view w) {
        return static_cast<int>(w.data() - strVerse.data());
    };

    // What goes into the verse when the verse with it fits: the markers after the words their
    // notes follow, the line breaks before the words they precede.
    struct TInsert {
        int iAt;  // offset in strVerse
        std::string_view strText;
        const qrn::extras::Note* pNote;  // null for a line break
    };
    static constexpr char kFootnote[] = {kFootnoteMarker, '\0'};
    static constexpr char kCrossReference[] = {kCrossReferenceMarker, '\0'};
    std::vector<TInsert> aInserts;
    // The marks in the page's characters: a .qrw text's page is UTF-8.
    const bool blUtf8 = text_is_utf8(pText);
    for (const qrn::extras::Note& n : oExtras.notes) {
        // n.after counts words: 0 puts the marker at the start of the verse, 2 at the end of the
        // second word, and a number past the last word at the end of the last.
        const std::size_t uAfter = std::min<std::size_t>(n.after, aViews.size());
        aInserts.push_back({uAfter == 0 ? 0
                                        : offset_of(aViews[uAfter - 1]) +
                                              static_cast<int>(aViews[uAfter - 1].size()),
                            n.kind != qrn::extras::Note::kCrossReference ? kFootnote
                            : blUtf8                                     ? "\u2020"
                                                                         : kCrossReference,
                            &n});
    }
    if (pBreaks != nullptr) {
        for (const TTextBreak& b : *pBreaks) {
            // A break needs a word on either side, so one before the first word or after the last
            // is left out.
            if (b.uAfter > 0 && b.uAfter < aViews.size()) {
                aInserts.push_back({offset_of(aViews[b.uAfter]), b.strText, nullptr});
            }
        }
        // The breaks were added behind all notes, but the copying below walks forward through the
        // verse and needs both by offset. The stable sort keeps a note before a break at the same
        // place.
        std::stable_sort(aInserts.begin(), aInserts.end(),
                         [](const TInsert& a, const TInsert& b) { return a.iAt < b.iAt; });
    }
    std::vector<int> aAt;   // the inserts' offsets, in order
    std::vector<int> aSum;  // the characters inserted up to each, itself included
    for (const TInsert& i : aInserts) {
        aAt.push_back(i.iAt);
        aSum.push_back((aSum.empty() ? 0 : aSum.back()) + static_cast<int>(i.strText.size()));
    }
    // All marks go in or none. The verse is already on the page, so the room still left has to
    // exceed just the inserted characters; add() below then accepts the marked text.
    const bool blMarked = blWhole && !aInserts.empty() && oPage.room() > aSum.back();
    // A word's start moves past what is inserted at it; its end, only past what comes before.
    const auto shifted = [&](int iOffset, bool blEnd) {
        if (!blMarked) {
            return iOffset;
        }
        // Take "In the beginning" with a one-character marker after the first word, at offset 2:
        // the end of "In" stays 2, while the start of "the" moves from 3 to 4.
        const auto it = blEnd ? std::lower_bound(aAt.begin(), aAt.end(), iOffset)
                              : std::upper_bound(aAt.begin(), aAt.end(), iOffset);
        return iOffset +
               (it == aAt.begin() ? 0 : aSum[static_cast<std::size_t>(it - aAt.begin()) - 1]);
    };
    if (blMarked) {
        std::string strMarked;
        std::size_t uFrom = 0;
        for (const TInsert& i : aInserts) {
            const std::size_t uAt = static_cast<std::size_t>(i.iAt);
            strMarked.append(strVerse, uFrom, uAt - uFrom);
            if (i.pNote != nullptr) {
                // Taken before the marker is appended, so the offset is that of its first
                // character, with the earlier inserts counted in.
                oOut.aNotes.push_back({iTextStart + static_cast<int>(strMarked.size()), *i.pNote});
            }
            strMarked += i.strText;
            uFrom = uAt;
        }
        strMarked.append(strVerse, uFrom, std::string::npos);
        oPage.truncate(iTextStart);
        oPage.add(strMarked.c_str());
    }
    std::vector<TPageRange> aWords;
    aWords.reserve(aViews.size());
    // Each word gets a range, tagged or not, because spans and tags name words by their index in
    // the verse.
    for (const std::string_view w : aViews) {
        const int iStart = offset_of(w);
        aWords.push_back({iTextStart + shifted(iStart, false),
                          iTextStart + shifted(iStart + static_cast<int>(w.size()), true)});
    }
    TPageRange oRange;
    for (const qrn::extras::Span& s : oExtras.jesus) {
        if (words_range(aWords, s.first, s.count, oRange)) {
            oOut.aJesus.push_back(oRange);
        }
    }
    for (const qrn::extras::Tag& t : oExtras.tags) {
        // A tag without Strong's numbers makes no entry in oOut.aWords, and neither does one whose
        // words all lie beyond the text on the page.
        if (!t.strongs.empty() && words_range(aWords, t.first, t.count, oRange)) {
            oOut.aWords.push_back({oRange, t.strongs, t.morph});
        }
    }
    return blWhole;
}
