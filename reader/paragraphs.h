// The page with "Absätze" on: the verses run on within a paragraph as the text breaks it, and
// poetry lines stand each on a line of its own, indented. Every verse still begins with its
// number, and the page is still made of verses in order, so that scrolling, the steps by a
// verse, the selection and the copy of a verse work as on the page of one verse per block:
//
// - A block begins with the verse heading ("Psalm 23,1") on a line of its own, then the
//   verse's headings, then its text. The page's first verse begins one, and so does a verse
//   after a paragraph's or a stanza's end, at a new chapter and where a heading stands.
// - Any other verse runs on after a blank, led by its number ("2 Und die Erde"); one that
//   begins a poetry line starts a line of its own, indented, then its number.
// - A break inside a verse breaks the line there (a poetry line indented).
//
// Blocks are set off by CR LF as on the other page. The page's first "block" in the sense of
// the steps by a verse is what the second verse's text is shifted by when that verse leads
// the page instead (see fill_paragraph_page()).
#ifndef QRN_READER_PARAGRAPHS_H
#define QRN_READER_PARAGRAPHS_H

#include <functional>
#include <string>
#include <vector>

#include "QRNDLL.h"
#include "extras/extras.h"
#include "reader/page.h"
#include "reader/pageextras.h"

class IQuirnTextData;
class TNavigator;

// The blanks of one step of a poetry line's indent, and the most steps a line is indented.
constexpr int kIndentBlanks = 4;
constexpr int kMostIndents = 6;

// One verse of a page: its absolute verse and its page offsets [iStart, iEnd), from its
// heading line or its number (or the indent before it) to the end of its text.
struct TPageVerseSpan {
    ulong32 dwVerse = 0;
    int iStart = 0, iEnd = 0;
};

// The extras of verse dwVerse of the shown text into oOut; false when it holds none.
using TVerseExtrasOf = std::function<bool(ulong32 dwVerse, qrn::extras::VerseExtras& oOut)>;

// Fills oPage from oStart's verse on, as long as there is room, as paragraphs of pText:
// the verses and their places go into aVerses, what they hold beside their text into oExtras
// (page offsets). iFirstBlockEnd becomes the offset by which the second verse's text stands
// further on than on a page that begins with that verse (on the page of one verse per
// block: where the second block begins); a page of one verse leaves it as it was.
void fill_paragraph_page(TPageText& oPage, IQuirnTextData* pText, const TNavigator& oStart,
                         TReferenceStyle eStyle, const TVerseExtrasOf& fnExtrasOf,
                         std::vector<TPageVerseSpan>& aVerses, TPageExtras& oExtras,
                         int& iFirstBlockEnd);

#endif
