#include "reader/columns.h"

#include <algorithm>
#include <utility>

#include "navigat.h"
#include "qrnimp.h"
#include "reader/session.h"
#include "reader/textcodes.h"

std::vector<TColumnText> column_texts(const TReaderSession& o, const std::vector<int>& aParallel) {
    std::vector<TColumnText> aColumns;
    std::vector<int> aIndices{o.m_iCurrent};
    for (const int i : aParallel) {
        if (i != o.m_iCurrent) {
            aIndices.push_back(i);
        }
    }
    for (const int i : aIndices) {
        TColumnText oColumn;
        oColumn.m_iIndex = i;
        oColumn.m_pAt = std::make_unique<TNavigator>(*o.m_pNavigators[i]);
        oColumn.m_pNumbered = &numbered_text_of(o.m_pList->data(static_cast<unsigned>(i)));
        aColumns.push_back(std::move(oColumn));
    }
    return aColumns;
}

std::vector<qrn::AlignedRow> rows_of(const std::vector<TColumnText>& aColumns, ulong32 dwFirst,
                                     ulong32 dwEnd) {
    std::vector<const qrn::NumberedText*> aNumbered;
    for (const TColumnText& o : aColumns) {
        aNumbered.push_back(o.m_pNumbered);
    }
    std::vector<qrn::AlignedRow> aRows = qrn::align_rows(aNumbered, dwFirst, dwEnd);
    if (aRows.empty()) {
        for (ulong32 v = dwFirst; v < dwEnd; ++v) {
            qrn::AlignedRow oRow;
            oRow.cells.resize(aColumns.size());
            oRow.cells[0] = {v, 1};
            aRows.push_back(std::move(oRow));
        }
    }
    return aRows;
}

TRowHeadPlace row_head_place(const std::vector<TColumnText>& aColumns, const qrn::AlignedRow& row) {
    TRowHeadPlace oHead;
    if (row.cells.empty()) {
        return oHead;
    }
    std::size_t h = 0;
    while (h + 1 < row.cells.size() && row.cells[h].empty()) {
        ++h;
    }
    oHead.m_uColumn = h;
    const qrn::VerseRun run = row.cells[h];
    TNavigator& oAt = *aColumns[h].m_pAt;
    if (run.empty()) {
        return oHead;
    }
    oHead.m_blMany = run.count > 1;
    if (oHead.m_blMany && oAt.set_absolute_vers(run.first + run.count - 1)) {
        oHead.m_iLastChapter = oAt.chapter();
        oHead.m_iLastVerse = oAt.vers();
    }
    if (!oAt.set_absolute_vers(run.first)) {
        return TRowHeadPlace{h};
    }
    oHead.m_blPlaced = true;
    oHead.m_iChapter = oAt.chapter();
    oHead.m_iVerse = oAt.vers();
    return oHead;
}

bool verse_says_reference(std::uint32_t uCount, const TRowHeadPlace& oHead, int iChapter,
                          int iVerse) {
    return uCount > 1 || oHead.m_blMany || iChapter != oHead.m_iChapter || iVerse != oHead.m_iVerse;
}

std::vector<int> parallel_choice(const std::vector<int>& aTexts, int iCount) {
    std::vector<int> aNew;
    for (const int i : aTexts) {
        if (i >= 0 && i < iCount && std::find(aNew.begin(), aNew.end(), i) == aNew.end() &&
            static_cast<int>(aNew.size()) < kMaxParallelTexts) {
            aNew.push_back(i);
        }
    }
    return aNew;
}

void hold_parallel_texts(const TReaderSession& o, std::vector<int>& aHeld,
                         const std::vector<int>& aNew) {
    for (const int i : aNew) {
        o.m_pList->data(static_cast<unsigned>(i))->lock();
    }
    for (const int i : aHeld) {
        o.m_pList->data(static_cast<unsigned>(i))->unlock();
    }
    aHeld = aNew;
}
