// Which verse stands where on a composed page: the offset at which each verse's block begins,
// recorded as fill_page() sets the blocks, so that the front end finds the verse under a
// click or the caret, and where each verse's signs of the user's marks go.
#ifndef QRN_READER_PAGEVERSES_H
#define QRN_READER_PAGEVERSES_H

#include <vector>

#include "QRNDLL.h"
#include "reader/page.h"

struct TPageVerse {
    int m_iStart = 0;  // the page offset of the block's first character (its reference line)
    ulong32 m_dwAbsVerse = 0;
};

// setVerse, recording in aVerses (emptied first by the caller) each verse that put at least
// one character on the page, with where its block begins.
TVerseSetter recording_setter(const TVerseSetter& setVerse, std::vector<TPageVerse>& aVerses);

// The index in aVerses of the verse whose block holds page offset iOffset (the CR LF after a
// block belongs to it); -1 before the first block or without blocks.
int verse_at_offset(const std::vector<TPageVerse>& aVerses, int iOffset);

#endif
