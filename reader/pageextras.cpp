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
    const std::size_t uLast =
        std::min<std::size_t>(aWords.size(), std::size_t(dwFirst) + dwCount) - 1;
    oOut = {aWords[dwFirst].iStart, aWords[uLast].iEnd};
    return true;
}

// A heading as one line of the page's characters (UTF-8 on a page of blUtf8, else
// Windows-1252); false when they cannot hold it.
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

const TPageNote* TPageExtras::note_at(int iOffset) const {
    const auto it = std::find_if(aNotes.begin(), aNotes.end(),
                                 [iOffset](const TPageNote& n) { return n.iAt == iOffset; });
    return it == aNotes.end() ? nullptr : &*it;
}

const TPageWord* TPageExtras::word_at(int iOffset) const {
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
    auto it = m_aOpen.find(cszFile);
    if (it == m_aOpen.end()) {
        auto pOpen = std::make_unique<qrn::extras::AttachedExtras>();
        std::string strError;
        if (!pOpen->open(cszFile, static_cast<std::uint32_t>(dwVerses), strError)) {
            m_strError = strError;
            pOpen.reset();
        } else if (!pOpen->found()) {
            pOpen.reset();
        }
        it = m_aOpen.emplace(cszFile, std::move(pOpen)).first;
    }
    return it->second ? &it->second->view() : nullptr;
}

void TTextExtrasShelf::hold_none(const char* cszFile) {
    if (cszFile != nullptr) {
        m_aOpen[cszFile].reset();
    }
}

void TTextExtrasShelf::forget(const char* cszFile) {
    if (cszFile != nullptr) {
        m_aOpen.erase(cszFile);
    }
}

bool add_verse_with_extras(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oAt,
                           TReferenceStyle eStyle, const qrn::extras::VerseExtras& oExtras,
                           TPageExtras& oOut) {
    if (!add_verse_line(oPage, pText, oAt, eStyle)) {
        return false;
    }
    std::string strLine;
    const bool blUtf8 = text_is_utf8(pText);
    for (const qrn::extras::Heading& h : oExtras.headings) {
        if (!heading_line(h.text, blUtf8, strLine)) {
            continue;
        }
        // A heading takes at most half of the room that is left, so that its verse follows
        // it; a longer one is cut after its last whole word that fits, with an ellipsis.
        const std::size_t uMost = static_cast<std::size_t>(std::max(0, oPage.room() / 2 - 3));
        if (strLine.size() > uMost) {
            const std::size_t uBlank = strLine.rfind(' ', uMost);
            std::size_t uCut = uBlank == std::string::npos || uBlank == 0 ? uMost : uBlank;
            while (blUtf8 && uCut > 0 &&
                   (static_cast<unsigned char>(strLine[uCut]) & 0xC0) == 0x80) {
                --uCut;  // not within a character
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
        oOut.aHeadings.push_back({iStart, oPage.used() - 2});
    }
    const int iTextStart = oPage.used();
    const bool blWhole = oPage.add_verse_text(pText, oAt);
    const std::string strVerse(oPage.text() + iTextStart,
                               static_cast<std::size_t>(oPage.used() - iTextStart));
    std::vector<std::string_view> aViews;
    qrn::tokenize(strVerse, aViews);

    // The markers go after the words their notes follow, when the verse with them fits.
    std::vector<int> aMarkerAt;  // offsets in strVerse, in order
    for (const qrn::extras::Note& n : oExtras.notes) {
        const std::size_t uAfter = std::min<std::size_t>(n.after, aViews.size());
        aMarkerAt.push_back(uAfter == 0
                                ? 0
                                : static_cast<int>(aViews[uAfter - 1].data() - strVerse.data() +
                                                   aViews[uAfter - 1].size()));
    }
    const bool blMarked =
        blWhole && !aMarkerAt.empty() && oPage.room() > static_cast<int>(aMarkerAt.size());
    const auto shifted = [&](int iOffset, bool blEnd) {
        if (!blMarked) {
            return iOffset;
        }
        const auto it = blEnd ? std::lower_bound(aMarkerAt.begin(), aMarkerAt.end(), iOffset)
                              : std::upper_bound(aMarkerAt.begin(), aMarkerAt.end(), iOffset);
        return iOffset + static_cast<int>(it - aMarkerAt.begin());
    };
    if (blMarked) {
        std::string strMarked;
        std::size_t uFrom = 0;
        for (std::size_t i = 0; i < aMarkerAt.size(); ++i) {
            const std::size_t uAt = static_cast<std::size_t>(aMarkerAt[i]);
            strMarked.append(strVerse, uFrom, uAt - uFrom);
            strMarked += oExtras.notes[i].kind == qrn::extras::Note::kCrossReference
                             ? (blUtf8 ? kUtf8CrossReferenceMarker : kCrossReferenceMarker)
                             : kFootnoteMarker;
            uFrom = uAt;
            oOut.aNotes.push_back(
                {iTextStart + static_cast<int>(strMarked.size()) - 1, oExtras.notes[i]});
        }
        strMarked.append(strVerse, uFrom, std::string::npos);
        oPage.truncate(iTextStart);
        oPage.add(strMarked.c_str());
    }
    std::vector<TPageRange> aWords;
    aWords.reserve(aViews.size());
    for (const std::string_view w : aViews) {
        const int iStart = static_cast<int>(w.data() - strVerse.data());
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
        if (!t.strongs.empty() && words_range(aWords, t.first, t.count, oRange)) {
            oOut.aWords.push_back({oRange, t.strongs, t.morph});
        }
    }
    return blWhole;
}
