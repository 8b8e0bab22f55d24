// The navigator (a position in one text) and the position names.
#include "navigat.h"

#include <cstdio>
#include <cstring>

#include "b_except.h"
#include "qrntext.h"

// Keeps a reading position in one text, both as numbers relative to the enclosing part, book and
// chapter and as absolute numbers counted over the whole text, and spells it out as a readable
// name. A move takes a counted lock on the text, snapshots the position, changes one level, and
// then recomputes the levels below it or above it from the text's index lists. is_valid() is the
// last gate: if it or an earlier step refuses, the snapshot is put back and the caller gets 0.
// Relative and absolute numbers must change together, since later calls build on both without
// recomputing them first.
#define QRN_MODULE "..\\cpp\\navigat"

namespace {

// Holds one lock on a text for the scope of a navigator operation. The count is given back
// on every way out, also when lock() itself failed part-way after raising it.
class TLockBracket {
  public:
    // TQuirnTextData loads its lists on the first lock and unloads them on the last unlock, so a
    // caller that makes many moves in a row avoids a reload per move by holding a lock of its own
    // around them.
    explicit TLockBracket(IQuirnTextData* pText) : m_pText(pText) {
#ifdef QRN_REPORTING
        try {
            m_pText->lock();
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the count
            // raised by lock() has to be given back here.
            m_pText->unlock();
            throw;
        }
#else
        m_pText->lock();
#endif
    }
    // A destructor is noexcept by default. unlock() can report by exception in the reporting
    // build, and without noexcept(false) that would end the program.
    ~TLockBracket() noexcept(false) {
        m_pText->unlock();
    }
    TLockBracket(const TLockBracket&) = delete;
    TLockBracket& operator=(const TLockBracket&) = delete;

  private:
    IQuirnTextData* m_pText;
};

}  // namespace

// The cast selects the interface overload; without it this constructor would delegate to itself.
TNavigator::TNavigator(TQuirnTextData* pQuirn) : TNavigator(static_cast<IQuirnTextData*>(pQuirn)) {}

// Starts at 0 on every level without asking the text, so nothing proves yet that such a verse
// exists. With an empty first container the zeros name no verse, which is why position_name()
// checks again.
TNavigator::TNavigator(IQuirnTextData* pQuirn)
    : m_dwAbsBook(0),
      m_dwAbsChapter(0),
      m_dwAbsVers(0),
      m_uPart(0),
      m_uBook(0),
      m_uChapter(0),
      m_uVers(0),
      m_pQuirn(pQuirn) {
#ifdef QRN_REPORTING
    if (pQuirn == nullptr) {
        // Only the reporting build complains about a null text. Otherwise the null pointer is
        // kept, and the setters, next(), prev() and position_name() answer it with 0.
        QRN_FAIL("Navigator ohne gültigen Quirn-Bezug in constructor of TNavigator");
    }
#endif
}

// Copies both numberings and the pointer to the text, but takes no lock. TPositionTransaction
// relies on this for its snapshot.
TNavigator::TNavigator(const TNavigator& oNav) = default;

IQuirnTextData* TNavigator::text_data() const {
    return m_pQuirn;
}

// ---- Container sizes --------------------------------------------------------------------

ulong32 TNavigator::books_in_part(int uPart) const {
    // An index list holds the first element of each container plus a closing entry with the total,
    // so a size is the difference of two neighbours, also for the last container. With part
    // entries 0, 5, 12, part 1 holds 12 - 5 = 7 books. The two functions below work the same way
    // one level down.
    const ulong32 dwFirst = m_pQuirn->part_index(static_cast<ulong32>(uPart));
    return m_pQuirn->part_index(static_cast<ulong32>(uPart) + 1) - dwFirst;
}

ulong32 TNavigator::chapters_in_book(ulong32 dwAbsBook) const {
    const ulong32 dwFirst = m_pQuirn->book_index(dwAbsBook);
    return m_pQuirn->book_index(dwAbsBook + 1) - dwFirst;
}

ulong32 TNavigator::verses_in_chapter(ulong32 dwAbsChapter) const {
    const ulong32 dwFirst = m_pQuirn->chapter_index(dwAbsChapter);
    return m_pQuirn->chapter_index(dwAbsChapter + 1) - dwFirst;
}

// Recomputes the levels below a changed one: 1 starts at the book, 2 at the chapter, 3 at the
// verse. The level above the start must already be right, because its number selects the index
// entries. Returns 0 at the first empty container with the members half updated, so callers need a
// transaction around it.
int TNavigator::descend(int iFromLevel) {
    if (iFromLevel <= 1) {
        const ulong32 dwFirst = m_pQuirn->part_index(static_cast<ulong32>(m_uPart));
        const ulong32 n = m_pQuirn->part_index(static_cast<ulong32>(m_uPart) + 1) - dwFirst;
        if (n == 0) {
            return 0;
        }
        // The old relative number is kept if the new container has it, otherwise it becomes the
        // last one. The same rule holds for chapters and verses: at chapter 9 in a book with
        // entries 40 and 45, n is 5, so the chapter becomes 4 and its absolute number 44. A
        // negative number turns huge in the cast and also ends up at the last element.
        if (static_cast<ulong32>(m_uBook) >= n) {
            m_uBook = static_cast<int>(n - 1);
        }
        m_dwAbsBook = dwFirst + static_cast<ulong32>(m_uBook);
    }
    if (iFromLevel <= 2) {
        const ulong32 dwFirst = m_pQuirn->book_index(m_dwAbsBook);
        const ulong32 n = m_pQuirn->book_index(m_dwAbsBook + 1) - dwFirst;
        if (n == 0) {
            return 0;
        }
        if (static_cast<ulong32>(m_uChapter) >= n) {
            m_uChapter = static_cast<int>(n - 1);
        }
        m_dwAbsChapter = dwFirst + static_cast<ulong32>(m_uChapter);
    }
    if (iFromLevel <= 3) {
        const ulong32 dwFirst = m_pQuirn->chapter_index(m_dwAbsChapter);
        const ulong32 n = m_pQuirn->chapter_index(m_dwAbsChapter + 1) - dwFirst;
        if (n == 0) {
            return 0;
        }
        if (static_cast<ulong32>(m_uVers) >= n) {
            m_uVers = static_cast<int>(n - 1);
        }
        m_dwAbsVers = dwFirst + static_cast<ulong32>(m_uVers);
    }
    return 1;
}

// Every moving operation works on the members and, before it reports success, checks that
// both numberings name one existing verse. A damaged text (an empty container, lists that
// disagree with the counts) makes the operation refuse and restores the old position.
namespace {

// Snapshots the navigator and puts it back at the end of the scope unless commit() was called.
// That covers early returns as well as exceptions thrown by a failed check in the reporting build.
class TPositionTransaction {
  public:
    explicit TPositionTransaction(TNavigator& oNav) : m_oNav(oNav), m_oSaved(oNav) {}
    ~TPositionTransaction() {
        if (!m_blCommitted) {
            m_oNav = m_oSaved;
        }
    }
    TPositionTransaction(const TPositionTransaction&) = delete;
    TPositionTransaction& operator=(const TPositionTransaction&) = delete;
    // Returns 1 so that a setter can commit and report success in one statement.
    int commit() {
        m_blCommitted = true;
        return 1;
    }

  private:
    TNavigator& m_oNav;
    TNavigator m_oSaved;
    bool m_blCommitted = false;
};

}  // namespace

// ---- Relative setters -------------------------------------------------------------------

int TNavigator::set_part(int uPart) {
    // The cast turns a negative number into a very large one, so this single comparison refuses
    // both ends of the range. The other relative setters depend on the same effect.
    if (m_pQuirn == nullptr || static_cast<ulong32>(uPart) >= m_pQuirn->part_count()) {
        return 0;
    }
    TLockBracket oLock(m_pQuirn);
    TPositionTransaction oTx(*this);
    m_uPart = uPart;
    // Book, chapter and verse keep their relative numbers where the new part has them, so a change
    // of part does not jump to its first verse.
    if (!descend(1) || !is_valid()) {
        return 0;
    }
    return oTx.commit();
}

int TNavigator::set_book(int uBook) {
    if (m_pQuirn == nullptr) {
        return 0;
    }
    TLockBracket oLock(m_pQuirn);
    // The size comes from the index lists, which are there only while the text is locked; the test
    // therefore has to follow the lock.
    if (static_cast<ulong32>(uBook) >= books_in_part(m_uPart)) {
        return 0;
    }
    TPositionTransaction oTx(*this);
    m_uBook = uBook;
    // Must be set before descend(2), which looks up the chapters through m_dwAbsBook.
    m_dwAbsBook = m_pQuirn->part_index(static_cast<ulong32>(m_uPart)) + static_cast<ulong32>(uBook);
    if (!descend(2) || !is_valid()) {
        return 0;
    }
    return oTx.commit();
}

int TNavigator::set_chapter(int uChapter) {
    if (m_pQuirn == nullptr) {
        return 0;
    }
    TLockBracket oLock(m_pQuirn);
    if (static_cast<ulong32>(uChapter) >= chapters_in_book(m_dwAbsBook)) {
        return 0;
    }
    TPositionTransaction oTx(*this);
    m_uChapter = uChapter;
    m_dwAbsChapter = m_pQuirn->book_index(m_dwAbsBook) + static_cast<ulong32>(uChapter);
    if (!descend(3) || !is_valid()) {
        return 0;
    }
    return oTx.commit();
}

int TNavigator::set_vers(int uVers) {
    if (m_pQuirn == nullptr) {
        return 0;
    }
    TLockBracket oLock(m_pQuirn);
    if (static_cast<ulong32>(uVers) >= verses_in_chapter(m_dwAbsChapter)) {
        return 0;
    }
    TPositionTransaction oTx(*this);
    m_uVers = uVers;
    m_dwAbsVers = m_pQuirn->chapter_index(m_dwAbsChapter) + static_cast<ulong32>(uVers);
    // The verse is the lowest level, so there is nothing to descend into and only the check
    // remains.
    if (!is_valid()) {
        return 0;
    }
    return oTx.commit();
}

// ---- Absolute setters -------------------------------------------------------------------

int TNavigator::set_absolute_book(ulong32 dwBook) {
    if (m_pQuirn == nullptr) {
        return 0;
    }
    TLockBracket oLock(m_pQuirn);
    if (dwBook >= m_pQuirn->absolute_book_count()) {
        return 0;
    }
    TPositionTransaction oTx(*this);
    m_dwAbsBook = dwBook;
    // The part is searched upwards from the absolute book, while chapter and verse keep their
    // relative numbers and are clamped by descend(2).
    m_uPart = static_cast<int>(
        index_holding(&IQuirnTextData::part_index, m_pQuirn->absolute_part_count(), dwBook));
    m_uBook = static_cast<int>(dwBook - m_pQuirn->part_index(static_cast<ulong32>(m_uPart)));
    if (!descend(2) || !is_valid()) {
        return 0;
    }
    return oTx.commit();
}

int TNavigator::set_absolute_chapter(ulong32 dwChapter) {
    if (m_pQuirn == nullptr) {
        return 0;
    }
    TLockBracket oLock(m_pQuirn);
    if (dwChapter >= m_pQuirn->absolute_chapter_count()) {
        return 0;
    }
    TPositionTransaction oTx(*this);
    m_dwAbsChapter = dwChapter;
    // Fills in the levels above the chapter; descend(3) then settles the verse below it.
    set_book_from_chapter();
    if (!descend(3) || !is_valid()) {
        return 0;
    }
    return oTx.commit();
}

int TNavigator::set_absolute_vers(ulong32 dwVers) {
    if (m_pQuirn == nullptr) {
        return 0;
    }
    TLockBracket oLock(m_pQuirn);
    if (dwVers >= m_pQuirn->absolute_vers_count()) {
        return 0;
    }
    TPositionTransaction oTx(*this);
    m_dwAbsVers = dwVers;
    // Every level is derived from the verse, from the bottom up. The chapter has to come first
    // because set_book_from_chapter() starts from m_dwAbsChapter.
    m_dwAbsChapter =
        index_holding(&IQuirnTextData::chapter_index, m_pQuirn->absolute_chapter_count(), dwVers);
    m_uVers = static_cast<int>(dwVers - m_pQuirn->chapter_index(m_dwAbsChapter));
    set_book_from_chapter();
    if (!is_valid()) {
        return 0;
    }
    return oTx.commit();
}

// From m_dwAbsChapter up: the book that holds it and the part that holds that book.
void TNavigator::set_book_from_chapter() {
    m_dwAbsBook =
        index_holding(&IQuirnTextData::book_index, m_pQuirn->absolute_book_count(), m_dwAbsChapter);
    m_uChapter = static_cast<int>(m_dwAbsChapter - m_pQuirn->book_index(m_dwAbsBook));
    m_uPart = static_cast<int>(
        index_holding(&IQuirnTextData::part_index, m_pQuirn->absolute_part_count(), m_dwAbsBook));
    m_uBook = static_cast<int>(m_dwAbsBook - m_pQuirn->part_index(static_cast<ulong32>(m_uPart)));
}

// ---- Verse by verse ---------------------------------------------------------------------

// Writes a new relative position back from the highest level that changed downwards.
void TNavigator::write_back(int uPart, int uBook, int uChapter, int uVers) {
    // Once a level has changed, all absolute numbers below it are recomputed even if their
    // relative numbers are equal. Going from chapter 0 of one book to chapter 0 of the next leaves
    // m_uChapter at 0, yet m_dwAbsChapter differs. The order from part to verse matters, as each
    // absolute number is looked up through the one above it.
    int blChanged = 0;
    if (uPart != m_uPart) {
        m_uPart = uPart;
        blChanged = 1;
    }
    if (uBook != m_uBook || blChanged) {
        m_uBook = uBook;
        m_dwAbsBook =
            m_pQuirn->part_index(static_cast<ulong32>(m_uPart)) + static_cast<ulong32>(m_uBook);
        blChanged = 1;
    }
    if (uChapter != m_uChapter || blChanged) {
        m_uChapter = uChapter;
        m_dwAbsChapter = m_pQuirn->book_index(m_dwAbsBook) + static_cast<ulong32>(m_uChapter);
        blChanged = 1;
    }
    if (uVers != m_uVers || blChanged) {
        m_uVers = uVers;
        m_dwAbsVers = m_pQuirn->chapter_index(m_dwAbsChapter) + static_cast<ulong32>(m_uVers);
    }
}

int TNavigator::next() {
    if (m_pQuirn == nullptr) {
        return 0;
    }
    TLockBracket oLock(m_pQuirn);
    int uPart = m_uPart, uBook = m_uBook, uChapter = m_uChapter, uVers = m_uVers;
    // Counts like an odometer: a level that is at its end goes back to 0 and carries into the next
    // higher one. Adding 1 on the left instead of subtracting 1 from the size keeps a size of 0
    // from wrapping around.
    if (static_cast<ulong32>(uVers) + 1 < verses_in_chapter(m_dwAbsChapter)) {
        ++uVers;
    } else {
        uVers = 0;
        if (static_cast<ulong32>(uChapter) + 1 < chapters_in_book(m_dwAbsBook)) {
            ++uChapter;
        } else {
            uChapter = 0;
            if (static_cast<ulong32>(uBook) + 1 < books_in_part(m_uPart)) {
                ++uBook;
            } else {
                uBook = 0;
                if (static_cast<ulong32>(uPart) + 1 < m_pQuirn->absolute_part_count()) {
                    ++uPart;
                } else {
                    // The last verse of the text: only local copies have changed, so the position
                    // stays where it is.
                    return 0;
                }
            }
        }
    }
    TPositionTransaction oTx(*this);
    write_back(uPart, uBook, uChapter, uVers);
    // Empty containers are not skipped. A step that lands in one fails here, and the old position
    // is restored.
    if (!is_valid()) {
        return 0;
    }
    return oTx.commit();
}

int TNavigator::prev() {
    if (m_pQuirn == nullptr) {
        return 0;
    }
    TLockBracket oLock(m_pQuirn);
    // Signed numbers, so that a borrow shows up as -1. From verse 0 of chapter 0 of book 0 in part
    // 1, all three fall to -1 and the part becomes 0; if that part has 3 books, its last book 5
    // chapters and its last chapter 10 verses, the result is book 2, chapter 4, verse 9.
    int lPart = m_uPart, lBook = m_uBook, lChapter = m_uChapter, lVers = m_uVers - 1;
    // Stepping back into the last element of a container that has none would ask the
    // queries for element -1 (4294967295): an empty container refuses the step instead.
    if (lVers < 0) {
        --lChapter;
        if (lChapter < 0) {
            --lBook;
            if (lBook < 0) {
                --lPart;
                if (lPart < 0) {
                    return 0;
                }
                // The sizes are asked for with relative numbers, since the absolute members still
                // describe the old position until write_back() runs.
                const ulong32 dwBooks = m_pQuirn->book_count(static_cast<ulong32>(lPart));
                if (dwBooks == 0) {
                    return 0;
                }
                lBook = static_cast<int>(dwBooks - 1);
            }
            const ulong32 dwChapters =
                m_pQuirn->chapter_count(static_cast<ulong32>(lPart), static_cast<ulong32>(lBook));
            if (dwChapters == 0) {
                return 0;
            }
            lChapter = static_cast<int>(dwChapters - 1);
        }
        const ulong32 dwVerses =
            m_pQuirn->vers_count(static_cast<ulong32>(lPart), static_cast<ulong32>(lBook),
                                 static_cast<ulong32>(lChapter));
        if (dwVerses == 0) {
            return 0;
        }
        lVers = static_cast<int>(dwVerses - 1);
    }
    TPositionTransaction oTx(*this);
    write_back(lPart, lBook, lChapter, lVers);
    if (!is_valid()) {
        return 0;
    }
    return oTx.commit();
}

void TNavigator::set_pos(const INavigator* pNav) {
    if (pNav == nullptr) {
        QRN_FAIL("pNav is NULL in TNaviogator::set_pos");
    }
    if (m_pQuirn == nullptr) {
        return;
    }
    TLockBracket oLock(m_pQuirn);
    const ulong32 dwParts = m_pQuirn->absolute_part_count();
    if (dwParts == 0) {
        return;  // a text without parts (or that could not be loaded): nothing to clamp to
    }
    TPositionTransaction oTx(*this);
    // Only the relative numbers are taken over, as the other navigator may stand in a different
    // text where the absolute ones mean other verses. A part that is missing here becomes the last
    // one, and descend(1) clamps the rest.
    m_uPart = pNav->part();
    if (static_cast<ulong32>(m_uPart) >= dwParts) {
        m_uPart = static_cast<int>(dwParts - 1);
    }
    m_uBook = pNav->book();
    m_uChapter = pNav->chapter();
    m_uVers = pNav->vers();
    // There is no return value: if this fails, the navigator silently keeps its former position.
    if (descend(1) && is_valid()) {
        oTx.commit();
    }
}

// Both numberings name one existing verse of the text.
int TNavigator::is_valid() const {
    // The order of the tests matters. Each number is proved to be in range before it is used to
    // look up the size of the next level, and the evaluation stops at the first failure. The
    // caller must have a text and hold its lock.
    const ulong32 dwPart = static_cast<ulong32>(m_uPart);
    if (dwPart >= m_pQuirn->absolute_part_count() ||
        static_cast<ulong32>(m_uBook) >= books_in_part(m_uPart) ||
        m_dwAbsBook != m_pQuirn->part_index(dwPart) + static_cast<ulong32>(m_uBook) ||
        m_dwAbsBook >= m_pQuirn->absolute_book_count() ||
        static_cast<ulong32>(m_uChapter) >= chapters_in_book(m_dwAbsBook) ||
        m_dwAbsChapter != m_pQuirn->book_index(m_dwAbsBook) + static_cast<ulong32>(m_uChapter) ||
        m_dwAbsChapter >= m_pQuirn->absolute_chapter_count() ||
        static_cast<ulong32>(m_uVers) >= verses_in_chapter(m_dwAbsChapter) ||
        m_dwAbsVers != m_pQuirn->chapter_index(m_dwAbsChapter) + static_cast<ulong32>(m_uVers) ||
        m_dwAbsVers >= m_pQuirn->absolute_vers_count()) {
        return 0;
    }
    return 1;
}

// ---- Upward search ----------------------------------------------------------------------

ulong32 eval_index(ulong32* pdwList, ulong32 dwSize, ulong32 dwSearch) {
    if (pdwList != nullptr) {
        // The list must have dwSize + 1 entries, because the closing one is read too. The counter
        // is wider than dwSize so that the loop also ends for the largest 32-bit size.
        for (unsigned long long u = 0; u <= dwSize; ++u) {
            if (dwSearch < pdwList[u]) {
                if (u == 0) {
                    QRN_FAIL_FORMAT(
                        ("Index error: dwSearch (%X) is to small in eval_index()", dwSearch), 0);
                }
                return static_cast<ulong32>(u - 1);
            }
        }
    }
    QRN_FAIL_FORMAT(("Index (%X) not found, dwSize = %X in eval_index()", dwSearch, dwSize), 0);
}

// Same search as eval_index(), but through one of the text's index queries instead of a raw list.
// The first entry greater than dwSearch belongs to the container after the wanted one. With
// entries 0, 3, 3, 7 and dwSearch 3, the entry 7 at u = 3 is the first greater one, so the result
// is 2; the empty container 1 is passed over.
ulong32 TNavigator::index_holding(ulong32 (IQuirnTextData::*fnIndex)(ulong32) const, ulong32 dwSize,
                                  ulong32 dwSearch) const {
    for (unsigned long long u = 0; u <= dwSize; ++u) {
        if (dwSearch < (m_pQuirn->*fnIndex)(static_cast<ulong32>(u))) {
            if (u == 0) {
                QRN_FAIL_FORMAT(
                    ("Index error: dwSearch (%X) is to small in eval_index()", dwSearch), 0);
            }
            return static_cast<ulong32>(u - 1);
        }
    }
    // In the quiet build this yields 0, which looks like a normal index; the setters therefore
    // still run is_valid() on what they derive from it.
    QRN_FAIL_FORMAT(("Index (%X) not found, dwSize = %X in eval_index()", dwSearch, dwSize), 0);
}

// ---- Position names ---------------------------------------------------------------------

int add_text(char* szBuffer, int& iBufSize, const char* cszAdd) {
    // A name query that failed in the quiet build hands over a null pointer, which ends the name
    // here.
    if (cszAdd == nullptr) {
        return 0;
    }
    const std::size_t uLen = std::strlen(cszAdd);
    // Adds the whole text or nothing. iBufSize is the room left and must stay above 0 afterwards:
    // with 9 left, 8 characters fit and 9 are refused.
    if (iBufSize <= 0 || uLen >= static_cast<std::size_t>(iBufSize)) {
        return 0;
    }
    std::strcat(szBuffer, cszAdd);
    iBufSize -= static_cast<int>(uLen);
    return 1;
}

int TNavigator::position_name(char* szBuffer, int iBufferSize) {
    if (iBufferSize <= 0 || szBuffer == nullptr || m_pQuirn == nullptr) {
        return 0;
    }
    // The names point into the text's locked memory, so the lock has to last until they have been
    // copied.
    TLockBracket oLock(m_pQuirn);
    // Sets aside the place of the terminating zero. The string is then emptied because add_text()
    // appends to what is there, and so that a refused position leaves an empty name.
    --iBufferSize;
    szBuffer[0] = '\0';
    // A navigator that was never moved on a text whose first container is empty names no
    // verse: its names would be asked for elements that do not exist.
    if (!is_valid()) {
        return 0;
    }
    char szNumber[200];
    if (!add_text(szBuffer, iBufferSize, m_pQuirn->part_name(static_cast<ulong32>(m_uPart))) ||
        !add_text(szBuffer, iBufferSize, ": ") ||
        !add_text(
            szBuffer, iBufferSize,
            m_pQuirn->book_name(static_cast<ulong32>(m_uPart), static_cast<ulong32>(m_uBook)))) {
        return 0;
    }
    // Positions count from 0 but are shown from 1: chapter 1, verse 4 gives " 2,5" after the book
    // name. If a later piece does not fit, the result is 0 and the buffer keeps the pieces already
    // written.
    std::snprintf(szNumber, sizeof szNumber, " %d,", m_uChapter + 1);
    if (!add_text(szBuffer, iBufferSize, szNumber)) {
        return 0;
    }
    std::snprintf(szNumber, sizeof szNumber, "%d", m_uVers + 1);
    if (!add_text(szBuffer, iBufferSize, szNumber)) {
        return 0;
    }
    return 1;
}
