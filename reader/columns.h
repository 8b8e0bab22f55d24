// The texts side by side: which texts stand in the columns, in what order, how a choice of
// parallel texts is held (locked while chosen), and the rows the columns' verses form.
#ifndef QRN_READER_COLUMNS_H
#define QRN_READER_COLUMNS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QRNDLL.h"
#include "reader/copyrange.h"
#include "reader/pageextras.h"
#include "reader/referenceplace.h"
#include "versify/align.h"

struct TReaderSession;
class TNavigator;

// How many texts may stand beside the shown one.
constexpr int kMaxParallelTexts = 2;

// One text of the view: its place in the text list, its own navigator (the user's position
// in that text stays where it was) and its verses by canonical key.
struct TColumnText {
    int m_iIndex = -1;
    std::unique_ptr<TNavigator> m_pAt;
    const qrn::NumberedText* m_pNumbered = nullptr;
};

// The texts of the view in column order: the shown text of o, then those of aParallel (the
// shown one, should it be among them, only once).
std::vector<TColumnText> column_texts(const TReaderSession& o, const std::vector<int>& aParallel);

// The rows of the shown text's verses [dwFirst, dwEnd). Where the shown text's verses cannot
// be keyed at all (its file unreadable for the view), each verse is a row of its own.
std::vector<qrn::AlignedRow> rows_of(const std::vector<TColumnText>& aColumns, ulong32 dwFirst,
                                     ulong32 dwEnd);

// Where a row's heading comes from: the first column that holds a verse of the row (the last
// column when none does), the place (chapter and verse of its book, from 0) of that column's
// first verse and, where it holds several, of its last. The cells' own references are
// measured against it.
struct TRowHeadPlace {
    std::size_t m_uColumn = 0;
    bool m_blPlaced = false;  // the column holds a verse its navigator could go to
    int m_iChapter = -1;
    int m_iVerse = -1;
    bool m_blMany = false;    // the column holds several verses: every cell says its references
    int m_iLastChapter = -1;  // the last of them; -1 when it could not be placed
    int m_iLastVerse = -1;
};
// The heading's place of row; the heading column's navigator is left at its first verse.
TRowHeadPlace row_head_place(const std::vector<TColumnText>& aColumns, const qrn::AlignedRow& row);
// Whether a verse at (iChapter, iVerse) in a cell of uCount verses says its own reference,
// because the row's heading does not say it: a verse numbered otherwise, one of several
// sharing the row, or one beside several of the heading's column.
bool verse_says_reference(std::uint32_t uCount, const TRowHeadPlace& oHead, int iChapter,
                          int iVerse);

// The heading of a row placed at oHead (UTF-8): the reference of its first verse (the shown
// text's, but in a row of a verse it lacks, followed by the name of the text it is from in
// brackets), and where that column holds several verses, the last one's after a dash
// ("Psalm 13,5-6", "Offenbarung 12,18-13,1"). Empty for a row that could not be placed.
// Expects the heading column's navigator where row_head_place() left it.
std::string row_heading(const TReaderSession& o, const std::vector<TColumnText>& aColumns,
                        const TRowHeadPlace& oHead, TReferenceStyle eStyle);
// The text of one cell (UTF-8): the verses of run in column oText, at most uRoom characters of
// each, each preceded by its own reference in brackets where the row's heading does not say it
// ("[Offenbarung 12,18] ..."). With pStarts, where each verse after the first starts in the
// cell's text, counted in UTF-16 code units as the window counts them. With pExtras (the
// extras of the column's text) and pExtrasOut, a verse that holds extras is set as the page
// sets it: its headings on lines of their own (LF), its markers in its text; their places go
// into pExtrasOut, in UTF-16 code units from the cell's start. A cell none of whose verses
// holds any is the same as without them.
std::string cell_text(const TReaderSession& o, TColumnText& oText, qrn::VerseRun run,
                      const TRowHeadPlace& oHead, TReferenceStyle eStyle, std::size_t uRoom,
                      std::vector<int>* pStarts = nullptr,
                      const qrn::extras::ExtrasView* pExtras = nullptr,
                      TPageExtras* pExtrasOut = nullptr);
// What a copy of the verses [dwFrom, dwTo] of the shown text gives with the parallel texts
// aParallel beside it (UTF-8): per row its heading on a line, then a line per text, its name,
// a colon and the cell ("KJV: In the beginning..."); lines end in LF. TooLarge, with
// strText empty, past kLargestCopy characters.
TCopyResult parallel_range_text(const TReaderSession& o, const std::vector<int>& aParallel,
                                ulong32 dwFrom, ulong32 dwTo, TReferenceStyle eStyle,
                                std::string& strText);

// The parallel texts aTexts asks for among iCount texts: indices past the list and repeats
// dropped, at most kMaxParallelTexts, in the order asked.
std::vector<int> parallel_choice(const std::vector<int>& aTexts, int iCount);
// Makes aNew the parallel texts held in aHeld: the texts that join are locked before those
// that leave are given back, so that a text that stays is never unloaded in between.
void hold_parallel_texts(const TReaderSession& o, std::vector<int>& aHeld,
                         const std::vector<int>& aNew);

#endif
