/*
 * Lays several texts side by side in rows and turns each row into a heading and one cell per
 * column. column_texts() gives each column a navigator, rows_of() groups the verses,
 * row_head_place() picks the column that names the row, and the heading and cell functions build
 * their strings from that place. The navigators are shared state: reading a cell moves its
 * column's, so a row's heading has to be made before its cells. Strings and offsets stay in bytes
 * of the text's own encoding until a last step turns them into UTF-8 and UTF-16 code units.
 */
#include "reader/columns.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "charset/cp1252.h"
#include "reader/widetext.h"

#include "navigat.h"
#include "qrnimp.h"
#include "reader/page.h"
#include "reader/pageextras.h"
#include "reader/session.h"
#include "reader/textcodes.h"

namespace {

// A verse's text no longer than this is read whatever its cell may hold.
constexpr std::size_t kMaxCellRoom = std::size_t(1) << 16;

IQuirnTextData* text_at(const TReaderSession& o, int iIndex) {
    return o.m_pList->data(static_cast<unsigned>(iIndex));
}

const char* name_of(IQuirnTextData* pText) {
    const char* cszName = pText->name();
    return cszName != nullptr ? cszName : "";
}

// The display form of a page's Windows-1252 text in UTF-8: control characters show as U+FFFD,
// but the reader's own line breaks, CR LF, stay. Each byte is one UTF-16 code unit.
std::string page_utf8(std::string_view str1252) {
    std::string strOut;
    std::size_t uAt = 0;
    // Only the pair CR LF is cut out here; a CR or LF standing alone goes through the conversion
    // with the text around it.
    for (std::size_t uBreak; (uBreak = str1252.find("\r\n", uAt)) != std::string_view::npos;
         uAt = uBreak + 2) {
        strOut += qrn::cp1252_to_display(str1252.substr(uAt, uBreak - uAt));
        strOut += "\r\n";
    }
    strOut += qrn::cp1252_to_display(str1252.substr(uAt));
    return strOut;
}

// The display form in UTF-8 of a string of pText: a .qrw text's is UTF-8 already.
std::string display_utf8(const IQuirnTextData* pText, std::string_view str) {
    return text_is_utf8(pText) ? std::string(str) : page_utf8(str);
}

// The UTF-16 code units of UTF-8 bytes: one per character, two beyond the BMP.
int utf16_units(std::string_view strUtf8) {
    int n = 0;
    for (const char c : strUtf8) {
        const unsigned char b = static_cast<unsigned char>(c);
        // A continuation byte adds nothing, as its lead byte has counted already, and a lead byte
        // from 0xF0 on starts a surrogate pair. An "a", a two-byte letter and a four-byte
        // character, 7 bytes in all, give 1 + 1 + 2 = 4.
        n += (b & 0xC0) == 0x80 ? 0 : b >= 0xF0 ? 2 : 1;
    }
    return n;
}

// The display form in UTF-8 of a cell that holds extras (their places in oIn, in bytes of
// strCell): a heading's line break CR LF becomes one LF; the places, and pStarts, go over
// into UTF-16 code units of the result, into oOut.
std::string marked_cell_display(const std::string& strCell, bool blUtf8, TPageExtras oIn,
                                std::vector<int>* pStarts, TPageExtras& oOut) {
    // One entry more than there are bytes, so that a place at the very end of the cell can be
    // mapped too.
    std::vector<int> aUnits(strCell.size() + 1, 0);  // by byte, its unit in the result
    std::string strOut;
    int iUnit = 0;
    std::size_t uFrom = 0;  // the bytes not yet given over
    const auto flush = [&](std::size_t uTo) {
        if (uTo > uFrom) {
            strOut +=
                blUtf8
                    ? strCell.substr(uFrom, uTo - uFrom)
                    : qrn::cp1252_to_display(std::string_view(strCell).substr(uFrom, uTo - uFrom));
        }
        uFrom = uTo;
    };
    for (std::size_t i = 0; i < strCell.size(); ++i) {
        aUnits[i] = iUnit;
        const unsigned char b = static_cast<unsigned char>(strCell[i]);
        // The CR takes no unit of its own, so it and its LF map to the same one. "ab\r\ncd"
        // becomes "ab\ncd", with the units 0, 1, 2, 2, 3, 4 for its bytes and 5 for its end.
        if (b == '\r' && i + 1 < strCell.size() && strCell[i + 1] == '\n') {
            flush(i);
            uFrom = i + 1;  // the LF alone stays
            continue;
        }
        // Line feeds are added by hand because the Windows-1252 conversion would show them as
        // U+FFFD.
        if (b == '\n') {
            flush(i);
            strOut += '\n';
            uFrom = i + 1;
            ++iUnit;
            continue;
        }
        iUnit += !blUtf8 ? 1 : (b & 0xC0) == 0x80 ? 0 : b >= 0xF0 ? 2 : 1;
    }
    flush(strCell.size());
    aUnits[strCell.size()] = iUnit;
    // A place outside the cell goes to its nearest end instead of reading past the table.
    const auto unit = [&aUnits](int i) {
        return aUnits[static_cast<std::size_t>(std::clamp<int>(i, 0, int(aUnits.size()) - 1))];
    };
    oIn.map_offsets(unit);
    oOut = std::move(oIn);
    if (pStarts != nullptr) {
        for (int& iStart : *pStarts) {
            iStart = unit(iStart);
        }
    }
    return strOut;
}

// The text whose strings a row's heading is in.
const IQuirnTextData* heading_text(const TReaderSession& o,
                                   const std::vector<TColumnText>& aColumns,
                                   const TRowHeadPlace& oHead) {
    return text_at(o, aColumns[oHead.m_uColumn].m_iIndex);
}

// The result is in the encoding of the heading column's text, whatever the name says, so it has to
// be converted with that same text, the one heading_text() returns.
std::string heading_1252(const TReaderSession& o, const std::vector<TColumnText>& aColumns,
                         const TRowHeadPlace& oHead, TReferenceStyle eStyle) {
    if (!oHead.m_blPlaced) {
        return {};
    }
    const std::size_t h = oHead.m_uColumn;
    IQuirnTextData* pText = text_at(o, aColumns[h].m_iIndex);
    std::string strHeading;
    // The start of the range is read from the navigator, its end from oHead. Places count from 0
    // and are printed from 1: chapter 12 with the verses 4 to 5 becomes "13,5-6". When the last
    // verse could not be placed, the heading names the first verse alone.
    if (oHead.m_blMany && oHead.m_iLastChapter >= 0) {
        const TNavigator& oAt = *aColumns[h].m_pAt;
        const char* cszBook =
            pText->book_name(static_cast<ulong32>(oAt.part()), static_cast<ulong32>(oAt.book()));
        strHeading = range_reference(cszBook != nullptr ? cszBook : "",
                                     static_cast<unsigned long>(oAt.chapter()) + 1,
                                     static_cast<unsigned long>(oAt.vers()) + 1,
                                     static_cast<unsigned long>(oHead.m_iLastChapter) + 1,
                                     static_cast<unsigned long>(oHead.m_iLastVerse) + 1, eStyle);
    } else {
        strHeading = verse_heading(pText, *aColumns[h].m_pAt, eStyle);
    }
    // Column 0 is the shown text, whose name the reader needs no reminder of; a heading from any
    // other column says which text it is from.
    if (h != 0) {
        strHeading += " (";
        strHeading += name_of(pText);
        strHeading += ')';
    }
    return strHeading;
}

// A verse of a cell with its extras: its headings on lines of their own, strReference, then
// its text with its markers, as the page sets them; the places go into oOut, in bytes of the
// string returned.
std::string marked_verse(IQuirnTextData* pText, const TNavigator& oAt,
                         const qrn::extras::VerseExtras& oExtras, const std::string& strReference,
                         std::size_t uRoom, TPageExtras& oOut) {
    // The reference's length is added to the room, so that a long reference does not cost the
    // verse any of its text.
    TPageText oVerse(static_cast<int>(std::min(uRoom, kMaxCellRoom) + strReference.size() + 1));
    // Each part is added only if the one before it went in, so a verse's text does not appear
    // without its headings and reference.
    if (add_verse_headings(oVerse, oExtras, oOut, text_is_utf8(pText)) &&
        oVerse.add(strReference.c_str())) {
        add_marked_verse_text(oVerse, pText, oAt, oExtras, oOut);
    }
    return oVerse.text();
}

// Joins the verses of run into one string and leaves the column's navigator at the last verse it
// could go to. Entries are added to pStarts without clearing it, and cell_text() then converts the
// whole list, so it has to come in empty. Each verse after the first gets an entry even when it
// cannot be read, which keeps the entries in step with the run.
std::string cell_1252(const TReaderSession& o, TColumnText& oText, qrn::VerseRun run,
                      const TRowHeadPlace& oHead, TReferenceStyle eStyle, std::size_t uRoom,
                      std::vector<int>* pStarts, const qrn::extras::ExtrasView* pExtras = nullptr,
                      TPageExtras* pOut = nullptr) {
    IQuirnTextData* pText = text_at(o, oText.m_iIndex);
    TNavigator& oAt = *oText.m_pAt;
    // The extra byte is for the terminating zero; the cap bounds the allocation however large a
    // room is asked for.
    std::vector<char> aBuffer(std::min(uRoom, kMaxCellRoom) + 1, '\0');
    std::string strCell;
    qrn::extras::VerseExtras oExtras;
    std::string strError;
    for (std::uint32_t v = run.first; v < run.first + run.count; ++v) {
        const bool blHas = v < pText->absolute_vers_count() && oAt.set_absolute_vers(v);
        // A verse without extras falls through to the plain path below, so both kinds can stand in
        // one cell.
        if (blHas && pExtras != nullptr && pOut != nullptr &&
            pExtras->verse(v, oExtras, strError) && !oExtras.empty()) {
            // A verse after another starts a line of its own when a heading leads it.
            if (!strCell.empty()) {
                strCell += oExtras.headings.empty() ? " " : "\r\n";
            }
            if (pStarts != nullptr && v != run.first) {
                // The start is taken after the separator and before the verse's headings and
                // reference, so these belong to the verse they lead.
                pStarts->push_back(static_cast<int>(strCell.size()));
            }
            const std::string strReference =
                verse_says_reference(run.count, oHead, oAt.chapter(), oAt.vers())
                    ? '[' + verse_heading(pText, oAt, eStyle) + "] "
                    : std::string();
            TPageExtras oVerse;
            const std::string strVerse =
                marked_verse(pText, oAt, oExtras, strReference, uRoom, oVerse);
            const int iShift = static_cast<int>(strCell.size());
            // marked_verse() counts its places from the verse's own start, so they are moved on by
            // what the cell holds already, the separator included: behind "Abc " a place at 2
            // becomes 6. This has to happen before the verse is appended, while the cell's size is
            // still that start.
            oVerse.map_offsets([iShift](int i) { return i + iShift; });
            pOut->append(oVerse);
            strCell += strVerse;
            continue;
        }
        if (blHas) {
            // Emptied first, so that a call which writes nothing does not leave the previous
            // verse's text to be added again. The call's result is not looked at: whatever was
            // written is shown.
            aBuffer[0] = '\0';
            pText->fill_buffer(static_cast<ulong32>(aBuffer.size()), aBuffer.data(), &oAt, 1);
            aBuffer.back() = '\0';
        }
        if (!strCell.empty()) {
            strCell += ' ';
        }
        if (pStarts != nullptr && v != run.first) {
            // This points at the opening bracket when the verse says its reference, not at the
            // first word of its text.
            pStarts->push_back(static_cast<int>(strCell.size()));
        }
        if (verse_says_reference(run.count, oHead, oAt.chapter(), oAt.vers())) {
            strCell += '[' + verse_heading(pText, oAt, eStyle) + "] ";
        }
        if (blHas) {
            strCell += aBuffer.data();
        }
    }
    return strCell;
}

}  // namespace

std::vector<TColumnText> column_texts(const TReaderSession& o, const std::vector<int>& aParallel) {
    std::vector<TColumnText> aColumns;
    // The shown text has to come first: the heading code and the fallback in rows_of() take column
    // 0 for it. Repeats within aParallel are not removed here; parallel_choice() does that. The
    // indices are used unchecked, so each must be valid in the text list and among the navigators.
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
        // Only a pointer is kept, so the numbered text has to outlive the columns.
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
    // Each fallback row is as wide as aColumns, because callers index the cells and the columns
    // side by side. The verse goes into cell 0, the shown text's, so there must be at least one
    // column. An empty range gives no rows.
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
    // Stops at the last column even if its cell is empty, so h is a valid column either way and
    // heading_text() can use it for a row without a heading.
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
    // The last verse is visited before the first, because the navigator has to end at the first
    // one, where heading_1252() reads the start of the reference. For a run of 2 from verse 100 it
    // goes to 101, then to 100.
    if (oHead.m_blMany && oAt.set_absolute_vers(run.first + run.count - 1)) {
        oHead.m_iLastChapter = oAt.chapter();
        oHead.m_iLastVerse = oAt.vers();
    }
    if (!oAt.set_absolute_vers(run.first)) {
        // A fresh place drops the last verse and m_blMany set above; only the column is kept, and
        // m_blPlaced stays false.
        return TRowHeadPlace{h};
    }
    oHead.m_blPlaced = true;
    oHead.m_iChapter = oAt.chapter();
    oHead.m_iVerse = oAt.vers();
    return oHead;
}

bool verse_says_reference(std::uint32_t uCount, const TRowHeadPlace& oHead, int iChapter,
                          int iVerse) {
    // With a heading at chapter 11, verse 17 (from 0), a single verse at the same place stays
    // silent, while one at chapter 12, verse 0 gives its reference.
    return uCount > 1 || oHead.m_blMany || iChapter != oHead.m_iChapter || iVerse != oHead.m_iVerse;
}

std::string row_heading(const TReaderSession& o, const std::vector<TColumnText>& aColumns,
                        const TRowHeadPlace& oHead, TReferenceStyle eStyle) {
    if (!oHead.m_blPlaced) {
        return {};
    }
    return display_utf8(heading_text(o, aColumns, oHead), heading_1252(o, aColumns, oHead, eStyle));
}

std::string cell_text(const TReaderSession& o, TColumnText& oText, qrn::VerseRun run,
                      const TRowHeadPlace& oHead, TReferenceStyle eStyle, std::size_t uRoom,
                      std::vector<int>* pStarts, const qrn::extras::ExtrasView* pExtras,
                      TPageExtras* pExtrasOut) {
    const IQuirnTextData* pText = text_at(o, oText.m_iIndex);
    TPageExtras oExtras;
    // Without pExtrasOut there is nowhere to put the places, so cell_1252() gets null and sets
    // each verse plainly.
    const std::string strCell = cell_1252(o, oText, run, oHead, eStyle, uRoom, pStarts, pExtras,
                                          pExtrasOut != nullptr ? &oExtras : nullptr);
    // Clearing keeps the places of an earlier cell from staying in the caller's object.
    if (oExtras.empty()) {
        if (pExtrasOut != nullptr) {
            pExtrasOut->clear();
        }
        // In a Windows-1252 text a byte is a code unit and the starts are right already. In a
        // UTF-8 text the bytes before each start are counted anew: behind "für ", 5 bytes long, a
        // start of 5 becomes 4.
        if (pStarts != nullptr && text_is_utf8(pText)) {
            for (int& iStart : *pStarts) {
                iStart = utf16_units(
                    std::string_view(strCell).substr(0, static_cast<std::size_t>(iStart)));
            }
        }
        return display_utf8(pText, strCell);
    }
    // pExtrasOut cannot be null here, as oExtras is filled only when it was given.
    return marked_cell_display(strCell, text_is_utf8(pText), oExtras, pStarts, *pExtrasOut);
}

TCopyResult parallel_range_text(const TReaderSession& o, const std::vector<int>& aParallel,
                                ulong32 dwFrom, ulong32 dwTo, TReferenceStyle eStyle,
                                std::string& strText) {
    strText.clear();
    std::vector<TColumnText> aColumns = column_texts(o, aParallel);
    // rows_of() leaves its end out while dwTo is part of the copy, hence the 1 added.
    const std::vector<qrn::AlignedRow> aRows = rows_of(aColumns, dwFrom, dwTo + 1);
    std::uint64_t uChars = 0;  // a byte of the texts is a character of the copy
    const auto add = [&](const IQuirnTextData* pText, const std::string& str1252) {
        uChars += str1252.size();
        strText += display_utf8(pText, str1252);
    };
    for (const qrn::AlignedRow& row : aRows) {
        const TRowHeadPlace oHead = row_head_place(aColumns, row);
        // The heading comes before the loop over the cells, which moves the navigator it is read
        // from.
        add(heading_text(o, aColumns, oHead), heading_1252(o, aColumns, oHead, eStyle));
        strText += '\n';
        ++uChars;
        for (std::size_t t = 0; t < aColumns.size(); ++t) {
            std::string strLine = name_of(text_at(o, aColumns[t].m_iIndex));
            strLine += ':';
            const std::string strCell =
                cell_1252(o, aColumns[t], row.cells[t], oHead, eStyle, kMaxCellRoom, nullptr);
            // An empty cell leaves the name and the colon without a trailing space, so each row
            // has a line for each text.
            if (!strCell.empty()) {
                strLine += ' ' + strCell;
            }
            add(text_at(o, aColumns[t].m_iIndex), strLine);
            strText += '\n';
            ++uChars;
        }
        // Checked once a row, so the text may pass the limit by up to a row before it is thrown
        // away. A copy of exactly kLargestCopy is still given.
        if (uChars > kLargestCopy) {
            strText.clear();
            return TCopyResult::TooLarge;
        }
    }
    return TCopyResult::Copied;
}

std::vector<int> parallel_choice(const std::vector<int>& aTexts, int iCount) {
    std::vector<int> aNew;
    for (const int i : aTexts) {
        // From {2, 7, 2, 0, 1} among 3 texts this keeps {2, 0}: 7 is past the list, the second 2
        // is a repeat, and 1 finds both places taken. The shown text is not dropped here; if asked
        // for, it uses up a place, and column_texts() leaves it out of the parallel columns.
        if (i >= 0 && i < iCount && std::find(aNew.begin(), aNew.end(), i) == aNew.end() &&
            static_cast<int>(aNew.size()) < kMaxParallelTexts) {
            aNew.push_back(i);
        }
    }
    return aNew;
}

void hold_parallel_texts(const TReaderSession& o, std::vector<int>& aHeld,
                         const std::vector<int>& aNew) {
    // Going from {1, 2} to {2, 3} locks 2 and 3, then unlocks 1 and 2, so text 2 is locked twice
    // for a moment and ends with one lock. Each index in aHeld must stand for a lock taken earlier
    // in this same list, and an empty aNew gives them all back.
    for (const int i : aNew) {
        o.m_pList->data(static_cast<unsigned>(i))->lock();
    }
    for (const int i : aHeld) {
        o.m_pList->data(static_cast<unsigned>(i))->unlock();
    }
    aHeld = aNew;
}
