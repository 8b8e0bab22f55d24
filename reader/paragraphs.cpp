#include "reader/paragraphs.h"

#include <algorithm>

#include "navigat.h"
#include "qrnimp.h"
#include "reader/widetext.h"

namespace {

using qrn::extras::Break;

std::string indent(int iLevel) {
    return std::string(
        static_cast<std::size_t>(std::clamp(iLevel, 0, kMostIndents) * kIndentBlanks), ' ');
}

// How a verse begins: a block of its own, or a poetry line of this indent (0: runs on).
struct TVerseStart {
    bool blBlock = false;
    int iLevel = 0;
};

// What a break before a verse (at its start, or at the end of the verse before) asks of it.
void add_break(TVerseStart& oStart, const Break& b) {
    if (b.kind == Break::kLine) {
        oStart.iLevel = std::max<int>(1, b.level);
    } else {
        oStart.blBlock = true;
    }
}

}  // namespace

void fill_paragraph_page(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oStart,
                         TReferenceStyle eStyle, const TVerseExtrasOf& fnExtrasOf,
                         std::vector<TPageVerseSpan>& aVerses, TPageExtras& oExtras,
                         int& iFirstBlockEnd) {
    TNavigator oAt(oStart);
    TVerseStart oCarried;  // what the end of the verse before asks of the next
    ulong32 dwChapter = oAt.absolute_chapter();
    qrn::extras::VerseExtras x;
    std::vector<TTextBreak> aBreaks;
    for (bool blFirst = true; oPage.room() > 0; blFirst = false) {
        const ulong32 dwVerse = oAt.absolute_vers();
        if (!fnExtrasOf || !fnExtrasOf(dwVerse, x)) {
            x = qrn::extras::VerseExtras{};
        }
        TVerseStart oBegins = oCarried;
        aBreaks.clear();
        std::vector<Break> aTail;  // the breaks after all of the verse's words
        for (const Break& b : x.breaks) {
            if (b.after == 0) {
                add_break(oBegins, b);
            } else {
                aBreaks.push_back(
                    {b.after, "\r\n" + (b.kind == Break::kLine ? indent(std::max<int>(1, b.level))
                                                               : std::string())});
                aTail.push_back(b);
            }
        }
        oBegins.blBlock = oBegins.blBlock || blFirst || !x.headings.empty() ||
                          oAt.absolute_chapter() != dwChapter;
        dwChapter = oAt.absolute_chapter();
        // What leads the verse: the line break or the blank after the verse before, then its
        // heading line and headings (a block), else its number.
        const char* cszAfter = blFirst ? "" : oBegins.blBlock || oBegins.iLevel > 0 ? "\r\n" : " ";
        if (!oPage.add(cszAfter)) {
            break;
        }
        const int iStart = oPage.used();
        int iFirstPrefix = 0;  // what would lead the verse were it the page's first
        if (oBegins.blBlock) {
            if (!add_verse_line(oPage, pText, oAt, eStyle) ||
                !add_verse_headings(oPage, x, oExtras, text_is_utf8(pText)) ||
                !oPage.add(indent(oBegins.iLevel).c_str())) {
                break;
            }
            iFirstPrefix = oPage.used() - iStart;
        } else {
            const std::string strNumber =
                indent(oBegins.iLevel) + std::to_string(oAt.vers() + 1) + ' ';
            if (!oPage.add(strNumber.c_str())) {
                break;
            }
            if (aVerses.size() == 1) {  // only the second verse's is asked for
                iFirstPrefix = static_cast<int>(verse_heading(pText, oAt, eStyle).size()) + 2 +
                               static_cast<int>(indent(oBegins.iLevel).size());
            }
        }
        const int iTextStart = oPage.used();
        std::size_t uWords = 0;
        const bool blWhole = oPage.room() != 0 && add_marked_verse_text(oPage, pText, oAt, x,
                                                                        oExtras, &aBreaks, &uWords);
        if (oPage.used() > iStart) {
            aVerses.push_back({dwVerse, iStart, oPage.used()});
        }
        if (aVerses.size() == 2 && aVerses.back().dwVerse == dwVerse) {
            iFirstBlockEnd = iTextStart - iFirstPrefix;
        }
        oCarried = TVerseStart{};
        for (const Break& b : aTail) {
            if (b.after >= uWords) {
                add_break(oCarried, b);
            }
        }
        if (!blWhole || !oAt.next()) {
            break;
        }
    }
}
